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

} // namespace moku
