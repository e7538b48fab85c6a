// The modal dialogs of the editing tools, driven directly (no modal loops):
// text edit, line settings, size and anniversaries.

#include "app/dialogs/FrmEditText.h"
#include "app/dialogs/FrmGetKinenbi.h"
#include "app/dialogs/FrmSetCtlSize.h"
#include "app/dialogs/FrmSetLine.h"
#include "core/Color.h"
#include "elements/line/Lines.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDesktopServices>
#include <QUrl>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// Sends one KeyPress per character straight to the widget, with no release and no modifiers. A
// newline becomes Key_Return with empty text. Any other character uses its upper-cased Unicode
// value as the key code and itself as the text, so 'a' gives key 0x41 with text "a".
void Type(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        const int key = c == u'\n' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == u'\n' ? QString() : QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Finds a descendant by type and object name. A miss is recorded as a non-fatal failure naming the
// widget, and nullptr is returned.
template <class T> T *Child(QWidget *root, const char *name)
{
    T *w = root->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A page label 120 x 20 at (100, 100), horizontal, transparent.
std::unique_ptr<TLabelNW> PageLabel()
{
    // Caption "ab", alignment 0, layout 0 and the transparent background are the starting values
    // the Cancel branches check against later.
    auto l = std::make_unique<TLabelNW>();
    l->Caption = QStringLiteral("ab");
    l->Bounds = QRect(100, 100, 120, 20);
    l->LastPlaced = l->Bounds;
    l->Alignment = 0;
    l->Layout = 0;
    l->Transparent = true;
    return l;
}

// ---- text edit dialog -------------------------------------------------------

TEST(FrmEditText, RefusesCommasAndKeepsToMaxLength)
{
    auto label = PageLabel();
    // Six characters in all: "ab" plus "c", a line break and "de" reaches the limit exactly.
    label->MaxLength = 6;
    TFrmEditText dlg(*label, DesignMetrics{});
    auto *edit = Child<TLabelTextEdit>(&dlg, "EdtHensyuu");
    // The cursor is moved to the end so typed text appends to "ab".
    edit->moveCursor(QTextCursor::End);

    // A refused key is counted by DialogBeepCount, so each refusal is checked as a rise of exactly
    // one.
    int beeps = DialogBeepCount();
    Type(edit, QStringLiteral(","));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("ab"));
    EXPECT_EQ(DialogBeepCount(), beeps + 1);

    Type(edit, QStringLiteral("c\nde")); // a line break counts as one character
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("abc\nde"));
    // The editor holds a bare line break, while the sample caption stores it as a CR LF pair.
    EXPECT_EQ(dlg.Sample().Caption, QStringLiteral("abc\r\nde"));

    beeps = DialogBeepCount();
    // "f" would be the seventh character, so it is refused with a beep.
    Type(edit, QStringLiteral("f"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("abc\nde"));
    EXPECT_EQ(DialogBeepCount(), beeps + 1);

    // Pasting loses its commas and whatever does not fit.
    edit->clear();
    // The pasted text has seven digits once its commas go; the six-character limit then keeps
    // "123456".
    QApplication::clipboard()->setText(QStringLiteral("1,2,3,4,5,6,7"));
    edit->paste();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("123456"));
}

TEST(FrmEditText, EditorIsDisabledForLabelsThatMayNotBeEdited)
{
    auto label = PageLabel();
    label->EditKbn = false;
    TFrmEditText dlg(*label, DesignMetrics{});
    EXPECT_FALSE(Child<QWidget>(&dlg, "EdtHensyuu")->isEnabled());
}

