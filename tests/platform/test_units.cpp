/*
 * Checks the unit helpers against fixed values: Nearest rounds halves to even, MulDiv rounds
 * halves away from zero and gives -1 on a zero divisor or overflow, and the millimetre, line-width
 * and zoom conversions round to whole pixels or dpi.
 */
#include "platform/Units.h"

#include <gtest/gtest.h>

using namespace moku;

TEST(Units, NearestRoundsHalvesToEven)
{
    const struct { double x; int want; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {37.795, 38}, {2.4999, 2}, {-2.6, -3},
    };
    for (auto c : cases)
        EXPECT_EQ(Nearest(c.x), c.want) << c.x;
}

TEST(Units, MulDivRoundsHalfAwayFromZero)
{
    const struct { int a, b, c, want; } cases[] = {
        {96, 1, 144, 1},      // 0.667 -> 1
        {96, 3, 144, 2},      // exactly 2
        {1, 1, 2, 1},         // 0.5 -> 1
        {-1, 1, 2, -1},       // -0.5 -> -1
        {3, 1, -2, -2},       // -1.5 -> -2
        {600, 72, 144, 300},
        {5, 5, 0, -1},        // division by zero
        {2000000000, 2, 1, -1}, // overflow
    };
    for (auto c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Units, MillimetresAndPixelsAt96Dpi)
{
    EXPECT_EQ(MmToPx(25.4, 96), 96);
    // 10 mm at 96 dpi is 37.795 px, which rounds to 38.
    EXPECT_EQ(MmToPx(10.0, 96), 38);
    EXPECT_DOUBLE_EQ(PxToMm(38, 96), 38.0 / 96 * 25.4);
    EXPECT_NEAR(PxToMm(38, 96), 10.0542, 5e-5);
    // A line of width 1 and 3 (1/144 inch) at 96 dpi.
    EXPECT_EQ(LineWidthToPx(1, 96), 1);
    // A width of 3/144 inch at 96 dpi is exactly 2 px, and width 0 still gives 1 px.
    EXPECT_EQ(LineWidthToPx(3, 96), 2);
    EXPECT_EQ(LineWidthToPx(0, 96), 1);
    EXPECT_EQ(ZoomDpi(96, 125), 120);
    EXPECT_EQ(ZoomDpi(96, 75), 72);
    EXPECT_EQ(ZoomDpi(120, 25), 30);
}
