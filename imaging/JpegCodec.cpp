#include "imaging/JpegCodec.h"

#include "imaging/EngineStatus.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace moku {

namespace {

// Progressive files may hold any number of scans; a few hundred is already
// absurd, and thousands of tiny scans make a small file take minutes.
constexpr int kMaxScans = 400;
// Corrupt entropy data is patched over by libjpeg with a warning each time.
// A few happen in pictures that look fine; past this many the picture is
// mostly guesswork and is refused as damaged.
constexpr int kMaxCorruptWarnings = 16;

struct ErrorState {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    int status = kIKOk;        // set just before jumping
    bool endOfData = false;    // the data broke off before the picture ended
    int corruptWarnings = 0;
};

ErrorState &StateOf(j_common_ptr cinfo) { return *reinterpret_cast<ErrorState *>(cinfo->err); }

int StatusForMessage(int code)
{
    switch (code) {
    case JERR_OUT_OF_MEMORY:
    case JERR_VIRTUAL_BUG:
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
    case JERR_NO_BACKING_STORE:
        return kIKMemoryError;
    case JERR_NO_SOI:
        return kIKBadFile;
    case JERR_BAD_PRECISION:
    case JERR_SOF_UNSUPPORTED:
    case JERR_NOT_COMPILED:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_ARITH_NOTIMPL:
        return kIKUnsupported;
    default:
        return kIKDamagedFile;
    }
}

[[noreturn]] void OnFatal(j_common_ptr cinfo)
{
    ErrorState &s = StateOf(cinfo);
    s.status = StatusForMessage(cinfo->err->msg_code);
    if (s.endOfData && s.status != kIKMemoryError && s.status != kIKUnsupported)
        s.status = kIKDamagedFile;
    std::longjmp(s.jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level)
{
    // Warnings stay silent; a premature end of data is remembered, and too
    // much corrupt data ends the decode at once.
    if (level >= 0)
        return;
    ErrorState &s = StateOf(cinfo);
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
        s.endOfData = true;
        break;
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_HUFF_BAD_CODE:
        if (++s.corruptWarnings > kMaxCorruptWarnings) {
            s.status = kIKDamagedFile;
            std::longjmp(s.jump, 1);
        }
        break;
    default:
        break;
    }
}

void OnProgress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor) {
        auto *d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kMaxScans) {
            StateOf(cinfo).status = kIKDamagedFile;
            std::longjmp(StateOf(cinfo).jump, 1);
        }
    }
}

// One decompressor with our error and progress hooks; destroyed with its scope.
class Decompressor {
public:
    Decompressor()
    {
        cinfo_.err = jpeg_std_error(&err_.mgr);
        err_.mgr.error_exit = OnFatal;
        err_.mgr.emit_message = OnMessage;
        jpeg_create_decompress(&cinfo_);
        progress_.progress_monitor = OnProgress;
        cinfo_.progress = &progress_;
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo_); }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    jpeg_decompress_struct cinfo_{};
    ErrorState err_{};
    jpeg_progress_mgr progress_{};
};

void CmykRowToRgb(std::uint8_t *row, int width, bool adobeInverted)
{
    // libjpeg hands CMYK (YCCK already converted) as four bytes a pixel; Adobe
    // writers store the inks inverted.  The row is rewritten in place as
    // QImage RGB32 pixels (B, G, R, 0xFF in memory).
    for (int x = 0; x < width; ++x) {
        std::uint8_t *p = row + x * 4;
        int c = p[0], m = p[1], y = p[2], k = p[3];
        if (!adobeInverted) {
            c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k;
        }
        const int r = (c * k + 127) / 255;
        const int g = (m * k + 127) / 255;
        const int b = (y * k + 127) / 255;
        p[0] = std::uint8_t(b);
        p[1] = std::uint8_t(g);
        p[2] = std::uint8_t(r);
        p[3] = 0xFF;
    }
}

bool LooksLikeJpeg(const std::uint8_t *data, std::size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

} // namespace

