/*
 * Tests the ruler's tick lengths and its painted image. TickLength turns a millimetre value and a
 * pixels-per-millimetre scale into a tick length, and below one pixel per millimetre odd
 * millimetres get no tick. The vertical ruler paints white ticks leftwards from its right edge on
 * grey, counted from a settable zero point. The setters report true only when the value actually
 * changes.
 */
#include "elements/ruler/Ruler.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace moku;

TEST(Ruler, TickLengthsAndOddMillimetresAtSmallScales)
{
    // 96 and 24 pixels per inch give about 3.78 and 0.94 pixels per millimetre.
    const double at100 = 96 / 25.4, at25 = 24 / 25.4;
    EXPECT_EQ(TFramJyougi::TickLength(100, at100), 30);
    EXPECT_EQ(TFramJyougi::TickLength(-50, at100), 23);
    EXPECT_EQ(TFramJyougi::TickLength(20, at100), 18);
    EXPECT_EQ(TFramJyougi::TickLength(15, at100), 13);
    EXPECT_EQ(TFramJyougi::TickLength(7, at100), 10);
    EXPECT_EQ(TFramJyougi::TickLength(7, at25), 0); // 0.94 px/mm: even millimetres only
    EXPECT_EQ(TFramJyougi::TickLength(8, at25), 10);
}

TEST(Ruler, PaintsTicksFromZeroAndRepaintsOnlyOnChange)
{
    TFramJyougi v(TFramJyougi::Vertical, 96);
    v.Resize(QSize(30, 400));
    EXPECT_TRUE(v.SetDesignScale(100));
    EXPECT_FALSE(v.SetDesignScale(100));
    EXPECT_TRUE(v.SetZeroPoint(20));
    EXPECT_FALSE(v.SetZeroPoint(20));
    const QImage &img = v.Image();
    // 0 mm at y = 20: a 30 px tick across; 10 mm at 20 + 37.8 -> 58: 18 px.
    EXPECT_EQ(img.pixel(1, 20), qRgb(255, 255, 255));
    // Ticks grow leftwards from column 29: an 18 px tick spans columns 12 to 29, so column 11
    // stays grey.
    EXPECT_EQ(img.pixel(29 - 17, 58), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(29 - 18, 58), qRgb(128, 128, 128));
    // 1 mm: a 10 px tick.
    EXPECT_EQ(img.pixel(29 - 9, 24), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(29 - 10, 24), qRgb(128, 128, 128));

    // Markers invert and erase.
    const QRgb before = img.pixel(5, 100);
    v.SetMarkers(100, 200, true);
    EXPECT_NE(v.Image().pixel(5, 100), before);
    // A second SetMarkers call erases the earlier markers, restoring the pixel at y = 100.
    v.SetMarkers(300, 300, true);
    EXPECT_EQ(v.Image().pixel(5, 100), before);
}
