/*
 * Lays out and paints a label's caption, across (Yoko) or down (Tate), on the label's own surface
 * or on another canvas. FrameOf works out the rectangle, em size, margin and line spacing.
 * BreakCaption wraps the caption with a LabelShaper and, on the own surface, records the longest
 * line in LongString. The Layout functions give one origin per line, and the TextOut functions
 * draw glyph runs, strike-out and underline. On other canvases LabelTextOut first refreshes
 * LongString on the own surface, because wrapping there uses that line's length. LabelTextExtent
 * measures the text without wrapping.
 */
#include "elements/label/LabelDraw.h"

#include "core/Color.h"

#include "elements/label/LabelShaper.h"
#include "platform/Units.h"

#include <QColor>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace moku {

namespace {

// Paragraphs are split only at CR LF; a lone LF stays inside its paragraph.
const QString kCrLf = QStringLiteral("\r\n");

// What both directions work out first.
struct Frame {
    QRect rect;
    int em = 1;
    int margin = 0;
    int spacing = 0;
};

Frame FrameOf(const TLabelNW &label, const LabelCanvas &canvas)
{
    Frame f;
    const double s = LabelScale(label, canvas);
    if (canvas.own) {
        const QRect client(0, 0, label.Bounds.width(), label.Bounds.height());
        // Each corner is scaled and rounded on its own, and the far edge is the rounded exclusive
        // end minus 1; a width of 100 at s = 2 gives columns 0 to 199.
        const int left = Nearest(client.left() * s), top = Nearest(client.top() * s);
        f.rect = QRect(QPoint(left, top), QPoint(Nearest((client.left() + client.width()) * s) - 1,
                                                 Nearest((client.top() + client.height()) * s) - 1));
    } else {
        f.rect = canvas.deviceRect;
    }
    // Sizes come from files too: keep them to what the size box offers and
    // what a font can be, so a damaged value cannot overflow.
    const int points = std::clamp(label.FSize, 1, 1638);
    // Ten points at 144 dpi gives an em of 20 pixels; max keeps it at least 1.
    f.em = std::max(1, MulDiv(points, canvas.resolution, 72));
    // The margin is 0.5 mm in pixels, about 1.89 at 96 dpi before rounding.
    f.margin = Nearest(canvas.resolution * 0.5 / 25.4);
    // The line spacing is Gyoukan margins; Gyoukan 3 with a margin of 2 gives 6 pixels.
    f.spacing = f.margin * std::clamp(label.Gyoukan, 0, 20);
    return f;
}

LabelFontSpec FontSpecOf(const TLabelNW &label, int em)
{
    return LabelFontSpec{label.FontName, em, label.fsBold, label.fsItalic};
}

// Longest line on the label's own surface, kept for the outputs.
void RememberLongest(TLabelNW &label, const QStringList &lines, const QVector<double> &lengths)
{
    label.LongString.clear();
    double best = 0;
    // Only a strictly longer line replaces the best, so the first of equal lines wins; if every
    // length is 0, LongString stays empty.
    for (int i = 0; i < lines.size(); ++i)
        if (lengths[i] > best) {
            best = lengths[i];
            label.LongString = lines[i];
        }
}

void DrawRun(QPainter &painter, const LabelGlyphRun &run, const QPointF &at)
{
    if (run.glyphs.isEmpty())
        return;
    QGlyphRun glyphs;
    glyphs.setRawFont(run.font);
    glyphs.setGlyphIndexes(run.glyphs);
    glyphs.setPositions(run.positions);
    painter.drawGlyphRun(at, glyphs);
    // A positive emboldenWidth thickens the glyphs by stroking their outlines in the pen colour,
    // with round caps and joins; save and restore keep the antialiasing hint local to this stroke.
    if (run.emboldenWidth <= 0)
        return;
    QPainterPath outline;
    for (int i = 0; i < run.glyphs.size(); ++i)
        outline.addPath(run.font.pathForGlyph(run.glyphs[i]).translated(at + run.positions[i]));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.strokePath(outline, QPen(painter.pen().color(), run.emboldenWidth, Qt::SolidLine, Qt::RoundCap,
                                     Qt::RoundJoin));
    painter.restore();
}

// Gives the first pixel past a span, unlike QRect::bottom(), which is the last pixel inside it.
int Exclusive(int start, int size) { return start + size; }

} // namespace

