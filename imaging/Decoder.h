#pragma once
// Decoding picture bytes held in memory, shared by the file entry points and
// the fuzz target.  Every picture comes out upright (its EXIF or TIFF
// orientation applied) and in sRGB, unless stored orientation is asked for.

#include "imaging/ImagingEngine.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

namespace moku {

// Headers only.  Returns a status; fills width, height (as the picture will
// be decoded under options), type and depth.
int ReadPictureHeader(const std::uint8_t *data, std::size_t size, IKFileInfo *info,
                      const IKLoadOptions &options = {});

struct DecodeRequest {
    // At least this size (as decoded, i.e. upright unless stored orientation
    // is asked for); 0 x 0 for the whole picture.  The result lies between
    // this and twice it in each direction, or is the whole picture.
    int minWidth = 0;
    int minHeight = 0;
    IKLoadOptions options;
};

struct DecodedPicture {
    QImage image;             // Format_RGB32
    int dctDenominator = 1;   // JPEG scale used: 1, 2, 4 or 8
};

int DecodePicture(const std::uint8_t *data, std::size_t size, const DecodeRequest &request, DecodedPicture *out);

// The embedded EXIF thumbnail (IFD1's JPEG) without touching the photo's own
// scans, turned and converted like the photo.  Returns true when the file
// carries an EXIF block; *thumbnail is then the thumbnail or a null image
// when there is none (or it cannot be read).
bool ReadExifThumbnail(const std::uint8_t *data, std::size_t size, QImage *thumbnail,
                       const IKLoadOptions &options = {});

} // namespace moku
