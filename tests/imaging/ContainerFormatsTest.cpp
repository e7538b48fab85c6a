// HEIF (HEIC and AVIF), WebP and PNG through the engine's one path: sizes,
// upright rules, transparency, depth, colour, scaled decoding and damage.
// Fixtures are made here from small pictures with the Debian tools.
#include "imaging/ColourConvert.h"
#include "imaging/Decoder.h"
#include "imaging/ImagingEngine.h"
#include "imaging/PhotoFile.h"

#include "ImagingTestUtil.h"
#include "common/PhotoFormats.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace moku;
using namespace moku::test;

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage Load(const QString &path, IKLoadOptions options = {})
{
    const IKHandle h = IKFileLoad(path, options);
    if (!h)
        return {};
    QImage out = *HandleTable::Instance().Get(h);
    IKFreeMemory(h);
    return out;
}

QImage LoadScaledImage(const QString &path, int width, int height)
{
    const IKHandle h = LoadScaled(path, width, height);
    if (!h)
        return {};
    QImage out = *HandleTable::Instance().Get(h);
    IKFreeMemory(h);
    return out;
}

int Distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A 60 x 40 picture, green with a red block in its top-left corner.
QImage Marked()
{
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(QColor(0, 160, 0));
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x)
            img.setPixel(x, y, qRgb(220, 0, 0));
    return img;
}

bool Red(QRgb c) { return qRed(c) > 150 && qGreen(c) < 90; }

class ContainerFormats : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString &name) const { return dir.filePath(name); }
    // The marked picture as a JPEG, its EXIF orientation set (0: none).
    QString MarkedJpeg(int orientation)
    {
        const QString path = WriteFile(dir.path(), QStringLiteral("marked%1.jpg").arg(orientation),
                                       WithSegment(EncodeJpeg(Marked()), 1, ExifPayload(orientation)));
        return path;
    }
};

} // namespace

TEST_F(ContainerFormats, EachFormatDecodesToThePicture)
{
    const QString jpeg = WriteFile(dir.path(), QStringLiteral("p.jpg"), EncodeJpeg(Pattern(240, 160), JpegKind::Colour, false, 95));
    const QImage reference = Load(jpeg);
    ASSERT_FALSE(reference.isNull());
    const struct {
        Container kind;
        const char *name;
        int fileType;
    } cases[] = {
        {Container::Heic, "p.heic", kIKFileTypeHeif}, {Container::Avif, "p.avif", kIKFileTypeAvif},
        {Container::Webp, "p.webp", kIKFileTypeWebp}, {Container::Png, "p.png", kIKFileTypePng},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeContainer(jpeg, c.kind, Path(c.name)));
        IKFileInfo info;
        ASSERT_TRUE(IKFileType(Path(c.name), &info));
        EXPECT_EQ(info.fileType, c.fileType);
        EXPECT_EQ(QSize(info.width, info.height), QSize(240, 160));
        EXPECT_TRUE(FileTypeCarriesExif(info.fileType));
        const QImage whole = Load(Path(c.name));
        ASSERT_EQ(whole.size(), QSize(240, 160));
        // Lossy coding moves pixels a little, never the picture.
        int far = 0;
        for (int y = 4; y < 160; y += 13)
            for (int x = 4; x < 240; x += 17)
                far += Distance(whole.pixel(x, y), reference.pixel(x, y)) > 40;
        EXPECT_LE(far, 3);
        // The strip's fitted load.
        FittedLoad load;
        load.boxSide = 96;
        const IKHandle h = LoadFitted(Path(c.name), load);
        ASSERT_NE(h, 0);
        IKImageInfo fitted;
        IKGetImageType(h, &fitted);
        EXPECT_EQ(QSize(fitted.width, fitted.height), QSize(96, 64));
        IKFreeMemory(h);
    }
}

