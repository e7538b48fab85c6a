#pragma once
// Alignment of elements that share a parent (tags of the Edit menu):
//   1 left edges, 2 horizontal centres, 3 right edges, 4 arrange left to
//   right, 5 centre horizontally in the parent, 6 centre in the parent,
//   7 equal horizontal spacing; 11-17 the same on the vertical axis.
// Vertical lines count by their centre line for 1-7, horizontal lines for
// 11-17.  Only pixel positions change; the caller stores millimetres.

#include "core/Elements.h"

#include <QSize>
#include <vector>

namespace moku {

constexpr bool IsAlignTag(int tag) { return (tag >= 1 && tag <= 7) || (tag >= 11 && tag <= 17); }

// Moves the elements' Bounds; parentSize is the parent's client size.
// Returns false when the tag needs more elements than given (equal spacing
// needs three, arranging two) or is unknown.
bool AlignElements(int tag, const std::vector<TControl *> &group, QSize parentSize);

} // namespace moku
