/*
 * Converts element positions between stored millimetres and pixel bounds at the zoom dpi.
 * Millimetres are measured on the paper, so pixel bounds of design-base children are shifted by
 * the design origin. PlaceFromMillimetres and StoreMillimetres undo each other up to rounding.
 * Relayout and FullRelayout run placement over children or the whole tree, and ApplyOrientation
 * switches visibility by orientation.
 */
#include "core/Placement.h"

#include "platform/Units.h"

#include <algorithm>
#include <cmath>

namespace moku {

double ClampMiri(double mm)
{
    if (std::isnan(mm))
        return 0;
    return std::clamp(mm, -kMaxMiri, kMaxMiri);
}

int LinePenPixels(int lineWidth144, int dpi)
{
    // Example: width 144 at 96 dpi gives 96, which is even and becomes 97; a width of 0 gives 0,
    // raised to 1.
    int p = MulDiv(dpi, lineWidth144, 144);
    if (p < 1)
        p = 1;
    if (p % 2 == 0)
        ++p;
    return p;
}

int LineBandPixels(int lineWidth144, int dpi) { return LinePenPixels(lineWidth144, dpi) + 2; }

bool OnDesignBase(const TControl &el) { return dynamic_cast<const TDesignBase *>(el.Parent()) != nullptr; }

void PlaceFromMillimetres(TControl &el, const DesignMetrics &m)
{
    const int dpi = m.zoomDpi;
    QRect r;
    if (auto *line = dynamic_cast<TLineNW *>(&el)) {
        // A line's stored position is its centre line, so the band reaches h pixels before it. A
        // 1-px pen gives e = 3 and h = 1, so the band's rows run from centre - 1 to centre + 1.
        const int e = LineBandPixels(line->LineWidth, dpi);
        const int h = e / 2;
        if (line->Yoko)
            r = QRect(MmToPx(el.LeftMiri, dpi), MmToPx(el.TopMiri, dpi) - h, MmToPx(el.WidthMiri, dpi), e);
        else
            r = QRect(MmToPx(el.LeftMiri, dpi) - h, MmToPx(el.TopMiri, dpi), e, MmToPx(el.HeightMiri, dpi));
    } else {
        r = QRect(MmToPx(el.LeftMiri, dpi), MmToPx(el.TopMiri, dpi), MmToPx(el.WidthMiri, dpi),
                  MmToPx(el.HeightMiri, dpi));
    }
    // Paper coordinates become coordinates in the design base by subtracting its origin.
    if (OnDesignBase(el))
        r.translate(-m.designOrigin);
    el.Bounds = r;
    el.LastPlaced = r;
}

void StoreMillimetres(TControl &el, const DesignMetrics &m)
{
    const int dpi = m.zoomDpi;
    const bool top = OnDesignBase(el);
    const QPoint p = top ? el.Bounds.topLeft() + m.designOrigin : el.Bounds.topLeft();
    const QRect &b = el.Bounds;
    if (auto *line = dynamic_cast<TLineNW *>(&el)) {
        if (line->Yoko) {
            el.LeftMiri = PxToMm(p.x(), dpi);
            // Adding height / 2 reverses the -h of placement: the band's height e gives e / 2 ==
            // h, so the centre returns unchanged when the band was not resized.
            el.TopMiri = PxToMm(p.y() + b.height() / 2, dpi);
            el.WidthMiri = PxToMm(b.width(), dpi);
        } else {
            el.LeftMiri = PxToMm(p.x() + b.width() / 2, dpi);
            el.TopMiri = PxToMm(p.y(), dpi);
            el.HeightMiri = PxToMm(b.height(), dpi);
        }
        // A line stores only its length along its own axis; the other millimetre extent is left as
        // it was.
        return;
    }
    el.LeftMiri = PxToMm(p.x(), dpi);
    el.TopMiri = PxToMm(p.y(), dpi);
    el.WidthMiri = PxToMm(b.width(), dpi);
    el.HeightMiri = PxToMm(b.height(), dpi);
}

void Relayout(TDesignBase &base, const DesignMetrics &m)
{
    for (const auto &child : base.Children())
        PlaceFromMillimetres(*child, m);
}

void FullRelayout(TDesignBase &base, const DesignMetrics &m)
{
    VisitElements(base, [&m](TControl &el) { PlaceFromMillimetres(el, m); });
}

bool VisibleIn(const TControl &el, int orientation)
{
    // Any orientation other than 2 uses the portrait flag.
    return orientation == 2 ? el.YokoVisible : el.TateVisible;
}

void ApplyOrientation(TDesignBase &base, int orientation)
{
    // Only direct children are switched; deeper elements keep their own Visible.
    for (const auto &child : base.Children())
        child->Visible = VisibleIn(*child, orientation);
}

} // namespace moku
