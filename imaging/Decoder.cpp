#include "imaging/Decoder.h"

#include "imaging/ColourConvert.h"
#include "imaging/ExifMarkers.h"
#include "imaging/JpegCodec.h"
#include "imaging/PhotoFile.h"
#include "imaging/PixelOps.h"
#include "imaging/TiffCodec.h"

namespace moku {

namespace {

// IFD1 thumbnails are meant to be about 160 x 120; one announcing more than
// this is not decoded.
constexpr int kMaxThumbnailSide = 2048;

// What the headers of either format say about the stored picture.
struct StoredHeader {
    IKFileInfo info;   // stored width and height
    int orientation = 1;
    ColourSource colour;
};

int ReadStoredHeader(const std::uint8_t *data, std::size_t size, StoredHeader *out)
{
    switch (SniffPicture(data, size)) {
    case PictureKind::Jpeg: {
        JpegHeader h;
        if (const int status = ReadJpegHeader(data, size, &h); status != kIKOk)
            return status;
        out->info.width = h.width;
        out->info.height = h.height;
        out->info.fileType = kIKFileTypeJpeg;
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
    case PictureKind::OtherPicture:
        return kIKUnsupported;
    case PictureKind::Unknown:
        break;
    }
    return kIKBadFile;
}

int OrientationFor(const StoredHeader &header, const IKLoadOptions &options)
{
    return options.storedOrientation ? 1 : header.orientation;
}

// sRGB first (on the smaller, stored picture), then upright.  Null when out of memory.
QImage Finish(QImage stored, const ColourSource &colour, int orientation)
{
    ConvertToSrgb(stored, colour);
    return Upright(stored, orientation);
}

} // namespace

int ReadPictureHeader(const std::uint8_t *data, std::size_t size, IKFileInfo *info, const IKLoadOptions &options)
{
    StoredHeader header;
    if (const int status = ReadStoredHeader(data, size, &header); status != kIKOk)
        return status;
    *info = header.info;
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
    if (SwapsSides(orientation))
        std::swap(raw.minWidth, raw.minHeight);

    RawPicture picture;
    const int status = header.info.fileType == kIKFileTypeJpeg ? DecodeJpeg(data, size, raw, &picture)
                                                               : DecodeTiff(data, size, raw, &picture);
    if (status != kIKOk)
        return status;
    out->image = Finish(std::move(picture.image), header.colour, orientation);
    if (out->image.isNull())
        return kIKMemoryError;
    out->dctDenominator = picture.dctDenominator;
    return kIKOk;
}

bool ReadExifThumbnail(const std::uint8_t *data, std::size_t size, QImage *thumbnail, const IKLoadOptions &options)
{
    *thumbnail = QImage();
    if (SniffPicture(data, size) != PictureKind::Jpeg)
        return false;
    const JpegExifFacts exif = ReadJpegExifFacts(data, size);
    if (!exif.present)
        return false;
    StoredHeader photo;
    if (exif.thumbnailLength == 0 || ReadStoredHeader(data, size, &photo) != kIKOk)
        return true;

    const std::uint8_t *bytes = data + exif.thumbnailOffset;
    JpegHeader own;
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
