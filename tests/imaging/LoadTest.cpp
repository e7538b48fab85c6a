// Loading photos: real camera files, broken files and headers that lie.

#include "ImagingTestUtil.h"
#include "imaging/ImagingEngine.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QPainter>

#include <mutex>
#include <set>
#include <thread>

using namespace moku;
using namespace moku::test;

namespace {

// MOKU_SHARED_DIR comes from the build. Several tests below rely on the number and kind of photos
// found under this directory.
const QString kPhotos = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos");

struct Loaded {
    IKHandle handle = 0;
    int status = 0;
};

// The status is read straight after the load because the next imaging call replaces it. The tests
// below expect that status to belong to the calling thread.
Loaded Load(const QString &path)
{
    Loaded r;
    r.handle = IKFileLoad(path);
    r.status = IKGetErrorStatus();
    return r;
}

} // namespace

// Every photo must either load with status 0, with its header query agreeing on size and type, or
// be refused with one of three statuses. Any other status is a failure.
TEST(ImagingLoad, EveryTestPhotoLoadsOrFailsCleanly)
{
    QDirIterator it(kPhotos, {"*.jpg", "*.jpeg", "*.JPG", "*.tif", "*.tiff"}, QDir::Files,
                    QDirIterator::Subdirectories);
    int loaded = 0, refused = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        IKFileInfo info;
        const int typed = IKFileType(path, &info);
        const Loaded r = Load(path);
        if (r.handle) {
            ++loaded;
            EXPECT_EQ(r.status, 0);
            // ASSERT returns from the whole test, so one photo that decodes but whose header query
            // failed stops the rest of the walk.
            ASSERT_NE(typed, 0) << "decodable but the header query failed";
            IKImageInfo image;
            ASSERT_NE(IKGetImageType(r.handle, &image), 0);
            EXPECT_EQ(image.width, info.width);
            EXPECT_EQ(image.height, info.height);
            EXPECT_EQ(image.bitsPerPixel, 24);
            // The expected file type comes from the extension alone. .jpg, .jpeg and .JPG all take
            // the JPEG branch.
            const bool tiff = path.endsWith("tiff") || path.endsWith("tif");
            if (tiff) {
                EXPECT_GE(info.fileType, kIKFileTypeTiffFirst);
                EXPECT_LE(info.fileType, kIKFileTypeTiffLast);
            } else {
                EXPECT_EQ(info.fileType, kIKFileTypeJpeg);
            }
            EXPECT_NE(IKFreeMemory(r.handle), 0);
        } else {
            ++refused;
            EXPECT_TRUE(r.status == kIKDamagedFile || r.status == kIKBadFile || r.status == kIKUnsupported)
                << "status " << r.status;
        }
    }
    // Both thresholds depend on the contents of testdata/photos. Adding or removing sample files
    // may require changing them.
    EXPECT_GE(loaded, 80);
    // The deliberately broken files must not all sneak through as pictures.
    EXPECT_GE(refused, 1);
}

TEST(ImagingLoad, CorruptedCameraFileIsRefusedAsDamaged)
{
    const Loaded r = Load(kPhotos + "/jpg/corrupted.jpg");
    EXPECT_EQ(r.handle, 0u);
    EXPECT_EQ(r.status, kIKDamagedFile);
}

