/*
 * Draws lines and panels for the design surface and for output, builds new line and panel elements
 * from the settings, and applies width and colour changes to selected lines and panels. Both line
 * drawing paths build their pen in LinePen and stroke it through StrokeAxis, so a line is drawn
 * the same way on screen and on paper: without antialiasing and through the middle of a pixel row
 * or column. New and reformatted lines size their box across the axis from LineBandPixels, and
 * reformatting stores millimetres last so they follow the new pixel box.
 */
#include "elements/line/Lines.h"

#include "core/Color.h"
#include "platform/Settings.h"
#include "platform/Units.h"

#include <QPainter>
#include <iterator>

namespace moku {

Qt::PenStyle ToQtPenStyle(int penStyle)
{
    switch (penStyle) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine; // 0 and inside-frame
    }
}

namespace {

QPen LinePen(const TLineNW &line, int dpi)
{
    QPen pen(ToQColor(line.LineColor));
    pen.setStyle(ToQtPenStyle(line.PenStyle));
    pen.setWidth(LineWidthToPx(line.LineWidth, dpi));
    // Flat caps end the stroke exactly at its end points, so a line drawn from 0 to the box's
    // width does not run half a pen width past either end.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// A pen of width w centred on an integer pixel row covers the rows
// y - w/2 .. y + w/2 when drawn through the row's middle.
void StrokeAxis(QPainter &p, const QPen &pen, bool yoko, int from, int to, int at)
{
    // Saving and restoring keeps the caller's pen and render hints as they were, since the
    // antialiasing switch below would otherwise stay off for whatever is drawn next.
    p.save();
    p.setPen(pen);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Odd widths are drawn through the row's middle and even widths half a pixel higher: at=10,
    // w=3 strokes y 10.5 and covers rows 9 to 11; w=2 strokes y 10.0 and covers rows 9 and 10.
    const double mid = at + 0.5;
    const int w = pen.width();
    if (yoko)
        p.drawLine(QPointF(from, mid - (w % 2 ? 0 : 0.5)), QPointF(to, mid - (w % 2 ? 0 : 0.5)));
    else
        p.drawLine(QPointF(mid - (w % 2 ? 0 : 0.5), from), QPointF(mid - (w % 2 ? 0 : 0.5), to));
    p.restore();
}

} // namespace

void PaintLineDesign(QPainter &p, const TLineNW &line, int zoomDpi)
{
    // The box is painted in its own coordinates, so the axis is the middle row or column of the
    // box itself: a band 5 px high puts it at row 2.
    const QRect b(QPoint(0, 0), line.Bounds.size());
    if (line.Yoko)
        StrokeAxis(p, LinePen(line, zoomDpi), true, 0, b.width(), b.height() / 2);
    else
        StrokeAxis(p, LinePen(line, zoomDpi), false, 0, b.height(), b.width() / 2);
}

void DrawLineOutput(QPainter &p, const TLineNW &line, const QRect &t, int dpi)
{
    // Target rectangles are left/top/right/bottom with right and bottom
    // exclusive, as the walk computes them.
    const int right = t.left() + t.width();
    // Example: top 10, height 7 gives bottom 17 and an axis at row 10 + 7 / 2 = 13.
    const int bottom = t.top() + t.height();
    if (line.Yoko)
        StrokeAxis(p, LinePen(line, dpi), true, t.left(), right, t.top() + (bottom - t.top()) / 2);
    else
        StrokeAxis(p, LinePen(line, dpi), false, t.top(), bottom, t.left() + (right - t.left()) / 2);
}

void DrawPanelOutput(QPainter &p, int color, const QRect &target, int dpi)
{
    p.fillRect(target, ToQColor(color));
    QPen pen(ToQColor(color));
    // The width is at least 1 px, so low resolutions where 0.2 mm rounds to 0 still get a visible
    // pen.
    pen.setWidth(std::max(1, Nearest(dpi * 0.2 / kMmPerInch)));
    p.setPen(pen);
}

int LineWidthIndex(int width)
{
    // A linear search of the six offered widths: width 3 gives row 1, and width 4, which is not
    // offered, gives row 0.
    for (int i = 0; i < static_cast<int>(std::size(kLineWidths)); ++i)
        if (kLineWidths[i] == width)
            return i;
    return 0;
}

int LineWidthAt(int index)
{
    // Row 6 or -1 both fall back to kLineWidths[0], a width of 1.
    return index >= 0 && index < static_cast<int>(std::size(kLineWidths)) ? kLineWidths[index] : kLineWidths[0];
}

std::unique_ptr<TLineNW> NewLine(bool yoko, QPoint drop, int zoomDpi, int designScale)
{
    auto line = std::make_unique<TLineNW>();
    line->CtlNo = yoko ? kLineYoko : kLineTate;
    line->Yoko = yoko;
    line->LineColor = Settings::Line::LineColor.Read();
    line->LineWidth = Settings::Line::LineWidth.Read();
    line->PenStyle = 0;
    line->Transparent = true;
    // Example: at a design scale of 150 the line is 300 px long.
    const int length = Nearest(200.0 * designScale / 100.0);
    const int band = LineBandPixels(line->LineWidth, zoomDpi);
    // With a band of 5, half is 2, so the box starts one row above the drop point and its middle
    // row, top + band / 2, is drop.y + 1.
    const int half = band / 2;
    // The axis sits one pixel below (right of) the drop point.
    line->Bounds = yoko ? QRect(drop.x(), drop.y() + 1 - half, length, band)
                        : QRect(drop.x() + 1 - half, drop.y(), band, length);
    // LastPlaced starts equal to Bounds, so the new element has no pending move.
    line->LastPlaced = line->Bounds;
    return line;
}

std::unique_ptr<TPaintBoxWW> NewPanel(QPoint drop, int designScale)
{
    auto panel = std::make_unique<TPaintBoxWW>();
    panel->CtlNo = kPanel;
    panel->Color = Settings::Panel::Color.Read();
    const int side = Nearest(200.0 * designScale / 100.0);
    panel->Bounds = QRect(drop, QSize(side, side));
    panel->LastPlaced = panel->Bounds;
    return panel;
}

void ApplyLineFormat(TLineNW &line, int width, int color, const DesignMetrics &m)
{
    line.LineWidth = width;
    line.LineColor = color;
    const int band = LineBandPixels(width, m.zoomDpi);
    QRect b = line.Bounds;
    if (line.Yoko) {
        // The centre row is kept: top 10 and height 5 give centre 12; a new band of 9 gives top 8,
        // height 9, and the centre is again 8 + 4 = 12.
        const int centre = b.top() + b.height() / 2;
        b.setTop(centre - band / 2);
        b.setHeight(band);
    } else {
        const int centre = b.left() + b.width() / 2;
        b.setLeft(centre - band / 2);
        b.setWidth(band);
    }
    line.Bounds = b;
    line.LastPlaced = b;
    line.ChangeFlg = true;
    // Millimetres are stored after Bounds is final, so they describe the refitted box and not the
    // old one.
    StoreMillimetres(line, m);
}

int ApplyLineFormatToSelection(const std::vector<TLineNW *> &selected, int width, int color,
                               const DesignMetrics &m)
{
    int n = 0;
    for (TLineNW *line : selected)
        if (line && line->CanMoveFlg) {
            ApplyLineFormat(*line, width, color, m);
            ++n;
        }
    return n;
}

int ApplyPanelColor(const std::vector<TControl *> &selected, int color)
{
    int n = 0;
    for (TControl *c : selected)
        if (c && IsPanelKind(c->CtlNo) && c->CanMoveFlg) {
            static_cast<TPaintBoxWW *>(c)->Color = color;
            c->ChangeFlg = true;
            ++n;
        }
    return n;
}

} // namespace moku