namespace {

// The part that runs under setjmp: only trivially destructible locals here, so
// a jump back from libjpeg skips no destructor and leaves no stale register.
int DecodeInto(Decompressor &d, const std::uint8_t *data, std::size_t size, int minWidth,
               int minHeight, QImage *image, int *denominator)
{
    j_decompress_ptr cinfo = &d.cinfo_;
    if (setjmp(d.err_.jump))
        return d.err_.status;

    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
        return kIKBadFile;
    if (cinfo->data_precision != 8)
        return kIKUnsupported;
    if (!PixelsAllowed(cinfo->image_width, cinfo->image_height))
        return kIKMemoryError;

    int denom = 1;
    if (minWidth > 0 && minHeight > 0) {
        for (int candidate : {8, 4, 2}) {
            const long w = (long(cinfo->image_width) + candidate - 1) / candidate;
            const long h = (long(cinfo->image_height) + candidate - 1) / candidate;
            if (w >= minWidth && h >= minHeight) {
                denom = candidate;
                break;
            }
        }
    }
    cinfo->scale_num = 1;
    cinfo->scale_denom = static_cast<unsigned>(denom);
    *denominator = denom;

    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    // A scaled decode is resampled afterwards anyway: the plain chroma
    // upsampling is enough there and markedly faster.
    if (denom > 1)
        cinfo->do_fancy_upsampling = FALSE;
    // Keep libjpeg's own buffers (progressive coefficients) within the same budget.
    cinfo->mem->max_memory_to_use = static_cast<long>(PixelLimit() * 8);

    jpeg_start_decompress(cinfo);
    if (d.err_.endOfData)
        return kIKDamagedFile;
    const int width = int(cinfo->output_width);
    const int height = int(cinfo->output_height);
    if (cinfo->output_components != 4 || !PixelsAllowed(width, height))
        return kIKUnsupported;
    *image = QImage(width, height, QImage::Format_RGB32);
    if (image->isNull())
        return kIKMemoryError;
    std::uint8_t *bits = image->bits();
    const std::size_t stride = std::size_t(image->bytesPerLine());

    JSAMPROW rows[16];
    while (cinfo->output_scanline < cinfo->output_height) {
        const unsigned first = cinfo->output_scanline;
        const unsigned batch = std::min<unsigned>(16, cinfo->output_height - first);
        for (unsigned i = 0; i < batch; ++i)
            rows[i] = bits + (first + i) * stride;
        const unsigned got = jpeg_read_scanlines(cinfo, rows, batch);
        if (got == 0)
            return kIKDamagedFile;
        if (cmyk) {
            for (unsigned i = 0; i < got; ++i)
                CmykRowToRgb(bits + (first + i) * stride, width, cinfo->saw_Adobe_marker);
        }
        if (d.err_.endOfData)
            return kIKDamagedFile;
    }
    // The trailer after the last row is not needed; a missing EOI is harmless.
    jpeg_abort_decompress(cinfo);
    return kIKOk;
}

int HeaderInto(Decompressor &d, const std::uint8_t *data, std::size_t size, JpegHeader *header)
{
    j_decompress_ptr cinfo = &d.cinfo_;
    if (setjmp(d.err_.jump))
        return d.err_.status;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
        return kIKBadFile;
    if (cinfo->data_precision != 8)
        return kIKUnsupported;
    header->width = int(cinfo->image_width);
    header->height = int(cinfo->image_height);
    header->components = cinfo->num_components;
    header->progressive = jpeg_has_multiple_scans(cinfo);
    return kIKOk;
}

} // namespace

int ReadJpegHeader(const std::uint8_t *data, std::size_t size, JpegHeader *header)
{
    if (!LooksLikeJpeg(data, size))
        return kIKBadFile;
    Decompressor d;
    return HeaderInto(d, data, size, header);
}

int DecodeJpeg(const std::uint8_t *data, std::size_t size, int minWidth, int minHeight,
               QImage *out, int *denominator)
{
    if (!LooksLikeJpeg(data, size))
        return kIKBadFile;
    Decompressor d;
    QImage image;
    int denom = 1;
    const int status = DecodeInto(d, data, size, minWidth, minHeight, &image, &denom);
    if (status != kIKOk)
        return status;
    if (denominator)
        *denominator = denom;
    *out = std::move(image);
    return kIKOk;
}

