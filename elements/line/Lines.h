#pragma once
// Lines and panels: drawing on the design surface and on output, the
// defaults of new ones, and the tools that change them.

#include "core/Elements.h"
#include "core/Placement.h"

#include <QPoint>
#include <QRect>
#include <memory>
#include <vector>

class QPainter;

namespace moku {

// Pen styles stored in files: 0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot, 5 clear, 6 inside-frame; anything else draws solid.
Qt::PenStyle ToQtPenStyle(int penStyle);

// Design surface: the line in its own box (0,0 at the box's corner) at the
// design resolution.
void PaintLineDesign(QPainter &p, const TLineNW &line, int zoomDpi);
// Output: the line through the middle of its target rectangle at dpi.
void DrawLineOutput(QPainter &p, const TLineNW &line, const QRect &target, int dpi);

// A panel (or any painted box) filled with its colour; afterwards the pen is
// left solid, round(0.2 mm) wide at dpi, for what is drawn next.
void DrawPanelOutput(QPainter &p, int color, const QRect &target, int dpi);

// The widths the tools offer (1/144 inch), and the list rows they map to.
inline constexpr int kLineWidths[] = {1, 3, 5, 9, 13, 17};
int LineWidthIndex(int width);    // any other width shows as row 0
int LineWidthAt(int index);       // row -> width (row 0 for out-of-range)

// New elements from the palette, placed in their parent's pixels at the
// design resolution; the caller gives them a name and stores millimetres.
// Line: colour and width from the settings, 200 px long at 100 % (scaled by
// the zoom), its axis one pixel below (right of) the drop point.
std::unique_ptr<TLineNW> NewLine(bool yoko, QPoint drop, int zoomDpi, int designScale);
// Panel: colour from the settings, 200 x 200 px at 100 %.
std::unique_ptr<TPaintBoxWW> NewPanel(QPoint drop, int designScale);

// Sets width and colour of a line and refits its box across the line around
// the same centre; millimetres follow.
void ApplyLineFormat(TLineNW &line, int width, int color, const DesignMetrics &m);
// Applies the current line's width and colour to every selected line;
// returns how many changed.
int ApplyLineFormatToSelection(const std::vector<TLineNW *> &selected, int width, int color,
                               const DesignMetrics &m);
// Gives every selected panel (kinds 6, 156, 256, 356) the colour; returns how
// many changed (0: the tool beeps).
int ApplyPanelColor(const std::vector<TControl *> &selected, int color);

} // namespace moku
