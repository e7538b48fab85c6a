// The grid as a user meets it: dragged from the palette, filled from the
// strip, captions written, cells merged from the Tools menu, photos swapped,
// the page's fields clamped with a beep.

#include "app/MainWindow.h"
#include "app/pages/GridPage.h"
#include "app/pages/NumberBox.h"
#include "elements/grid/GridParts.h"
#include "platform/Settings.h"
#include "platform/Units.h"

#include "common/TestEnv.h"
#include "common/TestPictures.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

using namespace moku;

namespace {

const QString kPhotos = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/");

class GridPageTest : public ::testing::Test {
protected:
    std::unique_ptr<TFrmMokuranta> Start()
    {
        auto w = std::make_unique<TFrmMokuranta>(QStringList{});
        w->autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
        w->resize(1400, 900);
        w->show();
        QApplication::processEvents();
        return w;
    }
    moku::test::PrivateUser user_;
    moku::test::ScopedEnv printer_{"MOKURANTA_NO_PRINTER", std::nullopt};
};

void Drop(TFrmMokuranta &w, QMimeData &mime, QPoint at)
{
    ASSERT_TRUE(w.Surface()->listener.dragOver(&mime, at));
    w.Surface()->listener.drop(&mime, at);
}

QPoint Centre(const TControl &el)
{
    QPoint p = el.Bounds.center();
    for (const TControlWW *c = el.Parent(); c && !dynamic_cast<const TDesignBase *>(c); c = c->Parent())
        p += c->Bounds.topLeft();
    return p;
}

} // namespace

