#pragma once
// JPEG reading through libjpeg-turbo, from bytes in memory.  Fatal library
// errors come back as engine status codes; nothing here ever exits.

#include <QImage>

#include <cstddef>
#include <cstdint>

namespace moku {

struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;     // 1 grey, 3 YCbCr/RGB, 4 CMYK/YCCK
    bool progressive = false;
};

// Reads the markers up to the first scan.  Returns a status (0 = readable).
int ReadJpegHeader(const std::uint8_t *data, std::size_t size, JpegHeader *header);

// Decodes into a Format_RGB32 picture.  With minWidth/minHeight > 0 the
// decoder's DCT scaling (1/2, 1/4, 1/8) picks the smallest size that is still
// at least that large; *denominator receives the scale used (1, 2, 4 or 8).
// Grey, YCbCr, RGB, CMYK and YCCK pictures all come out as RGB.
int DecodeJpeg(const std::uint8_t *data, std::size_t size, int minWidth, int minHeight,
               QImage *out, int *denominator = nullptr);

// The embedded EXIF thumbnail (IFD1's JPEG) without touching the photo's own
// scans.  Returns true when the file carries an EXIF block; *thumbnail is then
// the decoded thumbnail or a null image when there is none.
bool ReadExifThumbnail(const std::uint8_t *data, std::size_t size, QImage *thumbnail);

} // namespace moku
