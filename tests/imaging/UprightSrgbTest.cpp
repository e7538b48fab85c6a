// Photos come out upright and in sRGB through every load path.

#include "ImagingTestUtil.h"
#include "imaging/ImagingEngine.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <lcms2.h>

#include <cstdlib>

using namespace moku;
using namespace moku::test;

namespace {

// Four coloured quarters: every turn and mirror puts them somewhere else.
const QRgb kQuarters[4] = {qRgb(220, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 220), qRgb(240, 240, 40)};

// Fills each quarter with its own colour; on an odd side the right or bottom quarter takes the
// extra pixel through w - w / 2, so a 5-pixel width gives 2 pixels on the left and 3 on the right.
QImage Quarters(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, kQuarters[0]);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, kQuarters[1]);
    p.fillRect(0, h / 2, w / 2, h - h / 2, kQuarters[2]);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, kQuarters[3]);
    return image;
}

// The stored pixels of a camera that writes this EXIF orientation for the
// upright picture: where each stored pixel shows, from the tag's definition
// (which stored row and column are the picture's top and left).
QImage StoredAs(const QImage &upright, int orientation)
{
    // Orientations 5 to 8 lie on their side, so the stored image swaps width and height: a 96x48
    // upright picture is stored as 48x96.
    const int W = upright.width(), H = upright.height();
    const bool side = orientation >= 5;
    const int sw = side ? H : W, sh = side ? W : H;
    QImage stored(sw, sh, QImage::Format_RGB32);
    for (int sy = 0; sy < sh; ++sy) {
        for (int sx = 0; sx < sw; ++sx) {
            int dx = sx, dy = sy;
            // Each case maps a stored pixel to the upright pixel it shows. For 6 and 96x48, stored
            // (0,0) takes upright (95,0), so the stored top-left holds the picture's top-right
            // corner.
            switch (orientation) {
            case 2: dx = W - 1 - sx; break;
            case 3: dx = W - 1 - sx; dy = H - 1 - sy; break;
            case 4: dy = H - 1 - sy; break;
            case 5: dx = sy; dy = sx; break;
            case 6: dx = W - 1 - sy; dy = sx; break;
            case 7: dx = W - 1 - sy; dy = H - 1 - sx; break;
            case 8: dx = sy; dy = H - 1 - sx; break;
            // Orientation 1, and any value outside 2..8, copies the pixels unchanged.
            default: break;
            }
            // The loop runs over the stored size, so dx and dy always stay inside the upright
            // image.
            stored.setPixel(sx, sy, upright.pixel(dx, dy));
        }
    }
    return stored;
}

// Compares red, green and blue each within the tolerance and ignores alpha, so JPEG loss of a few
// levels per channel still matches.
bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Paints what the handle decodes into an RGB32 image of the size the engine reports, then frees
// the handle, so callers must not use the handle again. A null handle or a failed type query gives
// a null QImage, which then fails the size check in ExpectSameQuarters.
QImage Pixels(IKHandle h)
{
    IKImageInfo info;
    if (!h || !IKGetImageType(h, &info))
        return {};
    QImage image(info.width, info.height, QImage::Format_RGB32);
    QPainter p(&image);
    IKImageOut(&p, h, image.rect(), -1, 0);
    // The painter must finish before the handle is freed and the image is returned.
    p.end();
    IKFreeMemory(h);
    return image;
}

// The middle of each quarter of got matches the same place in want.
void ExpectSameQuarters(const QImage &got, const QImage &want, const char *path)
{
    SCOPED_TRACE(path);
    ASSERT_EQ(got.size(), want.size());
    for (int q = 0; q < 4; ++q) {
        // q % 2 picks the right column and q / 2 the bottom row, at a quarter or three quarters of
        // each side. In a 96x48 image quarter 3 is sampled at (72,36), well away from the JPEG
        // blur along the colour edges.
        const int x = got.width() * (q % 2 ? 3 : 1) / 4, y = got.height() * (q / 2 ? 3 : 1) / 4;
        // A tolerance of 24 covers JPEG loss and scaling without letting one quarter colour pass
        // for another.
        EXPECT_TRUE(Near(got.pixel(x, y), want.pixel(x, y), 24))
            << "quarter " << q << " got " << std::hex << got.pixel(x, y) << " want " << want.pixel(x, y);
    }
}

} // namespace

