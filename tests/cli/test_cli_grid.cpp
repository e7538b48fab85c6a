// A multi-image grid placed, filled, merged, saved and rendered through the
// command line: gutters and cells land where the grid's tables put them.

#include "core/LayoutFile.h"
#include "elements/grid/GridFill.h"
#include "elements/grid/GridMerge.h"
#include "elements/grid/GridParts.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku;

namespace {

constexpr int kDpi = 150;
constexpr TColor kGutter = 0x00FF00;  // green
constexpr TColor kCaption = 0x0000FF; // red (colours are 0x00BBGGRR)
const QString kPhotos = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/");

QRgb Rgb(TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The output pixel at a point given in millimetres from the page's corner.
QRgb At(const QImage &img, double xMm, double yMm)
{
    return img.pixel(qRound(xMm * kDpi / 25.4), qRound(yMm * kDpi / 25.4)) | 0xFF000000;
}

int Render(const QString &layout, const QString &out, const QString &config)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MOKU_BINARY_DIR "/mokuranta"),
            {"--render", layout, "--output", out, "--dpi", QString::number(kDpi)});
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

TEST(CliGrid, FilledMergedGridRendersWhereTheTablesSay)
{
    QTemporaryDir dir;
    TLayout page;
    page.Paper = TPrinterRec{"A4", 1, false, 9, 0, 0};
    const DesignMetrics m{96, QPoint(0, 0)}; // design pixels are paper pixels at 96 dpi
    auto *grid = static_cast<TMlImageWW *>(page.DesignBase.AddChild(std::make_unique<TMlImageWW>()));
    grid->CtlNo = kMlImage;
    grid->Name = page.NewName(false);
    grid->LeftMiri = grid->TopMiri = 20;
    grid->ImageHCnt = grid->ImageVCnt = 2;
    grid->ImageWidthMiri = 60;
    grid->ImageHeightMiri = 40;
    grid->KousiFlg = true;
    grid->KousiMiri = 2;
    grid->KousiColor = grid->Color = kGutter;
    grid->KomaColor = 0xFFFFFF;
    grid->TitleFlg = false;
    grid->CaptionFlg = true;
    grid->CaptionIchi = 2; // bottom
    grid->CaptionMiri = 10;
    grid->CaptionColor = kCaption;
    GridBuild b;
    b.newName = [&page] { return page.NewName(false); };
    BuildGridParts(*grid, b);
    ASSERT_TRUE(LayoutGrid(*grid, m));
    PlaceOptions opt;
    opt.workingSize = 512;
    ASSERT_EQ(FillGrid(*grid, {kPhotos + "Canon_40D.jpg", kPhotos + "Nikon_D70.jpg"}, 0, 0, opt, m, b.newName), 2);
    ASSERT_TRUE(MergeGridCells(*grid, {GridCell(*grid, 2), GridCell(*grid, 3)}, true, b));
    ASSERT_TRUE(LayoutGrid(*grid, m));

    const QString layout = dir.filePath("grid.cp2");
    LayoutContext ctx;
    ctx.design = m;
    ASSERT_TRUE(WriteLayoutFile(page, layout, ctx, false, nullptr));
    const QString out = dir.filePath("grid.png");
    ASSERT_EQ(Render(layout, out, dir.path()), 0);
    const QImage img(out);
    ASSERT_FALSE(img.isNull());

    // Columns: gutter 20..22, cell 22..82, gutter 82..84, cell 84..144, gutter 144..146.
    // Rows: gutter 20..22, cell 22..62, gutter, caption 64..74, gutter, cell 76..116 (merged),
    // gutter, caption 118..128, gutter 128..130.
    const QRgb gutter = Rgb(kGutter), caption = Rgb(kCaption), white = qRgb(255, 255, 255);
    EXPECT_EQ(At(img, 21, 40), gutter);
    EXPECT_EQ(At(img, 83, 40), gutter);
    EXPECT_EQ(At(img, 145, 40), gutter);
    EXPECT_EQ(At(img, 50, 63), gutter);
    EXPECT_EQ(At(img, 50, 129), gutter);
    EXPECT_NE(At(img, 23, 40), gutter); // the photos begin right at the cells
    EXPECT_NE(At(img, 81, 40), gutter);
    EXPECT_NE(At(img, 50, 42), white);
    EXPECT_NE(At(img, 110, 42), white);
    EXPECT_EQ(At(img, 50, 69), caption);
    EXPECT_EQ(At(img, 110, 69), caption);
    // The merged row: an empty picture area across both columns, its inner
    // gutter kept by the gutter band, one caption band below it all.
    EXPECT_EQ(At(img, 50, 96), white);
    EXPECT_EQ(At(img, 110, 96), white);
    EXPECT_EQ(At(img, 83, 96), gutter);
    EXPECT_EQ(At(img, 83, 123), caption);
    EXPECT_EQ(At(img, 18, 40), white); // outside the grid
    EXPECT_EQ(At(img, 147, 40), white);
}
