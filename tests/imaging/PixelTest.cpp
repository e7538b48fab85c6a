// Turning, mirroring, resampling, sharpening, drawing and capturing, checked on pixels.

#include "imaging/ImagingEngine.h"
#include "imaging/ImagingMessages.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace moku;

namespace {

// Returns a null image if the handle is not valid. Otherwise it draws the handle at its own size,
// so pixel positions match the stored picture.
QImage FromHandle(IKHandle h)
{
    IKImageInfo info;
    if (!IKGetImageType(h, &info))
        return QImage();
    QImage out(info.width, info.height, QImage::Format_RGB32);
    QPainter p(&out);
    IKImageOut(&p, h, QRect(0, 0, info.width, info.height), -1, 0);
    return out;
}

// 2 wide x 3 high; the four corners are red, green, blue, yellow (top-left,
// top-right, bottom-left, bottom-right), the middle row grey.
constexpr QRgb R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, Y = 0xFFFFFF00, M = 0xFF808080;

QImage Corners()
{
    QImage img(2, 3, QImage::Format_RGB32);
    img.setPixel(0, 0, R); img.setPixel(1, 0, G);
    img.setPixel(0, 1, M); img.setPixel(1, 1, M);
    img.setPixel(0, 2, B); img.setPixel(1, 2, Y);
    return img;
}

// Uses the QImage form of IKGetImageFromHdc to take a 24-bit handle of the whole image.
IKHandle Capture(const QImage &img) { return IKGetImageFromHdc(img, img.width(), img.height(), 24); }

} // namespace

TEST(ImagingPixels, QuarterTurnsAndMirrorsMoveCornersExactly)
{
    const IKHandle src = Capture(Corners());
    ASSERT_NE(src, 0u);
    // Each row: angle, mirrors, expected size and corners TL, TR, BL, BR.
    struct Case {
        int angle, lr, tb, w, h;
        QRgb tl, tr, bl, br;
    } cases[] = {
        {0, 0, 0, 2, 3, R, G, B, Y},
        {9000, 0, 0, 3, 2, G, Y, R, B},      // counter-clockwise
        {18000, 0, 0, 2, 3, Y, B, G, R},
        {27000, 0, 0, 3, 2, B, R, Y, G},     // clockwise
        {-9000, 0, 0, 3, 2, B, R, Y, G},
        {36000, 0, 0, 2, 3, R, G, B, Y},
        {0, -1, 0, 2, 3, G, R, Y, B},        // left-right
        {0, 0, -1, 2, 3, B, Y, R, G},        // top-bottom
        {0, -1, -1, 2, 3, Y, B, G, R},       // both = half turn
        {9000, -1, 0, 3, 2, R, B, G, Y},     // mirrored first, then turned
        {27000, -1, 0, 3, 2, Y, G, B, R},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " lr " << c.lr << " tb " << c.tb);
        IKHandle dst = 0;
        ASSERT_NE(IKRotationEx(src, &dst, c.angle, c.lr, c.tb), 0);
        const QImage out = FromHandle(dst);
        ASSERT_EQ(out.size(), QSize(c.w, c.h));
        EXPECT_EQ(out.pixel(0, 0), c.tl);
        EXPECT_EQ(out.pixel(c.w - 1, 0), c.tr);
        EXPECT_EQ(out.pixel(0, c.h - 1), c.bl);
        EXPECT_EQ(out.pixel(c.w - 1, c.h - 1), c.br);
        IKFreeMemory(dst);
    }
    IKHandle dst = 0;
    // A refused turn leaves the output handle at 0.
    EXPECT_EQ(IKRotationEx(src, &dst, 4500, 0, 0), 0);
    EXPECT_EQ(IKGetErrorStatus(), kIKUnsupported);
    EXPECT_EQ(dst, 0u);
    IKFreeMemory(src);
}

TEST(ImagingPixels, MirrorBookkeepingOfThePictureElementMatchesOneCall)
{
    // The picture element keeps Rotate/TurnX/TurnY so that reprinting from
    // the file in one call gives what the steps on screen gave: turning by
    // 9000 then mirroring left-right must equal (27000, left-right).
    const IKHandle src = Capture(Corners());
    IKHandle turned = 0, stepwise = 0, once = 0;
    ASSERT_NE(IKRotationEx(src, &turned, 9000, 0, 0), 0);
    ASSERT_NE(IKRotationEx(turned, &stepwise, 0, -1, 0), 0);
    ASSERT_NE(IKRotationEx(src, &once, 27000, -1, 0), 0);
    // Comparing whole images, not just corners, also checks the grey middle row.
    EXPECT_EQ(FromHandle(stepwise), FromHandle(once));
    for (IKHandle h : {src, turned, stepwise, once})
        IKFreeMemory(h);
}