double LabelScale(const TLabelNW &label, const LabelCanvas &canvas)
{
    const int base = label.ScaleFlg ? canvas.zoomDpi : canvas.screenDpi;
    // A ScaleFlg label scales with the zoom; 600 dpi over a zoom of 100 gives 6. A base of 0 or
    // less gives 1.
    return base > 0 ? double(canvas.resolution) / base : 1.0;
}

QStringList WrapLabelText(const QString &caption, double maxLength,
                          const std::function<double(const QString &)> &measure)
{
    QStringList lines;
    for (const QString &paragraph : caption.split(kCrLf)) {
        QString line;
        bool first = true;
        for (const QString &ch : LabelCharacters(paragraph)) {
            // The first character of a paragraph never breaks, so every line holds at least one
            // character even when it alone is wider than maxLength.
            if (!first && measure(line + ch) > maxLength) {
                lines << line;
                line = ch;
            } else {
                line += ch;
            }
            first = false;
        }
        // An empty paragraph still adds an empty line, so "ab\r\n" gives "ab" and "".
        lines << line;
    }
    return lines;
}

namespace {

// The caption broken into lines (columns) on this surface: on the label's
// own surface at 98 % of its length, elsewhere at the length there of the
// longest line as laid out on the design surface.
LabelLayoutInfo BreakCaption(TLabelNW &label, const LabelCanvas &canvas, const Frame &f, const LabelShaper &shaper,
                             bool vertical)
{
    auto measure = [&shaper](const QString &t) { return shaper.Length(t); };
    LabelLayoutInfo info;
    info.rect = f.rect;
    info.emPixels = f.em;
    info.margin = f.margin;
    info.spacing = f.spacing;
    info.pitch = shaper.Pitch();
    const int along = vertical ? f.rect.height() : f.rect.width();
    // On the own surface 200 pixels gives a wrap length of 196. Elsewhere lines break at the
    // length, measured on this surface, of the design's longest line.
    info.wrapLength = canvas.own ? double(Nearest(0.98 * along)) : shaper.Length(label.LongString);
    info.lines = WrapLabelText(label.Caption, info.wrapLength, measure);
    for (const QString &line : info.lines)
        info.lengths << shaper.Length(line);
    // Only the own surface updates LongString; other canvases read it.
    if (canvas.own)
        RememberLongest(label, info.lines, info.lengths);
    return info;
}

} // namespace

LabelLayoutInfo LayoutLabelYoko(TLabelNW &label, const LabelCanvas &canvas)
{
    const Frame f = FrameOf(label, canvas);
    const LabelShaper shaper(FontSpecOf(label, f.em), false);
    LabelLayoutInfo info = BreakCaption(label, canvas, f, shaper, false);

    const int n = int(info.lines.size());
    const int h = info.pitch, d = f.spacing, H = f.rect.height(), W = f.rect.width();
    const int total = n * h;
    int y = 2;
    // Layout 1 centres the lines vertically and Layout 2 puts them at the bottom, with a 2-pixel
    // inset at the top or bottom. For H = 100, 2 lines of pitch 20 and spacing 4, centring gives y
    // = (100 − 4 − 40) / 2 = 28.
    if (label.Layout == 1)
        y = (H - (n - 1) * d - total) / 2;
    else if (label.Layout == 2)
        y = H - (n - 1) * d - total - 2;
    for (int i = 0; i < n; ++i) {
        const int tw = Nearest(info.lengths[i]);
        int x = 2;
        // Alignment 1 is right and 2 is centre; each line is aligned by its own width.
        if (label.Alignment == 1)
            x = W - tw - 2;
        else if (label.Alignment == 2)
            x = (W - tw) / 2;
        info.origins << QPoint(f.rect.left() + x, f.rect.top() + y);
        y += h + d;
    }
    return info;
}

