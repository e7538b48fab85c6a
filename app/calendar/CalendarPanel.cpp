/*
 * Builds and runs the calendar property page: a year and month pair above two tabs, one for the
 * current calendar element's properties and one for the anniversary list. Build names each control
 * after its component so that ApplyTexts can find it. Each edit goes through Write, which changes
 * one field of current_ and calls Changed, except while updating_ is set, when nothing is current,
 * or when the value is unchanged. SetCalendar picks the element (or the settings' defaults), and
 * Show fills the controls with updating_ raised so filling writes nothing back. The anniversary
 * tab keeps kinenbi_ as its source, rebuilds the list widget from it after each change and emits
 * kinenbiChanged with its keys.
 */
#include "app/calendar/CalendarPanel.h"
#include "platform/Fonts.h"

#include "elements/calendar/KinenbiSettings.h"
#include "app/captions/CaptionApplier.h"
#include "app/dialogs/DialogCommon.h"
#include "app/pages/NumberBox.h"
#include "core/Color.h"
#include "platform/CatalogueCaptions.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDate>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace moku {
namespace {

// The caption section for every named component on this page, radio items included.
const QString kSection = QStringLiteral("Main_Calendar");

// A number field whose typed value outside the range becomes the nearest
// limit, with a beep, when the edit is finished (Enter, focus leaving).
class ClampSpinBox final : public NumberBox {
public:
    ClampSpinBox(QWidget *parent, int min, int max, std::function<void()> onClamp)
        : NumberBox(parent, min, max), onClamp_(std::move(onClamp))
    {
    }

protected:
    // Clamps typed text to the range: in the month box (1..12) "15" becomes "12" with a beep,
    // while "7" stays and does not beep.
    void fixup(QString &text) const override
    {
        bool ok = false;
        // Parsed as a long long so a long run of digits clamps instead of failing as an int
        // overflow would.
        const qlonglong v = text.trimmed().toLongLong(&ok);
        if (!ok)
            return; // empty or a lone sign: the previous value comes back
        const qlonglong c = std::clamp<qlonglong>(v, minimum(), maximum());
        if (c != v && onClamp_)
            onClamp_();
        text = QString::number(c);
    }

private:
    std::function<void()> onClamp_;
};

// The three fonts and seven colours: component, element property, default.
struct FontSlot {
    const char *name;
    // A member pointer lets one loop read or write the matching property of any TImageNW.
    QString TImageNW::*field;
    QString (*defaultValue)();
};
// Kept in the order year, month, day, because Build and Show pair these slots with the three font
// boxes by index.
const FontSlot kFonts[] = {
    {"CBoxYFontName", &TImageNW::YearFontName, [] { return Settings::Calendar::YearFontName.Read(); }},
    {"CBoxMFontName", &TImageNW::MonthFontName, [] { return Settings::Calendar::MonthFontName.Read(); }},
    {"CBoxDFontName", &TImageNW::DayFontName, [] { return Settings::Calendar::DayFontName.Read(); }},
};

struct ColorSlot {
    const char *name;
    TColor TImageNW::*field;
    ColorRef (*defaultValue)();
};
// The order here is the order of colorButtons_, which Show paints by index.
const ColorSlot kColors[] = {
    {"SBtnYearColor", &TImageNW::FontYearColor, [] { return Settings::Calendar::YearColor.Read(); }},
    {"SBtnMonthColor", &TImageNW::FontMonthColor, [] { return Settings::Calendar::MonthColor.Read(); }},
    {"SBtnDayColor", &TImageNW::FontDayColor, [] { return Settings::Calendar::DayColor.Read(); }},
    {"SBtnHolidayColor", &TImageNW::FontHolidayColor, [] { return Settings::Calendar::HolidayColor.Read(); }},
    {"SBtnKinenbiColor", &TImageNW::FontKinenbiColor, [] { return Settings::Calendar::KinenbiColor.Read(); }},
    {"SBtnSunColor", &TImageNW::FontSunColor, [] { return Settings::Calendar::SunColor.Read(); }},
    {"SBtnSatColor", &TImageNW::FontSatColor, [] { return Settings::Calendar::SatColor.Read(); }},
};

// The radio groups and their number of items.
struct RadioSlot {
    const char *name;
    int items;
};
// Kept in the order of the groups array in Build (type_, week_, boxType_, yearFlg_, monthIchi_);
// the months box goes after the third.
const RadioSlot kRadios[] = {{"RGroupType", 2},  {"RGroupWeek", 2},     {"RGroupBoxType", 3},
                             {"RGroupYear", 2},  {"RGroupMonthIchi", 3}};

// Buttons are named "<group>_<i>" with id i; ApplyTexts finds them by that name, and idClicked
// reports i.
QButtonGroup *MakeRadioGroup(QWidget *parent, const QString &name, int items, QGroupBox **boxOut)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(name);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(4, 2, 4, 2);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items; ++i) {
        auto *r = new QRadioButton(box);
        r->setObjectName(name + u'_' + QString::number(i));
        h->addWidget(r);
        group->addButton(r, i);
    }
    *boxOut = box;
    return group;
}

