#pragma once
// TIFF reading through libtiff, from bytes in memory.  Only the first page is
// read.  Every sample layout libtiff's RGBA reader knows is accepted: 8-bit
// RGB, grey, palette, CMYK and YCbCr, in strips or tiles; 16-bit samples are
// converted down to 8 bits.  Transparent parts are put on white.  Pictures
// are read band by band (a strip or a row of tiles at a time) and reduced on
// the way, so a thumbnail of a giant TIFF costs little more than the thumbnail.

#include "imaging/ColourConvert.h"
#include "imaging/RawPicture.h"

#include <cstddef>
#include <cstdint>

namespace moku {

struct TiffHeader {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;   // bits per sample x samples per pixel
    int fileType = 0;       // engine file-type code 8..14, by compression
    int orientation = 1;    // Orientation tag of the stored pixels
    ColourSource colour;
};

int ReadTiffHeader(const std::uint8_t *data, std::size_t size, TiffHeader *header);
int DecodeTiff(const std::uint8_t *data, std::size_t size, const RawRequest &request, RawPicture *out);

} // namespace moku
