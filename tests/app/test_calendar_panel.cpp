/*
 * Tests TCalendarPanel, the panel that edits a calendar element (TImageNW) and keeps the
 * anniversary list. Each test builds a panel through the fixture and swaps its hooks (beep,
 * onChange, chooseColor, editKinenbi, confirmDelete) for lambdas that record what they were asked.
 * It then drives child widgets found by object name and checks the element's fields, widget
 * states, emitted signals and the settings store. Anniversary tests go through the store's
 * "Kinenbi" section, whose keys run Date0 to Date9. The fixture collects data-error words so read
 * and write failures can be asserted.
 */
#include "app/calendar/CalendarPanel.h"
#include "elements/calendar/KinenbiSettings.h"
#include "core/Color.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/SettingsStore.h"

#include "common/TestEnv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// Each test runs with its own settings and data folders.
class CalendarPanelTest : public ::testing::Test {
protected:
    // Routes each data-error word ("ReadError", "WriteError") into dataErrors, so a test can check
    // which failures were reported and in what order.
    void SetUp() override
    {
        SetDataErrorHandler([this](const QString &word) { dataErrors << word; });
    }
    // The handler captures this, so it is cleared before the fixture goes away and a later report
    // cannot reach a destroyed list.
    void TearDown() override { SetDataErrorHandler({}); }

    // A panel editing `cal`, counting beeps.
    std::unique_ptr<TCalendarPanel> Panel(TImageNW *cal)
    {
        auto p = std::make_unique<TCalendarPanel>();
        // beep is set before SetCalendar so that any beep raised while the element loads is also
        // counted.
        p->beep = [this] { ++beeps; };
        p->SetCalendar(cal);
        return p;
    }

    // Types text into a number field and finishes the entry.
    static void Type(TCalendarPanel &p, const char *field, const QString &text)
    {
        auto *spin = p.findChild<QSpinBox *>(QString::fromLatin1(field));
        // ASSERT only returns from this void helper, so the caller goes on; the field name in the
        // message shows which lookup failed.
        ASSERT_NE(spin, nullptr) << field;
        // Setting the line edit's text directly skips per-key validation, so out-of-range numbers
        // reach the panel; interpretText then commits the text as finishing the entry would.
        spin->findChild<QLineEdit *>()->setText(text);
        spin->interpretText();
    }

    // Uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a
    // value; a missing name is reported and null comes back.
    template <typename W> static W *Child(const TCalendarPanel &p, const QString &name)
    {
        W *w = p.findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    int beeps = 0;
    QStringList dataErrors;
    moku::test::PrivateUser user_;
};

// A calendar element as a new one looks.
void InitCalendar(TImageNW &cal)
{
    // Each value differs from what the first test sets: type 1 vs 0, box 1 vs 2 and 0, month
    // position 1 vs 2 and 0, Months 1 vs 2, Shift 0 vs -5, English on and year off. That way every
    // case is a real change.
    cal.CtlNo = 3;
    cal.CalendarType = 1;
    cal.BoxType = 1;
    cal.YearFlg = false;
    cal.MonthIchi = 1;
    cal.English = true;
    cal.Months = 1;
    cal.Shift = 0;
    // All three faces start equal, so the day-font case can show that only DayFontName moved.
    cal.YearFontName = cal.MonthFontName = cal.DayFontName = QStringLiteral("ＭＳ Ｐゴシック");
}

} // namespace

