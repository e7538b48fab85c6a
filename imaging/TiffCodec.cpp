#include "imaging/TiffCodec.h"

#include "imaging/EngineStatus.h"
#include "imaging/PhotoFile.h"
#include "imaging/RowReducer.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <tiffio.h>

namespace moku {

namespace {

// The most libtiff may hold at once: one decoded strip or tile, or any other
// single buffer of its own.  Real files keep strips and tiles far smaller.
constexpr tmsize_t kTiffBufferBudget = tmsize_t(64) << 20;
// A strip whose RGBA band would be larger than this is read scanline by
// scanline instead (a single-strip file would otherwise cost its whole
// picture twice, however small the copy asked for).
constexpr std::int64_t kRgbaBandBudget = std::int64_t(8) << 20;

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
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kTiffBufferBudget);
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

// ---- scanline reading --------------------------------------------------------

// The sample layouts read scanline by scanline, turned into RGB32 the way
// libtiff's RGBA reader turns them (transparent parts on white).
struct ScanlineFormat {
    std::uint16_t photometric = 0;
    int bits = 8;
    int samples = 1;            // per pixel, extra samples included
    int alpha = -1;             // sample index of the alpha, -1 for none
    bool associated = false;    // colour already multiplied by alpha
    const std::uint16_t *map[3] = {}; // palette
    bool map16 = false;         // palette entries use 16 bits
};

std::optional<ScanlineFormat> ScanlineFormatOf(TIFF *tif)
{
    std::uint16_t planar = PLANARCONFIG_CONTIG, sampleFormat = SAMPLEFORMAT_UINT, bits = 1, samples = 1;
    std::uint16_t photometric = 0, compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (TIFFIsTiled(tif) || planar != PLANARCONFIG_CONTIG || sampleFormat != SAMPLEFORMAT_UINT
        || !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return std::nullopt;
    ScanlineFormat f;
    f.photometric = photometric;
    f.bits = bits;
    f.samples = samples;
    int colour = 0;
    switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
            return std::nullopt;
        colour = 1;
        break;
    case PHOTOMETRIC_PALETTE: {
        if ((bits != 1 && bits != 2 && bits != 4 && bits != 8) || samples != 1)
            return std::nullopt;
        std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b)
            return std::nullopt;
        f.map[0] = r, f.map[1] = g, f.map[2] = b;
        // As libtiff does: a map with no entry above 255 is taken as 8-bit.
        for (int i = 0; i < (1 << bits) && !f.map16; ++i)
            f.map16 = r[i] >= 256 || g[i] >= 256 || b[i] >= 256;
        colour = 1;
        break;
    }
    case PHOTOMETRIC_YCBCR:
        // JPEG-compressed YCbCr comes out of libjpeg as RGB; other YCbCr
        // layouts are left to the RGBA reader.
        if (compression != COMPRESSION_JPEG || bits != 8 || samples != 3
            || !TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
            return std::nullopt;
        f.photometric = PHOTOMETRIC_RGB;
        colour = 3;
        break;
    case PHOTOMETRIC_RGB:
        if (bits != 8 && bits != 16)
            return std::nullopt;
        colour = 3;
        break;
    case PHOTOMETRIC_SEPARATED: {
        std::uint16_t inkset = INKSET_CMYK;
        TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkset);
        if (inkset != INKSET_CMYK || (bits != 8 && bits != 16))
            return std::nullopt;
        colour = 4;
        break;
    }
    default:
        return std::nullopt;
    }
    if (samples < colour)
        return std::nullopt;
    std::uint16_t extras = 0;
    std::uint16_t *types = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extras, &types);
    if (extras > 0 && types && (types[0] == EXTRASAMPLE_ASSOCALPHA || types[0] == EXTRASAMPLE_UNASSALPHA)) {
        f.alpha = colour;
        f.associated = types[0] == EXTRASAMPLE_ASSOCALPHA;
    } else if (extras == 0 && samples == 4 && f.photometric == PHOTOMETRIC_RGB) {
        f.alpha = 3; // libtiff's reading of an unmarked fourth sample
        f.associated = true;
    }
    if (f.alpha >= samples)
        f.alpha = -1;
    return f;
}