// Each of the eight orientations is written with its pixels stored the way that orientation says,
// plus an EXIF thumbnail stored the same way. Every load path must undo the turn, and asking for
// the stored orientation must return the camera's pixels.
TEST(ImagingUpright, EveryOrientationDecodesUprightThroughEveryPath)
{
    QTemporaryDir dir;
    const QImage upright = Quarters(96, 48);
    const QImage uprightThumb = Quarters(32, 16);
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        const QImage stored = StoredAs(upright, o);
        // The thumbnail is stored turned too, so the reader has to turn it separately from the
        // main picture.
        const QByteArray thumb = EncodeJpeg(StoredAs(uprightThumb, o), JpegKind::Colour, false, 95);
        const QString path = WriteFile(dir.path(), QStringLiteral("o%1.jpg").arg(o),
                                       WithSegment(EncodeJpeg(stored, JpegKind::Colour, false, 95), 1,
                                                   ExifPayload(o, false, thumb)));

        IKFileInfo info;
        ASSERT_NE(IKFileType(path, &info), 0);
        // The reported size is the upright one even when the stored size is swapped (orientations
        // 5 to 8).
        EXPECT_EQ(QSize(info.width, info.height), upright.size());

        ExpectSameQuarters(Pixels(IKFileLoad(path)), upright, "full");
        ExpectSameQuarters(Pixels(LoadScaled(path, 48, 24)), upright.scaled(48, 24), "scaled");
        FittedLoad fit;
        fit.boxSide = 48;
        ExpectSameQuarters(Pixels(LoadFitted(path, fit)), upright.scaled(48, 24), "fitted");
        EXPECT_EQ(fit.infoText, "24,96,48,23,0");
        IKExifInfo exif;
        ASSERT_NE(IKJpegExifInfo(path, &exif), 0);
        EXPECT_EQ(QSize(exif.thumbnailWidth, exif.thumbnailHeight), uprightThumb.size());
        ExpectSameQuarters(Pixels(exif.thumbnail), uprightThumb, "thumbnail");

        // Stored orientation: the pixels and sizes as the camera wrote them.
        IKLoadOptions asStored;
        // With storedOrientation set, the sizes and pixels are the raw stored ones.
        asStored.storedOrientation = true;
        ASSERT_NE(IKFileType(path, &info, asStored), 0);
        EXPECT_EQ(QSize(info.width, info.height), stored.size());
        ExpectSameQuarters(Pixels(IKFileLoad(path, asStored)), stored, "stored full");
        fit.options = asStored;
        // The fitted result is expected to be the stored picture fitted into 48x48 keeping its
        // aspect: 24x48 for a 48x96 stored picture, 48x24 for a 96x48 one.
        ExpectSameQuarters(Pixels(LoadFitted(path, fit)), stored.scaled(stored.size().scaled(48, 48, Qt::KeepAspectRatio)),
                           "stored fitted");
        ASSERT_NE(IKJpegExifInfo(path, &exif, asStored), 0);
        ExpectSameQuarters(Pixels(exif.thumbnail), StoredAs(uprightThumb, o), "stored thumbnail");
    }
}

TEST(ImagingUpright, TurnsAskedForComeOnTopOfTheUprightPicture)
{
    // A portrait photo stored on its side (orientation 6): the caller's quarter
    // turn counter-clockwise applies to the picture as the user sees it.
    QTemporaryDir dir;
    // The upright picture is a 48x96 portrait, so its orientation-6 stored form is a 96x48
    // landscape.
    const QImage upright = Quarters(48, 96);
    const QString path = WriteFile(dir.path(), "six.jpg",
                                   WithSegment(EncodeJpeg(StoredAs(upright, 6), JpegKind::Colour, false, 95), 1,
                                               ExifPayload(6)));
    IKFileInfo info;
    ASSERT_NE(IKFileType(path, &info), 0);
    EXPECT_GT(info.height, info.width);   // portrait, so auto-rotate turns it
    FittedLoad fit;
    fit.boxSide = 96;
    fit.angle = 9000;
    const QImage turned = Pixels(LoadFitted(path, fit));
    // Turning the upright picture by -90 degrees gives the expected result. The caller's turn
    // therefore applies after the EXIF turn, not to the stored pixels.
    QTransform ccw;
    ccw.rotate(-90);
    ExpectSameQuarters(turned, upright.transformed(ccw), "turned");
}

