#pragma once
// Pixel work on Format_RGB32 pictures: resampling, quarter turns and mirrors,
// sharpening.  Pure functions; a null result means out of memory.

#include <QImage>

#include <cstddef>
#include <cstdint>

namespace moku {

// Resamples to exactly width x height.  Reductions by 3x or more first average
// whole blocks of pixels (area average), then every size change goes through
// a Lanczos-3 filter widened by the reduction factor, so neither big nor small
// reductions alias and enlargements stay smooth.
QImage Resample(const QImage &source, int width, int height);

// Mirrors (in the picture's own orientation) and then turns counter-clockwise
// by quarterTurns x 90 degrees.  Exact pixel moves.
QImage TurnAndMirror(const QImage &source, int quarterTurns, bool mirrorLeftRight, bool mirrorTopBottom);

// EXIF orientations (1..8) name how the stored pixels lie: 1 as shown, 2
// mirrored, 3 upside down, 4 mirrored top-bottom, 5..8 on their side.
// Upright turns stored pixels into the picture as it is meant to be seen;
// any other value leaves the picture as it is.
QImage Upright(const QImage &stored, int orientation);
// True for the orientations whose stored width is the picture's height.
bool SwapsSides(int orientation);

// B, G, R, A pixels (straight alpha) put on white, their alpha then opaque.
void ComposeOnWhite(std::uint8_t *bgra, std::size_t pixels);

// A mild unsharp mask: 3x3 binomial blur, amount 0.6, threshold 2 levels so
// that flat noise is left alone.
QImage Sharpen(const QImage &source);

} // namespace moku