TEST(ImagingLoad, BrokenInputsGetTheirStatus)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray photo = EncodeJpeg(Pattern(64, 48));
    const QByteArray progressive = EncodeJpeg(Pattern(64, 48), JpegKind::Colour, true);

    // A valid picture whose SOF0 claims side x side pixels.
    auto claiming = [&photo](int side) {
        QByteArray bytes = photo;
        const int sof = bytes.indexOf("\xFF\xC0");
        bytes[sof + 5] = char(side >> 8); bytes[sof + 6] = char(side & 0xFF);   // height
        bytes[sof + 7] = char(side >> 8); bytes[sof + 8] = char(side & 0xFF);   // width
        return bytes;
    };
    // Lossless (SOF3) and 12-bit pictures: real JPEG kinds this engine does not decode.
    QByteArray lossless = photo;
    // Offset +1 is the second byte of the marker, so C0 becomes C3 (lossless).
    lossless[lossless.indexOf("\xFF\xC0") + 1] = char(0xC3);
    QByteArray twelveBit = photo;
    // Offset +4 is the precision byte, changed from 8 to 12 bits.
    twelveBit[twelveBit.indexOf("\xFF\xC0") + 4] = char(12);

    // Only the first half of these bytes is used, to make a TIFF whose strip data breaks off.
    QByteArray tiffHead = EncodeTiff(Pattern(40, 30), TiffKind::Rgb8Strips);

    // fitted: the status of a fitted load when it differs.  Headers that
    // announce more than the engine decodes whole still give a small fitted
    // picture (DCT-scaled, reduced on the way); there the data breaking off
    // is what fails.
    struct Case {
        const char *name;
        QByteArray bytes;
        int status;
        // -1 means the fitted load expects the same status as the full load.
        int fitted = -1;
    } cases[] = {
        {"empty.jpg", QByteArray(), kIKBadFile},
        {"text.jpg", "This is not a picture at all.\n", kIKBadFile},
        {"png.jpg", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), kIKDamagedFile},
        {"gif.jpg", QByteArray("GIF89a\x10\0\x10\0\0\0\0", 13), kIKUnsupported},
        {"soi-only.jpg", QByteArray("\xFF\xD8\xFF", 3), kIKDamagedFile},
        {"half.jpg", photo.left(photo.size() / 2), kIKDamagedFile},
        {"headers-only.jpg", photo.left(photo.indexOf("\xFF\xDA") + 2), kIKDamagedFile},
        {"half-progressive.jpg", progressive.left(progressive.size() / 2), kIKDamagedFile},
        {"giant.jpg", claiming(65535), kIKMemoryError},
        {"large.jpg", claiming(60000), kIKMemoryError, kIKDamagedFile},
        {"lossless.jpg", lossless, kIKUnsupported},
        {"twelve-bit.jpg", twelveBit, kIKUnsupported},
        {"half.tif", tiffHead.left(tiffHead.size() / 2), kIKDamagedFile},
        {"tiff-magic-only.tif", QByteArray("II*\0\x08\0\0\0", 8), kIKDamagedFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is written under its own name; large.jpg is read again after the loop.
        const QString path = WriteFile(dir.path(), c.name, c.bytes);
        const Loaded r = Load(path);
        EXPECT_EQ(r.handle, 0u);
        EXPECT_EQ(r.status, c.status);
        // The fitted load must refuse the same way, and before allocating.
        FittedLoad fit;
        fit.boxSide = 160;
        EXPECT_EQ(LoadFitted(path, fit), 0u);
        // Only the last status is compared, so each fitted load must set its own status and not
        // leave the full load's status behind.
        EXPECT_EQ(IKGetErrorStatus(), c.fitted >= 0 ? c.fitted : c.status);
    }

    const Loaded missing = Load(dir.path() + "/no-such-file.jpg");
    EXPECT_EQ(missing.handle, 0u);
    EXPECT_EQ(missing.status, kIKFileNotFound);
    IKFileInfo info;
    EXPECT_EQ(IKFileType(dir.path() + "/no-such-file.jpg", &info), 0);
    EXPECT_EQ(IKGetErrorStatus(), kIKFileNotFound);

    // A header the decoder could read is still described truthfully.
    ASSERT_NE(IKFileType(dir.path() + "/large.jpg", &info), 0);
    EXPECT_EQ(info.width, 60000);
    EXPECT_EQ(info.height, 60000);
}

