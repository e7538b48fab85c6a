/*
 * Drives whole main windows through their own entry points: palette drops on the design surface,
 * engine mouse events, menu actions, shell arguments and saving. A fixture gives each test a
 * private user folder, clears the no-printer variable and shows the window at a fixed zoom. Every
 * message box goes through `autoAnswer`, whose texts are collected in `answered`, so a test can
 * both choose the reply and check what was asked. Two tests work without a window: the paper hint
 * texts and a damaged catalogue's effect on the shown captions.
 */
#include "app/MainWindow.h"
#include "app/PaperHints.h"
#include "elements/photo/PhotoLayout.h"
#include "platform/CatalogueFiles.h"
#include "platform/Settings.h"

#include "common/TestEnv.h"

#include <QApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// Each window test runs with its own settings and data folders.
class MainWindowTest : public ::testing::Test {
protected:
    // Resolves a file name inside this test's private user folder, so saved layouts never touch a
    // real profile.
    QString Path(const char *name) const { return user_.path(QLatin1String(name)); }

    // Shows a window and lets it start (printer, paper).
    std::unique_ptr<TFrmMokuranta> Start(const QStringList &args = {})
    {
        // Positions here are pixels at 100 %, not at the fitting zoom.
        Settings::Main::Zoom.Write(100);
        // The zoom is written before construction so the new window reads 100 % and pixel
        // positions in the tests match design pixels.
        auto w = std::make_unique<TFrmMokuranta>(args);
        // Each question the window would show is recorded and answered No, so nothing blocks and a
        // test can count what was asked.
        w->autoAnswer = [this](const QString &text, int) {
            answered << text;
            return int(QMessageBox::No);
        };
        w->show();
        QApplication::processEvents();
        return w;
    }

    // Shared by every window a test starts, so a check after reopening also covers questions asked
    // by the first window.
    QStringList answered;

private:
    moku::test::PrivateUser user_;
    // With no value the variable is removed for the test, so the window looks for a printer unless
    // a test sets it to "1" itself.
    moku::test::ScopedEnv printer_{"MOKURANTA_NO_PRINTER", std::nullopt};
};

// A drop of a palette tool, as the design surface delivers it.
void DropTool(TFrmMokuranta &w, DragSource tool, QPoint designPx)
{
    QMimeData mime;
    mime.setData("application/x-mokuranta-palette", QByteArray::number(static_cast<int>(tool)));
    // A fatal assert here returns only from this helper; the test goes on and fails later on its
    // own checks.
    ASSERT_TRUE(w.Surface()->listener.dragOver(&mime, designPx));
    w.Surface()->listener.drop(&mime, designPx);
}

} // namespace

TEST_F(MainWindowTest, ALabelDroppedMovedSavedAndReopenedComesBackTheSame)
{
    const QString file = Path("page.cp2");
    double left = 0, top = 0;
    {
        auto w = Start();
        ASSERT_FALSE(w->NoPrinter());
        ASSERT_FALSE(w->Layout().DesignBase.Bounds.isEmpty());
        // Dropped at (101, 53), the label snaps down to (100, 52) because both coordinates are cut
        // to a multiple of 4.
        DropTool(*w, DragSource::BBtnLabel, QPoint(101, 53));
        ASSERT_EQ(w->Layout().DesignBase.Children().size(), 1u);
        auto *label = dynamic_cast<TLabelNW *>(w->Layout().DesignBase.Children().front().get());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->Name, "CT000000001");
        EXPECT_EQ(label->CtlNo, kLabel);
        EXPECT_EQ(label->FSize, Settings::Label::FontSize.Read());
        EXPECT_EQ(label->Bounds.topLeft(), QPoint(100, 52)); // on the 4-px grid
        EXPECT_TRUE(w->Layout().Changed);

        // Drag it 20 px right and 8 down with the engine's mouse events.
        w->Engine().MouseDown(QPoint(110, 60), MouseButton::Left, {});
        // The press at (110, 60) falls inside the label and the pointer moves by (20, 8), so (100,
        // 52) becomes (120, 60).
        w->Engine().MouseMove(QPoint(130, 68), true, {});
        w->Engine().MouseUp(QPoint(130, 68), MouseButton::Left, {});
        EXPECT_EQ(label->Bounds.topLeft(), QPoint(120, 60));
        left = label->LeftMiri;
        top = label->TopMiri;

        ASSERT_TRUE(w->SaveLayout(file, true));
        EXPECT_FALSE(w->Layout().Changed);
        // `Changed` was cleared by the save, so closing asks nothing and returns true.
        EXPECT_TRUE(w->close()); // nothing to ask: saved
    }
    // The file given as a start argument is opened by the new window, the same path a shell launch
    // takes.
    auto again = Start({file});
    ASSERT_EQ(again->Layout().DesignBase.Children().size(), 1u);
    const TControl *label = again->Layout().DesignBase.Children().front().get();
    EXPECT_EQ(label->Name, "CT000000001");
    EXPECT_DOUBLE_EQ(label->LeftMiri, left);
    EXPECT_DOUBLE_EQ(label->TopMiri, top);
    EXPECT_EQ(label->Bounds.topLeft(), QPoint(120, 60));
    // The title carries the layout's base name, without folder or extension.
    EXPECT_EQ(again->windowTitle(), "Mokuranta (page)");
    EXPECT_TRUE(answered.isEmpty());
}

