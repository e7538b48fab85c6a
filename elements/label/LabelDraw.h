#pragma once
// Drawing of text labels, horizontal (yoko) and vertical (tate), onto any
// painter at any resolution.  The same routine lays the label out on the
// design surface and on every output (paper, preview, exported picture), so
// lines and columns break at the same characters everywhere: on the design
// surface the wrap length is 98 % of the label; on any other surface it is
// the length there of the longest line as laid out on the design surface
// (`LongString`).

#include "core/Elements.h"

#include <QRect>
#include <QSizeF>
#include <QStringList>
#include <QVector>

#include <functional>

class QPainter;

namespace moku {

// Where a label is drawn.
struct LabelCanvas {
    // true: the label's own surface (the design surface paints each label in
    // its own coordinates, the text dialog its sample); the rectangle is the
    // label's client rectangle.  false: an output surface; the rectangle is
    // `deviceRect`, the label's place on that surface as the render walk
    // computed it (already scaled to `resolution`).
    bool own = true;
    int resolution = 96; // pixels per inch of the surface
    int zoomDpi = 96;    // design resolution: screen dpi x zoom / 100, rounded
    int screenDpi = 96;  // screen dpi (labels whose rectangle is not zoomed)
    QRect deviceRect;    // output surfaces only

    static LabelCanvas Own(int zoomDpi, int screenDpi)
    {
        return LabelCanvas{true, zoomDpi, zoomDpi, screenDpi, {}};
    }
    static LabelCanvas Output(const QRect &deviceRect, int resolution, int zoomDpi, int screenDpi)
    {
        return LabelCanvas{false, resolution, zoomDpi, screenDpi, deviceRect};
    }
};

// A label's text as laid out on one surface.
struct LabelLayoutInfo {
    QRect rect;            // R: where the label is on the surface
    int emPixels = 0;      // font height in pixels
    int spacing = 0;       // d: extra space between lines or columns
    int margin = 0;        // g: 0.5 mm in pixels
    double wrapLength = 0; // Wmax (horizontal) or Hmax (vertical)
    int pitch = 0;         // line height h or column pitch c
    QStringList lines;     // lines (horizontal) or columns (vertical), first first
    QVector<double> lengths; // length of each line or column
    QVector<QPoint> origins; // horizontal: each line's top-left; vertical: each column's top-right
};

// Scale factor from the label's stored rectangle to the surface.
double LabelScale(const TLabelNW &label, const LabelCanvas &canvas);

// Lays the label out without drawing.  On the label's own surface this also
// sets `LongString` to the longest line (column).
LabelLayoutInfo LayoutLabelYoko(TLabelNW &label, const LabelCanvas &canvas);
LabelLayoutInfo LayoutLabelTate(TLabelNW &label, const LabelCanvas &canvas);

// Draws the label's text (with background and underline / side line).
void LabelTextOutYoko(TLabelNW &label, QPainter &painter, const LabelCanvas &canvas);
void LabelTextOutTate(TLabelNW &label, QPainter &painter, const LabelCanvas &canvas);

// The dispatcher: horizontal or vertical by `TateYokoKbn`; nothing for an
// element that is not a label.  For an output surface the label is first
// laid out once more on its own surface at the design resolution, so that
// `LongString` is current and the output breaks where the screen does.
void LabelTextOut(TControl &element, QPainter &painter, const LabelCanvas &canvas);

// Brings `LongString` up to date: a layout on the label's own surface at the
// design resolution (the screen resolution when the rectangle is not zoomed).
void RefreshLongString(TLabelNW &label, int zoomDpi, int screenDpi);

// Design-surface paint: background, text and, with `FrameKbn`, a black
// one-pixel frame round the client rectangle.  The painter is in the label's
// own coordinates.
void PaintLabel(TLabelNW &label, QPainter &painter, int zoomDpi, int screenDpi);

// The whole caption's extent without wrapping, on the design surface: width
// and height of the widest paragraph and all paragraphs (horizontal), or
// all columns and the longest column (vertical), spacing included.
QSizeF LabelTextExtent(const TLabelNW &label, int dpi);

// The caption's paragraphs broken into lines by the label's rule: a line
// ends before the character that would make it longer than `maxLength`
// (never before a paragraph's first character, never inside a surrogate
// pair); every paragraph ends a line, so an empty one gives an empty line.
QStringList WrapLabelText(const QString &caption, double maxLength,
                          const std::function<double(const QString &)> &measure);

} // namespace moku