TEST_F(CalendarPanelTest, EachControlWritesItsOwnPropertyOnceAndOnlyWhenItChanges)
{
    TImageNW cal;
    InitCalendar(cal);
    auto p = Panel(&cal);
    int changed = 0;
    p->onChange = [&](EditStep) { ++changed; };

    struct Case {
        const char *what;
        std::function<void()> act;
        std::function<bool()> holds;
    };
    // The combo's second font is taken as the new day face, so it must differ from the starting
    // face for the case to be a change.
    const QString face = Child<QComboBox>(*p, "CBoxDFontName")->itemText(1);
    const std::vector<Case> cases = {
        {"type line", [&] { Child<QRadioButton>(*p, "RGroupType_0")->click(); }, [&] { return cal.CalendarType == 0; }},
        {"Japanese weekdays", [&] { Child<QRadioButton>(*p, "RGroupWeek_1")->click(); }, [&] { return !cal.English; }},
        {"ruling boxes", [&] { Child<QRadioButton>(*p, "RGroupBoxType_2")->click(); }, [&] { return cal.BoxType == 2; }},
        {"ruling none", [&] { Child<QRadioButton>(*p, "RGroupBoxType_0")->click(); }, [&] { return cal.BoxType == 0; }},
        {"year on", [&] { Child<QRadioButton>(*p, "RGroupYear_1")->click(); }, [&] { return cal.YearFlg; }},
        {"month at top", [&] { Child<QRadioButton>(*p, "RGroupMonthIchi_2")->click(); }, [&] { return cal.MonthIchi == 2; }},
        {"no month heading", [&] { Child<QRadioButton>(*p, "RGroupMonthIchi_0")->click(); }, [&] { return cal.MonthIchi == 0; }},
        {"two months", [&] { Child<QComboBox>(*p, "CBoxMonths")->setCurrentIndex(1); }, [&] { return cal.Months == 2; }},
        {"shift", [&] { Child<QSpinBox>(*p, "EdtShiftMonth")->setValue(-5); }, [&] { return cal.Shift == -5; }},
        {"day font", [&] { Child<QComboBox>(*p, "CBoxDFontName")->setCurrentText(face); },
         [&] { return cal.DayFontName == face && cal.YearFontName == QStringLiteral("ＭＳ Ｐゴシック"); }},
    };
    // The cases run in order on one element, so each one starts from whatever the earlier cases
    // left.
    for (const Case &c : cases) {
        changed = 0;
        c.act();
        EXPECT_TRUE(c.holds()) << c.what;
        // One action must give exactly one onChange, not one per signal the widget emits.
        EXPECT_EQ(changed, 1) << c.what;
        c.act(); // the same value again is no change
        EXPECT_EQ(changed, 1) << c.what;
    }
    EXPECT_EQ(cal.CalendarType, 0); // later cases left earlier ones alone
    EXPECT_FALSE(cal.English);
    EXPECT_TRUE(cal.YearFlg);
}

TEST_F(CalendarPanelTest, ColourButtonsEachSetTheirColourAndCancelKeepsIt)
{
    TImageNW cal;
    InitCalendar(cal);
    auto p = Panel(&cal);
    int changed = 0;
    p->onChange = [&](EditStep) { ++changed; };
    // Pairs each colour button's object name with the TImageNW field it must write, so one loop
    // covers all seven buttons.
    const std::pair<const char *, TColor TImageNW::*> buttons[] = {
        {"SBtnYearColor", &TImageNW::FontYearColor},       {"SBtnMonthColor", &TImageNW::FontMonthColor},
        {"SBtnDayColor", &TImageNW::FontDayColor},         {"SBtnHolidayColor", &TImageNW::FontHolidayColor},
        {"SBtnKinenbiColor", &TImageNW::FontKinenbiColor}, {"SBtnSunColor", &TImageNW::FontSunColor},
        {"SBtnSatColor", &TImageNW::FontSatColor},
    };
    int n = 0;
    for (const auto &[name, field] : buttons) {
        const TColor before = cal.*field;
        QColor offered;
        // This first chooser records the colour the dialog would open with, then returns nullopt,
        // which is treated as Cancel.
        p->chooseColor = [&](const QColor &initial) -> std::optional<QColor> {
            offered = initial;
            return std::nullopt;
        };
        Child<QToolButton>(*p, name)->click();
        EXPECT_EQ(FromQColor(offered), before) << name; // the dialog starts at the element's colour
        EXPECT_EQ(cal.*field, before) << name;
        // Distinct colours (red, green and blue bytes) so a mixed-up field shows.
        const TColor want = 0x102030 + n++;
        // The second chooser accepts want. For n = 0 to 6 this gives 0x102030 for the year button
        // through 0x102036 for Saturday.
        p->chooseColor = [&](const QColor &) -> std::optional<QColor> { return ToQColor(want); };
        Child<QToolButton>(*p, name)->click();
        EXPECT_EQ(cal.*field, want) << name;
    }
    // Seven changes in all: the cancelled clicks add none, and each accepted colour adds one.
    EXPECT_EQ(changed, 7);
    EXPECT_EQ(cal.FontYearColor, 0x102030);
    EXPECT_EQ(cal.FontSatColor, 0x102036);
}

