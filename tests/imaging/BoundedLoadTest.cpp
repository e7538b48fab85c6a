// Decoding stays within bounds: lying headers, data that breaks off, files
// that are not files, and giant TIFFs reduced strip by strip.

#include "ImagingTestUtil.h"
#include "imaging/ImagingEngine.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include <jpeglib.h>
#include <tiffio.h>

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

namespace {

// A TIFF of any sample layout written straight through libtiff, the samples
// made from (x, y) so that two files of one layout hold the same picture
// whatever their strips.
struct TiffLayout {
    const char *name;
    std::uint16_t photometric;
    int bits;
    int samples;
    std::uint16_t extra = 0;          // EXTRASAMPLE_* of a last sample, 0 for none
    bool palette16 = true;            // palette entries scaled to 16 bits
    std::uint16_t compression = COMPRESSION_ADOBE_DEFLATE;
};

std::uint32_t SampleAt(int x, int y, int s, int bits)
{
    const std::uint32_t max = bits == 16 ? 65535u : (1u << bits) - 1u;
    const std::uint32_t v = std::uint32_t(x * (3 + s) + y * (5 - s) + (x / 7) * (y / 5) * (s + 1));
    return s == 3 && bits >= 8 ? max - (v % (max / 2 + 1)) : v % (max + 1); // alpha mostly opaque
}

QString WriteTiffFile(const QString &path, const TiffLayout &l, int width, int height, int rowsPerStrip)
{
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
    if (l.compression == COMPRESSION_ADOBE_DEFLATE)
        TIFFSetField(tif, TIFFTAG_ZIPQUALITY, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.photometric);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(rowsPerStrip));
    if (l.extra) {
        std::uint16_t types[1] = {l.extra};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, types);
    }
    std::vector<std::uint16_t> r(1u << l.bits), g(r.size()), b(r.size());
    if (l.photometric == PHOTOMETRIC_PALETTE) {
        for (std::size_t i = 0; i < r.size(); ++i) {
            const std::uint16_t k = l.palette16 ? 257 : 1;
            r[i] = std::uint16_t((i * 37 % 256) * k), g[i] = std::uint16_t((255 - i * 11 % 256) * k),
            b[i] = std::uint16_t((i * 5 % 256) * k);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    std::vector<std::uint8_t> row(std::size_t(TIFFScanlineSize(tif)));
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x)
            for (int s = 0; s < l.samples; ++s) {
                const std::uint32_t v = SampleAt(x, y, s, l.bits);
                const std::size_t i = std::size_t(x) * l.samples + s;
                if (l.bits == 16) {
                    const std::uint16_t v16 = std::uint16_t(v);
                    std::memcpy(row.data() + 2 * i, &v16, 2);
                } else if (l.bits == 8) {
                    row[i] = std::uint8_t(v);
                } else {
                    const std::size_t bit = i * std::size_t(l.bits);
                    row[bit / 8] |= std::uint8_t(v << (8 - l.bits - bit % 8));
                }
            }
        if (TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0) < 0) {
            TIFFClose(tif);
            return {};
        }
    }
    TIFFClose(tif);
    return path;
}

QImage Thumb(const QString &path, int side)
{
    FittedLoad fit;
    fit.boxSide = side;
    const IKHandle h = LoadFitted(path, fit);
    if (!h)
        return {};
    IKImageInfo info;
    IKGetImageType(h, &info);
    QImage img(info.width, info.height, QImage::Format_RGB32);
    {
        QPainter p(&img);
        IKImageOut(&p, h, img.rect(), -1, 0);
    }
    IKFreeMemory(h);
    return img;
}

} // namespace

// A strip too large to hold (here 1600 x 1400, over 8 MB as RGBA) is read
// scanline by scanline; every sample layout comes out as libtiff's own
// reader gives the same picture in small strips.
TEST(ImagingBounds, HugeStripsReadByScanlineMatchSmallStrips)
{
    const TiffLayout layouts[] = {
        {"grey 8", PHOTOMETRIC_MINISBLACK, 8, 1},
        {"grey 16", PHOTOMETRIC_MINISBLACK, 16, 1},
        {"white-is-zero 1", PHOTOMETRIC_MINISWHITE, 1, 1, 0, true, COMPRESSION_NONE},
        {"grey 2", PHOTOMETRIC_MINISBLACK, 2, 1, 0, true, COMPRESSION_PACKBITS},
        {"palette 4, 8-bit entries", PHOTOMETRIC_PALETTE, 4, 1, 0, false},
        {"palette 8", PHOTOMETRIC_PALETTE, 8, 1, 0, true, COMPRESSION_LZW},
        {"rgb 8", PHOTOMETRIC_RGB, 8, 3},
        {"rgb 16", PHOTOMETRIC_RGB, 16, 3},
        {"rgba 8 unassociated", PHOTOMETRIC_RGB, 8, 4, EXTRASAMPLE_UNASSALPHA},
        {"rgba 8 associated", PHOTOMETRIC_RGB, 8, 4, EXTRASAMPLE_ASSOCALPHA},
        {"cmyk 8", PHOTOMETRIC_SEPARATED, 8, 4, 0, true, COMPRESSION_PACKBITS},
    };
    QTemporaryDir dir;
    const int w = 1600, h = 1400;
    for (const TiffLayout &l : layouts) {
        SCOPED_TRACE(l.name);
        const QString small = WriteTiffFile(dir.filePath("small.tif"), l, w, h, 8);
        const QString whole = WriteTiffFile(dir.filePath("whole.tif"), l, w, h, h);
        ASSERT_FALSE(small.isEmpty() || whole.isEmpty());
        const QImage a = Thumb(small, 160), b = Thumb(whole, 160);
        ASSERT_FALSE(a.isNull());
        ASSERT_FALSE(b.isNull()) << IKGetErrorStatus();
        ASSERT_EQ(a.size(), b.size());
        int worst = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                for (int shift : {0, 8, 16})
                    worst = std::max(worst, std::abs(int(a.pixel(x, y) >> shift & 0xFF) - int(b.pixel(x, y) >> shift & 0xFF)));
        EXPECT_LE(worst, 1);
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define MOKU_NO_ADDRESS_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOKU_NO_ADDRESS_LIMIT 1
#endif
#endif

// A 7000 x 7000 picture in one Deflate strip (147 MB decoded, little on
// disk) makes its thumbnail with 128 MB of address space to spare: reading
// the whole strip would need more than that for the strip alone.
TEST(ImagingBounds, ASingleStripTiffIsReducedWithoutHoldingTheStrip)
{
#ifdef MOKU_NO_ADDRESS_LIMIT
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
#else
    QTemporaryDir dir;
    const TiffLayout rgb{"rgb 8", PHOTOMETRIC_RGB, 8, 3};
    const QString path = WriteTiffFile(dir.filePath("giant.tif"), rgb, 7000, 7000, 7000);
    ASSERT_FALSE(path.isEmpty());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        if (FILE *f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        const rlim_t ceiling = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(128) << 20);
        const rlimit limit{ceiling, ceiling};
        ::setrlimit(RLIMIT_AS, &limit);
        const Outcome o = Fitted(path, 200);
        std::_Exit(o.loaded ? 0 : 10 + o.status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "engine status " << WEXITSTATUS(status) - 10;
#endif
}