TEST(ImagingPixels, ResampleKeepsFlatAreasAndDoesNotAlias)
{
    QImage flat(300, 200, QImage::Format_RGB32);
    flat.fill(qRgb(10, 200, 77));
    // One-pixel checkerboard: nearest neighbour would give pure black or white.
    QImage checker(512, 512, QImage::Format_RGB32);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000);

    struct Case {
        const char *name;
        QImage src;
        int w, h;
    } cases[] = {
        {"flat down", flat, 37, 23},
        {"flat up", flat, 901, 611},
        {"checker 1/1.5", checker, 341, 341},
        {"checker 1/7", checker, 73, 73},
        {"checker 1/40", checker, 12, 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IKHandle src = Capture(c.src);
        IKHandle dst = 0;
        ASSERT_NE(IKResizeEx(src, &dst, c.w, c.h), 0);
        const QImage out = FromHandle(dst);
        ASSERT_EQ(out.size(), QSize(c.w, c.h));
        const QRgb first = c.src.pixel(0, 0);
        // The flat source differs from the checkerboard in its first two pixels; this picks which
        // check applies.
        const bool isFlat = c.src.pixel(1, 0) == first;
        // A 2-pixel border is skipped and every third pixel is sampled, which keeps edge handling
        // out of the check.
        for (int y = 2; y < c.h - 2; y += 3) {
            for (int x = 2; x < c.w - 2; x += 3) {
                const QRgb px = out.pixel(x, y);
                if (isFlat) {
                    ASSERT_EQ(px, first) << x << "," << y;
                } else {
                    ASSERT_NEAR(qGreen(px), 128, 40) << x << "," << y;
                }
            }
        }
        IKFreeMemory(src);
        IKFreeMemory(dst);
    }
    IKHandle dst = 0;
    const IKHandle src = Capture(flat);
    // A zero width is refused as a bad setting. An enormous size is refused as a memory error.
    EXPECT_EQ(IKResizeEx(src, &dst, 0, 10), 0);
    EXPECT_EQ(IKGetErrorStatus(), kIKBadSetting);
    EXPECT_EQ(IKResizeEx(src, &dst, 100000, 100000), 0);
    EXPECT_EQ(IKGetErrorStatus(), kIKMemoryError);
    IKFreeMemory(src);
}

TEST(ImagingPixels, SharpenRaisesEdgeContrastOnly)
{
    QImage img(20, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            img.setPixel(x, y, x < 10 ? qRgb(100, 100, 100) : qRgb(160, 160, 160));
    const IKHandle h = Capture(img);
    // IKSharp changes the handle in place; no new handle is returned.
    ASSERT_NE(IKSharp(h), 0);
    const QImage out = FromHandle(h);
    EXPECT_EQ(out.pixel(3, 5), img.pixel(3, 5));     // flat stays flat
    EXPECT_EQ(out.pixel(16, 5), img.pixel(16, 5));
    // Columns 9 and 10 sit on either side of the 100/160 step.
    EXPECT_LT(qRed(out.pixel(9, 5)), 100);           // dark side darker
    EXPECT_GT(qRed(out.pixel(10, 5)), 160);          // light side lighter
    IKFreeMemory(h);
    // After the handle is freed, the same handle is refused with kIKBadImage.
    EXPECT_EQ(IKSharp(h), 0);
    EXPECT_EQ(IKGetErrorStatus(), kIKBadImage);
}

TEST(ImagingPixels, ImageOutStretchesIntoPixelsOrTenthsOfMillimetres)
{
    // Left half red, right half blue.
    QImage two(40, 20, QImage::Format_RGB32);
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 20; ++y)
            two.setPixel(x, y, x < 20 ? R : B);
    const IKHandle h = Capture(two);

    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    // 10000 dots per metre is 254 dpi, so 0.1 mm (0.0001 m) is exactly one pixel.
    page.setDotsPerMeterX(10000);   // 254 dpi: one tenth of a millimetre is one pixel
    page.setDotsPerMeterY(10000);
    {
        QPainter p(&page);
        ASSERT_NE(IKImageOut(&p, h, QRect(10, 10, 100, 50), -1, 0), 0);
        // The last argument 1 selects tenths of a millimetre. At this resolution that gives the
        // same pixels as the rectangle.
        ASSERT_NE(IKImageOut(&p, h, QRect(150, 100, 120, 80), 0, 1), 0);
    }
    // 40 source pixels stretch over 100, so red fills x = 10..59 and blue fills x = 60..109.
    EXPECT_EQ(page.pixel(12, 30), R);
    EXPECT_EQ(page.pixel(107, 30), B);
    EXPECT_EQ(page.pixel(9, 30), 0xFFFFFFFFu);       // nothing outside the rectangle
    EXPECT_EQ(page.pixel(110, 30), 0xFFFFFFFFu);
    EXPECT_EQ(page.pixel(152, 140), R);
    EXPECT_EQ(page.pixel(267, 140), B);
    EXPECT_EQ(page.pixel(270, 140), 0xFFFFFFFFu);

    // At 127 dpi the same tenths land on half as many pixels.
    QImage half(200, 200, QImage::Format_RGB32);
    half.fill(Qt::white);
    half.setDotsPerMeterX(5000);
    half.setDotsPerMeterY(5000);
    {
        QPainter p(&half);
        // At 5000 dots per metre, 0.1 mm is half a pixel. The rectangle lands on x = 50..149 and y
        // = 50..99, which is why (100, 101) stays white.
        ASSERT_NE(IKImageOut(&p, h, QRect(100, 100, 200, 100), -1, 1), 0);
    }
    EXPECT_EQ(half.pixel(51, 75), R);
    EXPECT_EQ(half.pixel(148, 75), B);
    EXPECT_EQ(half.pixel(151, 75), 0xFFFFFFFFu);
    EXPECT_EQ(half.pixel(100, 101), 0xFFFFFFFFu);

    // A painter that was never begun cannot draw and gives kIKDrawError.
    QPainter idle;
    EXPECT_EQ(IKImageOut(&idle, h, QRect(0, 0, 5, 5), -1, 0), 0);
    EXPECT_EQ(IKGetErrorStatus(), kIKDrawError);
    IKFreeMemory(h);
    QPainter p(&page);
    EXPECT_EQ(IKImageOut(&p, h, QRect(0, 0, 5, 5), -1, 0), 0);
    EXPECT_EQ(IKGetErrorStatus(), kIKBadImage);
}

