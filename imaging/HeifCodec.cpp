/*
 * Reads HEIF and AVIF files from memory through libheif: it gives their header, an upright 8-bit
 * picture, and their EXIF block. Each public function opens its own HeifFile on the caller's bytes
 * and works from the primary image handle. DecodeHeif may choose a thumbnail instead of the
 * primary picture when it is large enough for the request. It then decodes to interleaved RGB or
 * RGBA and flattens any alpha onto white. The result is fed in 16-row bands into a RowReducer,
 * which builds the final picture. libheif error codes are turned into engine statuses in one
 * place, StatusFor.
 */
#include "imaging/HeifCodec.h"

#include "imaging/ContainerExif.h"
#include "imaging/EngineStatus.h"
#include "imaging/RowReducer.h"

#include <libheif/heif.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace moku {

namespace {

// Deleters that let unique_ptr release each libheif object with its matching free or release call,
// so every early return frees what was made.
struct ContextFree {
    void operator()(heif_context *c) const { heif_context_free(c); }
};
struct HandleFree {
    void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
};
struct ImageFree {
    void operator()(heif_image *i) const { heif_image_release(i); }
};
struct OptionsFree {
    void operator()(heif_decoding_options *o) const { heif_decoding_options_free(o); }
};
struct NclxFree {
    void operator()(heif_color_profile_nclx *p) const { heif_nclx_color_profile_free(p); }
};
using HandlePtr = std::unique_ptr<heif_image_handle, HandleFree>;

// libheif refuses pictures above this side squared (its own limit is pixels,
// given as the side of a square): the engine's pixel limit.
constexpr int kMaxSquareSide = 14143;
// Thumbnails whose shape differs from the photo's by more than this are
// padded or cropped differently and are not used.
constexpr double kThumbnailShapeTolerance = 0.02;

// Maps a libheif error to an engine status. Out-of-memory stays a memory error, and formats or
// features libheif cannot handle are unsupported. Misuse of the API is an "other" error, and every
// remaining code is treated as a damaged file.
int StatusFor(const heif_error &e)
{
    switch (e.code) {
    case heif_error_Ok:
        return kIKOk;
    case heif_error_Memory_allocation_error:
        return kIKMemoryError;
    case heif_error_Unsupported_filetype:
    case heif_error_Unsupported_feature:
    case heif_error_Plugin_loading_error:
        return kIKUnsupported;
    case heif_error_Decoder_plugin_error:
        // No decoder for the coding format at all (e.g. no AV1 decoder) is unsupported; a failing one is damage.
        return e.subcode == heif_suberror_Unsupported_codec ? kIKUnsupported : kIKDamagedFile;
    case heif_error_Usage_error:
        return kIKOtherError;
    default:
        return kIKDamagedFile;
    }
}

// Owns one libheif context and its primary image handle. The context reads the caller's buffer
// without copying it, so the bytes passed to Open must stay alive as long as this object.
class HeifFile {
public:
    int Open(const std::uint8_t *data, std::size_t size)
    {
        // Once per process, before any thread makes a context: libheif's
        // decoder plugins are registered here (never released; they live as
        // long as the program).
        static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
        if (!initialised)
            return kIKOtherError;
        context_.reset(heif_context_alloc());
        if (!context_)
            return kIKMemoryError;
        // Applied before reading, so oversized pictures are refused while the file is parsed
        // rather than when it is decoded.
        heif_context_set_maximum_image_size_limit(context_.get(), kMaxSquareSide);
        heif_error e = heif_context_read_from_memory_without_copy(context_.get(), data, size, nullptr);
        if (e.code != heif_error_Ok)
            return StatusFor(e);
        heif_image_handle *h = nullptr;
        e = heif_context_get_primary_image_handle(context_.get(), &h);
        // Taken into ownership before the error check, so a handle returned together with an error
        // is still released.
        primary_.reset(h);
        if (e.code != heif_error_Ok)
            return StatusFor(e);
        // A successful call that yields no handle still counts as a damaged file, because every
        // caller needs a primary picture.
        return primary_ ? kIKOk : kIKDamagedFile;
    }
    heif_image_handle *Primary() const { return primary_.get(); }

private:
    std::unique_ptr<heif_context, ContextFree> context_;   // outlives the handles below
    HandlePtr primary_;
};

// Scans the brands in the first box of the file. The major brand is at offset 8, the minor version
// at 12, and the compatible brands follow, all within the box's big-endian 32-bit size, capped at
// the data size. A heic or heix brand anywhere makes the file HEVC-coded even when avif is also
// listed.
bool IsAvif(const std::uint8_t *data, std::size_t size)
{
    if (size < 16)
        return false;
    const std::size_t box = std::min<std::size_t>(size, std::size_t(data[0]) << 24 | data[1] << 16 | data[2] << 8 | data[3]);
    bool avif = false;
    for (std::size_t at = 8; at + 4 <= box; at += 4) {
        if (at == 12)
            continue;   // minor version
        if (std::memcmp(data + at, "heic", 4) == 0 || std::memcmp(data + at, "heix", 4) == 0)
            return false;
        if (std::memcmp(data + at, "avif", 4) == 0 || std::memcmp(data + at, "avis", 4) == 0)
            avif = true;
    }
    return avif;
}

// An embedded ICC profile wins when libheif returns it and its size is within
// kMaxContainerBlockBytes. Otherwise a profile is built from the nclx primaries and transfer
// curve. With neither, the result stays default-constructed.
ColourSource ColourOf(const heif_image_handle *h)
{
    ColourSource colour;
    const std::size_t iccSize = heif_image_handle_get_raw_color_profile_size(h);
    if (iccSize > 0 && iccSize <= std::size_t(kMaxContainerBlockBytes)) {
        QByteArray icc(qsizetype(iccSize), '\0');
        if (heif_image_handle_get_raw_color_profile(h, icc.data()).code == heif_error_Ok) {
            colour.iccProfile = icc;
            return colour;
        }
    }
    heif_color_profile_nclx *nclx = nullptr;
    const heif_error e = heif_image_handle_get_nclx_color_profile(h, &nclx);
    // Freed whatever the answer: an nclx box with codes libheif does not
    // know comes back as an error with the profile already made.
    const std::unique_ptr<heif_color_profile_nclx, NclxFree> owned(nclx);
    if (e.code == heif_error_Ok && nclx) {
        RgbColourSpace space;
        space.red = {nclx->color_primary_red_x, nclx->color_primary_red_y};
        space.green = {nclx->color_primary_green_x, nclx->color_primary_green_y};
        space.blue = {nclx->color_primary_blue_x, nclx->color_primary_blue_y};
        space.white = {nclx->color_primary_white_x, nclx->color_primary_white_y};
        switch (nclx->transfer_characteristics) {
        case heif_transfer_characteristic_linear:
            space.gamma = 1.0;
            break;
        case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
            space.gamma = 2.2;
            break;
        case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
            space.gamma = 2.8;
            break;
        default:
            // sRGB, and the BT.709 family that phones use for the same pictures.
            space.gamma = 0;
            break;
        }
        colour.iccProfile = RgbProfileFor(space);
    }
    return colour;
}

// The smallest thumbnail of the photo's shape that is still at least minWidth x minHeight.
HandlePtr ThumbnailFor(heif_image_handle *primary, int minWidth, int minHeight)
{
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0 || minWidth <= 0 || minHeight <= 0)
        return nullptr;
    // At most 16 thumbnail IDs are asked for; any beyond that are never considered.
    std::vector<heif_item_id> ids(std::size_t(std::min(count, 16)));
    const int listed = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), int(ids.size()));
    const double shape = double(heif_image_handle_get_width(primary)) / std::max(1, heif_image_handle_get_height(primary));
    HandlePtr best;
    for (int i = 0; i < listed; ++i) {
        heif_image_handle *t = nullptr;
        if (heif_image_handle_get_thumbnail(primary, ids[std::size_t(i)], &t).code != heif_error_Ok || !t)
            continue;
        HandlePtr thumb(t);
        const int w = heif_image_handle_get_width(t);
        const int h = heif_image_handle_get_height(t);
        // Example: for a 4032x3024 photo the shape is 1.333 and the allowance is 0.0267. A 320x240
        // thumbnail (1.333) passes, while 320x256 (1.25) is skipped. Among those that pass, the
        // smallest area wins, so with a 300x200 minimum a 320x240 thumbnail beats a 640x480 one.
        if (w < minWidth || h < minHeight || h <= 0
            || std::abs(double(w) / h - shape) > kThumbnailShapeTolerance * shape)
            continue;
        if (!best || std::int64_t(w) * h < std::int64_t(heif_image_handle_get_width(best.get()))
                                                 * heif_image_handle_get_height(best.get()))
            best = std::move(thumb);
    }
    // Null when no thumbnail qualifies; the caller then decodes the primary picture.
    return best;
}

} // namespace

