#pragma once
// Status codes of the imaging engine.  A failed call leaves its code in a
// per-thread slot read by IKGetErrorStatus, so decodes on worker threads never
// see each other's failures.

#include <cstdint>

namespace moku {

enum IKStatus : int {
    kIKOk = 0,
    kIKCancelled = 1,
    kIKOtherError = 2,
    kIKMemoryError = 3,
    kIKUnsupported = 4,     // a picture kind or operation this engine does not do
    kIKBadSetting = 5,      // an argument out of range
    kIKBadFile = 6,         // not a picture file at all
    kIKBadImage = 7,        // no such image handle
    kIKTwainMissing = 8,    // kept for the numbering; never raised
    kIKDrawError = 9,
    kIKNotApplicable = 10,
    kIKSequenceError = 11,
    kIKNotLoaded = 14,
    kIKCommError = 15,
    kIKFileNotFound = 16,
    kIKDamagedFile = 17,    // a picture whose data breaks off or is corrupt
};

// The calling thread's last status (0 after a call that succeeded).
int LastStatus();
void SetLastStatus(int status);

// Largest picture the engine agrees to decode, in pixels, judged on the size
// actually decoded (after DCT scaling and reduction), before any pixel
// buffer is allocated; more is refused with kIKMemoryError.
constexpr std::int64_t kPixelLimit = 200'000'000;

// True when a picture of width x height may be decoded: within the pixel
// limit and within half of the machine's memory at 4 bytes a pixel.
bool PixelsAllowed(std::int64_t width, std::int64_t height);

} // namespace moku
