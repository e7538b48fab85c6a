/*
 * Paints the calendar element and works out its layout. DrawCalendar clips to the element's
 * rectangle and finds the first month from the panel's month plus Shift. It then hands off to the
 * line layout, one strip of up to 31 day cells per month, or the box layout, a weekday row over
 * six week rows in each month block. Every band and cell is derived from the rectangle in target
 * pixels, so the same code serves the screen and print. Both layouts walk the days with one
 * TDayColoring primed on the month before, so a substitute holiday carries across month edges.
 * BoxDayCell and LineDayCell repeat the drawing's cell arithmetic, so callers get the rectangles
 * the painter uses.
 */
#include "elements/calendar/CalendarDraw.h"

#include "core/Color.h"

#include "elements/calendar/Holidays.h"
#include "platform/Fonts.h"
#include "platform/Units.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace moku {

namespace {

// Indexed by weekday column, 0 Sunday to 6 Saturday, which is WeekdayOf minus one.
const char* const kEnglishWeekdays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
const char* const kJapaneseWeekdays[7] = {"日", "月", "火", "水", "木", "金", "土"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthAbbrev[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// column must be 0..6; the Japanese names are not Latin-1, so both tables are read as UTF-8.
QString WeekdayName(bool english, int column)
{
    return QString::fromUtf8(english ? kEnglishWeekdays[column] : kJapaneseWeekdays[column]);
}

// Stored values outside 1..2 are pulled in, so the layouts never draw more than two strips or
// blocks.
int Months(const TCalendarProps& p) { return std::clamp(p.Months, 1, 2); }

// TDayColor::Day, and any value the switch does not return for, falls through to the ordinary day
// colour.
QColor DayColorOf(const TCalendarProps& p, TDayColor c)
{
    switch (c) {
    case TDayColor::Sun: return ToQColor(p.SunColor);
    case TDayColor::Sat: return ToQColor(p.SatColor);
    case TDayColor::Holiday: return ToQColor(p.HolidayColor);
    case TDayColor::Kinenbi: return ToQColor(p.KinenbiColor);
    case TDayColor::Day: break;
    }
    return ToQColor(p.DayColor);
}

// Text placement inside a cell; every text is clipped to its cell.
enum class HAlign { Left, Centre };
enum class VAlign { Top, Centre, Bottom };

// Leading is left out, so vertical alignment uses only the glyph box.
int TextHeight(const QFontMetrics& fm) { return fm.ascent() + fm.descent(); }

// (x, y) is the top-left of the text box; the baseline is placed ascent pixels below y. The clip
// is intersected with the element clip set in DrawCalendar, and save/restore keeps the clip, font
// and pen from leaking into later drawing.
void DrawTextAt(QPainter& p, const QFont& font, const QColor& color, const QRect& cell, int x, int y,
                const QString& text)
{
    if (cell.isEmpty())
        return;
    p.save();
    p.setClipRect(cell, Qt::IntersectClip);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
    p.restore();
}

void DrawTextIn(QPainter& p, const QFont& font, const QColor& color, const QRect& cell, const QString& text,
                HAlign h, VAlign v)
{
    const QFontMetrics fm(font);
    const int w = fm.horizontalAdvance(text);
    const int th = TextHeight(fm);
    // Text wider than the cell gets a negative offset and is cut on both sides. For example, a
    // 30-pixel text in a 20-pixel cell starts 5 pixels left of it.
    const int x = h == HAlign::Left ? cell.left() : cell.left() + (cell.width() - w) / 2;
    int y = cell.top();
    if (v == VAlign::Centre)
        y = cell.top() + (cell.height() - th) / 2;
    else if (v == VAlign::Bottom)
        y = cell.top() + cell.height() - th;
    DrawTextAt(p, font, color, cell, x, y, text);
}

// ---- line layout -------------------------------------------------------

struct TLineGeometry {
    // Heights of the year band, weekday band and day-number band; a month strip is the two lower
    // bands stacked.
    int yearBand = 0, weekdayBand = 0, dayBand = 0, strip = 0;
    bool monthLeft = false;
    // Widths of the month-number and month-name columns, of one day cell, and the x where day 1
    // begins.
    int numberWidth = 0, nameWidth = 0, cell = 0, daysLeft = 0;
};

TLineGeometry LineGeometry(const TCalendarProps& p, const QRect& r)
{
    const double W = r.width(), H = r.height();
    const int months = Months(p);
    TLineGeometry g;
    if (p.YearFlg) {
        const bool one = months == 1;
        g.yearBand = Nearest((one ? 0.3 : 0.2) * H);
        g.weekdayBand = Nearest((one ? 0.2 : 0.16) * H);
        g.dayBand = Nearest((one ? 0.4 : 0.24) * H);
    } else {
        g.weekdayBand = Nearest(0.3 * H / months);
        g.dayBand = Nearest(0.7 * H / months);
    }
    g.strip = g.weekdayBand + g.dayBand;
    // The year is written over the month column, so showing it brings the column.
    g.monthLeft = p.MonthIchi == 1 || p.YearFlg;
    if (g.monthLeft) {
        g.numberWidth = Nearest(0.05 * W);
        g.nameWidth = Nearest(0.08 * W);
        // The width is cut into 32 cells although at most 31 are used, which leaves one spare cell
        // at the right.
        g.cell = Nearest((W - g.numberWidth - g.nameWidth) / 32.0);
        g.daysLeft = r.left() + g.numberWidth + g.nameWidth;
    } else {
        g.cell = Nearest(W / 32.0);
        // The 31 cells are centred. For example, W = 640 gives cell 20 and a margin of Nearest(20
        // / 2) on the left.
        g.daysLeft = r.left() + Nearest((W - 31.0 * g.cell) / 2.0);
    }
    return g;
}

void DrawLineLayout(QPainter& painter, const TCalendarProps& p, const TCalendarView& v, const QDate& first)
{
    const QRect& r = v.rect;
    const TLineGeometry g = LineGeometry(p, r);
    const int W = r.width();

    if (p.YearFlg) {
        // The year is bottom-aligned in its band and indented by 0.35 of the month-number column.
        const QFont font = FontForCell(p.YearFontName, std::min(g.yearBand, Nearest(W / 50.0)));
        const QRect cell(r.left(), r.top(), W, g.yearBand);
        const int th = TextHeight(QFontMetrics(font));
        DrawTextAt(painter, font, ToQColor(p.YearColor), cell, r.left() + Nearest(0.35 * g.numberWidth),
                   cell.top() + cell.height() - th, QString::number(first.year()));
    }

    const QFont weekdayFont = FontForCell(p.DayFontName, std::min(g.weekdayBand, Nearest(2.4 * Nearest(g.cell / 5.7))));
    const QFont numberFont = FontForCell(p.DayFontName, std::min(g.dayBand, Nearest(2.6 * Nearest(g.cell / 3.0))));
    // Priming walks the month before, so a Sunday holiday on its last day makes day 1 a substitute
    // holiday. Take must then see every day in order, and the second month continues the same
    // walk.
    TDayColoring walk(v.kinenbiKeys);
    walk.Prime(first.year(), first.month());

    for (int n = 0; n < Months(p); ++n) {
        const QDate month = first.addMonths(n);
        // yearBand is 0 when the year is off, so the strips start at the top.
        const int stripTop = r.top() + g.yearBand + n * g.strip;
        if (g.monthLeft) {
            const QColor color = ToQColor(p.MonthColor);
            const QRect numberCell(r.left(), stripTop, g.numberWidth, g.strip);
            const QFont numberHead =
                FontForCell(p.MonthFontName, std::min(g.strip, Nearest(2.2 * Nearest(g.numberWidth / 3.0))));
            DrawTextIn(painter, numberHead, color, numberCell, QString::number(month.month()), HAlign::Centre,
                       VAlign::Bottom);

            const QRect nameCell(r.left() + g.numberWidth, stripTop, g.nameWidth, g.strip);
            const QFont nameFont =
                FontForCell(p.MonthFontName, std::min(g.strip, Nearest(1.5 * Nearest(g.nameWidth / 11.0))));
            // The full English name is used when it fits the name column, otherwise the
            // three-letter abbreviation.
            QString name = QString::fromLatin1(kMonthNames[month.month() - 1]);
            if (QFontMetrics(nameFont).horizontalAdvance(name) > g.nameWidth)
                name = QString::fromLatin1(kMonthAbbrev[month.month() - 1]);
            const int th = TextHeight(QFontMetrics(nameFont));
            DrawTextAt(painter, nameFont, color, nameCell, nameCell.left(), nameCell.top() + g.strip - 2 - th, name);
        }
        for (int d = 1; d <= month.daysInMonth(); ++d) {
            const QDate date(month.year(), month.month(), d);
            const QColor color = DayColorOf(p, walk.Take(date).color);
            const int x = g.daysLeft + (d - 1) * g.cell;
            DrawTextIn(painter, weekdayFont, color, QRect(x, stripTop, g.cell, g.weekdayBand),
                       WeekdayName(p.English, WeekdayOf(date) - 1), HAlign::Centre, VAlign::Bottom);
            DrawTextIn(painter, numberFont, color, QRect(x, stripTop + g.weekdayBand, g.cell, g.dayBand),
                       QString::number(d), HAlign::Centre, VAlign::Bottom);
        }
    }
}

// ---- box layout --------------------------------------------------------

// Left edge and width of weekday column c inside a block whose day columns
// begin at x0; neighbouring columns share their border pixel.
QRect BoxColumn(const TBoxGeometry& g, int x0, int c, int top, int height)
{
    // The Sunday column has its own width; each later column overlaps its left neighbour by one
    // pixel. With firstColumn 50 and dayColumn 40, column 1 starts at x0 + 49 and column 2 at x0 +
    // 88.
    if (c == 0)
        return QRect(x0, top, g.firstColumn, height);
    return QRect(x0 + g.firstColumn - 1 + (c - 1) * (g.dayColumn - 1), top, g.dayColumn, height);
}

int GridTop(const TBoxGeometry& g, const TCalendarProps& p, const QRect& r)
{
    // A heading on top pushes the grid down by its height.
    return r.top() + g.yearBand + (p.MonthIchi == 2 ? g.headHeight : 0);
}

int BlockLeft(const TBoxGeometry& g, const QRect& r, int n)
{
    return r.left() + n * (g.blockWidth + g.blockGap);
}

int ColumnsLeft(const TBoxGeometry& g, const TCalendarProps& p, const QRect& r, int n)
{
    // A heading on the left shifts the day columns right by its width.
    return BlockLeft(g, r, n) + (p.MonthIchi == 1 ? g.headWidth : 0);
}

QRect WeekCell(const TBoxGeometry& g, const TCalendarProps& p, const QRect& r, int n, int row, int column)
{
    // Week rows start under the weekday row and overlap it and each other by one pixel. With
    // weekdayRow 20 and weekRow 30, row 0 starts at gridTop + 19 and row 1 at gridTop + 48.
    const int top = GridTop(g, p, r) + g.weekdayRow - 1 + row * (g.weekRow - 1);
    return BoxColumn(g, ColumnsLeft(g, p, r, n), column, top, g.weekRow);
}

void DrawRules(QPainter& painter, const TCalendarProps& p, const TCalendarView& v, const TBoxGeometry& g, int n)
{
    if (p.BoxLineType != 1 && p.BoxLineType != 2)
        return;
    const QRect& r = v.rect;
    // The pen is 0.2 mm at the target resolution, and never thinner than 1 pixel: about 0.76
    // becomes 1 at 96 dpi, and about 4.7 at 600 dpi.
    const int pw = std::max(1, Nearest(v.dpi * 0.2 / 25.4));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    QPen pen(ToQColor(p.DayColor));
    pen.setWidth(pw);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // Rules are centred on the cells' border pixels, which neighbours share;
    // at the grid's outer edges a wide rule is moved inside the grid.
    const int x0 = ColumnsLeft(g, p, r, n);
    const int gridLeft = x0, gridRight = BoxColumn(g, x0, 6, 0, 1).right();
    const int gridTop = GridTop(g, p, r), gridBottom = WeekCell(g, p, r, n, 5, 0).bottom();
    auto centre = [&](int pixel, int lo, int hi) {
        // pixel + 0.5 is the middle of the border pixel. The clamp keeps a pw-wide rule inside
        // [lo, hi + 1]; with pw 5 and gridTop 100, the top rule's centre moves from 100.5 to
        // 102.5.
        return std::clamp(pixel + 0.5, lo + pw / 2.0, hi + 1 - pw / 2.0);
    };
    auto hline = [&](int y, int x1, int x2) {
        const double yy = centre(y, gridTop, gridBottom);
        // With flat caps, x2 + 1 makes the line cover the last pixel.
        painter.drawLine(QPointF(x1, yy), QPointF(x2 + 1, yy));
    };
    auto vline = [&](int x, int y1, int y2) {
        const double xx = centre(x, gridLeft, gridRight);
        painter.drawLine(QPointF(xx, y1), QPointF(xx, y2 + 1));
    };
    if (p.BoxLineType == 1) {
        // Under the weekday row, between the week rows and under the last one.
        for (int row = 0; row < 6; ++row)
            hline(WeekCell(g, p, r, n, row, 0).top(), gridLeft, gridRight);
        hline(gridBottom, gridLeft, gridRight);
    } else {
        hline(gridTop, gridLeft, gridRight);
        for (int row = 0; row < 6; ++row)
            hline(WeekCell(g, p, r, n, row, 0).top(), gridLeft, gridRight);
        hline(gridBottom, gridLeft, gridRight);
        for (int c = 0; c < 7; ++c)
            vline(BoxColumn(g, x0, c, 0, 1).left(), gridTop, gridBottom);
        vline(gridRight, gridTop, gridBottom);
    }
    painter.restore();
}

void DrawBoxLayout(QPainter& painter, const TCalendarProps& p, const TCalendarView& v, const QDate& first)
{
    const QRect& r = v.rect;
    const TBoxGeometry g = BoxGeometry(p, r);

    if (g.yearBand > 0) {
        // The year is centred at the bottom of its band, over the full element width.
        const QFont font = FontForCell(p.YearFontName, Nearest(g.yearBand / 1.1), Nearest(r.width() / 26.0));
        DrawTextIn(painter, font, ToQColor(p.YearColor), QRect(r.left(), r.top(), r.width(), g.yearBand),
                   QString::number(first.year()), HAlign::Centre, VAlign::Bottom);
    }

    // These are the header's L, M and P, the sizes the fonts are scaled from.
    const int P = g.dayColumn, L = g.weekdayRow, M = g.weekRow;
    const int wdWidth = Nearest(P / 16.0);
    const QFont weekdayFont = FontForCell(p.DayFontName, std::min(L, 3 * wdWidth), wdWidth);
    const int dnWidth = Nearest(P / 14.0);
    const QFont numberFont = FontForCell(p.DayFontName, std::min(M, 4 * dnWidth), dnWidth);
    QFont headFont;
    // Only headings on the left or top have a font; with no heading, headFont stays default and is
    // never used.
    if (p.MonthIchi == 1) {
        const int w = Nearest(g.headWidth / 3.0);
        headFont = FontForCell(p.MonthFontName, std::min(Nearest(g.headHeight / 1.1), Nearest(2.2 * w)), w);
    } else if (p.MonthIchi == 2) {
        headFont = FontForCell(p.MonthFontName, Nearest(g.headHeight / 1.1), Nearest(g.headWidth / 26.0));
    }

    TDayColoring walk(v.kinenbiKeys);
    walk.Prime(first.year(), first.month());
    for (int n = 0; n < Months(p); ++n) {
        const QDate month = first.addMonths(n);
        const int blockLeft = BlockLeft(g, r, n);
        const int gridTop = GridTop(g, p, r);
        const int x0 = ColumnsLeft(g, p, r, n);

        // A left heading spans one column-width beside the grid, starting at the grid's top. A top
        // heading spans the block at the element's top, where no year band exists.
        if (p.MonthIchi == 1 || p.MonthIchi == 2) {
            const QRect head = p.MonthIchi == 1 ? QRect(blockLeft, gridTop, g.headWidth, g.headHeight)
                                                : QRect(blockLeft, r.top(), g.blockWidth, g.headHeight);
            DrawTextIn(painter, headFont, ToQColor(p.MonthColor), head, QString::number(month.month()),
                       HAlign::Centre, VAlign::Top);
        }

        // Rules go down before any text, so the numbers paint over them.
        DrawRules(painter, p, v, g, n);

        // Weekday names in the colours of an ordinary week.
        for (int c = 0; c < 7; ++c) {
            // Weekday labels take fixed Sunday, Saturday and weekday colours; holidays do not
            // affect them.
            const QColor color = ToQColor(c == 0 ? p.SunColor : c == 6 ? p.SatColor : p.DayColor);
            DrawTextIn(painter, weekdayFont, color, BoxColumn(g, x0, c, gridTop, L), WeekdayName(p.English, c),
                       HAlign::Centre, VAlign::Bottom);
        }

        // Day d goes in slot firstColumn + d - 1, that is row slot / 7 and column slot % 7. The
        // largest slot is 6 + 30 = 36, row 5, so six week rows always suffice.
        const int firstColumn = WeekdayOf(month) - 1;
        for (int d = 1; d <= month.daysInMonth(); ++d) {
            const QDate date(month.year(), month.month(), d);
            const QColor color = DayColorOf(p, walk.Take(date).color);
            const int slot = firstColumn + d - 1;
            const QRect cell = WeekCell(g, p, r, n, slot / 7, slot % 7);
            if (p.BoxLineType == 2) {
                // In boxes the number sits at the top-left, inset by a tenth of the cell width and
                // a tenth of the week-row height.
                const int pad = Nearest(0.1 * cell.width());
                DrawTextAt(painter, numberFont, color, cell, cell.left() + pad, cell.top() + Nearest(0.1 * M),
                           QString::number(d));
            } else {
                DrawTextIn(painter, numberFont, color, cell, QString::number(d), HAlign::Centre, VAlign::Centre);
            }
        }
    }
}

} // namespace

QDate FirstDrawnMonth(int year, int month, int shift)
{
    if (month < 1 || month > 12)
        return {};
    // addMonths crosses year edges: year 2024, month 12 and shift 2 give 2025-02-01.
    return QDate(year, month, 1).addMonths(shift);
}

TBoxGeometry BoxGeometry(const TCalendarProps& p, const QRect& r)
{
    const double W = r.width(), H = r.height();
    const bool two = Months(p) == 2;
    const bool left = p.MonthIchi == 1, top = p.MonthIchi == 2;
    const bool year = p.YearFlg && !top; // a heading on top takes the year's place
    TBoxGeometry g;
    // Two blocks of 0.49 W with a 0.02 W gap fill the width exactly.
    g.blockWidth = two ? Nearest(0.49 * W) : r.width();
    g.blockGap = two ? Nearest(0.02 * W) : 0;
    const double Wb = g.blockWidth;

    // Starting fractions of the height for the year band, heading, weekday row and week row; one
    // of the bands is reset below to take what is left.
    double yb = 0, hm = 0, l = 0.058, m = 0.157;
    if (top) {
        hm = 0.13; l = 0.09; m = 0.13;
    } else if (year) {
        yb = 0.09; l = 0.07; m = 0.14; hm = left ? 0.4 : 0;
    } else {
        hm = left ? 0.4 : 0;
    }
    g.yearBand = Nearest(yb * H);
    g.headHeight = Nearest(hm * H);
    g.weekdayRow = Nearest(l * H);
    g.weekRow = Nearest(m * H);

    if (left) {
        g.headWidth = Nearest((two ? 0.042 : 0.062) * W);
        g.dayColumn = Nearest((two ? 0.064 : 0.134) * W);
    } else if (top) {
        g.headWidth = two ? Nearest(0.49 * W) : g.blockWidth;
        g.dayColumn = two ? Nearest(0.07 * W) : Nearest(Wb / 7.0);
    } else {
        g.dayColumn = two ? Nearest(0.07 * W) : Nearest(Wb / 7.0);
    }

    // One band takes the remainder so that the parts fill the element; the
    // weekday row and the six week rows share their border pixels.
    const int L = g.weekdayRow, M = g.weekRow, P = g.dayColumn;
    // The weekday row and six week rows share 6 border pixels, so they span L + 6M - 6. For
    // example, height 300 and M 47 leave a weekday row of 300 - 282 + 6 = 24 when neither year nor
    // top heading is shown.
    if (year)
        g.yearBand = r.height() - L - 6 * M + 6;
    else if (top)
        g.headHeight = r.height() - L - 6 * M + 6;
    else
        g.weekdayRow = r.height() - 6 * M + 6;
    if (left) {
        // Seven columns sharing 6 borders span 7P - 6; the left heading takes the rest of the
        // block.
        g.headWidth = g.blockWidth - 7 * P + 6;
        g.firstColumn = P;
    } else {
        // For example, Wb 700 and P 100 give a Sunday column of 106, and 106 + 6 × 99 = 700.
        g.firstColumn = P + g.blockWidth - (7 * P - 6); // the Sunday column fills the block
    }
    return g;
}

QRect BoxDayCell(const TCalendarProps& props, const QRect& rect, int n, int firstColumn, int day)
{
    // The geometry is rebuilt on every call, so each cell matches what DrawBoxLayout paints for
    // the same properties.
    const TBoxGeometry g = BoxGeometry(props, rect);
    const int slot = firstColumn + day - 1;
    return WeekCell(g, props, rect, n, slot / 7, slot % 7);
}

QRect LineDayCell(const TCalendarProps& props, const QRect& rect, int n, int day)
{
    const TLineGeometry g = LineGeometry(props, rect);
    // Uses the same x step and strip offsets as DrawLineLayout, but only the day-number band below
    // the weekday band.
    return QRect(g.daysLeft + (day - 1) * g.cell, rect.top() + g.yearBand + n * g.strip + g.weekdayBand, g.cell,
                 g.dayBand);
}

void DrawCalendar(QPainter& painter, const TCalendarProps& props, const TCalendarView& view)
{
    // A box element (any nonzero CBoxType) and an empty rectangle draw nothing here.
    if (props.CBoxType != 0 || view.rect.isEmpty())
        return;
    const QDate first = FirstDrawnMonth(view.year, view.month, props.Shift);
    if (!first.isValid())
        return;
    painter.save();
    painter.setClipRect(view.rect, Qt::IntersectClip); // nothing spills out of the element
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // CalendarType 0 selects the line layout; any other value selects the box layout.
    if (props.CalendarType == 0)
        DrawLineLayout(painter, props, view, first);
    else
        DrawBoxLayout(painter, props, view, first);
    painter.restore();
}

void DrawCalendarOutline(QPainter& painter, const QRect& rect, int cboxType)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset and the one-pixel-smaller size put a 1-pixel pen exactly on the
    // rectangle's outermost pixels.
    const QRectF edge(rect.left() + 0.5, rect.top() + 0.5, rect.width() - 1, rect.height() - 1);
    if (cboxType == 1) {
        // White dots on black, seen on any background.
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        // A solid black frame goes down first, and the dotted white pen is drawn over it by the
        // drawRect below.
        painter.drawRect(edge);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    } else {
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    }
    painter.drawRect(edge);
    painter.restore();
}

} // namespace moku