TEST_F(ContainerFormats, UprightOnceWhateverTheContainer)
{
    // A phone's HEIC: pixels stored on their side, an irot box turning them
    // and EXIF orientation 6 saying the same; upright means turned once.
    const QString six = MarkedJpeg(6);
    ASSERT_TRUE(MakeContainer(six, Container::Heic, Path("stored.heic")));
    WriteFile(dir.path(), QStringLiteral("phone.heic"), WithIrot(ReadAll(Path("stored.heic")), 3));
    ASSERT_TRUE(MakeContainer(six, Container::Webp, Path("six.webp")));
    ASSERT_TRUE(MakeContainer(six, Container::Png, Path("six.png")));
    ASSERT_TRUE(MakeContainer(six, Container::PngRawProfileText, Path("sixtext.png")));
    const struct {
        const char *name;
        QSize size;
        bool redTopRight;   // else red top-left: not turned
    } cases[] = {
        {"phone.heic", {40, 60}, true},
        // HEIF's own boxes are the truth: EXIF 6 without irot turns nothing.
        {"stored.heic", {60, 40}, false},
        // WebP and PNG have only EXIF, applied as for JPEG.
        {"six.webp", {40, 60}, true},
        {"six.png", {40, 60}, true},
        {"sixtext.png", {40, 60}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        IKFileInfo info;
        ASSERT_TRUE(IKFileType(Path(c.name), &info));
        EXPECT_EQ(QSize(info.width, info.height), c.size);
        const QImage img = Load(Path(c.name));
        ASSERT_EQ(img.size(), c.size);
        const int w = img.width();
        EXPECT_EQ(Red(img.pixel(w - 3, 3)), c.redTopRight);
        EXPECT_EQ(Red(img.pixel(3, 3)), !c.redTopRight);
    }
    // Stored orientation leaves a PNG's pixels as they lie.
    IKLoadOptions stored;
    stored.storedOrientation = true;
    EXPECT_EQ(Load(Path("six.png"), stored).size(), QSize(60, 40));
}

TEST_F(ContainerFormats, TransparencyOnWhiteAndDeepSamplesReduced)
{
    // 16-bit RGBA: left half black at half alpha, right half opaque blue.
    QImage deep(32, 16, QImage::Format_RGBA64);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            deep.setPixelColor(x, y, x < 16 ? QColor(0, 0, 0, 128) : QColor(0, 0, 255));
    ASSERT_TRUE(deep.save(Path("deep.png"), "PNG"));
    ASSERT_TRUE(RunTool(QStringLiteral("cwebp"), {QStringLiteral("-quiet"), QStringLiteral("-lossless"), Path("deep.png"),
                                                 QStringLiteral("-o"), Path("alpha.webp")}));
    ASSERT_TRUE(RunTool(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("90"), Path("deep.png"),
                                                    QStringLiteral("-o"), Path("alpha.heic")}));
    for (const char *name : {"deep.png", "alpha.webp", "alpha.heic"}) {
        SCOPED_TRACE(name);
        const QImage img = Load(Path(name));
        ASSERT_EQ(img.size(), QSize(32, 16));
        EXPECT_LE(Distance(img.pixel(4, 8), qRgb(127, 127, 127)), 8);
        EXPECT_LE(Distance(img.pixel(28, 8), qRgb(0, 0, 255)), 12);
    }
    // Interlaced and palette PNGs take the other reading paths.
    ASSERT_TRUE(RunTool(QStringLiteral("/usr/bin/convert"), {Path("deep.png"), QStringLiteral("-interlace"), QStringLiteral("PNG"),
                                                            QStringLiteral("-depth"), QStringLiteral("8"), Path("interlaced.png")}));
    ASSERT_TRUE(RunTool(QStringLiteral("/usr/bin/convert"), {Path("deep.png"), QStringLiteral("-background"), QStringLiteral("white"),
                                                            QStringLiteral("-flatten"), QStringLiteral("-colors"), QStringLiteral("8"),
                                                            QStringLiteral("PNG8:") + Path("palette.png")}));
    for (const char *name : {"interlaced.png", "palette.png"}) {
        SCOPED_TRACE(name);
        const QImage img = LoadScaledImage(Path(name), 16, 8);
        ASSERT_EQ(img.size(), QSize(16, 8));
        EXPECT_LE(Distance(img.pixel(2, 4), qRgb(127, 127, 127)), 10);
        EXPECT_LE(Distance(img.pixel(14, 4), qRgb(0, 0, 255)), 12);
    }
}

TEST_F(ContainerFormats, ColourProfilesAndNclxConvertToSrgb)
{
    // A PNG carrying Adobe RGB comes out as the colour path converts that profile.
    QImage adobe(8, 8, QImage::Format_RGB32);
    adobe.fill(qRgb(40, 180, 60));
    QImage tagged = adobe;
    tagged.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    ASSERT_TRUE(tagged.save(Path("adobe.png"), "PNG"));
    QImage expected = adobe;
    ConvertToSrgb(expected, ColourSource{tagged.colorSpace().iccProfile(), false});
    const QImage got = Load(Path("adobe.png"));
    ASSERT_FALSE(got.isNull());
    EXPECT_LE(Distance(got.pixel(4, 4), expected.pixel(4, 4)), 2);
    EXPECT_GT(Distance(got.pixel(4, 4), adobe.pixel(4, 4)), 10);

    // HEICs whose nclx names Display P3 or sRGB (BT.709) with the coding
    // heif-enc used (BT.601 matrix, full range): P3's strong red is stronger in sRGB.
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(qRgb(200, 60, 60));
    const QString jpeg = WriteFile(dir.path(), QStringLiteral("red.jpg"), EncodeJpeg(red, JpegKind::Colour, false, 100));
    ASSERT_TRUE(MakeContainer(jpeg, Container::Heic, Path("plain.heic")));
    const QByteArray plain = ReadAll(Path("plain.heic"));
    WriteFile(dir.path(), QStringLiteral("p3.heic"), WithNclx(plain, 12, 13, 6, true));
    WriteFile(dir.path(), QStringLiteral("srgb.heic"), WithNclx(plain, 1, 13, 6, true));
    const QRgb none = Load(Path("plain.heic")).pixel(8, 8);
    const QRgb p3 = Load(Path("p3.heic")).pixel(8, 8);
    const QRgb srgb = Load(Path("srgb.heic")).pixel(8, 8);
    EXPECT_LE(Distance(none, qRgb(200, 60, 60)), 6);
    EXPECT_EQ(srgb, none);
    EXPECT_GT(qRed(p3), qRed(srgb) + 8);
    EXPECT_LT(qGreen(p3), qGreen(srgb));
}