namespace {

struct ByteReader {
    const std::uint8_t *p;
    std::size_t n;
    bool bigEndian;
    bool ok(std::size_t at, std::size_t len) const { return at <= n && len <= n - at; }
    std::uint32_t u16(std::size_t at) const
    {
        return bigEndian ? (p[at] << 8 | p[at + 1]) : (p[at + 1] << 8 | p[at]);
    }
    std::uint32_t u32(std::size_t at) const
    {
        return bigEndian ? (std::uint32_t(p[at]) << 24 | p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3])
                         : (std::uint32_t(p[at + 3]) << 24 | p[at + 2] << 16 | p[at + 1] << 8 | p[at]);
    }
};

// Finds the first "Exif\0\0" APP1 payload before the first scan.
bool FindExifPayload(const std::uint8_t *data, std::size_t size, std::size_t *start, std::size_t *length)
{
    if (!LooksLikeJpeg(data, size))
        return false;
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF)
            return false;
        while (pos < size && data[pos] == 0xFF)
            ++pos;
        if (pos >= size)
            return false;
        const std::uint8_t marker = data[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xDA || marker == 0xD9)
            return false;
        if (pos + 2 > size)
            return false;
        const std::size_t len = std::size_t(data[pos]) << 8 | data[pos + 1];
        if (len < 2 || pos + len > size)
            return false;
        if (marker == 0xE1 && len >= 2 + 6 + 8 && std::memcmp(data + pos + 2, "Exif\0\0", 6) == 0) {
            *start = pos + 2 + 6;
            *length = len - 2 - 6;
            return true;
        }
        pos += len;
    }
    return false;
}

} // namespace

bool ReadExifThumbnail(const std::uint8_t *data, std::size_t size, QImage *thumbnail)
{
    *thumbnail = QImage();
    std::size_t start = 0, length = 0;
    if (!FindExifPayload(data, size, &start, &length))
        return false;
    const std::uint8_t *tiff = data + start;
    ByteReader r{tiff, length, false};
    if (tiff[0] == 'M' && tiff[1] == 'M')
        r.bigEndian = true;
    else if (!(tiff[0] == 'I' && tiff[1] == 'I'))
        return false;
    if (r.u16(2) != 42)
        return false;

    // IFD0, then the link to IFD1 that describes the thumbnail.
    const std::uint32_t ifd0 = r.u32(4);
    if (!r.ok(ifd0, 2))
        return true;
    const std::uint32_t count0 = r.u16(ifd0);
    const std::size_t link = std::size_t(ifd0) + 2 + std::size_t(count0) * 12;
    if (!r.ok(link, 4))
        return true;
    const std::uint32_t ifd1 = r.u32(link);
    if (ifd1 == 0 || ifd1 == ifd0 || !r.ok(ifd1, 2))
        return true;
    const std::uint32_t count1 = r.u16(ifd1);
    std::uint32_t offset = 0, bytes = 0;
    for (std::uint32_t i = 0; i < count1; ++i) {
        const std::size_t entry = std::size_t(ifd1) + 2 + std::size_t(i) * 12;
        if (!r.ok(entry, 12))
            break;
        const std::uint32_t tag = r.u16(entry);
        const std::uint32_t type = r.u16(entry + 2);
        // A LONG sits in the value field; a SHORT in its first two bytes.
        const std::uint32_t value = type == 3 ? r.u16(entry + 8) : r.u32(entry + 8);
        if (tag == 0x0201)
            offset = value;
        else if (tag == 0x0202)
            bytes = value;
    }
    if (offset == 0 || bytes == 0 || !r.ok(offset, bytes))
        return true;
    QImage image;
    if (DecodeJpeg(tiff + offset, bytes, 0, 0, &image) == kIKOk)
        *thumbnail = std::move(image);
    return true;
}

} // namespace moku