LabelLayoutInfo LayoutLabelTate(TLabelNW &label, const LabelCanvas &canvas)
{
    const Frame f = FrameOf(label, canvas);
    const LabelShaper shaper(FontSpecOf(label, f.em), true);
    LabelLayoutInfo info = BreakCaption(label, canvas, f, shaper, true);

    const int n = int(info.lines.size());
    const int c = info.pitch, d = f.spacing, H = f.rect.height(), W = f.rect.width();
    const int total = n * c;
    // x is the right edge of the first column. By default the block's left edge sits 2 pixels in:
    // with W = 100, 2 columns of pitch 20 and spacing 4, this gives x = 46, and centring gives
    // (100 − 44) / 2 + 44 = 72.
    int x = (n - 1) * d + total + 2; // left
    if (label.Alignment == 1)
        x = W - 2;
    else if (label.Alignment == 2)
        x = (W - (n - 1) * d - total) / 2 + (n - 1) * d + total;
    for (int i = 0; i < n; ++i) {
        const int len = Nearest(info.lengths[i]);
        int y = 2;
        // Each column is placed vertically by its own length.
        if (label.Layout == 1)
            y = (H - len) / 2;
        else if (label.Layout == 2)
            y = H - len - 2;
        info.origins << QPoint(f.rect.left() + x, f.rect.top() + y);
        x -= c + d; // the first column is the rightmost
    }
    return info;
}

void LabelTextOutYoko(TLabelNW &label, QPainter &painter, const LabelCanvas &canvas)
{
    const LabelLayoutInfo info = LayoutLabelYoko(label, canvas);
    const QRect &r = info.rect;
    const LabelShaper shaper(FontSpecOf(label, info.emPixels), false);

    painter.save();
    // Intersecting with the existing clip keeps drawing inside both the label and any clip already
    // set.
    painter.setClipRect(r, Qt::IntersectClip);
    if (!label.Transparent)
        painter.fillRect(r, ToQColor(label.BackColor));
    const QColor ink = ToQColor(label.FontColor);
    painter.setPen(ink);
    for (int i = 0; i < info.lines.size(); ++i) {
        const LabelShapedText shaped = shaper.Shape(info.lines[i]);
        // Origins mark the top of a line, so the baseline is the ascent below it.
        const QPointF base(info.origins[i].x(), info.origins[i].y() + shaper.Ascent());
        for (const LabelGlyphRun &run : shaped.runs)
            DrawRun(painter, run, base);
        if (label.fsStrikeOut && shaped.length > 0) {
            const double t = std::max(1.0, shaper.LineThickness());
            // The strike-out is at least 1 pixel thick, centred on the shaper's offset above the
            // baseline, and as long as the shaped line.
            painter.fillRect(QRectF(base.x(), base.y() - shaper.StrikeOutOffset() - t / 2, shaped.length, t), ink);
        }
    }
    if (label.UnderLine) {
        const QColor c = ToQColor(label.UnderlineColor);
        const int bottom = Exclusive(r.top(), r.height());
        // On the own surface the underline is one pixel just above the rectangle's last row.
        // Elsewhere it is a margin-thick band ending at that row.
        if (canvas.own)
            painter.fillRect(QRect(r.left(), bottom - 2, r.width(), 1), c);
        else
            painter.fillRect(QRect(r.left(), bottom - 1 - (info.margin - 1) / 2, r.width(), std::max(1, info.margin)),
                             c);
    }
    painter.restore();
}

void LabelTextOutTate(TLabelNW &label, QPainter &painter, const LabelCanvas &canvas)
{
    const LabelLayoutInfo info = LayoutLabelTate(label, canvas);
    const QRect &r = info.rect;
    const LabelShaper shaper(FontSpecOf(label, info.emPixels), true);

    painter.save();
    painter.setClipRect(r, Qt::IntersectClip);
    if (!label.Transparent)
        painter.fillRect(r, ToQColor(label.BackColor));
    const QColor ink = ToQColor(label.FontColor);
    painter.setPen(ink);
    for (int i = 0; i < info.lines.size(); ++i) {
        const LabelShapedText shaped = shaper.Shape(info.lines[i]);
        // The column lies left of its right edge, one pitch wide.
        const double centre = info.origins[i].x() - info.pitch / 2.0;
        const double top = info.origins[i].y();
        for (const LabelGlyphRun &run : shaped.runs) {
            if (!run.turned) {
                DrawRun(painter, run, QPointF(centre, top));
                continue;
            }
            painter.save();
            // Turned runs are rotated about the point run.start down the column, so upright and
            // turned runs share one centre line.
            painter.translate(centre, top + run.start);
            painter.rotate(90); // half-width text lies on its side, tops to the right
            DrawRun(painter, run, QPointF(0, 0));
            painter.restore();
        }
        if (label.fsStrikeOut && shaped.length > 0) {
            const double t = std::max(1.0, shaper.LineThickness());
            // The vertical strike-out runs down the column's centre for the shaped length.
            painter.fillRect(QRectF(centre - t / 2, top, t, shaped.length), ink);
        }
    }
    if (label.UnderLine) {
        const QColor c = ToQColor(label.UnderlineColor);
        // The vertical underline runs down the rectangle's left side.
        if (canvas.own)
            painter.fillRect(QRect(r.left() + 1, r.top(), 1, r.height()), c);
        else
            painter.fillRect(QRect(r.left() - info.margin / 2, r.top(), std::max(1, info.margin), r.height()), c);
    }
    painter.restore();
}