// Checks the item of an index, the nearest one for a stored value out of
// range (a damaged layout must not leave the group blank).
void CheckItem(QButtonGroup *group, int index)
{
    // For example, with 3 items an index of 5 checks item 2 and an index of -1 checks item 0.
    const int n = int(group->buttons().size());
    if (QAbstractButton *b = group->button(std::clamp(index, 0, n - 1)))
        b->setChecked(true);
}

void PaintSwatch(QToolButton *b, TColor c)
{
    QPixmap pm(16, 16);
    pm.fill(ToQColor(c));
    b->setIcon(QIcon(pm));
    // The colour value also rides on the button as property "colorRef".
    b->setProperty("colorRef", c);
}

bool ValidEntry(const TKinenbi &k)
{
    // CheckKinenbi takes text, so the parsed month and day are turned back into strings for the
    // same check.
    return CheckKinenbi(QString::number(k.month), QString::number(k.day), k.name) == TKinenbiCheck::Ok;
}

} // namespace

void FillCalendarDefaults(TImageNW &cal)
{
    // CBoxType 0 marks a calendar; SetCalendar and ShowFor treat any other value as a box element.
    cal.CBoxType = 0;
    cal.CalendarType = Settings::Calendar::Type.Read();
    cal.English = Settings::Calendar::English.Read();
    cal.BoxType = Settings::Calendar::Box.Read();
    for (const FontSlot &f : kFonts)
        cal.*f.field = f.defaultValue();
    for (const ColorSlot &c : kColors)
        cal.*c.field = c.defaultValue();
    // No settings of their own: a new calendar starts with one month, the
    // month at the left and no year.
    cal.YearFlg = false;
    cal.MonthIchi = 1;
    cal.Months = 1;
    cal.Shift = 0;
}

template <typename T> void TCalendarPanel::Write(T TImageNW::*field, T value)
{
    // Doing nothing while updating_ is set keeps Show and SetCalendar from echoing the values they
    // fill back into the element.
    if (updating_ || !current_ || current_->*field == value)
        return;
    current_->*field = value;
    Changed();
}

TCalendarPanel::TCalendarPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PnlSetCalendar"));
    // Build comes first because ApplyTexts looks up children by name; SetCalendar(nullptr) then
    // shows the defaults with the element controls disabled, and ShowKinenbiList sets the button
    // states for the empty list.
    Build();
    ApplyTexts(CaptionTable::Open());
    SetCalendar(nullptr);
    ShowKinenbiList();
}