TEST_F(MainWindowTest, ClosingAChangedPageAsksAndCancelKeepsEverything)
{
    auto w = Start();
    DropTool(*w, DragSource::BBtnPanel, QPoint(40, 40));
    w->autoAnswer = [this](const QString &text, int) {
        answered << text;
        return int(QMessageBox::Cancel);
    };
    // Cancel stops the close, so the page and its changed flag must be left exactly as they were.
    EXPECT_FALSE(w->close());
    ASSERT_EQ(answered.size(), 1);
    EXPECT_TRUE(answered.front().contains(QStringLiteral("登録しますか")));
    EXPECT_TRUE(w->Layout().Changed);
    EXPECT_EQ(w->Layout().DesignBase.Children().size(), 1u);
    // Without switching back to No, the second close would be cancelled again and the window would
    // outlive the test.
    w->autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
    EXPECT_TRUE(w->close());
}

TEST_F(MainWindowTest, NoPrinterLeavesOnlyClosing)
{
    // This scoped value overrides the fixture's cleared variable until the end of the test, so the
    // window starts as if no driver were installed.
    const moku::test::ScopedEnv noPrinter("MOKURANTA_NO_PRINTER", "1");
    auto w = Start();
    EXPECT_TRUE(w->NoPrinter());
    ASSERT_EQ(answered.size(), 1);
    EXPECT_TRUE(answered.front().contains(QStringLiteral("プリンタードライバーがインストールされていません")));
    EXPECT_TRUE(answered.front().contains(QStringLiteral("インストールしてから実行ください")));
    EXPECT_TRUE(w->close());
}

namespace {

const QString kPhotoFile = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/Canon_40D.jpg");

// A click on the middle of an element, as the design surface hands it on.
void Click(TFrmMokuranta &w, const TControl &el)
{
    // The centre of `Bounds` is used as is, which matches design pixels only for elements placed
    // directly on the page.
    const QPoint p = el.Bounds.center();
    w.Engine().MouseDown(p, MouseButton::Left, {});
    w.Engine().MouseUp(p, MouseButton::Left, {});
}

TPhoto *OnlyPhoto(TFrmMokuranta &w)
{
    const auto &children = w.Layout().DesignBase.Children();
    // Null when the page holds anything but exactly one element, or when that element is not a
    // photo.
    return children.size() == 1 ? dynamic_cast<TPhoto *>(children.front().get()) : nullptr;
}

} // namespace

