#include "ImagingTestUtil.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

namespace moku::test {

QByteArray EncodeJpeg(const QImage &source, JpegKind kind, bool progressive, int quality)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    switch (kind) {
    case JpegKind::Colour: cinfo.input_components = 3; cinfo.in_color_space = JCS_RGB; break;
    case JpegKind::Grey: cinfo.input_components = 1; cinfo.in_color_space = JCS_GRAYSCALE; break;
    case JpegKind::Cmyk: cinfo.input_components = 4; cinfo.in_color_space = JCS_CMYK; break;
    }
    jpeg_set_defaults(&cinfo);
    if (kind == JpegKind::Cmyk)
        jpeg_set_colorspace(&cinfo, JCS_YCCK);
    cinfo.write_Adobe_marker = (kind == JpegKind::Cmyk);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(std::size_t(image.width()) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const QRgb *in = reinterpret_cast<const QRgb *>(image.constScanLine(int(cinfo.next_scanline)));
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
            if (kind == JpegKind::Colour) {
                row[x * 3] = r; row[x * 3 + 1] = g; row[x * 3 + 2] = b;
            } else if (kind == JpegKind::Grey) {
                row[x] = (r * 299 + g * 587 + b * 114) / 1000;
            } else {
                // Inverted inks with no black: stored = 255 - ink = the RGB value.
                row[x * 4] = r; row[x * 4 + 1] = g; row[x * 4 + 2] = b; row[x * 4 + 3] = 255;
            }
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

QString WriteFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1), 128);
    }
    return image;
}

QByteArray EncodeTiff(const QImage &source, TiffKind kind)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    char name[] = "/tmp/moku-tiff-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return {};
    close(fd);
    TIFF *tif = TIFFOpen(name, "w");
    const int w = image.width(), h = image.height();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, kind == TiffKind::RgbLzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    const bool grey = kind == TiffKind::Grey8;
    const bool palette = kind == TiffKind::Palette8;
    const int samples = grey || palette ? 1 : 3;
    const int bits = kind == TiffKind::Rgb16 ? 16 : 8;
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 grey ? PHOTOMETRIC_MINISBLACK : palette ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
    std::vector<std::uint16_t> red(256), green(256), blue(256);
    if (palette) {
        // Index i is the grey level i, stored as 16-bit palette entries.
        for (int i = 0; i < 256; ++i)
            red[i] = green[i] = blue[i] = std::uint16_t(i * 257);
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    auto sampleRow = [&](int y, std::vector<unsigned char> &out) {
        const QRgb *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        out.assign(std::size_t(w) * samples * (bits / 8), 0);
        for (int x = 0; x < w; ++x) {
            const int c[3] = {qRed(in[x]), qGreen(in[x]), qBlue(in[x])};
            if (samples == 1) {
                out[x] = std::uint8_t(c[0]);
            } else if (bits == 8) {
                for (int s = 0; s < 3; ++s) out[x * 3 + s] = std::uint8_t(c[s]);
            } else {
                auto *o16 = reinterpret_cast<std::uint16_t *>(out.data());
                for (int s = 0; s < 3; ++s) o16[x * 3 + s] = std::uint16_t(c[s] * 257);
            }
        }
    };
    std::vector<unsigned char> row;
    if (kind == TiffKind::Rgb8Tiles) {
        const int tile = 16;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, tile);
        std::vector<unsigned char> buf(std::size_t(tile) * tile * 3);
        for (int ty = 0; ty < h; ty += tile) {
            for (int tx = 0; tx < w; tx += tile) {
                std::fill(buf.begin(), buf.end(), 0);
                for (int y = ty; y < std::min(h, ty + tile); ++y) {
                    sampleRow(y, row);
                    for (int x = tx; x < std::min(w, tx + tile); ++x)
                        for (int s = 0; s < 3; ++s)
                            buf[((y - ty) * tile + (x - tx)) * 3 + s] = row[x * 3 + s];
                }
                TIFFWriteTile(tif, buf.data(), std::uint32_t(tx), std::uint32_t(ty), 0, 0);
            }
        }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 7);
        for (int y = 0; y < h; ++y) {
            sampleRow(y, row);
            TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0);
        }
    }
    TIFFClose(tif);
    QFile f(QString::fromLocal8Bit(name));
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    f.remove();
    return bytes;
}

} // namespace moku::test
