/*
 * Checks how printer metrics become on-screen page rectangles and how element millimetres become
 * pixel bounds and back. ComputePageBounds scales printer dots by screen dpi over printer dpi
 * times the zoom percent, then places the paper inside a stand and the design base at the scaled
 * printable offset. PlaceFromMillimetres and StoreMillimetres convert one element at a time
 * against DesignMetrics, and its offset applies only to elements placed on the page.
 */
#include "core/Elements.h"
#include "core/PageGeometry.h"
#include "core/Placement.h"

#include <gtest/gtest.h>

using namespace moku;

namespace {

// An A4 landscape sheet on a 600-dpi printer with 1/6-inch margins.
PrinterMetrics A4Landscape600()
{
    PrinterMetrics m;
    m.physicalWidth = 7016;
    m.physicalHeight = 4961;
    m.offsetX = 100;
    m.offsetY = 100;
    m.printableWidth = 6816;
    m.printableHeight = 4761;
    m.dpiX = m.dpiY = 600;
    return m;
}

} // namespace

TEST(PageGeometry, SmallPageIsCentredOnAStandLargerThanTheViewport)
{
    // The scale is 96 / 600 = 0.16 at zoom 100. The 1123 x 794 page fits inside the 1400 x 900
    // viewport, so it is centred at (138, 53), and the stand is the viewport plus 20 in each
    // direction.
    const PageBounds b = ComputePageBounds(A4Landscape600(), 96, 100, QSize(1400, 900));
    // 7016 * 0.16 = 1122.56 -> 1123; 4961 * 0.16 = 793.76 -> 794.
    EXPECT_EQ(b.paper, QRect((1400 - 1123) / 2, (900 - 794) / 2, 1123, 794));
    EXPECT_EQ(b.stand, QRect(0, 0, 1420, 920));
    EXPECT_EQ(b.designBase, QRect(16, 16, 1091, 762)); // 100*.16 = 16, 6816*.16 = 1090.56
}

TEST(PageGeometry, LargePageSitsTenPixelsInOnAStandTwentyLarger)
{
    // At zoom 125 the scale is 96 / 600 * 1.25 = 0.2. The page is larger than the 800 x 600
    // viewport, so the paper sits at (10, 10) and the stand is the page plus 20.
    const PageBounds b = ComputePageBounds(A4Landscape600(), 96, 125, QSize(800, 600));
    // c = 0.2: 1403.2 -> 1403, 992.2 -> 992.
    EXPECT_EQ(b.paper, QRect(10, 10, 1403, 992));
    EXPECT_EQ(b.stand, QRect(0, 0, 1423, 1012));
    // A viewport exactly page + 20 wide still counts as "not smaller".
    const PageBounds c = ComputePageBounds(A4Landscape600(), 96, 125, QSize(1423, 1012));
    EXPECT_EQ(c.paper.topLeft(), QPoint(10, 10));
    // With the viewport exactly page + 20, centring gives (1423 - 1403) / 2 = 10, the same corner
    // as before, while the stand grows to the viewport plus 20.
    EXPECT_EQ(c.stand.size(), QSize(1443, 1032));
}

TEST(PageGeometry, ZeroLeftOffsetMeansZeroTopOffset)
{
    PrinterMetrics m = A4Landscape600();
    m.offsetX = 2; // scales to 0
    m.offsetY = 150;
    const PageBounds b = ComputePageBounds(m, 96, 100, QSize(1400, 900));
    // 2 * 0.16 = 0.32 rounds to 0, and the top offset then follows it to 0, even though 150 * 0.16
    // = 24.
    EXPECT_EQ(b.designBase.topLeft(), QPoint(0, 0));
    EXPECT_TRUE(IsBorderless(PrinterMetrics{0, 0, 2, 2, 0, 0, 600, 600}));
    EXPECT_FALSE(IsBorderless(PrinterMetrics{0, 0, 3, 0, 0, 0, 600, 600}));
    // No printer: nothing is computed.
    EXPECT_TRUE(ComputePageBounds(PrinterMetrics{}, 96, 100, QSize(100, 100)).paper.isNull());
}