TEST_F(GridPageTest, GridLaidOutFilledMergedAndSwappedInTheWindow)
{
    Settings::MlImage::KomaH.Write(3);
    Settings::MlImage::KomaV.Write(3);
    Settings::MlImage::Title.Write(true);
    Settings::MlImage::Caption.Write(true);
    Settings::MlImage::KousiColor.Write(0x404040);
    Settings::Env::CaptionLabel.Write(true);
    auto w = Start();

    QMimeData tool;
    tool.setData("application/x-mokuranta-palette", QByteArray::number(static_cast<int>(DragSource::BBtnMlImage)));
    Drop(*w, tool, QPoint(20, 20));
    auto *grid = dynamic_cast<TMlImageWW *>(w->Engine().Current());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->ImageHCnt, 3);
    ASSERT_NE(GridTitleBand(*grid), nullptr);
    EXPECT_EQ(GridTitleBand(*grid)->Children().size(), 1u); // a title text, as asked
    auto *page = w->findChild<TGridPage *>(QStringLiteral("PnlSetMlImage"));
    ASSERT_TRUE(page && page->isVisible());

    // Nine photos and a text file dropped on the first cell: the text file
    // takes no cell, the tenth file finds none.
    QMimeData files;
    QList<QUrl> urls;
    for (const char *f : {"Canon_40D.jpg", "Nikon_D70.jpg", "Pentax_K10D.jpg", "Sony_HDR-HC3.jpg", "Kodak_CX7530.jpg",
                          "Olympus_C8080WZ.jpg", "Fujifilm_FinePix_E500.jpg", "Panasonic_DMC-FZ30.jpg",
                          "Ricoh_Caplio_RR330.jpg", "Canon_PowerShot_S40.jpg"}) {
        urls << QUrl::fromLocalFile(kPhotos + f);
        if (urls.size() == 3)
            urls << QUrl::fromLocalFile(QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/README.rst"));
    }
    files.setUrls(urls);
    Drop(*w, files, Centre(*GridPictureArea(*grid, 0)));
    for (int no = 0; no < 9; ++no)
        EXPECT_FALSE(GridCellPicture(*grid, no)->FileName.isEmpty()) << no;
    EXPECT_TRUE(GridCellPicture(*grid, 3)->FileName.endsWith("Sony_HDR-HC3.jpg"));

    // Texts for the title and captions.
    static_cast<TLabelNW &>(*GridTitleBand(*grid)->Children()[0]).Caption = QStringLiteral("夏の旅　２０２６");
    for (int no = 0; no < 9; ++no)
        if (auto *band = GridCaptionBand(*grid, no); band && !band->Children().empty())
            static_cast<TLabelNW &>(*band->Children()[0]).Caption = QStringLiteral("コマ %1").arg(no + 1);

    // Cell mode: two cells picked with Ctrl, merged from the Tools menu.
    w->findChild<QAction *>(QStringLiteral("SBtnMlImage_Shift"))->trigger();
    auto &engine = w->Engine();
    const QPoint c4 = Centre(*GridCell(*grid, 4)), c5 = Centre(*GridCell(*grid, 5));
    engine.MouseDown(c4, MouseButton::Left, {});
    engine.MouseUp(c4, MouseButton::Left, {});
    engine.MouseDown(c5, MouseButton::Left, {.ctrl = true});
    engine.MouseUp(c5, MouseButton::Left, {.ctrl = true});
    w->findChild<QAction *>(QStringLiteral("MMenu_Syoshiki_KomaRenketu"))->trigger();
    EXPECT_TRUE(GridCell(*grid, 4)->LTControl);
    EXPECT_FALSE(GridCell(*grid, 5)->Visible);
    EXPECT_EQ(GridCell(*grid, 4)->Bounds.width(), 2 * GridCell(*grid, 0)->Bounds.width() + GridCell(*grid, 1)->Bounds.left() - GridCell(*grid, 0)->Bounds.right() - 1);
    EXPECT_TRUE(w->Layout().Changed);

    // Swap: two cells holding photos enable it; swapping twice restores.
    const QPoint c0 = Centre(*GridCell(*grid, 0)), c8 = Centre(*GridCell(*grid, 8));
    engine.MouseDown(c0, MouseButton::Left, {});
    engine.MouseUp(c0, MouseButton::Left, {});
    engine.MouseDown(c8, MouseButton::Left, {.ctrl = true});
    engine.MouseUp(c8, MouseButton::Left, {.ctrl = true});
    QAction *swap = w->findChild<QAction *>(QStringLiteral("MMenu_Syoshiki_ImageSwap"));
    ASSERT_TRUE(swap->isEnabled());
    const QString first = GridCellPicture(*grid, 0)->FileName, last = GridCellPicture(*grid, 8)->FileName;
    swap->trigger();
    EXPECT_EQ(GridCellPicture(*grid, 0)->FileName, last);
    EXPECT_EQ(GridCellPicture(*grid, 8)->FileName, first);

    // The page's fields: an entry outside its range becomes the nearest
    // limit with a beep, an empty one the minimum; the grid follows.
    w->findChild<QAction *>(QStringLiteral("SBtnMlImageSelect"))->trigger();
    engine.SelectOnly(grid);
    page->ShowFor({grid, {grid}, engine.Metrics()});
    int beeps = 0;
    page->beep = [&beeps] { ++beeps; };
    auto type = [&](const char *field, const char *text) {
        auto *box = page->findChild<ClampBox *>(QLatin1String(field));
        box->findChild<QLineEdit *>()->setText(QLatin1String(text));
        box->interpretText();
        return box->value();
    };
    EXPECT_EQ(type("EdtKousiWidth", "80"), 50);
    EXPECT_EQ(beeps, 1);
    EXPECT_DOUBLE_EQ(grid->KousiMiri, 50);
    EXPECT_EQ(type("EdtKousiWidth", ""), 1);
    EXPECT_EQ(beeps, 1);
    EXPECT_DOUBLE_EQ(grid->KousiMiri, 1);
    EXPECT_EQ(type("EdtKomaWidth", "2"), 6.61); // about 7 mm at least
    EXPECT_EQ(beeps, 2);
    type("EdtKomaWidth", "42");
    type("EdtKomaHeight", "28");
    EXPECT_DOUBLE_EQ(grid->ImageWidthMiri, 42);
    EXPECT_DOUBLE_EQ(grid->ImageHeightMiri, 28);
    EXPECT_TRUE(GridCell(*grid, 4)->LTControl); // the merge survives the new size
    bool beep = false;
    EXPECT_EQ(ClampEntry(QStringLiteral("25"), 1, 20, &beep), 20);
    EXPECT_TRUE(beep);

    w->Surface()->update();
    QApplication::processEvents();
    moku::test::SaveTestPicture(w->grab().toImage(), QStringLiteral("grid_window.png"));
    if (const QByteArray keep = qgetenv("MOKU_KEEP_SCREENSHOT"); !keep.isEmpty())
        w->grab().save(QString::fromLocal8Bit(keep));

    // Pulling the bottom-right grip: the cells take the room the new outer
    // size leaves, the panel shows their new size.
    engine.SelectOnly(grid);
    const double before = grid->ImageWidthMiri;
    const QPoint grip = engine.ResizeGrips()[3].center();
    engine.MouseDown(grip, MouseButton::Left, {});
    engine.MouseMove(grip + QPoint(60, 0), true, {});
    engine.MouseUp(grip + QPoint(60, 0), MouseButton::Left, {});
    EXPECT_GT(grid->ImageWidthMiri, before);
    EXPECT_NEAR(page->findChild<ClampBox *>(QStringLiteral("EdtKomaWidth"))->value(), grid->ImageWidthMiri, 0.01);
    EXPECT_EQ(grid->Bounds.size(), QSize(MmToPx(grid->WidthMiri, engine.Metrics().zoomDpi),
                                         MmToPx(grid->HeightMiri, engine.Metrics().zoomDpi)));
    w->close();
}
