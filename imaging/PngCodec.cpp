/*
 * Reads a PNG held in memory through libpng. ReadPngHeader reports the size, stored depth,
 * interlacing, orientation and colour source, and DecodePng turns the stored pixels into a
 * possibly reduced RGB32 picture. Both build a PngReader, whose Read callback feeds libpng from
 * the byte range and whose Error callback jumps back into whichever setjmp helper is running. The
 * calls run in a fixed order: ReadInfo, then SetTransforms, then either ReadRows into a RowReducer
 * band by band, or ReadWhole into one full buffer that is then copied into the reducer band by
 * band. Each band is put on white before the reducer sees it.
 */
#include "imaging/PngCodec.h"

#include "imaging/ContainerExif.h"
#include "imaging/EngineStatus.h"
#include "imaging/ExifMarkers.h"
#include "imaging/PixelOps.h"
#include "imaging/RowReducer.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace moku {

namespace {

// A side above this is refused by libpng itself (its own default is a million).
constexpr png_uint_32 kMaxSide = 1u << 20;
// Rows per png_read_rows call; it also sizes the fixed pointer array in ReadRows, so a band never
// holds more than 16 rows.
constexpr int kBand = 16;

// libpng's read state over bytes in memory; errors jump back to the setjmp
// in the function that is running.
class PngReader {
public:
    PngReader(const std::uint8_t *data, std::size_t size) : data_(data), size_(size)
    {
        // The info struct is only created once the read struct exists, and Ok() requires both, so
        // callers test Ok() before anything else.
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngReader::Error, &PngReader::Warning);
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    PngReader(const PngReader &) = delete;
    PngReader &operator=(const PngReader &) = delete;

    bool Ok() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }
    // The value a setjmp helper returns when libpng jumps back to it.
    int status = kIKDamagedFile;   // what a jump back means