// Limits shown by the cases: year 1900 to 2150, month 1 to 12, shift -12 to 12. A value at a limit
// is taken without a beep; one past it is clamped and beeps once.
TEST_F(CalendarPanelTest, NumbersTypedOutsideTheirRangeBecomeTheNearestLimitWithABeep)
{
    TImageNW cal;
    InitCalendar(cal);
    auto p = Panel(&cal);
    // Starts from a known year and month, so a change caused by the typed cases is visible.
    p->SetYearMonth(2020, 6);
    std::vector<std::pair<int, int>> month;
    QObject::connect(p.get(), &TCalendarPanel::monthChanged, [&](int y, int m) { month.push_back({y, m}); });
    struct Case {
        const char *field;
        const char *typed;
        int want;
        bool beep;
    };
    const Case cases[] = {
        {"EdtYear", "1899", 1900, true},  {"EdtYear", "3000", 2150, true},  {"EdtYear", "1900", 1900, false},
        {"EdtYear", "2150", 2150, false}, {"EdtYear", "2024", 2024, false}, {"EdtMonth", "0", 1, true},
        {"EdtMonth", "13", 12, true},     {"EdtMonth", "12", 12, false},    {"EdtShiftMonth", "-13", -12, true},
        {"EdtShiftMonth", "99", 12, true}, {"EdtShiftMonth", "-12", -12, false}, {"EdtShiftMonth", "0", 0, false},
    };
    for (const Case &c : cases) {
        beeps = 0;
        Type(*p, c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(p->findChild<QSpinBox *>(QString::fromLatin1(c.field))->value(), c.want) << c.field << " " << c.typed;
        EXPECT_EQ(beeps, c.beep ? 1 : 0) << c.field << " " << c.typed;
    }
    // The last shift case typed 0, so the element ends at 0 even though -13 and 99 were typed
    // earlier.
    EXPECT_EQ(cal.Shift, 0);
    Type(*p, "EdtShiftMonth", QStringLiteral("-40"));
    EXPECT_EQ(cal.Shift, -12); // the element gets the limit, never the typed value
    // The last year case typed 2024 and the last month case typed 12, so the panel reports 2024/12
    // and the final monthChanged carries that pair.
    EXPECT_EQ(p->Year(), 2024);
    EXPECT_EQ(p->Month(), 12);
    ASSERT_FALSE(month.empty());
    EXPECT_EQ(month.back(), std::make_pair(2024, 12));

    // Year and month are the window's: setting them tells nobody, and the
    // arrows stop at the limits.
    month.clear();
    // Moves to the top limit first, so the step-up calls below test that the arrows stop there and
    // that month 12 does not roll over into a new year.
    p->SetYearMonth(2150, 12);
    EXPECT_TRUE(month.empty());
    Child<QSpinBox>(*p, "EdtYear")->stepUp();
    Child<QSpinBox>(*p, "EdtMonth")->stepUp();
    EXPECT_EQ(p->Year(), 2150);
    EXPECT_EQ(p->Month(), 12);
    // Same check at the bottom: stepping down from January 1900 leaves month 1.
    p->SetYearMonth(1900, 1);
    Child<QSpinBox>(*p, "EdtMonth")->stepDown();
    EXPECT_EQ(p->Month(), 1);
}

TEST_F(CalendarPanelTest, ShowingAnElementChangesNothingEvenWhenItsValuesAreOutOfRange)
{
    TImageNW cal;
    InitCalendar(cal);
    // Shift 20 and Months 3 are outside what the controls offer, and CalendarType 7 matches no
    // radio item. The panel must show something for each without writing back.
    cal.Shift = 20;
    cal.Months = 3;
    cal.CalendarType = 7;
    cal.English = false;
    cal.MonthIchi = 2;
    cal.DayFontName = QStringLiteral("No Such Face 123");
    cal.FontSunColor = 0x00FF00;
    // The panel starts empty so the onChange counter is in place before the element is loaded.
    auto p = Panel(nullptr);
    int changed = 0;
    p->onChange = [&](EditStep) { ++changed; };
    p->SetCalendar(&cal);
    // Loading values into the controls fires no onChange, even where the shown value differs from
    // the stored one.
    EXPECT_TRUE(changed == 0);
    EXPECT_EQ(cal.Shift, 20);
    EXPECT_EQ(cal.Months, 3);
    EXPECT_EQ(cal.CalendarType, 7);
    // The displayed values are clamped or mapped: shift 20 shows as 12, Months 3 as "2", and type
    // 7 checks the second type item.
    EXPECT_EQ(Child<QSpinBox>(*p, "EdtShiftMonth")->value(), 12);
    EXPECT_EQ(Child<QComboBox>(*p, "CBoxMonths")->currentText(), QStringLiteral("2"));
    EXPECT_TRUE(Child<QRadioButton>(*p, "RGroupType_1")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(*p, "RGroupWeek_1")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(*p, "RGroupMonthIchi_2")->isChecked());
    EXPECT_EQ(Child<QComboBox>(*p, "CBoxDFontName")->currentText(), QStringLiteral("No Such Face 123"));
    // Colour buttons keep the element's colour as an int in their "colorRef" property, so it can
    // be compared with the TColor directly.
    EXPECT_EQ(Child<QToolButton>(*p, "SBtnSunColor")->property("colorRef").toInt(), 0x00FF00);
    EXPECT_TRUE(Child<QSpinBox>(*p, "EdtShiftMonth")->isEnabled());

    // Another calendar: its own values, and edits go to it alone.
    TImageNW other;
    InitCalendar(other);
    // Switching elements reloads every control from the new one, again without onChange.
    p->SetCalendar(&other);
    EXPECT_TRUE(changed == 0);
    EXPECT_EQ(Child<QComboBox>(*p, "CBoxDFontName")->currentText(), QStringLiteral("ＭＳ Ｐゴシック"));
    Child<QRadioButton>(*p, "RGroupWeek_1")->click();
    EXPECT_FALSE(other.English);
    // The edit went to other alone; the first element keeps its odd font name.
    EXPECT_EQ(cal.DayFontName, QStringLiteral("No Such Face 123"));
}

TEST_F(CalendarPanelTest, WithoutACalendarThePanelShowsTheSettingsDefaultsAndEditsNothing)
{
    // Writes non-default settings, so the panel showing them proves it reads the settings rather
    // than built-in values.
    ASSERT_TRUE(Settings::Calendar::Type.Write(0));
    ASSERT_TRUE(Settings::Calendar::English.Write(false));
    ASSERT_TRUE(Settings::Calendar::Box.Write(2));
    ASSERT_TRUE(Settings::Calendar::MonthFontName.Write(QStringLiteral("IPAMincho")));
    ASSERT_TRUE(Settings::Calendar::SatColor.Write(0x00FF00));
    ASSERT_TRUE(Settings::Calendar::HolidayColor.Write(0x123456));

    TImageNW box;
    InitCalendar(box);
    box.CtlNo = 7;
    // With CBoxType 1 the panel reports no calendar, just as it does for a null element.
    box.CBoxType = 1; // the box element has no calendar to edit
    // The same checks run for a null element and for the box element, each with a fresh panel.
    for (TImageNW *cur : {static_cast<TImageNW *>(nullptr), &box}) {
        auto p = Panel(cur);
        EXPECT_EQ(p->Calendar(), nullptr);
        EXPECT_TRUE(Child<QRadioButton>(*p, "RGroupType_0")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(*p, "RGroupWeek_1")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(*p, "RGroupBoxType_2")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(*p, "RGroupYear_0")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(*p, "RGroupMonthIchi_1")->isChecked());
        EXPECT_EQ(Child<QComboBox>(*p, "CBoxMonths")->currentText(), QStringLiteral("1"));
        EXPECT_EQ(Child<QSpinBox>(*p, "EdtShiftMonth")->value(), 0);
        EXPECT_EQ(Child<QComboBox>(*p, "CBoxMFontName")->currentText(), QStringLiteral("IPAMincho"));
        EXPECT_EQ(Child<QToolButton>(*p, "SBtnSatColor")->property("colorRef").toInt(), 0x00FF00);
        EXPECT_EQ(Child<QToolButton>(*p, "SBtnHolidayColor")->property("colorRef").toInt(), 0x123456);
        // The year colour was never written, so its button shows 0.
        EXPECT_EQ(Child<QToolButton>(*p, "SBtnYearColor")->property("colorRef").toInt(), 0);
        // Element controls are off; year and month stay usable.
        EXPECT_FALSE(Child<QSpinBox>(*p, "EdtShiftMonth")->isEnabled());
        EXPECT_FALSE(Child<QToolButton>(*p, "SBtnSatColor")->isEnabled());
        EXPECT_TRUE(Child<QSpinBox>(*p, "EdtYear")->isEnabled());
        int changed = 0;
    p->onChange = [&](EditStep) { ++changed; };
        // A control change with no calendar reaches no element and fires no onChange.
        Child<QComboBox>(*p, "CBoxMonths")->setCurrentIndex(1);
        EXPECT_TRUE(changed == 0);
    }
    EXPECT_EQ(box.Months, 1);
    // Only the setup wrote Type, so reading 0 shows the panel left the settings alone.
    EXPECT_EQ(Settings::Calendar::Type.Read(), 0); // the panel never writes the defaults
}

TEST_F(CalendarPanelTest, RadioGroupsTakeTheirItemTextsFromTheCatalogue)
{
    auto p = Panel(nullptr);
    EXPECT_EQ(Child<QRadioButton>(*p, "RGroupType_1")->text(), QStringLiteral("ﾎﾞｯｸｽ"));
    EXPECT_EQ(Child<QRadioButton>(*p, "RGroupWeek_1")->text(), QStringLiteral("日本語"));
    EXPECT_EQ(Child<QRadioButton>(*p, "RGroupBoxType_0")->text(), QStringLiteral("無し"));
    // The month-position item is checked with contains, because its text holds more than this one
    // character.
    EXPECT_TRUE(Child<QRadioButton>(*p, "RGroupMonthIchi_2")->text().contains(QStringLiteral("上")));
    EXPECT_EQ(Child<QPushButton>(*p, "BBtnKinenbiAdd")->text(), QStringLiteral("追加(&A)"));
    EXPECT_FALSE(Child<QSpinBox>(*p, "EdtShiftMonth")->toolTip().isEmpty());
}

TEST_F(CalendarPanelTest, AnniversaryListAddsEditsAndDeletesThroughTheHooks)
{
    auto p = Panel(nullptr);
    std::vector<QSet<QString>> keys;
    QObject::connect(p.get(), &TCalendarPanel::kinenbiChanged, [&](const QSet<QString> &k) { keys.push_back(k); });
    std::optional<TKinenbi> answer;
    const TKinenbi *asked = nullptr;
    TKinenbi askedValue;
    // Adding passes null and editing passes the selected entry. The value is copied at once, so
    // the test does not keep a pointer into the panel's data. Returning nullopt stands for Cancel.
    p->editKinenbi = [&](const TKinenbi *cur) {
        asked = cur;
        if (cur)
            askedValue = *cur;
        return answer;
    };
    auto *list = Child<QListWidget>(*p, "LBoxKinenbi");
    auto *add = Child<QPushButton>(*p, "BBtnKinenbiAdd");

    // Entries are kept as text with the month and day padded to width 2 (" 5/ 3 = name"), while
    // the emitted key is unpadded ("5/3").
    answer = TKinenbi{5, 3, QStringLiteral("憲法記念日")};
    add->click();
    EXPECT_EQ(asked, nullptr);
    ASSERT_EQ(p->KinenbiEntries(), QStringList{QStringLiteral(" 5/ 3 = 憲法記念日")});
    EXPECT_EQ(list->item(0)->text(), QStringLiteral(" 5/ 3 = 憲法記念日"));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys.back(), QSet<QString>{QStringLiteral("5/3")});

    // A cancelled dialog and an impossible date (31 April) change nothing.
    answer.reset();
    // Neither the cancelled add nor the 31 April date adds an entry or emits kinenbiChanged, so
    // keys stays at one set.
    add->click();
    answer = TKinenbi{4, 31, QStringLiteral("x")};
    add->click();
    EXPECT_EQ(p->KinenbiEntries().size(), 1);
    EXPECT_EQ(keys.size(), 1);

    // AddKinenbiEntry runs the same path as the Add button. Nine more entries bring the list to
    // ten, the most it holds, which disables Add.
    for (int i = 1; i < 10; ++i) {
        answer = TKinenbi{12, i, QStringLiteral("名前%1").arg(i)};
        p->AddKinenbiEntry();
    }
    EXPECT_EQ(list->count(), 10);
    EXPECT_FALSE(add->isEnabled());
    answer = TKinenbi{1, 1, QStringLiteral("十一件目")};
    p->AddKinenbiEntry(); // a full list takes no more
    EXPECT_EQ(p->KinenbiEntries().size(), 10);
    EXPECT_TRUE(p->KinenbiKeys().contains(QStringLiteral("12/9")));

    // Edit the selected entry; the dialog is given its current values.
    list->setCurrentRow(2);
    answer = TKinenbi{11, 30, QStringLiteral("変更")};
    Child<QPushButton>(*p, "BBtnKinenbiEdit")->click();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(askedValue.month, 12);
    EXPECT_EQ(askedValue.day, 2);
    EXPECT_EQ(askedValue.name, QStringLiteral("名前2"));
    // The edited entry replaces row 2 in place. "11/30" needs no padding, and its old key 12/2 is
    // dropped.
    EXPECT_EQ(p->KinenbiEntries().at(2), QStringLiteral("11/30 = 変更"));
    EXPECT_FALSE(p->KinenbiKeys().contains(QStringLiteral("12/2")));

    // Delete two selected entries: "No" keeps them, "Yes" removes them.
    bool yes = false;
    int asks = 0;
    // The delete hook counts how often it asks and answers with yes, so No and Yes can both be
    // tried.
    p->confirmDelete = [&] {
        ++asks;
        return yes;
    };
    list->clearSelection();
    list->item(0)->setSelected(true);
    list->item(9)->setSelected(true);
    // Rows 0 (5/3) and 9 (12/9) are selected. The first click gets No and removes nothing.
    Child<QPushButton>(*p, "BBtnKinenbiDel")->click();
    EXPECT_EQ(p->KinenbiEntries().size(), 10);
    yes = true;
    Child<QPushButton>(*p, "BBtnKinenbiDel")->click();
    EXPECT_EQ(asks, 2);
    // Yes removes both rows, 10 − 2 = 8, leaving 12/1 first and making room for Add again.
    ASSERT_EQ(p->KinenbiEntries().size(), 8);
    EXPECT_EQ(p->KinenbiEntries().first(), QStringLiteral("12/ 1 = 名前1"));
    EXPECT_FALSE(p->KinenbiKeys().contains(QStringLiteral("5/3")));
    EXPECT_FALSE(p->KinenbiKeys().contains(QStringLiteral("12/9")));
    EXPECT_TRUE(add->isEnabled());
    // The last emitted key set matches the panel's keys after the delete.
    EXPECT_EQ(keys.back(), p->KinenbiKeys());

    // Nothing selected: no question, nothing removed.
    list->clearSelection();
    // With nothing selected the delete path returns before asking, so asks stays at 2.
    p->DeleteKinenbiEntries();
    EXPECT_EQ(asks, 2);
}