void TCalendarPanel::Build()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);

    // Year and month belong to the whole page, so they stay above the tabs.
    auto *ym = new QHBoxLayout;
    auto *lblYear = new QLabel(this);
    lblYear->setObjectName(QStringLiteral("LblYear"));
    year_ = new ClampSpinBox(this, kMinYear, kMaxYear, [this] { Beep(); });
    year_->setObjectName(QStringLiteral("EdtYear"));
    // Set before the valueChanged connections below, so starting on today's date emits no
    // monthChanged.
    year_->setValue(QDate::currentDate().year());
    auto *lblMonth = new QLabel(this);
    lblMonth->setObjectName(QStringLiteral("LblMonth"));
    month_ = new ClampSpinBox(this, 1, 12, [this] { Beep(); });
    month_->setObjectName(QStringLiteral("EdtMonth"));
    month_->setValue(QDate::currentDate().month());
    ym->addWidget(year_);
    ym->addWidget(lblYear);
    ym->addWidget(month_);
    ym->addWidget(lblMonth);
    ym->addStretch();
    v->addLayout(ym);
    for (QSpinBox *s : {year_, month_})
        connect(s, &QSpinBox::valueChanged, this, [this] {
            if (!updating_)
                emit monthChanged(Year(), Month());
        });

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PgCtlCalendar"));
    v->addWidget(tabs);

    // ---- calendar properties
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TSheetCalendar1"));
    tabs->addTab(page, QString());
    auto *g = new QGridLayout(page);
    g->setContentsMargins(2, 2, 2, 2);
    int row = 0;

    auto *lblShift = new QLabel(page);
    lblShift->setObjectName(QStringLiteral("LblShiftMonth"));
    shift_ = new ClampSpinBox(page, kMinShift, kMaxShift, [this] { Beep(); });
    shift_->setObjectName(QStringLiteral("EdtShiftMonth"));
    g->addWidget(lblShift, row, 0);
    g->addWidget(shift_, row++, 1);
    connect(shift_, &QSpinBox::valueChanged, this, [this](int v) { Write(&TImageNW::Shift, v); });
    elementControls_ << lblShift << shift_;

    // Addresses of the members, so the loop can store each new group in its own field.
    QButtonGroup **groups[] = {&type_, &week_, &boxType_, &yearFlg_, &monthIchi_};
    for (size_t i = 0; i < std::size(kRadios); ++i) {
        QGroupBox *box = nullptr;
        *groups[i] = MakeRadioGroup(page, QString::fromLatin1(kRadios[i].name), kRadios[i].items, &box);
        g->addWidget(box, row++, 0, 1, 2);
        elementControls_ << box;
        if (i == 2) { // the number of months sits under the ruling
            auto *lblMonths = new QLabel(page);
            lblMonths->setObjectName(QStringLiteral("LblMonths"));
            months_ = new QComboBox(page);
            months_->setObjectName(QStringLiteral("CBoxMonths"));
            // Index i stands for i + 1 months, as Write and Show convert.
            months_->addItems({QStringLiteral("1"), QStringLiteral("2")});
            g->addWidget(lblMonths, row, 0);
            g->addWidget(months_, row++, 1);
            elementControls_ << lblMonths << months_;
        }
    }
    connect(type_, &QButtonGroup::idClicked, this, [this](int id) { Write(&TImageNW::CalendarType, id); });
    // Item 0 means English week names; Show maps English back to item 0.
    connect(week_, &QButtonGroup::idClicked, this, [this](int id) { Write(&TImageNW::English, id == 0); });
    connect(boxType_, &QButtonGroup::idClicked, this, [this](int id) { Write(&TImageNW::BoxType, id); });
    // Item 1 turns the year on.
    connect(yearFlg_, &QButtonGroup::idClicked, this, [this](int id) { Write(&TImageNW::YearFlg, id == 1); });
    connect(monthIchi_, &QButtonGroup::idClicked, this, [this](int id) { Write(&TImageNW::MonthIchi, id); });
    connect(months_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Index -1 comes when the box has no selection, and it is not written.
        if (i >= 0)
            Write(&TImageNW::Months, i + 1);
    });

    // Fonts, each beside the colour of its text; then the day colours.
    const QStringList fonts = ScreenFontFamilies();
    QComboBox **fontBoxes[] = {&yearFont_, &monthFont_, &dayFont_};
    for (int i = 0; i < 3; ++i) {
        auto *box = new QComboBox(page);
        box->setObjectName(QString::fromLatin1(kFonts[i].name));
        box->addItems(fonts);
        box->setMinimumContentsLength(8);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        *fontBoxes[i] = box;
        const auto field = kFonts[i].field;
        connect(box, &QComboBox::currentTextChanged, this,
                [this, field](const QString &name) { Write(field, name); });
        g->addWidget(box, row++, 0, 1, 2);
        elementControls_ << box;
    }
    auto *colors = new QHBoxLayout;
    for (const ColorSlot &slot : kColors) {
        auto *b = new QToolButton(page);
        b->setObjectName(QString::fromLatin1(slot.name));
        b->setAutoRaise(false);
        const auto field = slot.field;
        connect(b, &QToolButton::clicked, this, [this, b, field] {
            // Without a current calendar the button does nothing, although it is disabled then in
            // any case.
            if (!current_)
                return;
            if (const auto c = ChooseColor(ToQColor(current_->*field))) {
                Write(field, FromQColor(*c));
                // Only the clicked button is repainted, from the element's value after the write.
                PaintSwatch(b, current_->*field);
            }
        });
        colorButtons_ << b;
        colors->addWidget(b);
        elementControls_ << b;
    }
    colors->addStretch();
    g->addLayout(colors, row++, 0, 1, 2);
    // The empty last row takes the extra height, keeping the controls at the top.
    g->setRowStretch(row, 1);

    // ---- anniversaries
    auto *kin = new QWidget;
    kin->setObjectName(QStringLiteral("TSheetCalendar2"));
    tabs->addTab(kin, QString());
    auto *kv = new QVBoxLayout(kin);
    kv->setContentsMargins(2, 2, 2, 2);
    kinenbiList_ = new QListWidget(kin);
    kinenbiList_->setObjectName(QStringLiteral("LBoxKinenbi"));
    // Several rows can be selected for one delete; editing works on the current row only.
    kinenbiList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    kv->addWidget(kinenbiList_);
    auto *kb = new QHBoxLayout;
    kinenbiAdd_ = new QPushButton(kin);
    kinenbiAdd_->setObjectName(QStringLiteral("BBtnKinenbiAdd"));
    kinenbiEdit_ = new QPushButton(kin);
    kinenbiEdit_->setObjectName(QStringLiteral("BBtnKinenbiEdit"));
    kinenbiDel_ = new QPushButton(kin);
    kinenbiDel_->setObjectName(QStringLiteral("BBtnKinenbiDel"));
    for (QPushButton *b : {kinenbiAdd_, kinenbiEdit_, kinenbiDel_})
        kb->addWidget(b);
    kv->addLayout(kb);
    connect(kinenbiAdd_, &QPushButton::clicked, this, &TCalendarPanel::AddKinenbiEntry);
    connect(kinenbiEdit_, &QPushButton::clicked, this, &TCalendarPanel::EditKinenbiEntry);
    connect(kinenbiDel_, &QPushButton::clicked, this, &TCalendarPanel::DeleteKinenbiEntries);
    connect(kinenbiList_, &QListWidget::itemSelectionChanged, this, &TCalendarPanel::UpdateKinenbiButtons);
}

