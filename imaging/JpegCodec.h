#pragma once
// JPEG reading through libjpeg-turbo, from bytes in memory.  Fatal library
// errors come back as engine status codes; nothing here ever exits.

#include "imaging/ColourConvert.h"
#include "imaging/RawPicture.h"

#include <cstddef>
#include <cstdint>

namespace moku {

struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;     // 1 grey, 3 YCbCr/RGB, 4 CMYK/YCCK
    bool progressive = false;
    int orientation = 1;    // EXIF Orientation of the stored pixels
    ColourSource colour;
};

// Reads the markers up to the first scan.  Returns a status (0 = readable).
int ReadJpegHeader(const std::uint8_t *data, std::size_t size, JpegHeader *header);

// Decodes the stored pixels as RGB32.  The decoder's DCT scaling (1/2, 1/4,
// 1/8) picks the smallest size still at least the size asked for, and whole
// blocks are then averaged away while the rows stream by, so memory follows
// the size asked for, not the size in the header.  Multi-scan files, whose
// coefficients libjpeg must hold whole, are refused with kIKMemoryError when
// those would exceed a budget set by the output size.  Grey, YCbCr, RGB,
// CMYK and YCCK pictures all come out as RGB.
int DecodeJpeg(const std::uint8_t *data, std::size_t size, const RawRequest &request, RawPicture *out);

} // namespace moku
