/*
 * Turns the printer's page numbers, given in printer pixels, into screen rectangles for the grey
 * stand, the paper and the printable design base, and picks zoom percentages. ComputePageBounds
 * converts every length with one factor; FitZoom and StepZoom work in percent and stand on their
 * own.
 */
#include "core/PageGeometry.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/Units.h"

namespace moku {

PageBounds ComputePageBounds(const PrinterMetrics &printer, int screenDpi, int designScale,
                             QSize viewport)
{
    PageBounds b;
    if (printer.dpiY <= 0)
        return b;
    // One factor serves both axes, taken from the vertical resolution.
    const double c = static_cast<double>(screenDpi) / printer.dpiY * designScale / 100.0;
    b.scale = c;
    const int w = Nearest(printer.physicalWidth * c);
    const int h = Nearest(printer.physicalHeight * c);
    const int cw = viewport.width();
    const int ch = viewport.height();

    // The stand is always 20 px larger than the larger of the paper and the viewport, on each
    // axis.
    b.stand = QRect(0, 0, w > cw ? w + 20 : cw + 20, h > ch ? h + 20 : ch + 20);

    // The paper is centred only when the viewport has room for it plus 20 px; otherwise it sits 10
    // px in. For example, cw 800 and w 794 give a left of 10.
    const int left = cw < w + 20 ? 10 : (cw - w) / 2;
    const int top = ch < h + 20 ? 10 : (ch - h) / 2;
    b.paper = QRect(left, top, w, h);

    const int dl = Nearest(printer.offsetX * c);
    // A printer without a left margin is taken as borderless on top too.
    const int dt = dl == 0 ? 0 : Nearest(printer.offsetY * c);
    b.designBase = QRect(dl, dt, Nearest(printer.printableWidth * c), Nearest(printer.printableHeight * c));
    return b;
}

int FitZoom(const PrinterMetrics &printer, int screenDpi, QSize viewport, ZoomFit fit)
{
    if (fit == ZoomFit::None || printer.dpiY <= 0 || printer.physicalWidth <= 0 || printer.physicalHeight <= 0 ||
        screenDpi <= 0)
        return 100;
    // Paper pixels at 100 %, and room for the 10-px margin on both sides.
    const double w100 = double(printer.physicalWidth) * screenDpi / printer.dpiY;
    const double h100 = double(printer.physicalHeight) * screenDpi / printer.dpiY;
    double p = (viewport.width() - 20) * 100.0 / w100;
    if (fit == ZoomFit::Page)
        p = std::min(p, (viewport.height() - 20) * 100.0 / h100);
    // Example: 4960 px at 600 dpi on a 96 dpi screen is 793.6 px at 100 %; a viewport 820 wide
    // gives 800 * 100 / 793.6 = 100.8, floored to 100.
    return std::clamp(int(std::floor(p)), kZoomMin, kZoomMax);
}

int StepZoom(int percent, bool in)
{
    if (in) {
        for (int z : kZoomSteps)
            if (z > percent)
                return z;
        // Beyond the last step, zooming in goes up by 50 and out goes down by 5. For example, 200
        // in gives 250, 110 in gives 125, 25 out gives 20 and 30 out gives 25.
        return std::min(kZoomMax, percent + 50);
    }
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < percent)
            return *it;
    return std::max(kZoomMin, percent - 5);
}

} // namespace moku
