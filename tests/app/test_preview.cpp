/*
 * Checks the print preview window against a two-panel page laid out for the built-in PDF printer
 * at 96 dpi and 100 %. The fixture builds the page in `SetUp`, and `Open` shows a preview whose
 * message boxes are recorded in `told`. Tests cover the zoom range and its stored setting, paper
 * and printable-area sizes, the snapshot export that includes a panel the preview hides, and the
 * message when the snapshot folder cannot be made.
 */
#include "app/preview/FrmPreview.h"
#include "core/Elements.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "print/PrintJob.h"
#include "print/Printer.h"

#include "common/TestEnv.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// Generous thresholds so that JPEG export noise still counts as the pure colour.
bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }

// A page on the built-in printer (A4 landscape) with a red panel that does
// not print and a blue one that does, in design pixels at 96 dpi, 100 %.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        printer.UseBuiltInPdf();
        LayOutForPrinter(page, printer, 96, 100);
        // Each panel gets a fresh name from the layout and a flag saying whether it prints.
        auto add = [this](int color, QRect r, bool prints) {
            auto *panel = static_cast<TPaintBoxWW *>(page.DesignBase.AddChild(CreateElement(kPanel)));
            panel->Name = page.NewName(false);
            panel->Color = color;
            panel->Bounds = r;
            panel->PrintFlg = prints;
        };
        // The pixel checks read this panel, at x 100 to 300 and y 100 to 200, as red; the other,
        // at x 400 to 500, as blue.
        add(0x0000FF, QRect(100, 100, 200, 100), false);
        add(0xFF0000, QRect(400, 100, 100, 100), true);
        base.screenDpi = 96;
        base.designScale = 100;
    }

    std::unique_ptr<TFrmPreview> Open()
    {
        auto w = std::make_unique<TFrmPreview>(page, printer, base);
        // Messages are collected instead of shown, so each test can count them and compare their
        // text.
        w->messageBox = [this](const QString &text, bool info) { told << text; };
        w->show();
        QApplication::processEvents();
        return w;
    }
    QToolButton *Button(TFrmPreview &w, const char *name) { return w.findChild<QToolButton *>(QString::fromLatin1(name)); }
    QString Path(const char *name) const { return user_.path(QString::fromLatin1(name)); }

    Printer printer;
    TLayout page;
    RenderOptions base;
    QStringList told;

private:
    moku::test::PrivateUser user_;
};

} // namespace

// At 50 the down button starts disabled; the up button ends disabled at 125.
TEST_F(PreviewTest, ZoomStopsAtFiftyAndAHundredTwentyFive)
{
    ASSERT_TRUE(Settings::Preview::Scale.Write(50));
    auto w = Open();
    QToolButton *up = Button(*w, "SBtnZoomUp");
    QToolButton *down = Button(*w, "SBtnZoomDown");
    ASSERT_TRUE(up && down);
    EXPECT_EQ(w->PreviewScale(), 50);
    EXPECT_FALSE(down->isEnabled());
    EXPECT_TRUE(up->isEnabled());
    for (int i = 0; i < 4; ++i)
        up->click();
    EXPECT_EQ(w->PreviewScale(), 125);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("LblScale2"))->text(), QStringLiteral("125%"));
    // 150 is above and 25 below the range, so neither call changes the scale.
    w->SetScale(150); // beyond the range: ignored
    w->SetScale(25);
    EXPECT_EQ(w->PreviewScale(), 125);
    // Destroying the window is what writes the scale back to the settings.
    w.reset();
    EXPECT_EQ(Settings::Preview::Scale.Read(), 125); // written back when closed
}

TEST_F(PreviewTest, AStoredScaleOutsideTheRangeShowsAHundred)
{
    // A stored 300 is out of range, so the preview falls back to 100, where both zoom buttons are
    // enabled.
    ASSERT_TRUE(Settings::Preview::Scale.Write(300));
    auto w = Open();
    EXPECT_EQ(w->PreviewScale(), 100);
    EXPECT_TRUE(Button(*w, "SBtnZoomUp")->isEnabled());
    EXPECT_TRUE(Button(*w, "SBtnZoomDown")->isEnabled());
}

TEST_F(PreviewTest, PaperAndPrintableAreaFollowThePrinterAndScale)
{
    ASSERT_TRUE(Settings::Preview::Scale.Write(75));
    auto w = Open();
    // The expected geometry is computed from the same printer metrics at 96 dpi and 75 %.
    const PreviewPaper expected = LayOutPreviewPaper(printer.Metrics(), 96, 75);
    EXPECT_EQ(w->findChild<QWidget *>(QStringLiteral("PnlPaper"))->size(), expected.paper);
    EXPECT_EQ(w->findChild<QWidget *>(QStringLiteral("PnlPreview"))->geometry(), expected.printable);
    EXPECT_EQ(w->PreviewAreaSize(), expected.printable.size());
}

TEST_F(PreviewTest, NonPrintingElementIsExportedButNotPreviewed)
{
    const QString snaps = Path("snaps");
    ASSERT_TRUE(WriteSnapShotDir(snaps));
    ASSERT_TRUE(Settings::Preview::Scale.Write(100));
    auto w = Open();
    const QImage shown = w->findChild<QWidget *>(QStringLiteral("PBoxPreview"))->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    // (200, 150) lies in the non-printing panel, which the preview leaves out; (450, 150) lies in
    // the printing one.
    EXPECT_FALSE(IsRed(shown.pixel(200, 150)));
    EXPECT_TRUE(IsBlue(shown.pixel(450, 150)));

    // The export draws every element, so the first panel shows up in the file although the preview
    // hides it.
    w->SBtnImgFileOutClick();
    ASSERT_TRUE(w->LastExport().ok());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], SnapShotDoneMessage(snaps + QStringLiteral("/NoName.jpg")));
    const QImage picture(snaps + QStringLiteral("/NoName.jpg"));
    EXPECT_EQ(picture.size(), w->PreviewAreaSize());
    EXPECT_TRUE(IsRed(picture.pixel(200, 150)));
    EXPECT_TRUE(IsBlue(picture.pixel(450, 150)));
    // A second, `_S` file is written beside the main picture.
    EXPECT_TRUE(QFile::exists(snaps + QStringLiteral("/NoName_S.jpg")));

    // At half the scale the picture is half the size.
    w->SetScale(50);
    w->SBtnImgFileOutClick();
    EXPECT_EQ(QImage(snaps + QStringLiteral("/NoName.jpg")).size(), w->PreviewAreaSize());
    // Half the scale gives about half the width; 2 pixels of slack allow for rounding.
    EXPECT_NEAR(w->PreviewAreaSize().width() * 2, picture.width(), 2);
}

TEST_F(PreviewTest, AFolderThatCannotBeMadeIsTold)
{
    // A plain file named `file` means the folder `file/snaps` cannot be created.
    QFile blocker(Path("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(WriteSnapShotDir(Path("file/snaps")));
    auto w = Open();
    w->SBtnImgFileOutClick();
    ASSERT_EQ(told.size(), 1);
    // The message starts with the E102 text and ends with the E103 text.
    EXPECT_TRUE(told[0].startsWith(Message(QStringLiteral("E102"))));
    EXPECT_TRUE(told[0].endsWith(Message(QStringLiteral("E103"))));
}