void TCalendarPanel::ApplyTexts(const CaptionTable &table)
{
    ApplyCaptions(this, table, {kSection});
    // Radio groups are group boxes with buttons: their items go on the
    // buttons in order.
    for (const RadioSlot &r : kRadios) {
        const QString name = QString::fromLatin1(r.name);
        // items.value(i) gives an empty text past the end of a short list, so surplus buttons are
        // left blank.
        const QStringList items = table.items(kSection, name);
        for (int i = 0; i < r.items; ++i)
            if (auto *b = findChild<QRadioButton *>(name + u'_' + QString::number(i)))
                b->setText(items.value(i));
    }
}

void TCalendarPanel::ShowFor(const ElementSet &elements)
{
    // A box element is drawn by the same class but has no calendar page.
    if (auto *cal = dynamic_cast<TImageNW *>(elements.current); cal && cal->CBoxType == 0)
        SetCalendar(cal);
}

void TCalendarPanel::Forget() { SetCalendar(nullptr); }

void TCalendarPanel::SetCalendar(TImageNW *current)
{
    // A box element is treated like nullptr here as well.
    current_ = current && current->CBoxType == 0 ? current : nullptr;
    if (current_) {
        Show(*current_);
    } else {
        // The defaults go into a temporary calendar that is only displayed; current_ stays null,
        // so Write changes nothing.
        TImageNW defaults;
        FillCalendarDefaults(defaults);
        Show(defaults);
    }
    SetElementControlsEnabled(current_ != nullptr);
}

void TCalendarPanel::Show(const TImageNW &cal)
{
    // The previous flag is put back rather than cleared, so a nested call cannot end an outer
    // update early.
    const bool was = updating_;
    updating_ = true;
    shift_->setValue(cal.Shift); // out of range shows the nearest limit
    CheckItem(type_, cal.CalendarType);
    // English is item 0, so true checks 0 and false checks 1.
    CheckItem(week_, cal.English ? 0 : 1);
    CheckItem(boxType_, cal.BoxType);
    CheckItem(yearFlg_, cal.YearFlg ? 1 : 0);
    CheckItem(monthIchi_, cal.MonthIchi);
    // For example, Months 0 shows "1" and Months 5 shows "2".
    months_->setCurrentIndex(std::clamp(cal.Months, 1, 2) - 1);
    QComboBox *fontBoxes[] = {yearFont_, monthFont_, dayFont_};
    for (int i = 0; i < 3; ++i)
        SelectFontName(fontBoxes[i], cal.*kFonts[i].field);
    // There is one button per kColors entry, since Build adds one for each slot.
    for (int i = 0; i < colorButtons_.size(); ++i)
        PaintSwatch(colorButtons_[i], cal.*kColors[i].field);
    updating_ = was;
}

void TCalendarPanel::SetElementControlsEnabled(bool on)
{
    for (QWidget *w : elementControls_)
        w->setEnabled(on);
}

int TCalendarPanel::Year() const { return year_->value(); }
int TCalendarPanel::Month() const { return month_->value(); }

