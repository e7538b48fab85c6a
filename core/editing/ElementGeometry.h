#pragma once
// Geometry the editor works with: positions in design-base and paper pixels,
// the 4-pixel grid, minimum sizes and the grips around an element.

#include "core/Elements.h"
#include "core/Placement.h"

#include <QRect>
#include <QSize>
#include <array>

namespace moku {

constexpr int kGridStep = 4;   // mouse positions snap to 4 screen pixels
constexpr int kGripSize = 8;   // move and resize grips are 8 x 8 pixels
constexpr int kPasteStep = 5;  // repeated pastes step down and right

// Top-left of an element's client area in design-base pixels (the design
// base itself is at 0,0).
QPoint DesignPos(const TControl &el);
// An element's bounds in design-base pixels.
QRect DesignRect(const TControl &el);
// Adds to a position inside `parent` to get paper pixels.
QPoint PaperOffsetOf(const TControlWW &parent, const DesignMetrics &m);

// Snaps a position inside `parent` so that its paper position lies on the
// 4-pixel grid measured from the paper's top-left corner: the position minus
// the remainder of the paper position divided by 4.
QPoint SnapToGrid(QPoint posInParent, const TControlWW &parent, const DesignMetrics &m);

// The smallest size the mouse or the size dialog may give an element, at
// 100 % scaled by DesignScale / 100: calendar 70 x 20, box 20 x 20, panels and
// containers 25 x 25, lines 10 long (1 across), everything else 10 x 10.
QSize MinimumSize(const TControl &el, int designScale);

// Container parts (bands, cells, frames, gutters) are placed by their
// container, never by the mouse.
bool IsLaidOutByContainer(const TControl &el);
// Container parts that pass a drag on to what they hold: title and caption
// bands, cells and picture areas, contact frames, photo frames and photo
// caption bands.
constexpr bool PassesMoveOn(int k)
{
    return k == kMlTitle || k == kMlCaption || k == kMlKoma || k == kMlKomaImage || k == kContactKoma ||
           k == kPhotoFrame || k == kPhotoCaption;
}

// Grips 1..8 run clockwise from the top-right corner: 1 top-right, 2 right,
// 3 bottom-right, 4 bottom, 5 bottom-left, 6 left, 7 top-left, 8 top.
// Which of them an element offers: lines only along their length; panels,
// containers and windowless elements the corners as well; other windowed
// elements the four edges.  Index 0 is unused.
std::array<bool, 9> GripsOffered(const TControl &el);
// The resize grips' squares around a design-base rectangle (index 1..8).
std::array<QRect, 9> ResizeGripRects(const QRect &designRect);
// The element's own move grip: at its top-left corner, centred across the
// band for a line.  Design-base pixels.
QRect MoveGripRect(const TControl &el);

// Which edges grip n moves.
struct GripEdges {
    bool left = false, top = false, right = false, bottom = false;
};
GripEdges EdgesOfGrip(int grip);

// The first container (kind 100, 200, 300) at or above el, else nullptr.
TControlWW *ContainerAbove(const TControl *el);
// The nearest ancestor (or el itself) of the given kind.
TControl *AncestorOfKind(TControl *el, int kind);

// Kind, container and cell of a free element from where it sits: the free
// kind plus 150 / 250 / 350 inside a grid / contact sheet / photo, the
// container in MlImageOya, the number of the part it sits in as KomaNo.
// Applied to el and everything inside it.
void DeriveKindsFromParents(TControl &el);

// A picture of a part (151, 251, 351) holding a photo keeps covering its
// parent: its position is clamped so no edge of the parent shows.
bool IsCoveringPicture(const TControl &el);
QPoint ClampCoveringPicture(const TControl &el, QPoint topLeft);

} // namespace moku
