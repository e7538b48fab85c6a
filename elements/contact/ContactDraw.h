#pragma once
// Drawing the film strip: one routine for the design surface and every
// output, at the target's own resolution.  The frames are parts drawn by the
// walk like other elements; their look is here as well.

#include "core/Elements.h"

#include <QRect>

class QPainter;

namespace moku {

enum InjiMode { kInjiNone = 0, kInjiTop = 1, kInjiBottom = 2, kInjiBoth = 3 };

// Where the edge printing ended: the last frame number printed and the
// perforations that follow it (0 and all when nothing was printed).
struct ContactPrintEnd {
    int EndKomaNo = 0;
    int EndParfolationCnt = 0;
};

// Base, outline, perforations and edge printing of the sheet into target
// (the strip's rectangle on the painter at dpi; scale is device pixels per
// design pixel, 1 on the design surface).
ContactPrintEnd DrawContactSheet(QPainter &p, const TContactWW &sheet, const QRect &target, int dpi,
                                 double scale);

// A frame: its colour, and the sheet's outline colour around it when the
// sheet prints frame outlines (1 pixel on the design surface).
void DrawContactFrame(QPainter &p, const TMlKomaBaseWW &frame, const QRect &target, int dpi, bool design);

} // namespace moku
