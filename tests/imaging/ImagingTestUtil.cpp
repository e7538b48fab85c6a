/*
 * Builds imaging test inputs in memory: it encodes a QImage as JPEG through libjpeg or as TIFF
 * through libtiff, makes a gradient picture, and makes raw APP segment payloads (EXIF, ICC) that
 * can be spliced into a JPEG just after its SOI. A typical case runs Pattern, then EncodeJpeg,
 * then WithSegment with ExifPayload or IccPayload, then WriteFile. Both encoders first convert the
 * source to RGB32, so every scanline can be read as an array of QRgb. The EXIF block computes all
 * of its offsets first and then writes into a zero-filled buffer. EncodeTiff goes through a
 * temporary file, which it reads back and removes.
 */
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
    // Converting first makes every scanline a run of 32-bit QRgb values, whatever format the
    // caller passed in.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // jpeg_mem_dest allocates and grows this buffer and sets size when compression finishes. The
    // caller owns it afterwards, which is why it is released with std::free after the bytes are
    // copied out.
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
    // Adobe-style CMYK JPEGs store YCCK with an Adobe marker that records the transform; readers
    // use that marker to undo it.
    if (kind == JpegKind::Cmyk)
        jpeg_set_colorspace(&cinfo, JCS_YCCK);
    cinfo.write_Adobe_marker = (kind == JpegKind::Cmyk);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Four bytes per pixel is the widest of the three layouts, so one buffer serves 3-, 1- and
    // 4-component rows.
    std::vector<unsigned char> row(std::size_t(image.width()) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const QRgb *in = reinterpret_cast<const QRgb *>(image.constScanLine(int(cinfo.next_scanline)));
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
            if (kind == JpegKind::Colour) {
                row[x * 3] = r; row[x * 3 + 1] = g; row[x * 3 + 2] = b;
            } else if (kind == JpegKind::Grey) {
                // Integer luma with 0.299/0.587/0.114 weights. For example, (200, 40, 90) gives
                // (59800 + 23480 + 10260) / 1000 = 93.
                row[x] = (r * 299 + g * 587 + b * 114) / 1000;
            } else {
                // Inverted inks with no black: stored = 255 - ink = the RGB value.
                row[x * 4] = r; row[x * 4 + 1] = g; row[x * 4 + 2] = b; row[x * 4 + 3] = 255;
            }
        }
        // jpeg_write_scanlines takes an array of row pointers. Here it is given one row per call,
        // in next_scanline order.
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
    // If the open fails, nothing is written, but the path is still returned.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// Red ramps from 0 to 255 across the width, green ramps down the height, and blue stays at 128. At
// width 37, x = 18 gives 18 * 255 / 36 = 127. The max(1, …) keeps a 1-pixel side from dividing by
// zero.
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
    // mkstemp replaces the XXXXXX in place and creates the file. The descriptor is closed at once
    // because libtiff reopens the file by name.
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
    // Grey and palette pictures use one 8-bit sample per pixel. Rgb16 uses three 16-bit samples,
    // and every other kind uses three 8-bit samples.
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
    // Fills out with one row in the layout set by samples and bits. A one-sample row stores only
    // the red channel, which is why grey and palette results can be checked on red alone.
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
                // 16-bit samples are written in host byte order. libtiff writes native-order files
                // by default and records that order in the header.
                auto *o16 = reinterpret_cast<std::uint16_t *>(out.data());
                for (int s = 0; s < 3; ++s) o16[x * 3 + s] = std::uint16_t(c[s] * 257);
            }
        }
    };
    std::vector<unsigned char> row;
    if (kind == TiffKind::Rgb8Tiles) {
        // 16 is the smallest tile side that TIFF allows (tile sizes must be multiples of 16).
        const int tile = 16;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, tile);
        std::vector<unsigned char> buf(std::size_t(tile) * tile * 3);
        for (int ty = 0; ty < h; ty += tile) {
            for (int tx = 0; tx < w; tx += tile) {
                // Clearing the buffer for each tile leaves the part of an edge tile that lies past
                // the picture as zeros. For a 37 x 23 picture this writes 3 x 2 tiles, the last
                // column holding 5 real pixels.
                std::fill(buf.begin(), buf.end(), 0);
                for (int y = ty; y < std::min(h, ty + tile); ++y) {
                    // The whole source row is rebuilt for every tile column. Only its slice from
                    // tx to tx + tile is copied.
                    sampleRow(y, row);
                    for (int x = tx; x < std::min(w, tx + tile); ++x)
                        for (int s = 0; s < 3; ++s)
                            buf[((y - ty) * tile + (x - tx)) * 3 + s] = row[x * 3 + s];
                }
                TIFFWriteTile(tif, buf.data(), std::uint32_t(tx), std::uint32_t(ty), 0, 0);
            }
        }
    } else {
        // Seven rows per strip makes the last strip short: 23 rows give strips of 7, 7, 7 and 2.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 7);
        for (int y = 0; y < h; ++y) {
            sampleRow(y, row);
            // TIFFWriteScanline is called with rows in increasing order, which a strip-based file
            // needs.
            TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0);
        }
    }
    TIFFClose(tif);
    QFile f(QString::fromLocal8Bit(name));
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    // The temporary file is removed even when reading it back failed; in that case an empty array
    // is returned.
    f.remove();
    return bytes;
}