int ReadHeifHeader(const std::uint8_t *data, std::size_t size, HeifHeader *header)
{
    HeifFile file;
    if (const int status = file.Open(data, size); status != kIKOk)
        return status;
    heif_image_handle *h = file.Primary();
    header->width = heif_image_handle_get_width(h);
    header->height = heif_image_handle_get_height(h);
    if (header->width <= 0 || header->height <= 0)
        return kIKDamagedFile;
    header->avif = IsAvif(data, size);
    // At least 8, which also covers a negative "unknown" answer from libheif. A 10-bit picture
    // with alpha gives 40, and an 8-bit one without alpha gives 24.
    const int bits = std::max(8, heif_image_handle_get_luma_bits_per_pixel(h));
    header->bitsPerPixel = bits * (heif_image_handle_has_alpha_channel(h) ? 4 : 3);
    header->thumbnails = heif_image_handle_get_number_of_thumbnails(h);
    header->colour = ColourOf(h);
    return kIKOk;
}

int DecodeHeif(const std::uint8_t *data, std::size_t size, const RawRequest &request, RawPicture *out)
{
    HeifFile file;
    if (const int status = file.Open(data, size); status != kIKOk)
        return status;
    // The thumbnail handle is held here until decoding ends, while HeifFile still owns the context
    // it belongs to.
    const HandlePtr thumbnail = ThumbnailFor(file.Primary(), request.minWidth, request.minHeight);
    heif_image_handle *chosen = thumbnail ? thumbnail.get() : file.Primary();
    const int width = heif_image_handle_get_width(chosen);
    const int height = heif_image_handle_get_height(chosen);
    // libheif holds the coded planes and the whole RGB picture at once
    // (about 8 bytes a pixel with a turn): that is the budget to check.
    if (width <= 0 || height <= 0 || !PixelsAllowed(width, std::int64_t(height) * 2))
        return kIKMemoryError;

    const bool alpha = heif_image_handle_has_alpha_channel(chosen) != 0;
    const bool premultiplied = alpha && heif_image_handle_is_premultiplied_alpha(chosen) != 0;
    std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
    if (!options)
        return kIKMemoryError;
    // Turns, mirrors and crops from the file are applied by libheif, so the size of the decoded
    // plane can differ from the handle's size. This is why w and h below are read from the decoded
    // image.
    options->ignore_transformations = 0;
    options->convert_hdr_to_8bit = 1;
    heif_image *decoded = nullptr;
    const heif_error e = heif_decode_image(chosen, &decoded, heif_colorspace_RGB,
                                           alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                           options.get());
    std::unique_ptr<heif_image, ImageFree> image(decoded);
    if (e.code != heif_error_Ok)
        return StatusFor(e);
    if (!image)
        return kIKDamagedFile;
    int stride = 0;
    const std::uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    // The stride must hold a full row of 3 or 4 bytes per pixel. Only 8-bit samples are accepted,
    // which convert_hdr_to_8bit is set up to deliver.
    if (!plane || w <= 0 || h <= 0 || stride < w * (alpha ? 4 : 3)
        || heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8)
        return kIKDamagedFile;

    // The factor comes from the decoded size and the requested minimum. The reducer takes rows in
    // bands through Rows and Commit, and hands the finished picture over with Take.
    const int factor = ReductionFactor(w, h, request.minWidth, request.minHeight);
    RowReducer reducer(w, h, factor);
    if (!reducer.Valid())
        return kIKMemoryError;
    constexpr int kBand = 16;
    for (int y = 0; y < h; y += kBand) {
        const int rows = std::min(kBand, h - y);
        std::uint8_t *to = reducer.Rows(rows);
        if (!to)
            return kIKMemoryError;
        for (int r = 0; r < rows; ++r) {
            // Rows are read through the libheif stride, which may be wider than the pixel data.
            // Rows are written through the reducer's own stride.
            const std::uint8_t *s = plane + std::size_t(y + r) * std::size_t(stride);
            std::uint8_t *d = to + std::size_t(r) * reducer.Stride();
            for (int x = 0; x < w; ++x, d += 4) {
                if (alpha) {
                    // On white: c·a + 255·(1 − a), or c + (255 − a) when the colour is premultiplied.
                    const int a = s[3];
                    for (int c = 0; c < 3; ++c)
                        d[2 - c] = std::uint8_t(premultiplied ? std::min(255, s[c] + 255 - a)
                                                               : (s[c] * a + 255 * (255 - a) + 127) / 255);
                    s += 4;
                } else {
                    // Bytes are written blue, green, red, then 0xFF, which is the memory layout of
                    // a 0xffRRGGBB pixel on a little-endian machine.
                    d[0] = s[2];
                    d[1] = s[1];
                    d[2] = s[0];
                    s += 3;
                }
                d[3] = 0xFF;
            }
        }
        reducer.Commit(rows);
    }
    out->image = reducer.Take();
    // HEIF has no DCT scaling, so the denominator is always 1.
    out->dctDenominator = 1;
    return kIKOk;
}

QByteArray ReadHeifExif(const std::uint8_t *data, std::size_t size)
{
    HeifFile file;
    if (file.Open(data, size) != kIKOk)
        return {};
    heif_item_id id = 0;
    // Only the first Exif metadata block of the primary picture is read.
    if (heif_image_handle_get_list_of_metadata_block_IDs(file.Primary(), "Exif", &id, 1) < 1)
        return {};
    const std::size_t length = heif_image_handle_get_metadata_size(file.Primary(), id);
    if (length < 4 || length > std::size_t(kMaxContainerBlockBytes))
        return {};
    QByteArray item(qsizetype(length), '\0');
    if (heif_image_handle_get_metadata(file.Primary(), id, item.data()).code != heif_error_Ok)
        return {};
    // The item starts with the offset of the TIFF header from the end of this field.
    const auto *p = reinterpret_cast<const std::uint8_t *>(item.constData());
    const std::uint32_t offset = std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    // Example: a 100-byte item with offset 6 gives the TIFF data from byte 10. An offset past the
    // end of the item gives an empty result instead of an out-of-range slice.
    if (offset > length - 4)
        return {};
    return BareExifBlock(item.mid(qsizetype(4 + offset)));
}

} // namespace moku
