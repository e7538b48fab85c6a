#pragma once
// The few EXIF facts decoding needs, read from an EXIF block by a small
// parser of its own: every offset is checked against the block, every IFD is
// visited at most once, and nothing past the first scan is looked at.

#include <cstddef>
#include <cstdint>

namespace moku {

struct JpegExifFacts {
    bool present = false;         // an "Exif" APP1 block was found
    int orientation = 1;          // IFD0 Orientation, 1..8 (1 when absent or out of range)
    bool adobeRgbMarker = false;  // ColorSpace uncalibrated with interoperability index "R03"
    // IFD1's JPEG thumbnail, as an offset and length into the file's bytes
    // (0, 0 when there is none or it lies outside the block).
    std::size_t thumbnailOffset = 0;
    std::size_t thumbnailLength = 0;
};

JpegExifFacts ReadJpegExifFacts(const std::uint8_t *data, std::size_t size);

// The same facts from a bare EXIF block (a TIFF header and its IFDs, as the
// other containers carry it); the thumbnail lies at an offset into the block.
JpegExifFacts ReadExifBlockFacts(const std::uint8_t *tiff, std::size_t size);

} // namespace moku
