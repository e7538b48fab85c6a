#pragma once
// The drop shadow of an element with Shadow set: a grey copy of its
// rectangle, 1 mm down and to the right, drawn before the element so the
// element covers all but the two offset edges.

#include <QPainter>
#include <QRect>

namespace moku {

// `target` is the element's rectangle at `dpi`; the painter's clip is the
// parent's (the shadow is cut where the parent ends, like the element).
void DrawShadow(QPainter &p, const QRect &target, int dpi);

} // namespace moku
