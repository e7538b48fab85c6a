#pragma once
// Laying out the page on screen from the printer's numbers: the paper stand
// (grey backdrop), the paper at zoom, and the design base (printable area,
// relative to the paper).

#include "core/PrinterRec.h"

#include <QRect>
#include <QSize>

namespace moku {

struct PageBounds {
    QRect stand;      // in the viewport's scrolled area, always at (0,0)
    QRect paper;      // in the stand
    QRect designBase; // in the paper
    double scale = 0; // screen pixels per printer pixel at zoom
};

// viewport: the scroll box's client size.  Returns empty bounds when the
// printer reports no resolution (no printer).
PageBounds ComputePageBounds(const PrinterMetrics &printer, int screenDpi, int designScale,
                             QSize viewport);

// Zoom in percent: the selector's steps, the steps of zooming in and out,
// and the zoom that shows the whole page (or its width) in the viewport.
// Any percent works alike: ZoomDPI = Nearest(ScreenDPI x percent / 100).
inline constexpr int kZoomSteps[] = {25, 50, 75, 100, 125, 150, 200};
inline constexpr int kZoomMin = 10;
inline constexpr int kZoomMax = 400;
enum class ZoomFit { None, Page, Width };
// The largest zoom at which the paper and its 10-px margins fit; 100 when
// the printer reports no resolution.
int FitZoom(const PrinterMetrics &printer, int screenDpi, QSize viewport, ZoomFit fit);
// The next step in (or out) from any percent, kept within kZoomMin..kZoomMax.
int StepZoom(int percent, bool in);

} // namespace moku
