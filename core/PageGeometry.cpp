#include "core/PageGeometry.h"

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

    b.stand = QRect(0, 0, w > cw ? w + 20 : cw + 20, h > ch ? h + 20 : ch + 20);

    const int left = cw < w + 20 ? 10 : (cw - w) / 2;
    const int top = ch < h + 20 ? 10 : (ch - h) / 2;
    b.paper = QRect(left, top, w, h);

    const int dl = Nearest(printer.offsetX * c);
    // A printer without a left margin is taken as borderless on top too.
    const int dt = dl == 0 ? 0 : Nearest(printer.offsetY * c);
    b.designBase = QRect(dl, dt, Nearest(printer.printableWidth * c), Nearest(printer.printableHeight * c));
    return b;
}

} // namespace moku
