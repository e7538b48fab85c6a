/*
 * Turns picture bytes into an upright sRGB RGB32 image, or into just its header facts. Every entry
 * point first runs ReadStoredHeader, which sniffs the kind and fills a StoredHeader from that
 * format's own header reader: stored size, type, depth, orientation and colour source.
 * DecodePicture maps the requested minimum size into stored terms, calls the matching decoder, and
 * passes the result through Finish, which converts to sRGB and then turns the picture upright.
 * ReadExifThumbnail decodes the EXIF block's IFD1 JPEG and sends it through the same Finish with
 * the photo's colour source and orientation.
 */
#include "imaging/Decoder.h"

#include "imaging/ColourConvert.h"
#include "imaging/ContainerExif.h"
#include "imaging/ExifMarkers.h"
#include "imaging/HeifCodec.h"
#include "imaging/JpegCodec.h"
#include "imaging/PhotoFile.h"
#include "imaging/PixelOps.h"
#include "imaging/PngCodec.h"
#include "imaging/TiffCodec.h"
#include "imaging/WebpCodec.h"

namespace moku {

namespace {

// IFD1 thumbnails are meant to be about 160 x 120; one announcing more than
// this is not decoded.
constexpr int kMaxThumbnailSide = 2048;

// What the headers of any format say about the stored picture.
struct StoredHeader {
    PictureKind kind = PictureKind::Unknown;
    // These are filled in stored orientation; ReadPictureHeader swaps width and height afterwards
    // when needed.
    IKFileInfo info;   // stored width and height
    int orientation = 1;
    ColourSource colour;
};

// Returns kIKUnsupported for a recognised kind this engine does not decode and kIKBadFile for
// bytes of no known kind; a format reader's failure status is passed through unchanged.
int ReadStoredHeader(const std::uint8_t *data, std::size_t size, StoredHeader *out)
{
    out->kind = SniffPicture(data, size);
    switch (out->kind) {
    case PictureKind::Jpeg: {
        JpegHeader h;
        if (const int status = ReadJpegHeader(data, size, &h); status != kIKOk)
            return status;
        out->info.width = h.width;
        out->info.height = h.height;
        out->info.fileType = kIKFileTypeJpeg;
        // Eight bits per component: three components give 24, one gives 8.
        out->info.bitsPerPixel = h.components * 8;
        out->info.progressive = h.progressive;
        out->orientation = h.orientation;
        out->colour = h.colour;
        return kIKOk;
    }
    case PictureKind::Tiff: {
        TiffHeader h;
        if (const int status = ReadTiffHeader(data, size, &h); status != kIKOk)
            return status;
        out->info.width = h.width;
        out->info.height = h.height;
        out->info.fileType = h.fileType;
        out->info.bitsPerPixel = h.bitsPerPixel;
        out->orientation = h.orientation;
        out->colour = h.colour;
        return kIKOk;
    }
    case PictureKind::Heif: {
        // libheif hands the picture over upright: its width and height are
        // the upright ones and no orientation is left to apply.
        HeifHeader h;
        if (const int status = ReadHeifHeader(data, size, &h); status != kIKOk)
            return status;
        out->info.width = h.width;
        out->info.height = h.height;
        out->info.fileType = h.avif ? kIKFileTypeAvif : kIKFileTypeHeif;
        out->info.bitsPerPixel = h.bitsPerPixel;
        out->colour = h.colour;
        return kIKOk;
    }
    case PictureKind::Webp: {
        WebpHeader h;
        if (const int status = ReadWebpHeader(data, size, &h); status != kIKOk)
            return status;
        out->info.width = h.width;
        out->info.height = h.height;
        out->info.fileType = kIKFileTypeWebp;
        out->info.bitsPerPixel = h.alpha ? 32 : 24;
        out->orientation = h.orientation;
        out->colour = h.colour;
        return kIKOk;
    }
    case PictureKind::Png: {
        PngHeader h;
        if (const int status = ReadPngHeader(data, size, &h); status != kIKOk)
            return status;
        out->info.width = h.width;
        out->info.height = h.height;
        out->info.fileType = kIKFileTypePng;
        out->info.bitsPerPixel = h.bitsPerPixel;
        out->info.progressive = h.interlaced;
        out->orientation = h.orientation;
        out->colour = h.colour;
        return kIKOk;
    }
    case PictureKind::OtherPicture:
        return kIKUnsupported;
    case PictureKind::Unknown:
        break;
    }
    return kIKBadFile;
}

int OrientationFor(const StoredHeader &header, const IKLoadOptions &options)
{
    // When stored orientation is asked for, 1 is used, so nothing is turned and no sides are
    // swapped.
    return options.storedOrientation ? 1 : header.orientation;
}

// sRGB first (on the smaller, stored picture), then upright.  Null when out of memory.
QImage Finish(QImage stored, const ColourSource &colour, int orientation)
{
    ConvertToSrgb(stored, colour);
    // ConvertToSrgb changes stored in place, so Upright receives the converted pixels.
    return Upright(stored, orientation);
}

} // namespace

int ReadPictureHeader(const std::uint8_t *data, std::size_t size, IKFileInfo *info, const IKLoadOptions &options)
{
    StoredHeader header;
    if (const int status = ReadStoredHeader(data, size, &header); status != kIKOk)
        return status;
    *info = header.info;
    // The header describes the picture as it will be decoded: with a side-swapping orientation, a
    // 4000 x 3000 stored picture is reported as 3000 x 4000.
    if (SwapsSides(OrientationFor(header, options)))
        std::swap(info->width, info->height);
    return kIKOk;
}

int DecodePicture(const std::uint8_t *data, std::size_t size, const DecodeRequest &request, DecodedPicture *out)
{
    StoredHeader header;
    if (const int status = ReadStoredHeader(data, size, &header); status != kIKOk)
        return status;
    const int orientation = OrientationFor(header, request.options);
    RawRequest raw;
    raw.minWidth = request.minWidth;
    raw.minHeight = request.minHeight;
    raw.keepPartial = request.options.keepPartial;
    // The request is in decoded terms, but the decoders work on the stored picture; a 300 x 200
    // minimum becomes 200 x 300 when the orientation swaps sides.
    if (SwapsSides(orientation))
        std::swap(raw.minWidth, raw.minHeight);

    RawPicture picture;
    // Only the five kinds ReadStoredHeader accepts reach this switch, so the default branch keeps
    // kIKBadFile.
    int status = kIKBadFile;
    switch (header.kind) {
    case PictureKind::Jpeg:
        status = DecodeJpeg(data, size, raw, &picture);
        break;
    case PictureKind::Tiff:
        status = DecodeTiff(data, size, raw, &picture);
        break;
    case PictureKind::Heif:
        status = DecodeHeif(data, size, raw, &picture);
        break;
    case PictureKind::Webp:
        status = DecodeWebp(data, size, raw, &picture);
        break;
    case PictureKind::Png:
        status = DecodePng(data, size, raw, &picture);
        break;
    default:
        break;
    }
    if (status != kIKOk)
        return status;
    out->image = Finish(std::move(picture.image), header.colour, orientation);
    // A null image after a successful decode means Finish could not allocate.
    if (out->image.isNull())
        return kIKMemoryError;
    out->dctDenominator = picture.dctDenominator;
    return kIKOk;
}

bool ReadExifThumbnail(const std::uint8_t *data, std::size_t size, QImage *thumbnail, const IKLoadOptions &options)
{
    *thumbnail = QImage();
    // JPEG's APP1 block, or the EXIF block of a WebP or PNG file.  (A HEIF
    // file has thumbnail items instead, and its EXIF orientation is not the
    // photo's: its EXIF thumbnail is not used.)
    const PictureKind kind = SniffPicture(data, size);
    QByteArray block;
    JpegExifFacts exif;
    // JPEG thumbnail offsets count from the file's first byte. Those of the other containers count
    // from the start of the copied block, which stays alive in block until the function returns.
    const std::uint8_t *base = data;
    if (kind == PictureKind::Jpeg) {
        exif = ReadJpegExifFacts(data, size);
    } else if (kind == PictureKind::Webp || kind == PictureKind::Png) {
        block = ReadContainerExif(data, size);
        base = reinterpret_cast<const std::uint8_t *>(block.constData());
        exif = ReadExifBlockFacts(base, std::size_t(block.size()));
    }
    if (!exif.present)
        return false;
    StoredHeader photo;
    // An EXIF block with no thumbnail, or a photo whose header cannot be read, still returns true
    // with a null image.
    if (exif.thumbnailLength == 0 || ReadStoredHeader(data, size, &photo) != kIKOk)
        return true;

    const std::uint8_t *bytes = base + exif.thumbnailOffset;
    JpegHeader own;
    // The thumbnail's header is checked first, so an oversized one is refused before any pixels
    // are allocated.
    if (ReadJpegHeader(bytes, exif.thumbnailLength, &own) != kIKOk || own.width > kMaxThumbnailSide
        || own.height > kMaxThumbnailSide)
        return true;
    RawPicture raw;
    if (DecodeJpeg(bytes, exif.thumbnailLength, RawRequest(), &raw) != kIKOk)
        return true;
    // The thumbnail is stored like the photo: same orientation, same colours.
    *thumbnail = Finish(std::move(raw.image), photo.colour, OrientationFor(photo, options));
    return true;
}

} // namespace moku