TEST_F(ContainerFormats, AHeifThumbnailItemServesSmallRequests)
{
    const QString jpeg = WriteFile(dir.path(), QStringLiteral("big.jpg"), EncodeJpeg(Pattern(1200, 800)));
    ASSERT_TRUE(MakeContainer(jpeg, Container::HeicWithThumbnail, Path("thumb.heic")));
    ASSERT_TRUE(MakeContainer(jpeg, Container::Heic, Path("plain.heic")));
    const QByteArray with = ReadAll(Path("thumb.heic")), without = ReadAll(Path("plain.heic"));
    DecodeRequest small;
    small.minWidth = 100;
    small.minHeight = 67;
    DecodedPicture a, b;
    ASSERT_EQ(DecodePicture(reinterpret_cast<const std::uint8_t *>(with.constData()), std::size_t(with.size()), small, &a), kIKOk);
    ASSERT_EQ(DecodePicture(reinterpret_cast<const std::uint8_t *>(without.constData()), std::size_t(without.size()), small, &b), kIKOk);
    // The 160-pixel thumbnail item as it is; else the photo itself decoded and reduced.
    EXPECT_EQ(a.image.size(), QSize(160, 106));
    EXPECT_GE(b.image.width(), 100);
    EXPECT_LT(b.image.width(), 150);
    // A request larger than the thumbnail decodes the photo.
    DecodeRequest large;
    large.minWidth = 600;
    large.minHeight = 400;
    ASSERT_EQ(DecodePicture(reinterpret_cast<const std::uint8_t *>(with.constData()), std::size_t(with.size()), large, &a), kIKOk);
    EXPECT_EQ(a.image.size(), QSize(600, 400));
}

TEST_F(ContainerFormats, DamagedAndForeignFilesFailCleanly)
{
    const QString jpeg = MarkedJpeg(0);
    const struct {
        Container kind;
        const char *name;
    } kinds[] = {{Container::Heic, "d.heic"}, {Container::Webp, "d.webp"}, {Container::Png, "d.png"}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(MakeContainer(jpeg, k.kind, Path(k.name)));
        const QByteArray whole = ReadAll(Path(k.name));
        for (const double cut : {0.5, 0.9}) {
            const QString path = WriteFile(dir.path(), QStringLiteral("cut.") + QFileInfo(k.name).suffix(),
                                           whole.left(qsizetype(whole.size() * cut)));
            IKFileInfo info;
            if (IKFileType(path, &info)) {
                EXPECT_EQ(IKFileLoad(path), 0);
            }
            EXPECT_TRUE(IKGetErrorStatus() == kIKDamagedFile || IKGetErrorStatus() == kIKBadFile
                        || IKGetErrorStatus() == kIKUnsupported) << IKGetErrorStatus();
        }
    }
    // A camera's raw file named as such, and a film: not photos by name or content.
    WriteFile(dir.path(), QStringLiteral("clip.mov"), QByteArray("\0\0\0\x14" "ftypqt  \0\0\0\0qt  ", 20));
    EXPECT_FALSE(IsPhotoFile(Path("clip.mov")));
    EXPECT_FALSE(HoldsPhoto(Path("clip.mov")));
    EXPECT_EQ(IKFileLoad(Path("clip.mov")), 0);
    EXPECT_EQ(IKGetErrorStatus(), kIKBadFile);
    // A raw file is TIFF inside, and still no photo to place.
    WriteFile(dir.path(), QStringLiteral("IMG_1.CR2"), QByteArray("II*\0\x10\0\0\0CR\x02\0", 12));
    EXPECT_FALSE(HoldsPhoto(Path("IMG_1.CR2")));
    // A photo sent without its extension is known by content.
    QFile::copy(jpeg, Path("no_extension"));
    EXPECT_FALSE(IsPhotoFile(Path("no_extension")));
    EXPECT_TRUE(HoldsPhoto(Path("no_extension")));
}

TEST(PhotoRule, NamesInAnyCase)
{
    for (const char *yes : {"a.jpg", "A.JpEg", "b.JPE", "x/y.tif", "y.TIFF", "IMG_0001.HEIC", "c.heif", "d.HIF",
                            "e.avif", "f.WebP", "g.png"})
        EXPECT_TRUE(IsPhotoFile(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"a.cr2", "b.NEF", "c.mov", "d.gif", "jpg", "dir.jpg/file", "p.cp2", "notes.txt", "a.jpg.bak"})
        EXPECT_FALSE(IsPhotoFile(QString::fromLatin1(no))) << no;
}