TEST(FrmEditText, OkAppliesTheSampleFormatCancelLeavesTheLabel)
{
    // The same edits run twice on a fresh label, first closed with OK and then with Cancel.
    for (bool ok : {true, false}) {
        auto label = PageLabel();
        TFrmEditText dlg(*label, DesignMetrics{});
        // Every colour request, both underline and background, gets 0x0000FF. TColor keeps red in
        // the low byte, as the sample-drawing test shows.
        dlg.askColor = [](TColor) { return std::optional<TColor>(0x0000FF); };
        // The cursor starts at the front of the editor here, which is why the caption becomes
        // "Xab".
        Type(Child<QWidget>(&dlg, "EdtHensyuu"), QStringLiteral("X"));
        Child<QToolButton>(&dlg, "SBtnBold")->click();
        Child<QToolButton>(&dlg, "SBtnULine")->click();
        Child<QToolButton>(&dlg, "SBtnULineColor")->click();
        Child<QToolButton>(&dlg, "SBtnTransparent")->click(); // now opaque
        Child<QToolButton>(&dlg, "SBtnBackColor")->click();
        Child<QToolButton>(&dlg, "SBtnAlignRight")->click();
        Child<QToolButton>(&dlg, "SBtnLayoutBottom")->click();
        Child<QToolButton>(&dlg, "SBtnTitleTateYoko")->click(); // vertical
        Child<QSpinBox>(&dlg, "EdtGyoukan")->setValue(3);

        if (ok)
            dlg.accept();
        else
            dlg.reject();

        if (ok) {
            // Right alignment is stored as 1 and bottom layout as 2.
            EXPECT_EQ(label->Caption, QStringLiteral("Xab"));
            EXPECT_TRUE(label->fsBold);
            EXPECT_TRUE(label->UnderLine);
            EXPECT_EQ(label->UnderlineColor, 0x0000FF);
            EXPECT_FALSE(label->Transparent);
            EXPECT_EQ(label->BackColor, 0x0000FF);
            EXPECT_EQ(label->Alignment, 1);
            EXPECT_EQ(label->Layout, 2);
            EXPECT_EQ(label->Gyoukan, 3);
            EXPECT_FALSE(label->TateYokoKbn);
            // The box turned a quarter about its centre (and may have grown).
            EXPECT_GT(label->Bounds.height(), label->Bounds.width());
            // Turning the 120 x 20 box at (100, 100) about its centre (160, 110) makes it 20 wide,
            // so its left edge is 160 - 10 = 150.
            EXPECT_EQ(label->Bounds.left(), 150);
            EXPECT_TRUE(label->ChangeFlg);
        } else {
            EXPECT_EQ(label->Caption, QStringLiteral("ab"));
            EXPECT_FALSE(label->fsBold);
            EXPECT_FALSE(label->UnderLine);
            // Underline colour 0 and background 0xFFFFFF are the values a TLabelNW starts with,
            // since PageLabel does not set them.
            EXPECT_EQ(label->UnderlineColor, 0);
            EXPECT_TRUE(label->Transparent);
            EXPECT_EQ(label->BackColor, 0xFFFFFF);
            EXPECT_EQ(label->Alignment, 0);
            EXPECT_EQ(label->Layout, 0);
            EXPECT_EQ(label->Gyoukan, 0);
            EXPECT_TRUE(label->TateYokoKbn);
            EXPECT_EQ(label->Bounds, QRect(100, 100, 120, 20));
            EXPECT_FALSE(label->ChangeFlg);
        }
    }
}

TEST(FrmEditText, TransparentDisablesTheBackgroundColourAndTheVerticalHintFollows)
{
    auto label = PageLabel();
    TFrmEditText dlg(*label, DesignMetrics{});
    auto *back = Child<QToolButton>(&dlg, "SBtnBackColor");
    auto *transparent = Child<QToolButton>(&dlg, "SBtnTransparent");
    // The button starts checked because the label is transparent. The background colour button is
    // enabled only while the transparent button is unchecked.
    EXPECT_TRUE(transparent->isChecked());
    EXPECT_FALSE(back->isEnabled());
    transparent->click();
    EXPECT_TRUE(back->isEnabled());
    transparent->click();
    EXPECT_FALSE(back->isEnabled());

    auto *tateYoko = Child<QToolButton>(&dlg, "SBtnTitleTateYoko");
    // The tooltip changes with each click of the writing-direction button.
    EXPECT_EQ(tateYoko->toolTip(), QStringLiteral("縦書き"));
    tateYoko->click();
    EXPECT_EQ(tateYoko->toolTip(), QStringLiteral("横書き"));
}