// Sample i of a row of samples of `bits` bits each, as 8 bits (up to 16-bit
// samples scaled down; smaller ones returned as they are).
inline unsigned Sample(const std::uint8_t *row, std::size_t i, int bits)
{
    switch (bits) {
    case 8: return row[i];
    case 16: {
        std::uint16_t v;
        std::memcpy(&v, row + 2 * i, 2);
        return (unsigned(v) * 255u + 32767u) / 65535u;
    }
    default: {
        const std::size_t bit = i * std::size_t(bits);
        const unsigned shift = 8 - unsigned(bits) - unsigned(bit % 8);
        return (row[bit / 8] >> shift) & ((1u << bits) - 1u);
    }
    }
}

void ScanlineToRgb32(const ScanlineFormat &f, const std::uint8_t *in, std::uint32_t *out, int width)
{
    const unsigned range = f.bits >= 8 ? 255u : (1u << f.bits) - 1u;
    for (int x = 0; x < width; ++x) {
        const std::size_t s = std::size_t(x) * std::size_t(f.samples);
        unsigned r = 0, g = 0, b = 0;
        switch (f.photometric) {
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_MINISWHITE: {
            unsigned v = Sample(in, s, f.bits);
            if (f.photometric == PHOTOMETRIC_MINISWHITE)
                v = range - v;
            r = g = b = v * 255u / range;
            break;
        }
        case PHOTOMETRIC_PALETTE: {
            const unsigned i = Sample(in, s, f.bits);
            const auto cvt = [&](const std::uint16_t *m) { return f.map16 ? unsigned(m[i]) * 255u / 65535u : m[i] & 255u; };
            r = cvt(f.map[0]), g = cvt(f.map[1]), b = cvt(f.map[2]);
            break;
        }
        case PHOTOMETRIC_RGB:
            r = Sample(in, s, f.bits), g = Sample(in, s + 1, f.bits), b = Sample(in, s + 2, f.bits);
            break;
        case PHOTOMETRIC_SEPARATED: {
            const unsigned k = 255u - Sample(in, s + 3, f.bits);
            r = k * (255u - Sample(in, s, f.bits)) / 255u;
            g = k * (255u - Sample(in, s + 1, f.bits)) / 255u;
            b = k * (255u - Sample(in, s + 2, f.bits)) / 255u;
            break;
        }
        }
        if (f.alpha >= 0) {
            const unsigned a = Sample(in, s + std::size_t(f.alpha), f.bits) * 255u / range;
            if (!f.associated) {
                r = (r * a + 127u) / 255u, g = (g * a + 127u) / 255u, b = (b * a + 127u) / 255u;
            }
            r = std::min(255u, r + 255u - a), g = std::min(255u, g + 255u - a), b = std::min(255u, b + 255u - a);
        }
        out[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

// Row by row through libtiff's scanline reader: it decodes a strip as far as
// asked, so memory is one row, the reduced copy and the compressed bytes.
int DecodeScanlines(TIFF *tif, const ScanlineFormat &f, int width, int height, RowReducer &reducer)
{
    const tmsize_t lineBytes = TIFFScanlineSize(tif);
    if (lineBytes <= 0 || lineBytes < tmsize_t((std::int64_t(width) * f.samples * f.bits + 7) / 8))
        return kIKDamagedFile;
    std::vector<std::uint8_t> line;
    try {
        line.resize(std::size_t(lineBytes));
    } catch (const std::bad_alloc &) {
        return kIKMemoryError;
    }
    for (int row = 0; row < height; ++row) {
        auto *dst = reinterpret_cast<std::uint32_t *>(reducer.Rows(1));
        if (!dst)
            return kIKMemoryError;
        if (TIFFReadScanline(tif, line.data(), std::uint32_t(row), 0) < 0)
            return kIKDamagedFile;
        ScanlineToRgb32(f, line.data(), dst, width);
        reducer.Commit(1);
    }
    return kIKOk;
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
    const bool tiled = TIFFIsTiled(tif.get());
    const std::uint32_t band = BandRows(tif.get(), std::uint32_t(header.height));
    if (!tiled && std::int64_t(band) * header.width * 4 > kRgbaBandBudget) {
        if (const std::optional<ScanlineFormat> f = ScanlineFormatOf(tif.get())) {
            RowReducer reducer(header.width, header.height, factor);
            if (!reducer.Valid())
                return kIKMemoryError;
            if (const int status = DecodeScanlines(tif.get(), *f, header.width, header.height, reducer);
                status != kIKOk)
                return status;
            out->image = reducer.Take();
            return kIKOk;
        }
    }
    // The RGBA reader holds a whole strip or tile (and our band of it).
    if ((tiled ? TIFFTileSize64(tif.get()) : TIFFStripSize64(tif.get())) > std::uint64_t(kTiffBufferBudget))
        return kIKMemoryError;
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