namespace {

// Builds an RGB profile with a D65 white point, the listed primaries and a 2.2 gamma on all three
// channels. The curve is freed only after the profile has been built from it.
QByteArray AdobeRgbProfileBytes()
{
    const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve *gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve *curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
    cmsFreeToneCurve(gamma);
    cmsUInt32Number length = 0;
    // The first save, with no buffer, only reports the length; the second writes into a buffer of
    // that size.
    cmsSaveProfileToMem(profile, nullptr, &length);
    QByteArray bytes(int(length), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &length);
    cmsCloseProfile(profile);
    return bytes;
}

QByteArray SrgbProfileBytes()
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number length = 0;
    cmsSaveProfileToMem(profile, nullptr, &length);
    QByteArray bytes(int(length), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &length);
    cmsCloseProfile(profile);
    return bytes;
}

// A flat 64x64 patch keeps JPEG error near the centre small, so one pixel stands for the whole
// colour.
QImage Flat(QRgb colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QRgb Centre(const QImage &image) { return image.pixel(image.width() / 2, image.height() / 2); }

} // namespace

// Each Adobe RGB colour goes through two files: one with the profile in an APP2 segment, and one
// with no profile but an EXIF payload from ExifPayload(1, true). Both the full and the fitted load
// must give the sRGB value within 4 levels.
TEST(ImagingColour, AdobeRgbPhotosComeOutInSrgb)
{
    // Expected values from the published Adobe RGB (1998) and sRGB matrices
    // (Adobe RGB -> XYZ D65 -> linear sRGB, clipped, sRGB curve).
    struct Case {
        QRgb adobe;
        QRgb srgb;
    } cases[] = {
        {qRgb(0, 255, 0), qRgb(0, 255, 0)},   // pure green: outside sRGB, clipped to its green
        {qRgb(64, 160, 96), qRgb(0, 161, 92)},
        {qRgb(200, 120, 60), qRgb(224, 121, 53)},
    };
    QTemporaryDir dir;
    const QByteArray icc = IccPayload(AdobeRgbProfileBytes());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.adobe));
        const QByteArray plain = EncodeJpeg(Flat(c.adobe), JpegKind::Colour, false, 100);
        // Both file names are reused and overwritten for every case.
        const QString profiled = WriteFile(dir.path(), "profile.jpg", WithSegment(plain, 2, icc));
        const QString marked = WriteFile(dir.path(), "marker.jpg", WithSegment(plain, 1, ExifPayload(1, true)));
        for (const QString &path : {profiled, marked}) {
            SCOPED_TRACE(path.toStdString());
            const QRgb full = Centre(Pixels(IKFileLoad(path)));
            EXPECT_TRUE(Near(full, c.srgb, 4)) << std::hex << full;
            FittedLoad fit;
            fit.boxSide = 16;
            EXPECT_TRUE(Near(Centre(Pixels(LoadFitted(path, fit))), c.srgb, 4));
        }
    }
}

// The same JPEG bytes are loaded with and without an sRGB profile. A profile that already matches
// the output must move no channel by more than one level.
TEST(ImagingColour, SrgbPhotosKeepTheirPixels)
{
    QTemporaryDir dir;
    const QByteArray plain = EncodeJpeg(Pattern(64, 48), JpegKind::Colour, false, 95);
    const QImage untagged = Pixels(IKFileLoad(WriteFile(dir.path(), "plain.jpg", plain)));
    const QImage tagged = Pixels(IKFileLoad(WriteFile(dir.path(), "srgb.jpg", WithSegment(plain, 2, IccPayload(SrgbProfileBytes())))));
    ASSERT_EQ(untagged.size(), tagged.size());
    int worst = 0;
    for (int y = 0; y < tagged.height(); ++y)
        for (int x = 0; x < tagged.width(); ++x) {
            const QRgb a = untagged.pixel(x, y), b = tagged.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 1);

    // A profile that is not one (or not RGB) leaves the picture as it is.
    const QImage junk = Pixels(IKFileLoad(WriteFile(dir.path(), "junk.jpg", WithSegment(plain, 2, IccPayload("not a profile")))));
    // Exact equality: an unusable profile must not alter a single pixel.
    EXPECT_EQ(junk, untagged);
}