TEST(FrmEditText, FontDialogChoiceSetsSizeStylesAndUnderline)
{
    auto label = PageLabel();
    TFrmEditText dlg(*label, DesignMetrics{});
    QFont chosen;
    chosen.setFamily(QStringLiteral("IPAPMincho"));
    chosen.setPointSize(14);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    dlg.askFont = [&](const QFont &initial) {
        // The dialog offers a 10-point font for a label whose size PageLabel leaves at its
        // default.
        EXPECT_EQ(initial.pointSize(), 10);
        return std::optional<QFont>(chosen);
    };
    Child<QToolButton>(&dlg, "SBtnFont")->click();
    EXPECT_EQ(dlg.Sample().FontName, QStringLiteral("IPAPMincho"));
    EXPECT_EQ(dlg.Sample().FSize, 14);
    EXPECT_TRUE(dlg.Sample().fsItalic);
    EXPECT_TRUE(dlg.Sample().UnderLine);
    // The chosen font's underline and italic also check the matching tool buttons.
    EXPECT_TRUE(Child<QToolButton>(&dlg, "SBtnULine")->isChecked());
    EXPECT_TRUE(Child<QToolButton>(&dlg, "SBtnItalic")->isChecked());

    // Keeping the face that stands in for the label's font keeps its name.
    auto label2 = PageLabel();
    TFrmEditText dlg2(*label2, DesignMetrics{});
    // Returning the offered font unchanged must leave the label's font name as it was.
    dlg2.askFont = [](const QFont &initial) { return std::optional<QFont>(initial); };
    Child<QToolButton>(&dlg2, "SBtnFont")->click();
    EXPECT_EQ(dlg2.Sample().FontName, label2->FontName);
}

TEST(FrmEditText, SampleIsDrawnTenPixelsInFromThePanelSides)
{
    auto label = PageLabel();
    // An opaque red background makes the sample's extent visible in the grabbed image.
    label->Transparent = false;
    label->BackColor = 0x0000FF; // red
    TFrmEditText dlg(*label, DesignMetrics{});
    auto *panel = Child<QWidget>(&dlg, "PnlBack");
    const QImage img = panel->grab().toImage(); // at the size the layout gives it
    const int w = img.width(), h = img.height();
    ASSERT_GT(w, 40);
    ASSERT_GT(h, 40);
    const QColor red(255, 0, 0);
    // Probes at 5 pixels are outside the 10-pixel inset and probes at 12 pixels are inside it, on
    // each side: left, right (w - 13 and w - 5), top and bottom.
    EXPECT_NE(img.pixelColor(5, h / 2), red);
    EXPECT_EQ(img.pixelColor(12, h / 2), red);
    EXPECT_EQ(img.pixelColor(w - 13, h / 2), red);
    EXPECT_NE(img.pixelColor(w - 5, h / 2), red);
    EXPECT_NE(img.pixelColor(w / 2, 5), red);
    EXPECT_EQ(img.pixelColor(w / 2, 12), red);
    EXPECT_NE(img.pixelColor(w / 2, h - 5), red);
}

// ---- line settings dialog ---------------------------------------------------

TEST(FrmSetLine, ListRowsAndWidthsMapBothWays)
{
    // The six list widths map to rows 0 to 5. Widths not in the list, such as 2, 0 and 100, select
    // row 0.
    const struct { int width, row; } cases[] = {{1, 0}, {3, 1}, {5, 2}, {9, 3}, {13, 4}, {17, 5},
                                                {2, 0}, {0, 0}, {100, 0}};
    for (const auto &c : cases) {
        int width = c.width;
        TColor color = 0;
        // Width and colour are passed by reference. The 96 is the figure BarPixels scales by, as
        // the delegate test below shows.
        TFrmSetLine dlg(width, color, 96);
        EXPECT_EQ(Child<QListWidget>(&dlg, "LBoxLineWidth")->currentRow(), c.row) << c.width;
    }
    int width = 1;
    TColor color = 0;
    TFrmSetLine dlg(width, color, 96);
    auto *list = Child<QListWidget>(&dlg, "LBoxLineWidth");
    ASSERT_EQ(list->count(), 6);
    // Row text is the width with a leading space and a full-width colon.
    EXPECT_EQ(list->item(4)->text(), QStringLiteral(" 13："));
    for (int row = 0; row < 6; ++row) {
        list->setCurrentRow(row);
        // Width reads kLineWidths at the current row, so every row maps back to its listed width.
        EXPECT_EQ(dlg.Width(), kLineWidths[row]);
    }
}