TEST(Placement, LinesSitOnTheirCentreInAnOddBand)
{
    // The band is always an odd number of pixels high, so a line's centre falls on its middle row.
    EXPECT_EQ(LineBandPixels(1, 96), 3);
    EXPECT_EQ(LineBandPixels(3, 96), 5); // 2 px made odd -> 3
    EXPECT_EQ(LineBandPixels(6, 96), 7); // 4 -> 5

    TDesignBase base;
    DesignMetrics m{96, QPoint(16, 16)};
    auto *h = static_cast<TLineNW *>(base.AddChild(CreateElement(kLineYoko)));
    h->LeftMiri = 25.4;
    h->TopMiri = 50.8;
    h->WidthMiri = 100;
    h->LineWidth = 3;
    // At 96 dpi, 25.4 mm is 96 px, 50.8 mm is 192 px and 100 mm is 377.95, rounded to 378. The
    // band top is the centre minus half the band (192 - 2), and the (16, 16) offset is subtracted
    // because the line sits on the page.
    PlaceFromMillimetres(*h, m);
    // Paper (96, 192) minus the printable offset; band 5 px centred on 192.
    EXPECT_EQ(h->Bounds, QRect(96 - 16, 192 - 2 - 16, 378, 5));
    // PlaceFromMillimetres also records the rectangle it set in LastPlaced.
    EXPECT_EQ(h->LastPlaced, h->Bounds);

    auto *v = static_cast<TLineNW *>(base.AddChild(CreateElement(kLineTate)));
    v->LeftMiri = 10;
    v->TopMiri = 10;
    v->HeightMiri = 20;
    PlaceFromMillimetres(*v, m);
    // 10 mm is 37.8, rounded to 38, and 20 mm is 75.6, rounded to 76. This line keeps its default
    // width, whose band is 3 px, centred on x = 38, hence 38 - 1.
    EXPECT_EQ(v->Bounds, QRect(38 - 1 - 16, 38 - 16, 3, 76));

    // Moving the horizontal line by one pixel stores its centre, not its top.
    h->Bounds.translate(0, 1);
    h->HeightMiri = 7;
    StoreMillimetres(*h, m);
    // The moved top 175, plus half the band (2) and the offset (16), gives centre row 193, which
    // is stored as 193 / 96 * 25.4 mm.
    EXPECT_DOUBLE_EQ(h->TopMiri, 193.0 / 96 * 25.4);
    EXPECT_DOUBLE_EQ(h->HeightMiri, 7); // left alone
}

TEST(Placement, MillimetresFromPixelsAreTheExactQuotient)
{
    TDesignBase base;
    DesignMetrics m{96, QPoint(0, 0)};
    auto *panel = static_cast<TControlWW *>(base.AddChild(CreateElement(kPanel)));
    panel->LeftMiri = panel->TopMiri = 10;
    panel->WidthMiri = panel->HeightMiri = 10;
    PlaceFromMillimetres(*panel, m);
    // 10 mm is 37.8 px, which rounds to 38 for every edge and size.
    EXPECT_EQ(panel->Bounds, QRect(38, 38, 38, 38));
    StoreMillimetres(*panel, m);
    // Going back divides the pixels exactly, 38 / 96 * 25.4 = 10.0542 mm, and does not round back
    // to 10.
    EXPECT_DOUBLE_EQ(panel->LeftMiri, 38.0 / 96 * 25.4);
    EXPECT_NEAR(panel->LeftMiri, 10.0542, 5e-5);

    // A child of the panel keeps millimetres from the panel's corner.
    auto *label = panel->AddChild(CreateElement(kLabel));
    label->LeftMiri = 2;
    label->TopMiri = 3;
    label->WidthMiri = 5;
    label->HeightMiri = 5;
    // 2 mm is 7.56, rounded to 8, and 3 mm is 11.34, rounded to 11, both measured from the panel's
    // corner, so the (50, 50) offset plays no part.
    PlaceFromMillimetres(*label, DesignMetrics{96, QPoint(50, 50)});
    EXPECT_EQ(label->Bounds.topLeft(), QPoint(8, 11)); // not shifted by the offset
}

TEST(Placement, OrientationShowsOnlyTheElementsOfThatOrientation)
{
    TDesignBase base;
    auto *a = base.AddChild(CreateElement(kLabel));
    auto *b = base.AddChild(CreateElement(kLabel));
    a->TateVisible = false;
    b->YokoVisible = false;
    // Mode 1 hides elements whose TateVisible is off, and mode 2 hides those whose YokoVisible is
    // off; each call sets Visible again on every element from its flags.
    ApplyOrientation(base, 1);
    EXPECT_FALSE(a->Visible);
    EXPECT_TRUE(b->Visible);
    ApplyOrientation(base, 2);
    EXPECT_TRUE(a->Visible);
    EXPECT_FALSE(b->Visible);
}
