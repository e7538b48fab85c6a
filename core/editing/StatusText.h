#pragma once
// The status-bar read-out of the current element's position and size.

#include "core/Elements.h"
#include "core/Placement.h"

#include <QString>

namespace moku {

// "#,##0.00": thousands separated by commas, two decimals, halves rounded
// away from zero.
QString FormatMiri(double mm);

// The element's top-left corner (the centre line for lines) in paper pixels,
// or in its parent's pixels when it sits inside another element.
QPoint StatusPosition(const TControl &el, const DesignMetrics &m);

// "    [ x ,  y ]    左 = 12.34mm    上 = 5.00mm"
QString PositionText(const TControl &el, const DesignMetrics &m);
// "    [ w ,  h ]    幅 = 31.75mm    高さ = 5.29mm"
QString SizeText(const TControl &el, const DesignMetrics &m);
// " 左 = x  上 = y" and "  幅 = w 高さ = h" (pixels only)
QString ShortPositionText(const TControl &el, const DesignMetrics &m);
QString ShortSizeText(const TControl &el);

} // namespace moku
