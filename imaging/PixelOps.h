#pragma once
// Pixel work on Format_RGB32 pictures: resampling, quarter turns and mirrors,
// sharpening.  Pure functions; a null result means out of memory.

#include <QImage>

namespace moku {

// Resamples to exactly width x height.  Reductions by 3x or more first average
// whole blocks of pixels (area average), then every size change goes through
// a Lanczos-3 filter widened by the reduction factor, so neither big nor small
// reductions alias and enlargements stay smooth.
QImage Resample(const QImage &source, int width, int height);

// Mirrors (in the picture's own orientation) and then turns counter-clockwise
// by quarterTurns x 90 degrees.  Exact pixel moves.
QImage TurnAndMirror(const QImage &source, int quarterTurns, bool mirrorLeftRight, bool mirrorTopBottom);

// A mild unsharp mask: 3x3 binomial blur, amount 0.6, threshold 2 levels so
// that flat noise is left alone.
QImage Sharpen(const QImage &source);

} // namespace moku
