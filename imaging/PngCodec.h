#pragma once
// PNG reading through libpng, from bytes in memory.  Every colour type and
// depth comes out as 8-bit RGB: palettes and grey expanded, 16-bit samples
// scaled down to 8, transparency (alpha or tRNS) put on white.  Pictures that
// are not interlaced are read row by row and reduced on the way, so a
// thumbnail of a large PNG costs little more than the thumbnail.

#include "imaging/ColourConvert.h"
#include "imaging/RawPicture.h"

#include <cstddef>
#include <cstdint>

namespace moku {

struct PngHeader {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;   // bit depth x channels, as stored
    bool interlaced = false;
    int orientation = 1;    // EXIF Orientation of the stored pixels
    ColourSource colour;    // iCCP chunk, or the EXIF Adobe RGB marker
};

int ReadPngHeader(const std::uint8_t *data, std::size_t size, PngHeader *header);
// Stored pixels as RGB32, not yet turned upright nor colour-converted.
int DecodePng(const std::uint8_t *data, std::size_t size, const RawRequest &request, RawPicture *out);

} // namespace moku