TEST(FrmSetLine, OkWritesWidthAndColourCancelLeavesThem)
{
    for (bool ok : {true, false}) {
        int width = 3;
        TColor color = 0x00FF00;
        TFrmSetLine dlg(width, color, 96);
        dlg.askColor = [](TColor initial) {
            EXPECT_EQ(initial, 0x00FF00);
            return std::optional<TColor>(0x0000FF);
        };
        // Row 5 is width 17, so OK must write 17 back.
        Child<QListWidget>(&dlg, "LBoxLineWidth")->setCurrentRow(5);
        Child<QToolButton>(&dlg, "SBtnColor")->click();
        // Color reflects the pick at once, before the dialog closes.
        EXPECT_EQ(dlg.Color(), 0x0000FF);
        if (ok)
            dlg.accept();
        else
            dlg.reject();
        // Only accept writes back through the references; reject leaves 3 and 0x00FF00.
        EXPECT_EQ(width, ok ? 17 : 3);
        EXPECT_EQ(color, ok ? 0x0000FF : 0x00FF00);
    }
}

TEST(FrmSetLine, RowShowsABarAsThickAsTheWidthDrawsAndFramesTheSelection)
{
    const TColor red = 0x0000FF;
    TLineWidthDelegate delegate(96, red);
    EXPECT_EQ(delegate.BarPixels(17), 11); // MulDiv(96, 17, 144)
    // 96 * 1 / 144 is about 0.67, which rounds to 1, so the thinnest width still draws one pixel.
    EXPECT_EQ(delegate.BarPixels(1), 1);

    QImage img(120, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The row index picks the width: row 5 is 17.
    QListWidget rows;
    // Every row has the same text, so only the index given to paint can choose the 17-wide bar.
    for (int i = 0; i < 6; ++i)
        rows.addItem(QStringLiteral(" 17："));
    QStyleOptionViewItem opt;
    opt.initFrom(&rows);
    opt.rect = QRect(0, 0, 120, 30);
    // The selected state makes the delegate draw the black selection frame.
    opt.state |= QStyle::State_Selected;
    opt.palette.setColor(QPalette::Base, Qt::white);
    {
        QPainter p(&img);
        delegate.paint(&p, opt, rows.model()->index(5, 0));
    }
    // Bar: columns 35..89, 11 rows centred in 30: 9..19.
    EXPECT_EQ(img.pixelColor(60, 9), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(60, 19), QColor(255, 0, 0));
    EXPECT_NE(img.pixelColor(60, 8), QColor(255, 0, 0));
    EXPECT_NE(img.pixelColor(60, 20), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(35, 14), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(89, 14), QColor(255, 0, 0));
    EXPECT_NE(img.pixelColor(90, 14), QColor(255, 0, 0));
    // Selection frame from x 30 to 94, one pixel inside the row.
    EXPECT_EQ(img.pixelColor(30, 14), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(94, 14), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(60, 1), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(60, 28), QColor(Qt::black));
    EXPECT_NE(img.pixelColor(60, 0), QColor(Qt::black));
}

// ---- size dialog ------------------------------------------------------------

TEST(FrmSetCtlSize, FieldsTakeOnlyDigitsAndPoint)
{
    TFrmSetCtlSize dlg;
    auto *field = Child<QLineEdit>(&dlg, "EdtWidth");
    // Letters, the comma, the minus sign and the space are refused one key at a time, while digits
    // and the point are kept.
    Type(field, QStringLiteral("1a2,-.5 "));
    EXPECT_EQ(field->text(), QStringLiteral("12.5"));
    field->clear();
    field->insert(QStringLiteral("3x")); // a paste with a stray character is refused whole
    EXPECT_EQ(field->text(), QString());
}

TEST(FrmSetCtlSize, CollectsTheRequest)
{
    TFrmSetCtlSize dlg;
    // A new dialog asks for no change in either direction.
    SizeRequest r = dlg.Request();
    EXPECT_EQ(r.width, SizeOption::None);
    EXPECT_EQ(r.height, SizeOption::None);

    auto *widthBox = Child<QWidget>(&dlg, "RGroupWidth");
    // The width group has four radio buttons, and index 1 is the one giving SizeOption::Minimum.
    const auto widthButtons = widthBox->findChildren<QRadioButton *>();
    ASSERT_EQ(widthButtons.size(), 4);
    EXPECT_EQ(widthButtons[1]->text(), QStringLiteral("最小幅に合わせる"));
    widthButtons[1]->click();
    // Typing a height alone makes the height request Value without clicking a radio button, and
    // the untouched width text stays empty.
    Type(Child<QLineEdit>(&dlg, "EdtHeight"), QStringLiteral("30.5"));
    r = dlg.Request();
    EXPECT_EQ(r.width, SizeOption::Minimum);
    EXPECT_EQ(r.height, SizeOption::Value);
    EXPECT_EQ(r.heightText, QStringLiteral("30.5"));
    EXPECT_EQ(r.widthText, QString());
}

// ---- anniversaries ----------------------------------------------------------

TEST(FrmGetKinenbi, OkChecksMonthDayAndNameInTurn)
{
    // Month is checked first, then the day against that month's length, then the name. For
    // example, 4/31 fails on the day because April has 30 days, and 2/29 is accepted. A name of
    // only spaces counts as empty.
    const struct {
        const char *month, *day, *name, *badField;
    } cases[] = {
        {"4", "31", "x", "EdtDay"},   {"4", "30", "x", nullptr},    {"2", "29", "x", nullptr},
        {"2", "30", "x", "EdtDay"},   {"13", "1", "x", "EdtMonth"}, {"", "1", "x", "EdtMonth"},
        {"0", "1", "x", "EdtMonth"},  {"1", "", "x", "EdtDay"},     {"1", "0", "x", "EdtDay"},
        {"1", "1", "  ", "EdtKinenbiName"}, {"12", "31", "大晦日", nullptr},
    };
    for (const auto &c : cases) {
        TFrmGetKinenbi dlg;
        // The dialog is shown and made active so that focus moves can be observed.
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        Child<QLineEdit>(&dlg, "EdtMonth")->setText(QString::fromUtf8(c.month));
        Child<QLineEdit>(&dlg, "EdtDay")->setText(QString::fromUtf8(c.day));
        Child<QLineEdit>(&dlg, "EdtKinenbiName")->setText(QString::fromUtf8(c.name));
        const int beeps = DialogBeepCount();
        // On bad input, accept keeps the dialog open, beeps once and puts focus on the first field
        // that failed.
        dlg.accept();
        if (c.badField) {
            EXPECT_TRUE(dlg.isVisible()) << c.month << "/" << c.day;
            EXPECT_EQ(DialogBeepCount(), beeps + 1);
            EXPECT_EQ(QApplication::focusWidget(), dlg.findChild<QWidget *>(QString::fromLatin1(c.badField)))
                << c.month << "/" << c.day;
        } else {
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.month << "/" << c.day;
            // On success, Entry holds the month as a number parsed from the field text.
            EXPECT_EQ(dlg.Entry().month, QString::fromUtf8(c.month).toInt());
        }
    }
}

TEST(FrmGetKinenbi, EnterMovesToTheNextField)
{
    TFrmGetKinenbi dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    auto *month = Child<QLineEdit>(&dlg, "EdtMonth");
    month->setFocus();
    // Return in the month field moves focus to the day field and does not accept the dialog.
    Type(month, QStringLiteral("5\n"));
    EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(&dlg, "EdtDay"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Child<QLineEdit>(&dlg, "EdtKinenbiName")->maxLength(), 12);
}

} // namespace

// ---- F1 ---------------------------------------------------------------------

namespace {

// Takes the "file" URLs the desktop would open, so F1 can be checked
// without starting a browser.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Routes every file URL passed to QDesktopServices::openUrl to the open slot. The destructor
    // removes the handler so later tests open URLs normally again.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList pages;
public slots:
    // Only the file name is kept, so checks name just the help page.
    void open(const QUrl &url) { pages << url.fileName(); }
};

} // namespace

TEST(DialogHelp, F1OpensTheDialogsPageOfTheGuide)
{
    OpenedUrls opened;
    int width = 3;
    TColor color = 0;
    TFrmSetLine line(width, color, 96);
    TFrmSetCtlSize size;
    TFrmGetKinenbi kinenbi;
    const std::pair<QWidget *, const char *> cases[] = {
        {&line, "line_panel.html"}, {&size, "edit.html"}, {&kinenbi, "calendar.html"}};
    for (const auto &[dialog, page] : cases) {
        // The list is cleared each round so each F1 press must open exactly one page.
        opened.pages.clear();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(dialog, &f1);
        EXPECT_EQ(opened.pages, QStringList{QString::fromLatin1(page)});
    }
}

#include "test_dialogs.moc"