TEST(ImagingPixels, CaptureCopiesThePaintedAreaAt24Bits)
{
    QImage page(50, 40, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    IKHandle captured = 0;
    {
        QPainter p(&page);
        p.fillRect(0, 0, 25, 40, QColor(R));
        p.fillRect(25, 0, 25, 40, QColor(G));
        // The capture is taken while the painter is still active. Its 60 x 30 size reaches past
        // the 50-pixel page, and that extra area comes back white.
        captured = IKGetImageFromHdc(&p, 60, 30, 24);   // wider than the page
    }
    ASSERT_NE(captured, 0u);
    IKImageInfo info;
    IKGetImageType(captured, &info);
    EXPECT_EQ(info.bitsPerPixel, 24);
    const QImage out = FromHandle(captured);
    ASSERT_EQ(out.size(), QSize(60, 30));
    EXPECT_EQ(out.pixel(3, 3), R);
    EXPECT_EQ(out.pixel(40, 29), G);
    EXPECT_EQ(out.pixel(55, 10), 0xFFFFFFFFu);

    const IKHandle copy = IKCopyImage(captured);
    ASSERT_NE(copy, 0u);
    EXPECT_NE(copy, captured);
    IKFreeMemory(captured);
    // The copy must hold its own pixels, because its original was freed above.
    EXPECT_EQ(FromHandle(copy), out);    // the copy outlives its original
    IKFreeMemory(copy);

    // Only 24-bit capture is accepted; 8 bits gives kIKUnsupported.
    EXPECT_EQ(IKGetImageFromHdc(page, 10, 10, 8), 0u);
    EXPECT_EQ(IKGetErrorStatus(), kIKUnsupported);
}

TEST(ImagingMessages, StatusesMapToCatalogueCodes)
{
    const std::pair<int, const char *> table[] = {
        {1, "E062"}, {2, "E063"}, {4, "E065"}, {11, "E072"}, {14, "E073"},
        {15, "E074"}, {16, "E075"}, {17, "E076"}, {0, ""}, {12, ""}, {13, ""}, {99, ""},
    };
    // Statuses with no catalogue entry, here 0, 12, 13 and 99, map to an empty code.
    for (auto [status, code] : table)
        EXPECT_EQ(ImagingMessageCode(status), QString::fromLatin1(code)) << status;
    EXPECT_TRUE(ImagingStatusIsInformation(1));
    EXPECT_FALSE(ImagingStatusIsInformation(17));
    EXPECT_EQ(UnreadablePictureCodes(0), QStringList({"E059", "E060"}));
    EXPECT_EQ(UnreadablePictureCodes(48), QStringList({"E060"}));
}
