/*
 * Checks the EXIF list printout: DrawExifList paints titles and values in two columns under a
 * heading and returns the geometry it used, which the test compares against dark pixels in the
 * image; PrintExifList fails without a photo and otherwise writes a PDF.
 */
#include "print/exiflist/ExifListPrint.h"
#include "platform/Fonts.h"
#include "print/Printer.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku;

namespace {

QList<ExifListRow> Rows()
{
    // One row per kExifListRows; only row 5 has a value, the longest one, which sets the value
    // column's width, and row 43 is overwritten so the last row has both a title and a value.
    QList<ExifListRow> rows;
    for (int i = 0; i < kExifListRows; ++i)
        rows.push_back({QStringLiteral("Title %1").arg(i), i == 5 ? QStringLiteral("NIKON D850 with a long value") : QString()});
    rows[43] = {QStringLiteral("Last"), QStringLiteral("XXXX")};
    return rows;
}

// Dark pixels within a band of rows, over the columns [x0, x1).
int DarkIn(const QImage &img, int x0, int x1, int y0, int y1)
{
    int n = 0;
    // Clamped to the image, so bands reaching past its edges count only the pixels inside; a pixel
    // counts as dark when its grey is below 128.
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
            n += qGray(img.pixel(x, y)) < 128;
    return n;
}

} // namespace

TEST(ExifList, FortyFourRowsInTwoColumnsUnderACentredHeading)
{
    constexpr int kDpi = 300, kWidth = 2400;
    QImage img(kWidth, 3500, QImage::Format_RGB32);
    img.fill(Qt::white);
    ExifListGeometry g;
    {
        QPainter p(&img);
        g = DrawExifList(p, Rows(), kWidth, kDpi);
    }
    const int h = g.lineHeight;
    ASSERT_GT(h, 20); // 10 pt at 300 dpi
    ASSERT_EQ(g.rowY.size(), kExifListRows);
    // Rows start two line heights below the heading's top at 20 and step by h + 2, so row 43 sits
    // at 2h + 20 + 43(h + 2).
    EXPECT_EQ(g.rowY.front(), 2 * h + 20);
    EXPECT_EQ(g.rowY.back(), 2 * h + 20 + 43 * (h + 2));
    EXPECT_EQ(g.heading.y(), 20);
    EXPECT_GT(g.valueX, g.margin + 100);
    // The two columns with their gap are centred on the page.
    EXPECT_NEAR(g.margin, kWidth - g.valueX - QFontMetrics(FontAtPoints("MS Sans Serif", 10, kDpi))
                                                    .horizontalAdvance(QStringLiteral("NIKON D850 with a long value")),
                1);

    // Heading near the centre at the top; the last row's title and value.
    EXPECT_GT(DarkIn(img, kWidth / 2 - 100, kWidth / 2 + 100, 20, 20 + h * 2), 0);
    EXPECT_GT(DarkIn(img, g.margin, g.valueX - 100, g.rowY[43], g.rowY[43] + h), 0);
    EXPECT_GT(DarkIn(img, g.valueX, kWidth, g.rowY[43], g.rowY[43] + h), 0);
    // Row 6 has no value: nothing in its value column, and rows never touch.
    EXPECT_EQ(DarkIn(img, g.valueX, kWidth, g.rowY[6], g.rowY[6] + h), 0);
    // Nothing may be drawn below the last row plus its 2-pixel gap.
    EXPECT_EQ(DarkIn(img, 0, kWidth, g.rowY[44 - 1] + h + 2, img.height()), 0);
}

TEST(ExifList, NoPhotoPrintsNothing)
{
    QTemporaryDir dir;
    Printer p;
    p.UseBuiltInPdf();
    p.PdfOutputFile = dir.filePath(QStringLiteral("list.pdf"));
    TLayout page;
    // With false as its last argument the call must fail with E122 before any PDF is created.
    const PrintResult r = PrintExifList(p, page, Rows(), false);
    EXPECT_EQ(r.status, PrintResult::Failed);
    EXPECT_EQ(r.code, QStringLiteral("E122"));
    EXPECT_FALSE(QFile::exists(p.PdfOutputFile));
}

TEST(ExifList, PrintsOnePageOnTheBuiltInPrinter)
{
    QTemporaryDir dir;
    Printer p;
    p.UseBuiltInPdf(300);
    p.PdfOutputFile = dir.filePath(QStringLiteral("list.pdf"));
    TLayout page;
    const PrintResult r = PrintExifList(p, page, Rows(), true);
    ASSERT_TRUE(r.ok()) << r.code.toStdString();
    QFile f(p.PdfOutputFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
}