    // Called inside ReadInfo's setjmp and before png_read_info, so the read callback and the
    // limits are in place before libpng reads the signature.
    void Install()
    {
        png_set_read_fn(png_, this, &PngReader::Read);
        png_set_user_limits(png_, kMaxSide, kMaxSide);
        // A chunk announcing gigabytes is refused before libpng allocates for it;
        // the text chunks (read by our own walker) are not kept at all.
        png_set_chunk_malloc_max(png_, png_alloc_size_t(kMaxContainerBlockBytes));
        png_set_chunk_cache_max(png_, 128);
        static const png_byte texts[] = {'t', 'E', 'X', 't', 0, 'z', 'T', 'X', 't', 0, 'i', 'T', 'X', 't', 0};
        // Three four-letter names, each ending in a zero byte, hence the count 3.
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, texts, 3);
        // A wrong sRGB profile only earns a warning elsewhere; the check costs time.
        png_set_option(png_, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    }

private:
    static void Read(png_structp png, png_bytep out, png_size_t n)
    {
        auto *r = static_cast<PngReader *>(png_get_io_ptr(png));
        // Comparing against the bytes left avoids the overflow that at_ + n could cause. png_error
        // never returns, so memcpy never reads past size_.
        if (n > r->size_ - r->at_)
            png_error(png, "the data ends early");
        std::memcpy(out, r->data_ + r->at_, n);
        r->at_ += n;
    }
    // Must not return to libpng: png_longjmp lands in the active helper's setjmp, which then
    // returns status.
    static void Error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void Warning(png_structp, png_const_charp) {}

    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

struct Layout {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool interlaced = false;
    bool alpha = false;   // after expansion: an alpha channel to put on white
};

// The parts that run under setjmp hold only trivially destructible locals, so
// a jump back from libpng skips no destructor.
int ReadInfo(PngReader &r, Layout *layout, QByteArray *icc)
{
    // setjmp gives nonzero only on the jump back, and then the helper returns the reader's status.
    if (setjmp(png_jmpbuf(r.png())))
        return r.status;
    r.Install();
    png_read_info(r.png(), r.info());
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(r.png(), r.info(), &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    layout->width = int(width);
    layout->height = int(height);
    // Channels are counted before any transform, so this is the stored depth; for example, 16-bit
    // RGBA gives 16 x 4 = 64.
    layout->bitsPerPixel = depth * png_get_channels(r.png(), r.info());
    layout->interlaced = interlace != PNG_INTERLACE_NONE;
    // A tRNS chunk counts as alpha because png_set_expand turns it into an alpha channel.
    // SetTransforms then adds no filler.
    layout->alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(r.png(), r.info(), PNG_INFO_tRNS);
    png_charp name = nullptr;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    int compression = 0;
    // A profile that is empty or larger than kMaxContainerBlockBytes is dropped, and icc stays
    // empty.
    if (icc && png_get_iCCP(r.png(), r.info(), &name, &compression, &profile, &length) && profile && length > 0
        && length <= png_uint_32(kMaxContainerBlockBytes))
        *icc = QByteArray(reinterpret_cast<const char *>(profile), qsizetype(length));
    return kIKOk;
}

// Every row as 8-bit B, G, R, A.
int SetTransforms(PngReader &r, const Layout &layout)
{
    if (setjmp(png_jmpbuf(r.png())))
        return r.status;
    // These steps bring every colour type to 8-bit B, G, R. When there is no alpha, the filler
    // appends an opaque fourth byte, so every pixel is four bytes.
    png_set_expand(r.png());
    png_set_scale_16(r.png());
    png_set_gray_to_rgb(r.png());
    png_set_bgr(r.png());
    if (!layout.alpha)
        png_set_filler(r.png(), 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(r.png());
    png_read_update_info(r.png(), r.info());
    // The reducer's rows are width x 4 bytes; for example, width 100 must give 400. Any other row
    // size is refused rather than written past a row.
    return png_get_rowbytes(r.png(), r.info()) == png_size_t(layout.width) * 4 ? kIKOk : kIKUnsupported;
}

int ReadRows(PngReader &r, RowReducer &reducer, int height)
{
    if (setjmp(png_jmpbuf(r.png())))
        return r.status;
    for (int y = 0; y < height; y += kBand) {
        // Height 40 gives bands of 16, 16 and 8 rows.
        const int rows = height - y < kBand ? height - y : kBand;
        std::uint8_t *to = reducer.Rows(rows);
        if (!to)
            return kIKMemoryError;
        png_bytep pointers[kBand];
        for (int i = 0; i < rows; ++i)
            pointers[i] = to + std::size_t(i) * reducer.Stride();
        png_read_rows(r.png(), pointers, nullptr, png_uint_32(rows));
        // Stride() / 4 is the width, so this covers every pixel of the band.
        ComposeOnWhite(to, reducer.Stride() / 4 * std::size_t(rows));
        reducer.Commit(rows);
    }
    return kIKOk;
}

int ReadWhole(PngReader &r, png_bytepp pointers)
{
    if (setjmp(png_jmpbuf(r.png())))
        return r.status;
    png_read_image(r.png(), pointers);
    return kIKOk;
}

} // namespace

int ReadPngHeader(const std::uint8_t *data, std::size_t size, PngHeader *header)
{
    PngReader reader(data, size);
    if (!reader.Ok())
        return kIKMemoryError;
    Layout layout;
    QByteArray icc;
    // The header is only written after every check passes.
    if (const int status = ReadInfo(reader, &layout, &icc); status != kIKOk)
        return status;
    if (layout.width <= 0 || layout.height <= 0)
        return kIKDamagedFile;
    header->width = layout.width;
    header->height = layout.height;
    header->bitsPerPixel = layout.bitsPerPixel;
    header->interlaced = layout.interlaced;
    const QByteArray exif = ReadPngExif(data, size);
    const JpegExifFacts facts =
        ReadExifBlockFacts(reinterpret_cast<const std::uint8_t *>(exif.constData()), std::size_t(exif.size()));
    header->orientation = facts.orientation;
    header->colour.iccProfile = icc;
    // The EXIF Adobe RGB marker counts only when there is no iCCP profile, so an embedded profile
    // takes precedence.
    header->colour.adobeRgbMarker = icc.isEmpty() && facts.adobeRgbMarker;
    return kIKOk;
}

int DecodePng(const std::uint8_t *data, std::size_t size, const RawRequest &request, RawPicture *out)
{
    PngReader reader(data, size);
    if (!reader.Ok())
        return kIKMemoryError;
    Layout layout;
    if (const int status = ReadInfo(reader, &layout, nullptr); status != kIKOk)
        return status;
    if (layout.width <= 0 || layout.height <= 0)
        return kIKDamagedFile;
    const int factor = ReductionFactor(layout.width, layout.height, request.minWidth, request.minHeight);
    const QSize kept = RowReducer::OutputSize(layout.width, layout.height, factor);
    // An interlaced picture is only whole after its last pass: it is held whole.
    if (!PixelsAllowed(kept.width(), kept.height())
        || (layout.interlaced && !PixelsAllowed(layout.width, layout.height)))
        return kIKMemoryError;
    // The transforms must be set after ReadInfo and before any row is read.
    if (const int status = SetTransforms(reader, layout); status != kIKOk)
        return status;
    RowReducer reducer(layout.width, layout.height, factor);
    if (!reducer.Valid())
        return kIKMemoryError;

    if (!layout.interlaced) {
        if (const int status = ReadRows(reader, reducer, layout.height); status != kIKOk)
            return status;
    } else {
        // This matches the row size that SetTransforms checked.
        const std::size_t stride = std::size_t(layout.width) * 4;
        std::vector<std::uint8_t> whole;
        std::vector<png_bytep> pointers;
        try {
            whole.resize(stride * std::size_t(layout.height));
            pointers.resize(std::size_t(layout.height));
        } catch (const std::bad_alloc &) {
            return kIKMemoryError;
        }
        for (int y = 0; y < layout.height; ++y)
            pointers[std::size_t(y)] = whole.data() + stride * std::size_t(y);
        if (const int status = ReadWhole(reader, pointers.data()); status != kIKOk)
            return status;
        for (int y = 0; y < layout.height; y += kBand) {
            const int rows = std::min(kBand, layout.height - y);
            std::uint8_t *to = reducer.Rows(rows);
            if (!to)
                return kIKMemoryError;
            // The rows in whole are contiguous, so rows y to y + rows - 1 are copied in a single
            // memcpy.
            std::memcpy(to, pointers[std::size_t(y)], stride * std::size_t(rows));
            ComposeOnWhite(to, std::size_t(layout.width) * std::size_t(rows));
            reducer.Commit(rows);
        }
    }
    // Moves the reduced picture out of the reducer.
    out->image = reducer.Take();
    return kIKOk;
}

} // namespace moku
