#include "imaging/TiffCodec.h"

#include "imaging/EngineStatus.h"
#include "imaging/PhotoFile.h"
#include "imaging/RowReducer.h"

#include <cstdarg>
#include <cstring>
#include <memory>

#include <tiffio.h>

namespace moku {

namespace {

struct MemoryStream {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t pos = 0;
};

tmsize_t StreamRead(thandle_t h, void *buf, tmsize_t n)
{
    auto *s = static_cast<MemoryStream *>(h);
    if (n <= 0 || s->pos >= s->size)
        return 0;
    const std::size_t take = std::min<std::size_t>(std::size_t(n), s->size - s->pos);
    std::memcpy(buf, s->data + s->pos, take);
    s->pos += take;
    return tmsize_t(take);
}

tmsize_t StreamWrite(thandle_t, void *, tmsize_t) { return 0; }

toff_t StreamSeek(thandle_t h, toff_t off, int whence)
{
    auto *s = static_cast<MemoryStream *>(h);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = s->pos;
    else if (whence == SEEK_END)
        base = s->size;
    const std::uint64_t target = base + off;
    if (target < base)   // wrapped: a negative step before the start
        return toff_t(-1);
    s->pos = std::size_t(std::min<std::uint64_t>(target, std::uint64_t(SIZE_MAX)));
    return s->pos;
}

int StreamClose(thandle_t) { return 0; }
toff_t StreamSize(thandle_t h) { return static_cast<MemoryStream *>(h)->size; }
// The bytes are in memory already: libtiff reads them in place.  (Its
// unmapped path also misreads some small tiled files.)
int StreamMap(thandle_t h, void **base, toff_t *size)
{
    auto *s = static_cast<MemoryStream *>(h);
    *base = const_cast<std::uint8_t *>(s->data);
    *size = s->size;
    return 1;
}
void StreamUnmap(thandle_t, void *, toff_t) {}

// libtiff talks through these instead of stderr; the caller maps failures to
// engine codes itself.
int Quiet(TIFF *, void *, const char *, const char *, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF *t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr OpenMemory(MemoryStream *stream)
{
    TIFFOpenOptions *opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, Quiet, nullptr);
    // No single libtiff buffer larger than a whole decoded picture could be.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(kPixelLimit * 8));
    TIFF *tif = TIFFClientOpenExt("memory", "r", stream, StreamRead, StreamWrite, StreamSeek,
                                  StreamClose, StreamSize, StreamMap, StreamUnmap, opts);
    TIFFOpenOptionsFree(opts);
    return TiffPtr(tif);
}

int FileTypeFor(TIFF *tif)
{
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    switch (compression) {
    case COMPRESSION_NONE: return 8;
    case COMPRESSION_PACKBITS: return 9;
    case COMPRESSION_LZW: return 10;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return 11;
    case COMPRESSION_OJPEG:
    case COMPRESSION_JPEG: return 12;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 13;
    default: return 14;
    }
}

// libtiff's RGBA reader state, ended with its scope.
class RgbaReader {
public:
    RgbaReader(TIFF *tif) { ok_ = TIFFRGBAImageBegin(&img_, tif, 1, message_) != 0; }
    ~RgbaReader()
    {
        if (ok_)
            TIFFRGBAImageEnd(&img_);
    }
    RgbaReader(const RgbaReader &) = delete;
    RgbaReader &operator=(const RgbaReader &) = delete;
    bool Ok() const { return ok_; }
    TIFFRGBAImage &Image() { return img_; }

private:
    TIFFRGBAImage img_{};
    char message_[1024] = {};
    bool ok_ = false;
};

// Rows libtiff decodes at once: one strip, or one row of tiles.
std::uint32_t BandRows(TIFF *tif, std::uint32_t height)
{
    std::uint32_t rows = 0;
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &rows);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    return rows == 0 || rows > height ? height : rows;
}

// libtiff's pixels are A, B, G, R from the high byte with colour already
// multiplied by alpha; put them on white and into QImage's order.
void RgbaToRgb32(std::uint32_t *pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t white = 255 - TIFFGetA(p);
        const std::uint32_t r = std::min<std::uint32_t>(255, TIFFGetR(p) + white);
        const std::uint32_t g = std::min<std::uint32_t>(255, TIFFGetG(p) + white);
        const std::uint32_t b = std::min<std::uint32_t>(255, TIFFGetB(p) + white);
        pixels[i] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

} // namespace

int ReadTiffHeader(const std::uint8_t *data, std::size_t size, TiffHeader *header)
{
    if (SniffPicture(data, size) != PictureKind::Tiff)
        return kIKBadFile;
    MemoryStream stream{data, size};
    TiffPtr tif = OpenMemory(&stream);
    if (!tif)
        return kIKDamagedFile;
    std::uint32_t w = 0, h = 0;
    std::uint16_t bits = 1, samples = 1;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h)
        || w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return kIKDamagedFile;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    char message[1024];
    if (!TIFFRGBAImageOK(tif.get(), message))
        return kIKUnsupported;
    header->width = int(w);
    header->height = int(h);
    header->bitsPerPixel = int(bits) * int(samples);
    header->fileType = FileTypeFor(tif.get());
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    header->orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    std::uint32_t iccLength = 0;
    void *icc = nullptr;
    if (TIFFGetField(tif.get(), TIFFTAG_ICCPROFILE, &iccLength, &icc) && icc && iccLength > 0
        && iccLength <= 0x7FFFFFFF)
        header->colour.iccProfile = QByteArray(static_cast<const char *>(icc), int(iccLength));
    return kIKOk;
}

int DecodeTiff(const std::uint8_t *data, std::size_t size, const RawRequest &request, RawPicture *out)
{
    TiffHeader header;
    if (const int status = ReadTiffHeader(data, size, &header); status != kIKOk)
        return status;
    const int factor = ReductionFactor(header.width, header.height, request.minWidth, request.minHeight);
    const QSize kept = RowReducer::OutputSize(header.width, header.height, factor);
    if (!PixelsAllowed(kept.width(), kept.height()))
        return kIKMemoryError;

    MemoryStream stream{data, size};
    TiffPtr tif = OpenMemory(&stream);
    if (!tif)
        return kIKDamagedFile;
    RgbaReader reader(tif.get());
    if (!reader.Ok())
        return kIKUnsupported;
    TIFFRGBAImage &img = reader.Image();
    // Rows in stored order; turning upright is done later for every format.
    img.req_orientation = img.orientation;
    if (img.width != std::uint32_t(header.width) || img.height != std::uint32_t(header.height))
        return kIKDamagedFile;

    RowReducer reducer(header.width, header.height, factor);
    if (!reducer.Valid())
        return kIKMemoryError;
    const std::uint32_t band = BandRows(tif.get(), img.height);
    for (std::uint32_t row = 0; row < img.height; row += band) {
        const std::uint32_t rows = std::min(band, img.height - row);
        // Rows are exactly width x 4 bytes, so a band is one RGBA raster.
        auto *raster = reinterpret_cast<std::uint32_t *>(reducer.Rows(int(rows)));
        if (!raster)
            return kIKMemoryError;
        img.row_offset = int(row);
        img.col_offset = 0;
        if (!TIFFRGBAImageGet(&img, raster, img.width, rows))
            return kIKDamagedFile;
        RgbaToRgb32(raster, std::size_t(img.width) * rows);
        reducer.Commit(int(rows));
    }
    out->image = reducer.Take();
    return kIKOk;
}

} // namespace moku
