#pragma once
// Finding the element under the mouse and mapping it, by the selection
// mode, to the element that a click picks.

#include "core/Elements.h"
#include "core/editing/EditTypes.h"

#include <QPoint>

namespace moku {

// The topmost visible element under a point in design-base pixels: children
// in z-order (the last on top), recursing into windowed elements, which clip
// their children.  nullptr on the empty page.
TControl *ElementAt(const TDesignBase &base, QPoint designPx);

// The element a click on `hit` picks in the given selection mode, or nullptr
// when the click picks nothing.  Free elements outside containers pick
// themselves in every mode.
//
//   grid (100-199)     body: the grid
//                      cell: 100, 141, 142 and the title band nothing; any
//                            other part its cell (130)
//                      part: 100-142 nothing except the texts 111 and 121;
//                            the elements 151-157 themselves
//   contact (200-299)  body: the sheet
//                      cell: 200 nothing; a frame itself; elements their
//                            frame (210, by KomaNo)
//                      part: 200 and 210 nothing; elements themselves
//   photo (300-399)    body: the photo
//                      cell: 300 nothing; 320 and 321 the caption band;
//                            everything else the photo frame (310)
//                      part: 300-320 nothing; 321 and 351-357 themselves
TControl *PickTarget(TControl *hit, SelectionMode mode);

// The part of `container` of the given kind with the given KomaNo.
TControl *FindPart(const TControlWW &container, int kind, int komaNo);

} // namespace moku