TEST_F(CalendarPanelTest, AnniversariesRoundTripThroughTheStoreAndStaleValuesAreDeleted)
{
    const SettingsStore store;
    // Fills all ten slots with values " 1/ 1 = old1" to "10/ 1 = old10", since arg(i + 1, 2) pads
    // the month to width 2.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(store.write(QStringLiteral("Kinenbi"), QStringLiteral("Date%1").arg(i),
                                QStringLiteral("%1/ 1 = old%2").arg(i + 1, 2).arg(i + 1)));
    ASSERT_TRUE(Settings::Calendar::Type.Write(0)); // a neighbour that must survive

    auto p = Panel(nullptr);
    p->LoadKinenbi();
    ASSERT_EQ(p->KinenbiEntries().size(), 10);
    EXPECT_EQ(p->KinenbiEntries().first(), QStringLiteral(" 1/ 1 = old1")); // leading blank kept

    const QStringList mine = {QStringLiteral(" 5/ 3 = 憲法記念日"), QStringLiteral("12/24 = イブ"),
                              QStringLiteral(" 1/ 9 =  two  blanks ")};
    // Saving three entries must clear Date3 to Date9 left from the ten loaded ones, while other
    // settings such as Calendar Type stay.
    p->SetKinenbiEntries(mine);
    ASSERT_TRUE(p->SaveKinenbi());
    for (int i = 3; i < 10; ++i)
        EXPECT_FALSE(store.value(QStringLiteral("kinenbi"), QStringLiteral("DATE%1").arg(i)).has_value()) << i;
    EXPECT_EQ(Settings::Calendar::Type.Read(), 0);

    auto q = Panel(nullptr);
    std::vector<QSet<QString>> keys;
    QObject::connect(q.get(), &TCalendarPanel::kinenbiChanged, [&](const QSet<QString> &k) { keys.push_back(k); });
    q->LoadKinenbi();
    // A fresh panel reads back the same strings, including the inner and trailing blanks of the
    // third entry.
    EXPECT_EQ(q->KinenbiEntries(), mine);
    EXPECT_EQ(q->KinenbiKeys(), (QSet<QString>{QStringLiteral("5/3"), QStringLiteral("12/24"), QStringLiteral("1/9")}));
    // One load emits kinenbiChanged exactly once, with all three keys.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(Child<QListWidget>(*q, "LBoxKinenbi")->count(), 3);

    // An empty list deletes every value.
    q->SetKinenbiEntries({});
    // Saving an empty list removes Date0 as well, so nothing remains to read.
    ASSERT_TRUE(q->SaveKinenbi());
    EXPECT_TRUE(ReadKinenbiEntries().isEmpty());
    EXPECT_FALSE(store.value(QStringLiteral("Kinenbi"), QStringLiteral("Date0")).has_value());
    EXPECT_TRUE(dataErrors.isEmpty());
}

