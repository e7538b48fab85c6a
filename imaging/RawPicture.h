#pragma once
// What the format decoders are asked for and hand back: pixels in the order
// they are stored (not yet turned upright), RGB32, not yet colour-converted.

#include <QImage>

namespace moku {

struct RawRequest {
    // At least this size, in stored pixels; 0 x 0 for the whole picture.
    int minWidth = 0;
    int minHeight = 0;
    // Data that breaks off early gives what was decoded instead of kIKDamagedFile.
    bool keepPartial = false;
};

struct RawPicture {
    QImage image;
    int dctDenominator = 1;   // JPEG scale used: 1, 2, 4 or 8
};

} // namespace moku