TEST_F(MainWindowTest, ALaterStartAsksBeforeReplacingAChangedPageAndOpensOnlyItsFirstLayout)
{
    const QString first = Path("first.cp2"), second = Path("second.cp2");
    auto w = Start();
    DropTool(*w, DragSource::BBtnLabel, QPoint(40, 40));
    ASSERT_TRUE(w->SaveLayout(first, true));
    DropTool(*w, DragSource::BBtnPanel, QPoint(200, 100));
    ASSERT_TRUE(w->SaveLayout(second, true));
    DropTool(*w, DragSource::BBtnPanel, QPoint(300, 200)); // modified, unsaved
    ASSERT_TRUE(w->Layout().Changed);
    // Three elements: the saved label and panel plus the unsaved panel.
    const std::size_t modified = w->Layout().DesignBase.Children().size();

    // Cancel: the page stays as it is.
    w->autoAnswer = [this](const QString &text, int) {
        answered << text;
        return int(QMessageBox::Cancel);
    };
    // The changed page makes the window ask first; Cancel leaves the element count, the changed
    // flag and the file name of the last save untouched.
    w->OpenFromShell({first, second});
    ASSERT_EQ(answered.size(), 1);
    EXPECT_TRUE(answered.front().contains(QStringLiteral("レイアウトが変更されています")));
    EXPECT_EQ(w->Layout().DesignBase.Children().size(), modified);
    EXPECT_TRUE(w->Layout().Changed);
    EXPECT_EQ(w->Layout().FileName, second);

    // No: only the first layout is opened; a layout after it is ignored.
    w->autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
    // No discards the changes and opens only `first`, a single label, leaving the page unchanged.
    w->OpenFromShell({first, second});
    EXPECT_EQ(w->Layout().FileName, first);
    EXPECT_EQ(w->Layout().DesignBase.Children().size(), 1u);
    EXPECT_FALSE(w->Layout().Changed);
    // A layout that is not the first argument opens nothing.
    w->OpenFromShell({kPhotoFile, second});
    EXPECT_EQ(w->Layout().FileName, first);
}

TEST_F(MainWindowTest, AReopenedPhotoTurnsAtOnceAndTheBorderArrowKeepsTheTurnedFrame)
{
    const QString file = Path("photo.cp2");
    auto w = Start();
    w->PlacePhotos({kPhotoFile}, QPoint(40, 40));
    ASSERT_TRUE(OnlyPhoto(*w));
    ASSERT_TRUE(w->SaveLayout(file, true));
    // Reading back right after saving leaves no idle turn, so the photo holds only its stored
    // preview when the checks below run.
    ASSERT_TRUE(w->OpenLayout(file));

    // Straight after the read, before the idle loading had a turn.
    TPhoto *photo = OnlyPhoto(*w);
    ASSERT_TRUE(photo);
    TImageWW *pic = nullptr;
    // Keeps the first picture element found in the photo's tree.
    VisitElements(*photo, [&](TControl &el) {
        if (!pic)
            pic = dynamic_cast<TImageWW *>(&el);
    });
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->hImage, 0) << "the read layout should start with its stored preview only";
    Click(*w, *photo);
    const double width = photo->KomaWidthMiri, height = photo->KomaHeightMiri;
    // A non-square frame is needed, or a swap of width and height could not be told apart from no
    // change.
    ASSERT_NE(width, height);
    auto *rotate = w->findChild<QAction *>(QStringLiteral("MMenu_Syoshiki_Image_Rotate_Rotate90"));
    ASSERT_TRUE(rotate && rotate->isEnabled());
    rotate->trigger();
    EXPECT_NE(pic->Rotate, 0);
    EXPECT_DOUBLE_EQ(photo->KomaWidthMiri, height);
    EXPECT_DOUBLE_EQ(photo->KomaHeightMiri, width);
    EXPECT_TRUE(w->Layout().Changed);

    // The page shows the turned frame, so a border arrow changes the border
    // only.
    auto *top = w->findChild<QSpinBox *>(QStringLiteral("EdtPhotoFuchiTop"));
    auto *shownWidth = w->findChild<QDoubleSpinBox *>(QStringLiteral("EdtPhotoKomaWidth"));
    ASSERT_TRUE(top && shownWidth);
    // The page already shows the turned frame: its width field holds the old height.
    EXPECT_NEAR(shownWidth->value(), height, 0.01);
    // One step on the top border must change only that border; the turned frame sizes must not be
    // set back.
    top->stepUp();
    EXPECT_DOUBLE_EQ(photo->FuchiTopMiri, top->value());
    EXPECT_DOUBLE_EQ(photo->KomaWidthMiri, height);
    EXPECT_DOUBLE_EQ(photo->KomaHeightMiri, width);
    EXPECT_GE(top->minimum(), 1);
    EXPECT_EQ(top->maximum(), 20);
}