QByteArray WithSegment(const QByteArray &jpeg, int appNumber, const QByteArray &payload)
{
    // The JPEG segment length is big-endian and counts its own two bytes. A 100-byte payload gives
    // 102, stored as 0x00 0x66. Only payloads of up to 65533 bytes fit.
    const int length = payload.size() + 2;
    QByteArray segment;
    segment.append(char(0xFF)).append(char(0xE0 + appNumber));
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    // The first two bytes are the SOI marker, so the new segment becomes the first segment of the
    // file.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

namespace {

// Little-endian TIFF writing for the EXIF block.
void Put16(QByteArray &b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8 & 0xFF);
}
void Put32(QByteArray &b, int at, quint32 v)
{
    Put16(b, at, int(v & 0xFFFF));
    Put16(b, at + 2, int(v >> 16));
}

// One TIFF directory whose entries all have a count of 1. Each entry is 12 bytes: tag, type,
// count, and a 4-byte value field.
struct Ifd {
    struct Entry {
        int tag, type;
        quint32 value;
    };
    std::vector<Entry> entries;
    // Holds the 2-byte entry count, the entries, and the 4-byte offset of the next directory. Two
    // entries give 2 + 24 + 4 = 30.
    int Size() const { return 2 + int(entries.size()) * 12 + 4; }
    void Write(QByteArray &b, int at, quint32 next) const
    {
        Put16(b, at, int(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const int e = at + 2 + int(i) * 12;
            Put16(b, e, entries[i].tag);
            Put16(b, e + 2, entries[i].type);
            Put32(b, e + 4, 1);
            // Type 3 (SHORT) puts its value in the first two bytes of the value field. The other
            // two bytes stay zero because the target buffer starts zero-filled.
            if (entries[i].type == 3)
                Put16(b, e + 8, int(entries[i].value));
            else
                Put32(b, e + 8, entries[i].value);
        }
        Put32(b, at + Size() - 4, next);
    }
};

} // namespace

// Every directory's offset depends on the sizes of the directories before it. So the offsets and
// pointer values are all settled first, and only then written into b.
QByteArray ExifPayload(int orientation, bool adobeRgbMarker, const QByteArray &thumbnailJpeg)
{
    constexpr int kShort = 3, kLong = 4;
    Ifd ifd0, exif, interop, ifd1;
    if (orientation)
        ifd0.entries.push_back({0x0112, kShort, quint32(orientation)});
    // Offsets below are from the TIFF header; the layout is IFD0, Exif IFD,
    // interop IFD, IFD1, thumbnail.
    const int ifd0At = 8;
    // The extra 12 bytes reserve room for the Exif-pointer entry, which is added to IFD0 only
    // after its size was taken. With orientation and the marker, exifAt = 8 + 18 + 12 = 38,
    // interopAt = 38 + 30 = 68 and ifd1At = 68 + 18 = 86.
    const int exifAt = ifd0At + ifd0.Size() + (adobeRgbMarker ? 12 : 0);
    if (adobeRgbMarker) {
        ifd0.entries.push_back({0x8769, kLong, quint32(exifAt)});
        exif.entries.push_back({0xA001, kShort, 0xFFFF});
        exif.entries.push_back({0xA005, kLong, 0});
    }
    const int interopAt = exifAt + (adobeRgbMarker ? exif.Size() : 0);
    if (adobeRgbMarker) {
        // The second Exif entry (0xA005) is the pointer to the interoperability directory. It
        // becomes known only once exif's size is fixed.
        exif.entries.back().value = quint32(interopAt);
        interop.entries.push_back({0x0001, 2, 0});   // ASCII "R03\0", patched in below
    }
    const int ifd1At = interopAt + (adobeRgbMarker ? interop.Size() : 0);
    if (!thumbnailJpeg.isEmpty()) {
        ifd1.entries.push_back({0x0201, kLong, 0});
        ifd1.entries.push_back({0x0202, kLong, quint32(thumbnailJpeg.size())});
    }
    // IFD1's size is added even when it has no entries. Without a thumbnail this leaves 6 zero
    // bytes at the end, and IFD0's next pointer stays 0.
    const int thumbAt = ifd1At + ifd1.Size();
    if (!thumbnailJpeg.isEmpty())
        ifd1.entries.front().value = quint32(thumbAt);
    QByteArray b(thumbAt + thumbnailJpeg.size(), '\0');
    b[0] = 'I'; b[1] = 'I'; b[2] = 42; b[3] = 0;
    Put32(b, 4, ifd0At);
    ifd0.Write(b, ifd0At, thumbnailJpeg.isEmpty() ? 0 : quint32(ifd1At));
    if (adobeRgbMarker) {
        exif.Write(b, exifAt, 0);
        interop.Write(b, interopAt, 0);
        // Ifd::Write always writes a count of 1 and a numeric value, so the first entry's count
        // and value field are overwritten after it. They start 2 bytes (entry count) plus 4 bytes
        // (tag and type) into the directory.
        b.replace(interopAt + 2 + 4, 8, QByteArray("\x04\0\0\0R03\0", 8));   // count 4, value "R03"
    }
    if (!thumbnailJpeg.isEmpty()) {
        ifd1.Write(b, ifd1At, 0);
        b.replace(thumbAt, thumbnailJpeg.size(), thumbnailJpeg);
    }
    // EXIF APP1 payloads start with "Exif" and two zero bytes, followed by the TIFF header.
    return QByteArray("Exif\0\0", 6) + b;
}

QByteArray IccPayload(const QByteArray &profile)
{
    // In the ICC-in-JPEG layout, the two bytes after the identifier are this chunk's sequence
    // number and the total chunk count; both are 1 here. This limits a profile to what fits in one
    // APP2 segment.
    return QByteArray("ICC_PROFILE\0", 12) + char(1) + char(1) + profile;
}

} // namespace moku::test
