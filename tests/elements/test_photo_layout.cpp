#include "elements/photo/PhotoLayout.h"
#include "platform/Units.h"

#include <gtest/gtest.h>

using namespace moku;

namespace {

// 1 px = 0.25 mm at 101.6 dpi is awkward; use 254 dpi: 10 px per mm.
constexpr int kDpi = 254;

void MakePhoto(TPhoto &p, bool fuchi, bool caption, bool captionFuchi, int side)
{
    p.KomaWidthMiri = 120;
    p.KomaHeightMiri = 80;
    p.FuchiFlg = fuchi;
    p.FuchiTopMiri = p.FuchiBottomMiri = p.FuchiLeftMiri = p.FuchiRightMiri = 2;
    p.CaptionFlg = caption;
    p.CaptionMiri = 10;
    p.CaptionFuchiFlg = captionFuchi;
    p.CaptionIchi = side;
}

} // namespace

TEST(PhotoLayout, OuterSizeFrameAndCaptionBandBySide)
{
    const struct {
        bool fuchi, caption, captionFuchi;
        int side;
        QSize outer;
        QRect frame, band;
    } cases[] = {
        // 2 mm borders, 120 x 80 frame, caption bottom 10 mm, no caption border.
        {true, true, false, kCaptionBottom, {1240, 940}, {20, 20, 1200, 800}, {0, 840, 1240, 100}},
        // The same with the caption border: a border strip below the band.
        {true, true, true, kCaptionBottom, {1240, 960}, {20, 20, 1200, 800}, {20, 840, 1200, 100}},
        {true, true, false, kCaptionTop, {1240, 940}, {20, 120, 1200, 800}, {0, 0, 1240, 100}},
        {true, true, true, kCaptionTop, {1240, 960}, {20, 140, 1200, 800}, {20, 20, 1200, 100}},
        {true, true, false, kCaptionRight, {1340, 840}, {20, 20, 1200, 800}, {1240, 0, 100, 840}},
        {true, true, true, kCaptionLeft, {1360, 840}, {140, 20, 1200, 800}, {20, 20, 100, 800}},
        // Border off: the stored widths do not count.
        {false, false, false, kCaptionTop, {1200, 800}, {0, 0, 1200, 800}, {}},
    };
    for (const auto &c : cases) {
        TPhoto p;
        MakePhoto(p, c.fuchi, c.caption, c.captionFuchi, c.side);
        const PhotoGeometry g = ComputePhotoGeometry(p, kDpi);
        SCOPED_TRACE(testing::Message() << c.side << c.fuchi << c.caption << c.captionFuchi);
        EXPECT_EQ(g.outer, c.outer);
        EXPECT_EQ(g.frame, c.frame);
        EXPECT_EQ(g.caption, c.band);
    }
}

TEST(PhotoLayout, LayingOutSetsPartsAndMillimetres)
{
    TDesignBase base;
    auto *photo = static_cast<TPhoto *>(base.AddChild(CreateElement(kPhoto)));
    photo->KomaWidthMiri = 120;
    photo->KomaHeightMiri = 80;
    photo->FuchiFlg = true;
    photo->FuchiTopMiri = photo->FuchiBottomMiri = photo->FuchiLeftMiri = photo->FuchiRightMiri = 2;
    photo->FuchiColor = 0x00FFFF;
    photo->LeftMiri = 10;
    photo->TopMiri = 20;
    auto *frame = static_cast<TMlKomaBaseWW *>(photo->AddChild(CreateElement(kPhotoFrame)));
    const DesignMetrics m{kDpi, QPoint(0, 0)};
    ASSERT_TRUE(LayoutPhoto(*photo, m));
    EXPECT_EQ(photo->Bounds, QRect(100, 200, 1240, 840));
    EXPECT_DOUBLE_EQ(photo->WidthMiri, 124);
    EXPECT_EQ(photo->Color, 0x00FFFF);
    EXPECT_EQ(frame->Bounds, QRect(20, 20, 1200, 800));
    EXPECT_DOUBLE_EQ(frame->LeftMiri, 2);

    TPhoto empty;
    EXPECT_FALSE(LayoutPhoto(empty, m)); // no frame part
}

TEST(PhotoLayout, FrameFollowsTheOuterSizeWithinItsLimits)
{
    TPhoto p;
    MakePhoto(p, true, true, false, kCaptionBottom);
    // Landscape ratio 2/3 with a picture: the width follows the outer width.
    p.KomaRatio = 80.0 / 120.0;
    FitPhotoFrameToOuter(p, 154, 96, true, 0, false);
    EXPECT_DOUBLE_EQ(p.KomaWidthMiri, 150);
    EXPECT_DOUBLE_EQ(p.KomaHeightMiri, 100);
    // Too small: the minimum (25 px at 96 dpi = 6.61 mm) wins.
    FitPhotoFrameToOuter(p, 3, 96, false, 0, false);
    EXPECT_DOUBLE_EQ(p.KomaWidthMiri, PhotoFrameMinMiri(96));
    EXPECT_NEAR(PhotoFrameMinMiri(96), 6.61, 0.01);
    // Portrait in easy trimming follows the picture's own aspect.
    FitPhotoFrameToOuter(p, 104, 96, true, 1.5, true);
    EXPECT_DOUBLE_EQ(p.KomaHeightMiri, 100 - 10);
    EXPECT_DOUBLE_EQ(p.KomaWidthMiri, 90 / 1.5);
}

TEST(PhotoLayout, NoTrimmingShowsTheWholePhotoAroundTheOldCentre)
{
    TDesignBase base;
    auto *photo = static_cast<TPhoto *>(base.AddChild(CreateElement(kPhoto)));
    photo->AddChild(CreateElement(kPhotoFrame));
    photo->KomaWidthMiri = 120;
    photo->KomaHeightMiri = 80;
    photo->LeftMiri = 10;
    photo->TopMiri = 10;
    const DesignMetrics m{kDpi, QPoint(0, 0)};
    ASSERT_TRUE(LayoutPhoto(*photo, m));
    // A 4:3 landscape photo: the width (120) stays, the height follows: 90.
    NoTrimming(*photo, 0.75, m);
    EXPECT_DOUBLE_EQ(photo->KomaWidthMiri, 120);
    EXPECT_DOUBLE_EQ(photo->KomaHeightMiri, 90);
    EXPECT_DOUBLE_EQ(photo->TopMiri, 10 + 40 - 45); // re-centred vertically
    EXPECT_DOUBLE_EQ(photo->LeftMiri, 10);
    EXPECT_DOUBLE_EQ(photo->KomaRatio, 0.75);
    // A portrait photo keeps the height and re-centres horizontally.
    NoTrimming(*photo, 1.5, m);
    EXPECT_DOUBLE_EQ(photo->KomaHeightMiri, 90);
    EXPECT_DOUBLE_EQ(photo->KomaWidthMiri, 60);
    EXPECT_DOUBLE_EQ(photo->LeftMiri, 10 + 60 - 30);
}
