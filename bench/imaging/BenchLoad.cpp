// A tiny command line around the imaging engine's load path, so that whole
// process times can be set beside other tools on the same files.
//
//   bench_imaging_load fit SIDE IN.jpg OUT.jpg    fitted load, written as JPEG
//   bench_imaging_load floor SIDE IN.jpg          plain libjpeg DCT-scaled decode only
//   bench_imaging_load make WIDTH HEIGHT OUT.jpg  a photo-like test picture
//   bench_imaging_load strip WIDTH HEIGHT OUT.tif a Deflate RGB TIFF in one strip

#include "imaging/ImagingEngine.h"

#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

using namespace moku;

namespace {

bool WriteJpeg(const QImage &image, const char *path, int quality)
{
    FILE *out = std::fopen(path, "wb");
    if (!out)
        return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(out);
    return true;
}

int Fit(int side, const char *in, const char *out)
{
    FittedLoad load;
    load.boxSide = side;
    const IKHandle h = LoadFitted(QString::fromLocal8Bit(in), load);
    if (!h) {
        std::fprintf(stderr, "load failed: status %d\n", IKGetErrorStatus());
        return 1;
    }
    IKImageInfo info;
    IKGetImageType(h, &info);
    QImage image(info.width, info.height, QImage::Format_RGB32);
    {
        QPainter p(&image);
        IKImageOut(&p, h, QRect(0, 0, info.width, info.height), -1, 0);
    }
    IKFreeMemory(h);
    return WriteJpeg(image, out, 85) ? 0 : 1;
}

int Floor(int side, const char *in)
{
    FILE *f = std::fopen(in, "rb");
    if (!f)
        return 1;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // The same scale the fitted load picks: the smallest still covering the box.
    const QSize target = FittedSize(int(cinfo.image_width), int(cinfo.image_height), side);
    unsigned denom = 1;
    for (unsigned d : {8u, 4u, 2u}) {
        if (int((cinfo.image_width + d - 1) / d) >= target.width()
            && int((cinfo.image_height + d - 1) / d) >= target.height()) {
            denom = d;
            break;
        }
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = denom;
    jpeg_start_decompress(&cinfo);
    std::vector<unsigned char> row(std::size_t(cinfo.output_width) * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW p = row.data();
        jpeg_read_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return 0;
}

int Make(int width, int height, const char *out)
{
    // Smooth colour fields with fine texture, so the file compresses like a photo.
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 27) - 16;
            const double u = double(x) / width, v = double(y) / height;
            const int r = int(128 + 100 * std::sin(6.0 * u + 2.0 * v)) + noise;
            const int g = int(128 + 90 * std::cos(4.0 * v - 3.0 * u)) + noise;
            const int b = int(128 + 80 * std::sin(9.0 * u * v + 1.0)) + noise;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return WriteJpeg(image, out, 90) ? 0 : 1;
}

// One strip for the whole picture, written row by row (libtiff compresses as
// the rows come, so making it costs little memory).
int Strip(int width, int height, const char *out)
{
    TIFF *tif = TIFFOpen(out, "w");
    if (!tif)
        return 1;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(height));
    std::vector<std::uint8_t> row(std::size_t(width) * 3);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        for (int x = 0; x < width; ++x) {
            row[std::size_t(x) * 3] = std::uint8_t(x * 255 / width);
            row[std::size_t(x) * 3 + 1] = std::uint8_t(y * 255 / height);
            row[std::size_t(x) * 3 + 2] = 128;
        }
        ok = TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0) >= 0;
    }
    TIFFClose(tif);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "fit") == 0)
        return Fit(std::atoi(argv[2]), argv[3], argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "floor") == 0)
        return Floor(std::atoi(argv[2]), argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "make") == 0)
        return Make(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    if (argc == 5 && std::strcmp(argv[1], "strip") == 0)
        return Strip(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    std::fprintf(stderr, "usage: %s fit SIDE IN OUT | floor SIDE IN | make W H OUT | strip W H OUT\n", argv[0]);
    return 2;
}
