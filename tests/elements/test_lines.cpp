/*
 * Checks how lines and panels are drawn and edited. The tests cover output thickness and position
 * at several device resolutions, centring inside the design band, format changes that keep the
 * line's centre, the mapping between widths and list positions, and the panel colour tool and
 * panel fill. Drawing goes into white RGB32 images, and InkSpan measures where non-white pixels
 * landed.
 */
#include "core/Color.h"
#include "elements/line/Lines.h"
#include "platform/Units.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// The rows (columns) in which a drawn line left ink at one place across it.
std::pair<int, int> InkSpan(const QImage &img, bool alongX, int at)
{
    // Scans down one column (alongX) or across one row and returns the first and last non-white
    // index, or -1 for both when nothing was drawn.
    int first = -1, last = -1;
    const int n = alongX ? img.height() : img.width();
    for (int i = 0; i < n; ++i) {
        const QRgb px = alongX ? img.pixel(at, i) : img.pixel(i, at);
        if (px != qRgb(255, 255, 255)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return {first, last};
}

QImage White(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

} // namespace

TEST(Lines, OutputWidthAndPlaceFollowTheDeviceResolution)
{
    TLineNW line;
    // TColor keeps red in the low byte: 0x0000FF is checked below as qRgb(255,0,0).
    line.LineColor = 0x0000FF; // red
    // Each case is a stored width, a device dpi and the expected ink thickness in pixels; width 0
    // still draws one pixel.
    const struct { int width, dpi, ink; } cases[] = {
        {1, 96, 1}, {3, 96, 2}, {17, 600, 71}, {17, 96, 11}, {0, 600, 1},
    };
    for (auto c : cases) {
        line.LineWidth = c.width;
        line.Yoko = true;
        QImage img = White(300, 200);
        {
            QPainter p(&img);
            DrawLineOutput(p, line, QRect(10, 50, 200, 101), c.dpi); // middle row 100
        }
        // The rectangle (10,50,200,101) has middle row 50 + 101 / 2 = 100, so the ink must cover
        // row 100.
        const auto [top, bottom] = InkSpan(img, true, 100);
        EXPECT_EQ(bottom - top + 1, c.ink) << c.width << "@" << c.dpi;
        EXPECT_LE(top, 100);
        EXPECT_GE(bottom, 100);
        EXPECT_EQ(img.pixel(100, 100), qRgb(255, 0, 0));
        // The line runs the rectangle's width and no further.
        EXPECT_EQ(InkSpan(img, false, 100), std::make_pair(10, 209));
    }
    line.LineWidth = 1;
    line.Yoko = false;
    QImage img = White(200, 200);
    {
        QPainter p(&img);
        DrawLineOutput(p, line, QRect(20, 30, 41, 100), 96); // middle column 40
    }
    EXPECT_EQ(InkSpan(img, false, 60), std::make_pair(40, 40));
    // Column 40 is inked on rows 30 to 129, the full 100 px height of the rectangle.
    EXPECT_EQ(InkSpan(img, true, 40), std::make_pair(30, 129));
}

TEST(Lines, DesignSurfaceDrawsInTheMiddleOfTheBand)
{
    TLineNW line;
    line.LineWidth = 3; // 2 px at 96 dpi, band 5, drawn 2 wide
    line.Bounds = QRect(0, 0, 50, 5);
    QImage img = White(50, 5);
    {
        QPainter p(&img);
        PaintLineDesign(p, line, 96);
    }
    const auto [top, bottom] = InkSpan(img, true, 25);
    EXPECT_EQ(bottom - top + 1, 2);
    // A 5 px band with 2 px of ink leaves 3 spare rows, so both ways of rounding the centre are
    // accepted.
    EXPECT_TRUE(top == 1 || top == 2);
}

TEST(Lines, FormatToolsKeepTheCentreAndWidthListMapsBothWays)
{
    TDesignBase base;
    DesignMetrics m{96, QPoint(0, 0)};
    auto *line = static_cast<TLineNW *>(base.AddChild(CreateElement(kLineYoko)));
    line->LeftMiri = 10;
    line->TopMiri = 20;
    line->WidthMiri = 50;
    PlaceFromMillimetres(*line, m);
    // The centre row is taken before the change; ApplyLineFormat must keep it while the band
    // height becomes LineBandPixels(17, 96).
    const int centre = line->Bounds.top() + line->Bounds.height() / 2;
    ApplyLineFormat(*line, 17, 255, m);
    EXPECT_EQ(line->Bounds.height(), LineBandPixels(17, 96));
    EXPECT_EQ(line->Bounds.top() + line->Bounds.height() / 2, centre);
    // With a zero origin, TopMiri records the centre row rather than the top of the band.
    EXPECT_DOUBLE_EQ(line->TopMiri, PxToMm(centre, 96));
    EXPECT_EQ(line->LineColor, 255);

    // Widths and list positions map both ways: 13 is at 4 and position 5 holds 17, while width 7
    // gives 0 and position 9 gives 1.
    EXPECT_EQ(LineWidthIndex(13), 4);
    EXPECT_EQ(LineWidthIndex(7), 0);
    EXPECT_EQ(LineWidthAt(5), 17);
    EXPECT_EQ(LineWidthAt(9), 1);

    // The panel tool changes panels only.
    auto *panel = base.AddChild(CreateElement(356));
    auto *label = base.AddChild(CreateElement(kLabel));
    // Returns how many elements were recoloured; the label in the list is skipped.
    EXPECT_EQ(ApplyPanelColor({panel, label}, 0x00FF00), 1);
    EXPECT_EQ(static_cast<TPaintBoxWW *>(panel)->Color, 0x00FF00);
    EXPECT_EQ(ApplyPanelColor({label}, 1), 0);
}

TEST(Lines, PanelOutputFillsAndLeavesAThinPen)
{
    QImage img = White(100, 100);
    QPainter p(&img);
    DrawPanelOutput(p, 0xFF0000, QRect(10, 10, 20, 20), 600);
    EXPECT_EQ(p.pen().width(), 5); // 0.2 mm at 600 dpi = 4.72
    p.end();
    // 0xFF0000, with red in the low byte, fills blue; the 20 x 20 rectangle covers pixels 10 to
    // 29, so pixel 30 stays white.
    EXPECT_EQ(img.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(29, 29), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(30, 30), qRgb(255, 255, 255));
}
