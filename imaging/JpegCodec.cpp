#include "imaging/JpegCodec.h"

#include "imaging/EngineStatus.h"
#include "imaging/ExifMarkers.h"
#include "imaging/PhotoFile.h"
#include "imaging/RowReducer.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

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
// libjpeg's own memory beyond the picture handed out: a multi-scan file keeps
// every coefficient of the whole picture (2 bytes a sample) however small the
// output.  Progressive photos up to 40 MP in 4:2:0, or 20 MP in 4:4:4, fit
// within this; a small file announcing a giant picture is refused before
// libjpeg allocates anything for it.
constexpr std::int64_t kLibjpegFixedBudget = std::int64_t(128) << 20;

struct ErrorState {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    int status = kIKOk;        // set just before jumping
    bool endOfData = false;    // the data broke off before the picture ended (the rest is grey)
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
    case JWRN_JPEG_EOF:     // the bytes ran out
    case JWRN_HIT_MARKER:   // a marker (often the end) came before the picture's data did
        s.endOfData = true;
        break;
    case JWRN_EXTRANEOUS_DATA:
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

// The coefficient buffer a multi-scan decode allocates (jdcoefct.c): every
// block of every component, rounded up to whole MCUs.
std::int64_t CoefficientBytes(const jpeg_decompress_struct &cinfo)
{
    std::int64_t bytes = 0;
    for (int ci = 0; ci < cinfo.num_components; ++ci) {
        const jpeg_component_info &c = cinfo.comp_info[ci];
        const std::int64_t h = c.h_samp_factor, v = c.v_samp_factor;
        const std::int64_t across = (std::int64_t(c.width_in_blocks) + h - 1) / h * h;
        const std::int64_t down = (std::int64_t(c.height_in_blocks) + v - 1) / v * v;
        bytes += across * down * std::int64_t(sizeof(JBLOCK));
    }
    return bytes;
}

int ScaleFor(const jpeg_decompress_struct &cinfo, int minWidth, int minHeight)
{
    if (minWidth <= 0 || minHeight <= 0)
        return 1;
    for (int candidate : {8, 4, 2}) {
        const long w = (long(cinfo.image_width) + candidate - 1) / candidate;
        const long h = (long(cinfo.image_height) + candidate - 1) / candidate;
        if (w >= minWidth && h >= minHeight)
            return candidate;
    }
    return 1;
}

struct FreeDeleter {
    void operator()(JOCTET *p) const { std::free(p); }
};

} // namespace