void RefreshLongString(TLabelNW &label, int zoomDpi, int screenDpi)
{
    LabelCanvas own = LabelCanvas::Own(zoomDpi, screenDpi);
    // The layout is run only to update LongString, and its result is discarded; a non-zero
    // TateYokoKbn means horizontal.
    own.resolution = label.ScaleFlg ? zoomDpi : screenDpi;
    if (label.TateYokoKbn)
        LayoutLabelYoko(label, own);
    else
        LayoutLabelTate(label, own);
}

void LabelTextOut(TControl &element, QPainter &painter, const LabelCanvas &canvas)
{
    auto *label = dynamic_cast<TLabelNW *>(&element);
    // Elements that are not labels are ignored.
    if (!label)
        return;
    // The longest line is refreshed on the own surface first, so this canvas wraps at the same
    // line as the design.
    if (!canvas.own)
        RefreshLongString(*label, canvas.zoomDpi, canvas.screenDpi);
    if (label->TateYokoKbn)
        LabelTextOutYoko(*label, painter, canvas);
    else
        LabelTextOutTate(*label, painter, canvas);
}

void PaintLabel(TLabelNW &label, QPainter &painter, int zoomDpi, int screenDpi)
{
    LabelCanvas own = LabelCanvas::Own(zoomDpi, screenDpi);
    own.resolution = label.ScaleFlg ? zoomDpi : screenDpi;
    const QRect client(0, 0, label.Bounds.width(), label.Bounds.height());
    painter.save();
    // The background is filled over the whole client area, including any part outside the text
    // rectangle.
    if (!label.Transparent)
        painter.fillRect(client, ToQColor(label.BackColor));
    LabelTextOut(label, painter, own);
    // The frame is one black pixel on each edge; client.bottom() and right() are the last row and
    // column inside.
    if (label.FrameKbn && !client.isEmpty()) {
        const QColor black(0, 0, 0);
        painter.fillRect(QRect(client.left(), client.top(), client.width(), 1), black);
        painter.fillRect(QRect(client.left(), client.bottom(), client.width(), 1), black);
        painter.fillRect(QRect(client.left(), client.top(), 1, client.height()), black);
        painter.fillRect(QRect(client.right(), client.top(), 1, client.height()), black);
    }
    painter.restore();
}

QSizeF LabelTextExtent(const TLabelNW &label, int dpi)
{
    const int points = std::clamp(label.FSize, 1, 1638);
    const int em = std::max(1, MulDiv(points, dpi, 72));
    // The shaper's vertical flag is the opposite of TateYokoKbn, as in the Yoko and Tate layouts.
    const LabelShaper shaper(FontSpecOf(label, em), !label.TateYokoKbn);
    const QStringList paragraphs = label.Caption.split(kCrLf);
    double longest = 0;
    for (const QString &p : paragraphs)
        longest = std::max(longest, shaper.Length(p));
    const int n = int(paragraphs.size());
    // Across the lines, the extent is n pitches plus n − 1 spacings: 3 paragraphs of pitch 20 with
    // 6-pixel spacing give 72. Along the lines it is the longest unwrapped paragraph.
    const double across = double(n) * shaper.Pitch() +
                          double(n - 1) * Nearest(dpi * 0.5 / 25.4) * std::clamp(label.Gyoukan, 0, 20);
    return label.TateYokoKbn ? QSizeF(longest, across) : QSizeF(across, longest);
}

} // namespace moku