TEST_F(CalendarPanelTest, GapsAndBlanksInTheStoreAreSkippedAndAFreshUserHasNoList)
{
    EXPECT_TRUE(ReadKinenbiEntries().isEmpty());
    // A fresh user has no store file, and writing an empty list does not create one.
    ASSERT_TRUE(WriteKinenbiEntries({})); // nothing to store: no file appears
    EXPECT_FALSE(QFile::exists(SettingsStore().filePath()));

    const SettingsStore store;
    // Date1 and Date9 are read in key order. Missing keys and the all-blank Date4 are skipped, and
    // Date10 lies past the ten slots read.
    ASSERT_TRUE(store.write(QStringLiteral("Kinenbi"), QStringLiteral("Date1"), QStringLiteral(" 2/14 = a")));
    ASSERT_TRUE(store.write(QStringLiteral("Kinenbi"), QStringLiteral("Date4"), QStringLiteral("   ")));
    ASSERT_TRUE(store.write(QStringLiteral("Kinenbi"), QStringLiteral("Date9"), QStringLiteral("3/3 = b")));
    ASSERT_TRUE(store.write(QStringLiteral("Kinenbi"), QStringLiteral("Date10"), QStringLiteral("4/4 = not read")));
    EXPECT_EQ(ReadKinenbiEntries(), (QStringList{QStringLiteral(" 2/14 = a"), QStringLiteral("3/3 = b")}));
}

TEST_F(CalendarPanelTest, AStoreThatCannotBeReadIsNeitherReplacedNorSilentlyLost)
{
    // The store's file name taken by a folder: it exists but cannot be read.
    const QString path = SettingsStore().filePath();
    // A folder at the store's file path makes the file exist but unreadable.
    ASSERT_TRUE(QDir().mkpath(path));
    auto p = Panel(nullptr);
    bool ioError = false;
    // The free reader reports failure through the ioError out-parameter and returns an empty list.
    EXPECT_TRUE(ReadKinenbiEntries(&ioError).isEmpty());
    EXPECT_TRUE(ioError);
    // Loading reports ReadError once through the handler. The failed save then reports WriteError
    // and returns false, and the folder is left in place.
    p->LoadKinenbi();
    p->SetKinenbiEntries({QStringLiteral(" 5/ 3 = x")});
    EXPECT_FALSE(p->SaveKinenbi());
    EXPECT_EQ(dataErrors, (QStringList{QStringLiteral("ReadError"), QStringLiteral("WriteError")}));
    EXPECT_TRUE(QFileInfo(path).isDir());
}