void TCalendarPanel::SetYearMonth(int year, int month)
{
    const bool was = updating_;
    // Raising updating_ keeps the two setValue calls from emitting monthChanged.
    updating_ = true;
    year_->setValue(year);
    month_->setValue(month);
    updating_ = was;
}

// ---- anniversaries ----------------------------------------------------------

void TCalendarPanel::LoadKinenbi()
{
    bool ioError = false;
    const QStringList entries = ReadKinenbiEntries(&ioError);
    if (ioError)
        ReportDataError(QStringLiteral("ReadError"));
    // The entries read are installed even after a read error has been reported.
    SetKinenbiEntries(entries);
}

bool TCalendarPanel::SaveKinenbi() const
{
    if (WriteKinenbiEntries(kinenbi_))
        return true;
    ReportDataError(QStringLiteral("WriteError"));
    return false;
}

void TCalendarPanel::SetKinenbiEntries(const QStringList &entries)
{
    // Entries past kKinenbiMax are dropped.
    kinenbi_ = entries.mid(0, kKinenbiMax);
    ShowKinenbiList();
    emit kinenbiChanged(KinenbiKeys());
}

void TCalendarPanel::ShowKinenbiList()
{
    kinenbiList_->clear();
    kinenbiList_->addItems(kinenbi_);
    UpdateKinenbiButtons();
}

void TCalendarPanel::UpdateKinenbiButtons()
{
    kinenbiAdd_->setEnabled(CanAddKinenbi(kinenbi_));
    // Edit needs a current row and some selection, while Delete needs only a selection.
    kinenbiEdit_->setEnabled(kinenbiList_->currentRow() >= 0 && !kinenbiList_->selectedItems().isEmpty());
    kinenbiDel_->setEnabled(!kinenbiList_->selectedItems().isEmpty());
}

void TCalendarPanel::AddKinenbiEntry()
{
    // Without an entry dialog hook, or once the list is full, the button does nothing.
    if (!CanAddKinenbi(kinenbi_) || !editKinenbi)
        return;
    const auto k = editKinenbi(nullptr);
    // A cancelled dialog, an entry failing the check, or a refused add each leave the list and its
    // view untouched.
    if (!k || !ValidEntry(*k) || !AddKinenbi(kinenbi_, *k))
        return;
    ShowKinenbiList();
    kinenbiList_->setCurrentRow(int(kinenbi_.size()) - 1);
    emit kinenbiChanged(KinenbiKeys());
}

void TCalendarPanel::EditKinenbiEntry()
{
    const int row = kinenbiList_->currentRow();
    // The current row must exist in kinenbi_ and be selected, since a Ctrl-click can leave the
    // current row unselected.
    if (row < 0 || row >= kinenbi_.size() || !kinenbiList_->item(row)->isSelected() || !editKinenbi)
        return;
    TKinenbi old;
    // If the stored entry cannot be parsed, the dialog opens on an empty entry instead.
    if (!ParseKinenbi(kinenbi_[row], &old))
        old = TKinenbi{}; // a damaged entry is entered afresh
    const auto k = editKinenbi(&old);
    if (!k || !ValidEntry(*k) || !ReplaceKinenbi(kinenbi_, row, *k))
        return;
    ShowKinenbiList();
    kinenbiList_->setCurrentRow(row);
    emit kinenbiChanged(KinenbiKeys());
}

void TCalendarPanel::DeleteKinenbiEntries()
{
    QList<int> rows;
    // Rows are collected in ascending order.
    for (int i = 0; i < kinenbiList_->count(); ++i)
        if (kinenbiList_->item(i)->isSelected())
            rows << i;
    if (rows.isEmpty())
        return;
    // A confirmDelete hook answers in place of the message box, as tests do.
    const bool yes = confirmDelete ? confirmDelete()
                                   : QMessageBox::question(this, Message(QStringLiteral("E039")),
                                                           ForDisplay(Message(QStringLiteral("E038"))),
                                                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!yes)
        return;
    DeleteKinenbi(kinenbi_, rows);
    ShowKinenbiList();
    emit kinenbiChanged(KinenbiKeys());
}

// ---- dialogs ------------------------------------------------------------------


std::optional<QColor> TCalendarPanel::ChooseColor(const QColor &initial)
{
    // The hook bypasses both the dialog and the custom colours.
    if (chooseColor)
        return chooseColor(initial);
    // Custom colours are filled in before the dialog and stored after it, so colours added in one
    // dialog appear in the next.
    FillCustomColors();
    const QColor c = QColorDialog::getColor(initial, this);
    StoreCustomColors();
    // Cancelling the dialog gives an invalid colour, which becomes nullopt.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

} // namespace moku
