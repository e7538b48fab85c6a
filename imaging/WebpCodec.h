#pragma once
// WebP reading through libwebp, from bytes in memory: lossy and lossless
// still pictures (an animation is refused as unsupported).  A size asked for
// is decoded straight to that size by libwebp's own scaling, so memory
// follows the size asked for.  Transparent parts are put on white.

#include "imaging/ColourConvert.h"
#include "imaging/RawPicture.h"

#include <cstddef>
#include <cstdint>

namespace moku {

struct WebpHeader {
    int width = 0;
    int height = 0;
    bool alpha = false;
    bool lossless = false;
    int orientation = 1;   // EXIF Orientation of the stored pixels (EXIF chunk)
    ColourSource colour;   // ICCP chunk, or the EXIF Adobe RGB marker
};

int ReadWebpHeader(const std::uint8_t *data, std::size_t size, WebpHeader *header);
// Stored pixels as RGB32, not yet turned upright nor colour-converted.
int DecodeWebp(const std::uint8_t *data, std::size_t size, const RawRequest &request, RawPicture *out);

} // namespace moku