// A flat colour is encoded in each JPEG colour model and drawn back. A tolerance of 4 absorbs JPEG
// rounding. The grey case expects about 94 because EncodeJpeg's luma for (200, 40, 90) is 93.
TEST(ImagingLoad, JpegColourModelsComeOutAsRgb)
{
    QTemporaryDir dir;
    QImage flat(48, 32, QImage::Format_RGB32);
    flat.fill(qRgb(200, 40, 90));
    struct Case {
        const char *name;
        JpegKind kind;
        bool progressive;
        int bits;
        QRgb expect;
    } cases[] = {
        {"ycc.jpg", JpegKind::Colour, false, 24, qRgb(200, 40, 90)},
        {"progressive.jpg", JpegKind::Colour, true, 24, qRgb(200, 40, 90)},
        {"grey.jpg", JpegKind::Grey, false, 8, qRgb(94, 94, 94)},
        {"cmyk.jpg", JpegKind::Cmyk, false, 32, qRgb(200, 40, 90)},
        {"cmyk-progressive.jpg", JpegKind::Cmyk, true, 32, qRgb(200, 40, 90)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(dir.path(), c.name, EncodeJpeg(flat, c.kind, c.progressive, 95));
        IKFileInfo info;
        ASSERT_NE(IKFileType(path, &info), 0);
        // Bits per pixel follow the component count: 3, 1 or 4 components at 8 bits each.
        EXPECT_EQ(info.bitsPerPixel, c.bits);
        EXPECT_EQ(info.progressive, c.progressive);
        const IKHandle h = IKFileLoad(path);
        ASSERT_NE(h, 0u);
        QImage seen(48, 32, QImage::Format_RGB32);
        {
            QPainter p(&seen);
            ASSERT_NE(IKImageOut(&p, h, QRect(0, 0, 48, 32), -1, 0), 0);
        }
        const QRgb px = seen.pixel(24, 16);
        EXPECT_NEAR(qRed(px), qRed(c.expect), 4);
        EXPECT_NEAR(qGreen(px), qGreen(c.expect), 4);
        EXPECT_NEAR(qBlue(px), qBlue(c.expect), 4);
        IKFreeMemory(h);
    }
}

// TIFF is stored losslessly here, so the decoded pixels must equal the pattern exactly. Grey and
// palette files keep only red, so only red is compared for them.
TEST(ImagingLoad, TiffLayoutsDecode)
{
    QTemporaryDir dir;
    // 23 rows end in a 2-row strip, and 37 columns end in a 5-pixel tile column.
    const QImage pattern = Pattern(37, 23);   // odd sizes: partial strips and tiles
    struct Case {
        const char *name;
        TiffKind kind;
        int fileType;
        bool grey;
    } cases[] = {
        {"strips.tif", TiffKind::Rgb8Strips, 8, false},
        {"tiles.tif", TiffKind::Rgb8Tiles, 8, false},
        {"lzw.tif", TiffKind::RgbLzw, 10, false},
        {"grey.tif", TiffKind::Grey8, 8, true},
        {"palette.tif", TiffKind::Palette8, 8, true},
        {"sixteen.tif", TiffKind::Rgb16, 8, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(dir.path(), c.name, EncodeTiff(pattern, c.kind));
        IKFileInfo info;
        ASSERT_NE(IKFileType(path, &info), 0);
        EXPECT_EQ(info.fileType, c.fileType);
        EXPECT_EQ(info.width, 37);
        EXPECT_EQ(info.height, 23);
        const IKHandle h = IKFileLoad(path);
        ASSERT_NE(h, 0u);
        QImage seen(37, 23, QImage::Format_RGB32);
        {
            QPainter p(&seen);
            ASSERT_NE(IKImageOut(&p, h, QRect(0, 0, 37, 23), -1, 0), 0);
        }
        // The corners and the centre cover the first and last strips and both partial tile edges.
        for (QPoint at : {QPoint(0, 0), QPoint(36, 0), QPoint(0, 22), QPoint(36, 22), QPoint(18, 11)}) {
            const QRgb want = pattern.pixel(at);
            const QRgb got = seen.pixel(at);
            EXPECT_EQ(qRed(got), qRed(want)) << at.x() << "," << at.y();
            if (!c.grey) {
                EXPECT_EQ(qGreen(got), qGreen(want));
                EXPECT_EQ(qBlue(got), qBlue(want));
            }
        }
        IKFreeMemory(h);
    }
}

TEST(ImagingLoad, FittedLoadUsesDctScalingAndTheRatioRule)
{
    QTemporaryDir dir;
    // The photo is 6000 x 4000, so DCT scaling at 1/8 gives 750 x 500 before the final reduction.
    const QString path = WriteFile(dir.path(), "big.jpg", EncodeJpeg(Pattern(6000, 4000), JpegKind::Colour, false, 75));

    FittedLoad fit;
    fit.boxSide = 160;
    const IKHandle h = LoadFitted(path, fit);
    ASSERT_NE(h, 0u);
    IKImageInfo info;
    ASSERT_NE(IKGetImageType(h, &info), 0);
    // 160 on the long side; the short side is 4000 * 160 / 6000 = 106.67, rounded to 107.
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.height, 107);
    EXPECT_EQ(fit.dctDenominator, 8);
    EXPECT_EQ(fit.infoText, "24,6000,4000,23,0");
    IKFreeMemory(h);

    // A box bigger than 1/8 but within 1/4 takes the quarter path; a box
    // bigger than the photo enlarges it.
    fit.boxSide = 1024;
    const IKHandle quarter = LoadFitted(path, fit);
    ASSERT_NE(quarter, 0u);
    // 1/8 would give 750, which is smaller than the 1024 box, and 1/4 gives 1500, which is large
    // enough. 4000 * 1024 / 6000 = 682.67 gives 683.
    EXPECT_EQ(fit.dctDenominator, 4);
    IKGetImageType(quarter, &info);
    EXPECT_EQ(info.width, 1024);
    EXPECT_EQ(info.height, 683);
    IKFreeMemory(quarter);

    // Portrait ratio, turned a quarter and mirrored.
    const QString tall = WriteFile(dir.path(), "tall.jpg", EncodeJpeg(Pattern(300, 400)));
    // Resetting clears the outputs and box size of the earlier loads before the portrait case.
    fit = FittedLoad();
    fit.boxSide = 500;
    fit.angle = 9000;
    fit.mirrorLeftRight = true;
    const IKHandle big = LoadFitted(tall, fit);
    ASSERT_NE(big, 0u);
    // A 500 box is bigger than the 300 x 400 photo, so no DCT reduction applies. The photo is
    // enlarged to 375 x 500 and then turned.
    EXPECT_EQ(fit.dctDenominator, 1);
    IKGetImageType(big, &info);
    EXPECT_EQ(info.width, 500);    // 375 x 500 turned on its side
    EXPECT_EQ(info.height, 375);
    IKFreeMemory(big);

    // 4500 is not a multiple of a quarter turn, so the load is refused.
    fit.angle = 4500;
    EXPECT_EQ(LoadFitted(tall, fit), 0u);
    EXPECT_EQ(IKGetErrorStatus(), kIKUnsupported);
}

TEST(ImagingLoad, FittedSizeFollowsTheRatioRule)
{
    EXPECT_EQ(FittedSize(6000, 4000, 160), QSize(160, 107));
    EXPECT_EQ(FittedSize(4000, 6000, 160), QSize(107, 160));
    EXPECT_EQ(FittedSize(1000, 1000, 50), QSize(50, 50));
    // 100 * 10 / 400 = 2.5, which becomes 2 under round-half-to-even.
    EXPECT_EQ(FittedSize(400, 100, 10), QSize(10, 2));     // 2.5 rounds half to even
    // 10000 x 1 in a box of 100 gives a short side of 0.01, which is raised to 1.
    EXPECT_EQ(FittedSize(10000, 1, 100), QSize(100, 1));   // never 0 pixels
}

TEST(ImagingLoad, ExifThumbnailWithoutDecodingThePhoto)
{
    // Real camera files: every one that carries EXIF with an IFD1 thumbnail
    // hands it over, smaller than the photo.
    int withThumbnail = 0;
    QDirIterator it(kPhotos + "/jpg", {"*.jpg"}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        IKExifInfo exif;
        // Files without EXIF, or without an IFD1 thumbnail, are skipped; only those with one are
        // counted toward the 5.
        if (!IKJpegExifInfo(path, &exif) || !exif.thumbnail)
            continue;
        ++withThumbnail;
        IKFileInfo info;
        ASSERT_NE(IKFileType(path, &info), 0);
        EXPECT_LE(exif.thumbnailWidth, info.width) << path.toStdString();
        EXPECT_GT(exif.thumbnailWidth, 0);
        // The thumbnail is its own handle and has to be freed like a loaded picture.
        EXPECT_NE(IKFreeMemory(exif.thumbnail), 0);
    }
    EXPECT_GE(withThumbnail, 5);

    QTemporaryDir dir;
    const QString plain = WriteFile(dir.path(), "plain.jpg", EncodeJpeg(Pattern(32, 32)));
    IKExifInfo exif;
    EXPECT_EQ(IKJpegExifInfo(plain, &exif), 0);
    EXPECT_EQ(exif.thumbnail, 0u);
}

// Four threads each make 25 loads, mixing full and fitted ones, which gives 100 handles that must
// all be non-zero and distinct.
TEST(ImagingLoad, HandlesAreNonZeroUniqueAndFreedOnce)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir.path(), "a.jpg", EncodeJpeg(Pattern(40, 30)));
    std::vector<std::thread> workers;
    std::mutex mutex;
    std::set<IKHandle> seen;
    bool duplicate = false, failed = false;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                FittedLoad fit;
                fit.boxSide = 20;
                const IKHandle h = (i % 2) ? IKFileLoad(path) : LoadFitted(path, fit);
                // The lock is taken only after the load, so the loads run concurrently and only
                // the bookkeeping is serialised.
                std::lock_guard lock(mutex);
                if (!h) { failed = true; continue; }
                duplicate |= !seen.insert(h).second;
            }
        });
    }
    for (auto &w : workers)
        w.join();
    EXPECT_FALSE(failed);
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(seen.count(0), 0u);
    for (IKHandle h : seen)
        EXPECT_NE(IKFreeMemory(h), 0);
    // Every handle was already freed in the loop, so a second free of the same handle must fail
    // with kIKBadImage.
    EXPECT_EQ(IKFreeMemory(*seen.begin()), 0);
    EXPECT_EQ(IKGetErrorStatus(), kIKBadImage);

    // Each thread reads its own last status: a failure on a worker does not
    // show up as the failure of this thread's next query.
    std::thread([&] { EXPECT_EQ(IKFileLoad(dir.path() + "/missing.jpg"), 0u); }).join();
    // The worker's file-not-found status must not replace this thread's last status, which is
    // still kIKBadImage.
    EXPECT_EQ(IKGetErrorStatus(), kIKBadImage);
}
