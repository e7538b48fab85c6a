#pragma once
// HEIF reading (HEIC from phones and cameras, and AVIF) through libheif, from
// bytes in memory.  The primary picture comes out upright: libheif applies
// the file's own turn and mirror (irot, imir) and crop, and these are the
// truth for HEIF, so the EXIF orientation inside a HEIF is never applied on
// top.  A scaled request takes the smallest thumbnail item that is still
// large enough, so a strip thumbnail of a phone photo does not decode the
// photo.  Deeper-than-8-bit pictures are reduced to 8 bits, transparent parts
// put on white.

#include "imaging/ColourConvert.h"
#include "imaging/RawPicture.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace moku {

struct HeifHeader {
    int width = 0;           // upright size of the primary picture
    int height = 0;
    bool avif = false;       // AV1-coded (AVIF) rather than HEVC-coded
    int bitsPerPixel = 0;    // luma bits x 3 (x 4 with alpha)
    int thumbnails = 0;      // thumbnail items of the primary picture
    ColourSource colour;     // embedded ICC profile, or one made from nclx colour
};

int ReadHeifHeader(const std::uint8_t *data, std::size_t size, HeifHeader *header);
// request.min* are upright sizes.  out->image is upright RGB32, not yet
// converted to sRGB (the header's colour says how).
int DecodeHeif(const std::uint8_t *data, std::size_t size, const RawRequest &request, RawPicture *out);

// The primary picture's EXIF block (the Exif item after its offset field);
// empty when there is none.
QByteArray ReadHeifExif(const std::uint8_t *data, std::size_t size);

} // namespace moku
