// Decoding stays within bounds: lying headers, data that breaks off, files
// that are not files, and giant TIFFs reduced strip by strip.

#include "ImagingTestUtil.h"
#include "imaging/ImagingEngine.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>
#include <sys/stat.h>

#include <jpeglib.h>

using namespace moku;
using namespace moku::test;

namespace {

// A small real JPEG whose frame header (SOF0 or SOF2) now announces side x side.
QByteArray Claiming(QByteArray jpeg, int side)
{
    int sof = jpeg.indexOf("\xFF\xC0");
    if (sof < 0)
        sof = jpeg.indexOf("\xFF\xC2");
    jpeg[sof + 5] = char(side >> 8); jpeg[sof + 6] = char(side & 0xFF);
    jpeg[sof + 7] = char(side >> 8); jpeg[sof + 8] = char(side & 0xFF);
    return jpeg;
}

// A complete grey JPEG of any size, written a row at a time.
QByteArray FlatJpeg(int width, int height)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width), 128);
    JSAMPROW rows[1] = {row.data()};
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, rows, 1);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), int(size));
    std::free(buffer);
    return bytes;
}

struct Outcome {
    bool loaded;
    int status;
};

Outcome Fitted(const QString &path, int side, IKLoadOptions options = {})
{
    FittedLoad fit;
    fit.boxSide = side;
    fit.options = options;
    const IKHandle h = LoadFitted(path, fit);
    const Outcome o{h != 0, IKGetErrorStatus()};
    if (h)
        IKFreeMemory(h);
    return o;
}

} // namespace

TEST(ImagingBounds, BombsAreRefusedWithTheirStatus)
{
    QTemporaryDir dir;
    const QImage small = Pattern(64, 48);
    // Progressive: libjpeg would hold 14142 x 14142 x 3 coefficients (1.2 GB)
    // however small the output.
    const QString progressive = WriteFile(dir.path(), "progressive.jpg",
                                          Claiming(EncodeJpeg(small, JpegKind::Colour, true), 14142));
    // Baseline, complete up to its (early) end: decodes in little memory, then breaks off.
    const QByteArray baselineBytes = Claiming(EncodeJpeg(small), 14142);
    const QString baseline = WriteFile(dir.path(), "baseline.jpg", baselineBytes);
    const QString cutShort = WriteFile(dir.path(), "cut.jpg", baselineBytes.left(baselineBytes.size() - 40));

    for (int side : {96, 4096}) {
        SCOPED_TRACE(side);
        Outcome o = Fitted(progressive, side);
        EXPECT_FALSE(o.loaded);
        EXPECT_EQ(o.status, kIKMemoryError);
        for (const QString &path : {baseline, cutShort}) {
            o = Fitted(path, side);
            EXPECT_FALSE(o.loaded);
            EXPECT_EQ(o.status, kIKDamagedFile);
        }
    }
    // The screen may show what was decoded; the fitted size is what it asked for.
    IKLoadOptions partial;
    partial.keepPartial = true;
    FittedLoad fit;
    fit.boxSide = 96;
    fit.options = partial;
    const IKHandle shown = LoadFitted(cutShort, fit);
    ASSERT_NE(shown, 0u);
    IKImageInfo info;
    IKGetImageType(shown, &info);
    EXPECT_EQ(QSize(info.width, info.height), QSize(96, 96));
    IKFreeMemory(shown);
    EXPECT_EQ(Fitted(progressive, 96, partial).status, kIKMemoryError);

    // A big photo asked for small is judged on the small size: 1/8 of
    // 20000 x 10080 (just over the engine's 200 MP whole-picture limit) is 2500 x 1260.
    const QString big = WriteFile(dir.path(), "big.jpg", FlatJpeg(20000, 10080));
    EXPECT_EQ(IKFileLoad(big), 0u);
    EXPECT_EQ(IKGetErrorStatus(), kIKMemoryError);
    const Outcome thumb = Fitted(big, 96);
    EXPECT_TRUE(thumb.loaded);
    EXPECT_EQ(thumb.status, kIKOk);
}

TEST(ImagingBounds, OnlyRegularFilesAreRead)
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.path() + "/pipe.jpg");
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    // Nobody writes to the pipe or the device: a blocking read would hang here.
    for (const QString &path : {dir.path() + "/pipe.jpg", QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        IKFileInfo info;
        EXPECT_EQ(IKFileType(path, &info), 0);
        EXPECT_EQ(IKGetErrorStatus(), kIKOtherError);
        EXPECT_EQ(IKFileLoad(path), 0u);
        EXPECT_EQ(IKGetErrorStatus(), kIKOtherError);
        EXPECT_EQ(Fitted(path, 96).status, kIKOtherError);
        IKExifInfo exif;
        EXPECT_EQ(IKJpegExifInfo(path, &exif), 0);
        EXPECT_EQ(IKGetErrorStatus(), kIKOtherError);
    }
}

TEST(ImagingBounds, StripWiseTiffThumbnailMatchesTheWholeDecode)
{
    QTemporaryDir dir;
    const QImage source = Pattern(900, 600);
    for (TiffKind kind : {TiffKind::Rgb8Strips, TiffKind::Rgb8Tiles, TiffKind::RgbLzw}) {
        SCOPED_TRACE(int(kind));
        const QString path = WriteFile(dir.path(), "photo.tif", EncodeTiff(source, kind));
        const IKHandle whole = IKFileLoad(path);
        ASSERT_NE(whole, 0u);
        IKHandle reference = 0;
        ASSERT_NE(IKResizeEx(whole, &reference, 90, 60), 0);
        IKFreeMemory(whole);
        FittedLoad fit;
        fit.boxSide = 90;
        const IKHandle thumb = LoadFitted(path, fit);
        ASSERT_NE(thumb, 0u);

        QImage a(90, 60, QImage::Format_RGB32), b(90, 60, QImage::Format_RGB32);
        {
            QPainter p(&a);
            IKImageOut(&p, reference, a.rect(), -1, 0);
        }
        {
            QPainter p(&b);
            IKImageOut(&p, thumb, b.rect(), -1, 0);
        }
        IKFreeMemory(reference);
        IKFreeMemory(thumb);
        long total = 0;
        int worst = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 90; ++x)
                for (int shift : {0, 8, 16}) {
                    const int d = std::abs(int(a.pixel(x, y) >> shift & 0xFF) - int(b.pixel(x, y) >> shift & 0xFF));
                    total += d;
                    worst = std::max(worst, d);
                }
        EXPECT_LE(double(total) / (90 * 60 * 3), 2.0);
        EXPECT_LE(worst, 40);
    }
}