namespace {

// The part that runs under setjmp: only trivially destructible locals here, so
// a jump back from libjpeg skips no destructor and leaves no stale register.
// The reducer lives outside and survives a jump.
int DecodeInto(Decompressor &d, const std::uint8_t *data, std::size_t size, const RawRequest &request,
               std::unique_ptr<RowReducer> &reducer, int *denominator)
{
    j_decompress_ptr cinfo = &d.cinfo_;
    if (setjmp(d.err_.jump))
        return d.err_.status;

    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
        return kIKBadFile;
    if (cinfo->data_precision != 8)
        return kIKUnsupported;

    const int denom = ScaleFor(*cinfo, request.minWidth, request.minHeight);
    cinfo->scale_num = 1;
    cinfo->scale_denom = static_cast<unsigned>(denom);
    *denominator = denom;
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    // A scaled decode is resampled afterwards anyway: the plain chroma
    // upsampling is enough there and markedly faster.
    if (denom > 1)
        cinfo->do_fancy_upsampling = FALSE;
    jpeg_calc_output_dimensions(cinfo);
    const int width = int(cinfo->output_width);
    const int height = int(cinfo->output_height);
    if (cinfo->output_components != 4)
        return kIKUnsupported;

    // The size limit applies to what is kept, not to what the header announces.
    const int factor = ReductionFactor(width, height, request.minWidth, request.minHeight);
    const QSize kept = RowReducer::OutputSize(width, height, factor);
    if (!PixelsAllowed(kept.width(), kept.height()))
        return kIKMemoryError;
    // Budget: the fixed part plus the picture asked for (the whole one when no size is asked).
    const QSize asked = request.minWidth > 0 && request.minHeight > 0 ? QSize(request.minWidth, request.minHeight) : kept;
    const std::int64_t budget = kLibjpegFixedBudget + std::int64_t(asked.width()) * asked.height() * 4;
    if (jpeg_has_multiple_scans(cinfo) && CoefficientBytes(*cinfo) > budget)
        return kIKMemoryError;
    // Anything else libjpeg asks for stays within the same budget (it fails
    // with JERR_NO_BACKING_STORE, a memory status, rather than allocate more).
    cinfo->mem->max_memory_to_use = static_cast<long>(budget);

    reducer = std::make_unique<RowReducer>(width, height, factor);
    if (!reducer->Valid())
        return kIKMemoryError;

    jpeg_start_decompress(cinfo);
    if (d.err_.endOfData && !request.keepPartial)
        return kIKDamagedFile;
    while (cinfo->output_scanline < cinfo->output_height) {
        const unsigned first = cinfo->output_scanline;
        const unsigned batch = std::min<unsigned>(16, cinfo->output_height - first);
        std::uint8_t *bits = reducer->Rows(int(batch));
        if (!bits)
            return kIKMemoryError;
        const std::size_t stride = reducer->Stride();
        JSAMPROW rows[16];
        for (unsigned i = 0; i < batch; ++i)
            rows[i] = bits + i * stride;
        const unsigned got = jpeg_read_scanlines(cinfo, rows, batch);
        if (got == 0)
            return kIKDamagedFile;
        if (cmyk) {
            for (unsigned i = 0; i < got; ++i)
                CmykRowToRgb(bits + i * stride, width, cinfo->saw_Adobe_marker);
        }
        reducer->Commit(int(got));
        if (d.err_.endOfData && !request.keepPartial)
            return kIKDamagedFile;
    }
    // The trailer after the last row is not needed; a missing EOI is harmless.
    jpeg_abort_decompress(cinfo);
    return kIKOk;
}

int HeaderInto(Decompressor &d, const std::uint8_t *data, std::size_t size, JpegHeader *header,
               JOCTET **icc, unsigned *iccLength)
{
    j_decompress_ptr cinfo = &d.cinfo_;
    if (setjmp(d.err_.jump))
        return d.err_.status;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);   // ICC_PROFILE chunks
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
        return kIKBadFile;
    if (cinfo->data_precision != 8)
        return kIKUnsupported;
    header->width = int(cinfo->image_width);
    header->height = int(cinfo->image_height);
    header->components = cinfo->num_components;
    header->progressive = jpeg_has_multiple_scans(cinfo);
    if (!jpeg_read_icc_profile(cinfo, icc, iccLength))
        *icc = nullptr;   // none, or chunks that do not add up: no profile
    return kIKOk;
}

} // namespace

int ReadJpegHeader(const std::uint8_t *data, std::size_t size, JpegHeader *header)
{
    if (SniffPicture(data, size) != PictureKind::Jpeg)
        return kIKBadFile;
    Decompressor d;
    JOCTET *icc = nullptr;
    unsigned iccLength = 0;
    const int status = HeaderInto(d, data, size, header, &icc, &iccLength);
    const std::unique_ptr<JOCTET, FreeDeleter> iccOwner(icc);
    if (status != kIKOk)
        return status;
    const JpegExifFacts exif = ReadJpegExifFacts(data, size);
    header->orientation = exif.orientation;
    if (icc && iccLength > 0)
        header->colour.iccProfile = QByteArray(reinterpret_cast<const char *>(icc), int(iccLength));
    else
        header->colour.adobeRgbMarker = exif.adobeRgbMarker;
    return kIKOk;
}

int DecodeJpeg(const std::uint8_t *data, std::size_t size, const RawRequest &request, RawPicture *out)
{
    if (SniffPicture(data, size) != PictureKind::Jpeg)
        return kIKBadFile;
    Decompressor d;
    std::unique_ptr<RowReducer> reducer;
    int denom = 1;
    const int status = DecodeInto(d, data, size, request, reducer, &denom);
    if (status != kIKOk)
        return status;
    out->image = reducer->Take();
    out->dctDenominator = denom;
    return kIKOk;
}

} // namespace moku
