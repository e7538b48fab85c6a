#pragma once
// Drawing of the calendar element: one or two months in the line or box
// layout, at any resolution, on any painter.  The element class keeps the
// properties below and hands them here with its rectangle at the target
// resolution.

#include <QColor>
#include <QDate>
#include <QRect>
#include <QSet>
#include <QString>

class QPainter;

namespace moku {

// Stored properties of a calendar (or box) element.  Colours are Windows
// colour values 0x00BBGGRR.
struct TCalendarProps {
    int CBoxType = 0;      // 0 calendar, 1 box element (outline only, never printed)
    int Shift = 0;         // months added to the panel's month, -12..12
    int CalendarType = 1;  // 0 line, 1 box
    int BoxLineType = 1;   // box layout ruling: 0 none, 1 lines, 2 boxes
    bool YearFlg = false;
    int MonthIchi = 1;     // month heading: 0 none, 1 left, 2 top
    bool English = true;   // weekday names
    int Months = 1;        // 1 or 2
    QString YearFontName = QStringLiteral("ＭＳ Ｐゴシック");
    QString MonthFontName = QStringLiteral("ＭＳ Ｐゴシック");
    QString DayFontName = QStringLiteral("ＭＳ Ｐゴシック");
    quint32 YearColor = 0;
    quint32 MonthColor = 255;
    quint32 DayColor = 0;
    quint32 KinenbiColor = 255;
    quint32 SunColor = 255;
    quint32 SatColor = 0xFF0000;
    quint32 HolidayColor = 255;
};

// What one drawing needs besides the properties.
struct TCalendarView {
    int year = 0;               // the calendar panel's year and month
    int month = 0;
    QRect rect;                 // the element's rectangle in target pixels
    int dpi = 96;               // target resolution (rule widths)
    QSet<QString> kinenbiKeys;  // anniversary day keys ("5/3")
};

// First month drawn: the panel's month plus Shift; invalid when the panel's
// month is not 1..12.
QDate FirstDrawnMonth(int year, int month, int shift);

// Draws the calendar; nothing for a box element or a month outside 1..12.
void DrawCalendar(QPainter& painter, const TCalendarProps& props, const TCalendarView& view);

// Design-surface outline: a 1-pixel rectangle; for the box element a dotted
// white line over black, and that is all the box shows.
void DrawCalendarOutline(QPainter& painter, const QRect& rect, int cboxType);

// Bands and cells of the box layout for one month block, exposed for checks.
struct TBoxGeometry {
    int yearBand = 0;     // year band height (0 when not shown)
    int headHeight = 0;   // month heading height
    int headWidth = 0;    // month heading width
    int weekdayRow = 0;   // L
    int weekRow = 0;      // M
    int dayColumn = 0;    // P
    int firstColumn = 0;  // width of the Sunday column
    int blockWidth = 0;   // Wb
    int blockGap = 0;     // space between two month blocks
};
TBoxGeometry BoxGeometry(const TCalendarProps& props, const QRect& rect);

// Cell of day `day` (1..31) in the box layout's month block `n` (0 or 1) for
// a month whose 1st falls on weekday column `firstColumn` (0 Sunday).
QRect BoxDayCell(const TCalendarProps& props, const QRect& rect, int n, int firstColumn, int day);

// Day cell of the line layout: day `day` of month strip `n`, day band only.
QRect LineDayCell(const TCalendarProps& props, const QRect& rect, int n, int day);

} // namespace moku