TEST_F(MainWindowTest, ADamagedCatalogueGivesEmptyTextsNotComponentNames)
{
    // A working copy that lost almost every key.
    const QString folder = Path("catalogue/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Both catalogue files keep just one section with one key, so nearly every caption lookup
    // finds no entry.
    for (const char *name : {"CH.tmp", "ER.tmp"}) {
        QFile f(folder + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Main]\r\nAPPNAME=Mokuranta\r\n");
    }
    UseCatalogueFolder(folder);
    auto w = Start();
    // The window has already taken its texts, and switching back keeps the damaged folder from
    // leaking into later tests.
    UseBuiltInCatalogue();
    // These prefixes are the ones used by object names, so a caption starting with one shows that
    // a missing key fell back to a name.
    auto looksInternal = [](const QString &text) {
        return text.startsWith(QLatin1String("SBtn")) || text.startsWith(QLatin1String("MMenu")) ||
               text.startsWith(QLatin1String("BBtn")) || text.startsWith(QLatin1String("Lbl"));
    };
    for (QAction *a : w->findChildren<QAction *>())
        EXPECT_FALSE(looksInternal(a->text()) || looksInternal(a->iconText()) || looksInternal(a->toolTip()))
            << a->objectName().toStdString();
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        EXPECT_FALSE(looksInternal(b->text()) || looksInternal(b->toolTip())) << b->objectName().toStdString();
}

TEST(PaperHints, NameOrientationUserSizeAndBorderlessInTheCataloguesWords)
{
    const CaptionTable table = CaptionTable::Open(); // the built-in texts
    TPrinterRec a4;
    a4.FormName = QStringLiteral("A4");
    a4.Orientation = 1;
    a4.Borderless = true;
    PaperHints h = BuildPaperHints(a4, table);
    // Orientation 1 reads as portrait and `Borderless` as borderless; the hint text ends in its
    // own title after a bar.
    EXPECT_EQ(h.printArea, QStringLiteral("用紙名　　  ：A4\r\n印刷の向き ：縦\r\nフチなし印刷 ：フチなし|  印刷範囲"));
    EXPECT_TRUE(h.margin.endsWith(QStringLiteral("|  余白")));

    // A user-defined form names its sides; landscape swaps their labels.
    TPrinterRec custom;
    custom.FormName = QStringLiteral("User");
    custom.PaperSize = 256;
    // Width and length are in tenths of a millimetre: 1000 shows as 100mm and 1485 as 148mm, the
    // half dropped.
    custom.PaperWidth = 1000;
    custom.PaperLength = 1485;
    custom.Orientation = 2;
    h = BuildPaperHints(custom, table);
    // With orientation 2 (landscape) the 100 mm side is labelled height and the 148 mm side width.
    EXPECT_TRUE(h.printArea.contains(QStringLiteral("印刷の向き ：横\r\n高さ　　  　  ：100mm\r\n幅　　　　    ：148mm\r\nフチなし印刷 ：フチあり")))
        << h.printArea.toStdString();
}

// A page made from a sample holds empty photos: photos dropped from the file
// manager (or given at start) on one fill it first, keeping the frame the
// page was designed with; the rest become photos of their own, and a photo
// that already holds one is never replaced.
TEST_F(MainWindowTest, PhotosDroppedOnAnEmptyPhotoFillItAndKeepItsFrame)
{
    const QString second = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/Nikon_D70.jpg");
    auto w = Start();
    // A photo dropped from the palette has a picture element with no file yet, the state a sample
    // page leaves.
    DropTool(*w, DragSource::BBtnImage, QPoint(40, 40));
    TPhoto *photo = OnlyPhoto(*w);
    ASSERT_TRUE(photo);
    ASSERT_TRUE(PhotoPicture(*photo));
    ASSERT_TRUE(PhotoPicture(*photo)->FileName.isEmpty());
    const double width = photo->KomaWidthMiri, height = photo->KomaHeightMiri;
    const QPoint inside = photo->Bounds.center();

    // The first file fills the empty photo under the point without changing its frame; the second
    // becomes a new photo, which is left current.
    w->PlacePhotos({kPhotoFile, second}, inside);
    const auto &page = w->Layout().DesignBase.Children();
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(PhotoPicture(*photo)->FileName, kPhotoFile);
    EXPECT_DOUBLE_EQ(photo->KomaWidthMiri, width);
    EXPECT_DOUBLE_EQ(photo->KomaHeightMiri, height);
    auto *other = dynamic_cast<TPhoto *>(page.back().get());
    ASSERT_TRUE(other);
    EXPECT_EQ(PhotoPicture(*other)->FileName, second);
    EXPECT_EQ(w->Engine().Current(), other);

    // The photo under the point already holds a picture, so this file becomes a third photo
    // instead of replacing it.
    w->PlacePhotos({second}, inside);
    EXPECT_EQ(PhotoPicture(*photo)->FileName, kPhotoFile);
    EXPECT_EQ(page.size(), 3u);
}
