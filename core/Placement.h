#pragma once
// Placing elements from their millimetres and storing millimetres back from
// pixels, at the design resolution.

#include "core/Elements.h"

#include <QPoint>

namespace moku {

// No paper is anywhere near 10 m: a length read from a file or typed into
// a field is clamped to this before it becomes pixels.
constexpr double kMaxMiri = 10000;
double ClampMiri(double mm); // into [-kMaxMiri, kMaxMiri]; NaN becomes 0

struct DesignMetrics {
    int zoomDpi = 96;
    QPoint designOrigin; // the design base's top-left inside the paper, pixels
};

// Pen pixels of a line at a dpi: MulDiv(dpi, width, 144), at least 1, made odd.
int LinePenPixels(int lineWidth144, int dpi);
// Thickness of the band a line element occupies: pen pixels + 2.
int LineBandPixels(int lineWidth144, int dpi);

bool OnDesignBase(const TControl &el);

// Pixel bounds from millimetres (lines by their centre line), converted from
// paper into design-base coordinates for elements on the design base.  The
// result is also remembered as the last-placed rectangle.
void PlaceFromMillimetres(TControl &el, const DesignMetrics &m);

// Millimetres from the current pixel bounds (after a move or resize).
void StoreMillimetres(TControl &el, const DesignMetrics &m);

// Re-place the design base's direct children from their millimetres.
void Relayout(TDesignBase &base, const DesignMetrics &m);
// Re-place the whole tree, parents before children.
void FullRelayout(TDesignBase &base, const DesignMetrics &m);

// Elements on the design base are shown exactly when the flag of the
// printer's orientation (1 portrait, 2 landscape) is set.
void ApplyOrientation(TDesignBase &base, int orientation);
bool VisibleIn(const TControl &el, int orientation);

} // namespace moku
