/*
 * Renders calendars with DrawCalendar into white RGB32 pictures and checks them pixel by pixel. It
 * checks which colour each day's number takes, that ink stays inside its cell and inside the
 * element, and that the box layout's rows and columns add up exactly to the element's size. Props
 * gives every day kind its own colour, and Draw paints into a clipped rectangle 5 mm in from the
 * picture's corner. CountNear, Ink and ExpectDayColour then measure cells that BoxDayCell or
 * LineDayCell locate. Several renders are saved as test pictures so they can be looked at.
 */
#include "common/TestPictures.h"
#include "core/Color.h"
#include "elements/calendar/CalendarDraw.h"
#include "elements/calendar/Holidays.h"
#include "platform/Units.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace moku;

namespace {

// Colours that tell the day kinds apart (0x00BBGGRR).
constexpr quint32 kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00A000, kMagenta = 0xFF00FF, kBlack = 0;

// Each day kind gets a different colour from the constants above, so the colour of a cell's ink
// alone shows which kind the drawer chose; the month heading shares red with Sunday and the year
// shares black with plain days.
TCalendarProps Props(int type, int months, bool year, int monthIchi, int boxLine = 0)
{
    TCalendarProps p;
    p.CalendarType = type;
    p.Months = months;
    p.YearFlg = year;
    p.MonthIchi = monthIchi;
    p.BoxLineType = boxLine;
    p.DayColor = kBlack;
    p.SunColor = kRed;
    p.SatColor = kBlue;
    p.HolidayColor = kGreen;
    p.KinenbiColor = kMagenta;
    p.YearColor = kBlack;
    p.MonthColor = kRed;
    return p;
}

// Keeps the whole picture and the element rectangle within it, so cells are looked up from the
// element while pixels are read in picture coordinates.
struct Render {
    QImage image;
    QRect rect;
};

// A calendar of widthMm x heightMm at `dpi`, 5 mm in from the picture's corner.
Render Draw(const TCalendarProps& p, int dpi, double widthMm, double heightMm, int year, int month,
            const char* saveAs = nullptr, QSet<QString> kinenbi = {QStringLiteral("5/12")})
{
    // The margin is converted at the same dpi as the element, so the picture keeps its proportions
    // at both 96 and 600 dpi.
    const int margin = MmToPx(5, dpi);
    Render r;
    r.rect = QRect(margin, margin, MmToPx(widthMm, dpi), MmToPx(heightMm, dpi));
    r.image = QImage(r.rect.width() + 2 * margin, r.rect.height() + 2 * margin, QImage::Format_RGB32);
    r.image.fill(Qt::white);
    {
        // The painter lives in its own scope so painting has ended before the image is saved or
        // returned.
        QPainter painter(&r.image);
        // The clip keeps stray ink out of the margin; the containment test for tiny sizes paints
        // without this helper and without a clip, so it sees anything drawn past the element.
        painter.setClipRect(r.rect);
        DrawCalendar(painter, p, TCalendarView{year, month, r.rect, dpi, kinenbi});
    }
    if (saveAs)
        moku::test::SaveTestPicture(r.image, QLatin1String(saveAs));
    return r;
}

// Allows for antialiasing: every channel must be within 59, so green (0,160,0) matches
// (30,200,40), but black does not match it because green differs by 160.
bool Near(QRgb px, QColor c)
{
    return std::abs(qRed(px) - c.red()) < 60 && std::abs(qGreen(px) - c.green()) < 60
        && std::abs(qBlue(px) - c.blue()) < 60;
}

int CountNear(const QImage& img, const QRect& cell, quint32 ref)
{
    const QColor c = ToQColor(ref);
    int n = 0;
    // Only the part of the cell inside the picture is read, so a cell reaching past the picture
    // edge is cut instead of read out of range.
    const QRect in = cell.intersected(img.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += Near(img.pixel(x, y), c);
    return n;
}

// Bounding box of the non-white pixels of a cell.
QRect Ink(const QImage& img, const QRect& cell)
{
    // A default QRect is null, and |= with a null rect just takes the other one, so the box stays
    // invalid when no pixel is darker than grey 200; callers read isValid() as "nothing drawn".
    // The cell must lie inside the picture here, because it is not clipped.
    QRect box;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (qGray(img.pixel(x, y)) < 200)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The day's number is drawn in `want` and in no other day colour.
void ExpectDayColour(const Render& r, const QRect& cell, quint32 want, const char* what)
{
    // The threshold grows with the cell but is never below 4 pixels: a 100 x 80 cell gives max(4,
    // 4) = 4, a 600 x 500 cell gives 150. Every other day colour may cover at most a quarter of it
    // (37 for the larger cell).
    const int minInk = std::max(4, cell.width() * cell.height() / 2000);
    for (quint32 c : {kRed, kBlue, kGreen, kMagenta, kBlack}) {
        const int n = CountNear(r.image, cell, c);
        if (c == want)
            EXPECT_GE(n, minInk) << what;
        else
            EXPECT_LE(n, minInk / 4) << what << " has colour " << std::hex << c;
    }
}

} // namespace

TEST(CalendarDraw, BoxLayoutColoursDaysAtBothResolutions)
{
    // May 2026: 3rd Sunday holiday, 4th/5th holidays, 6th substitute, 9th Saturday, 12th anniversary.
    for (int dpi : {96, 600}) {
        for (int ichi : {0, 1, 2}) {
            const TCalendarProps p = Props(1, 1, true, ichi);
            const std::string name = "box-" + std::to_string(ichi) + "-" + std::to_string(dpi) + ".png";
            const Render r = Draw(p, dpi, 180, 110, 2026, 5, name.c_str());
            // Column 0 is Sunday, so subtracting 1 puts the 1st of May 2026 in column 5.
            const int first = WeekdayOf(QDate(2026, 5, 1)) - 1; // Friday
            // The 31st is a Sunday that lands at index 5 + 30 = 35, in the sixth week row, so the
            // last row is checked as well.
            const struct { int day; quint32 colour; } days[] = {
                {3, kRed}, {4, kGreen}, {6, kGreen}, {7, kBlack}, {9, kBlue}, {12, kMagenta}, {31, kRed},
            };
            for (auto d : days) {
                const QRect cell = BoxDayCell(p, r.rect, 0, first, d.day);
                const std::string what = name + " day " + std::to_string(d.day);
                ExpectDayColour(r, cell, d.colour, what.c_str());
                // Centred and not cut by its cell.
                const QRect ink = Ink(r.image, cell);
                // Shrinking the cell by a pixel on each side requires a clear pixel all round, so
                // a number that touches or crosses the grid fails.
                EXPECT_TRUE(ink.isValid() && cell.adjusted(1, 1, -1, -1).contains(ink)) << what;
                // The number may sit at most an eighth of the cell width from the centre, e.g.
                // 12.5 px for a 100 px cell.
                EXPECT_NEAR(ink.center().x(), cell.center().x(), cell.width() / 8.0) << what;
            }
        }
    }
}

TEST(CalendarDraw, LineLayoutColoursDaysAtBothResolutions)
{
    for (int dpi : {96, 600}) {
        for (bool year : {false, true}) {
            // Type 0 is the line layout; the year is shown only together with month position 1.
            const TCalendarProps p = Props(0, 1, year, year ? 1 : 0);
            const std::string name = std::string("line-") + (year ? "year-" : "") + std::to_string(dpi) + ".png";
            const Render r = Draw(p, dpi, 250, 40, 2026, 5, name.c_str());
            const struct { int day; quint32 colour; } days[] = {
                {3, kRed}, {4, kGreen}, {6, kGreen}, {7, kBlack}, {9, kBlue}, {12, kMagenta},
            };
            for (auto d : days) {
                const QRect cell = LineDayCell(p, r.rect, 0, d.day);
                const std::string what = name + " day " + std::to_string(d.day);
                ExpectDayColour(r, cell, d.colour, what.c_str());
                const QRect ink = Ink(r.image, cell);
                // Only the cell's top pixel row is excluded, so ink may reach the sides and bottom
                // but not the top edge.
                EXPECT_TRUE(ink.isValid() && cell.adjusted(0, 1, 0, 0).contains(ink)) << what;
            }
        }
    }
}

TEST(CalendarDraw, TwoMonthsAcrossTheYearAndShift)
{
    // Panel November 2019, shift +1: December 2019 and January 2020.  2019-12-23
    // is no holiday any more; 2020-01-13 is Coming of Age Day.
    for (int type : {0, 1}) {
        // Two months with box line type 2; the year is shown only in the line layout.
        TCalendarProps p = Props(type, 2, type == 0, 1, 2);
        p.Shift = 1;
        const std::string name = "two-" + std::to_string(type) + ".png";
        // An empty anniversary set, so magenta cannot appear in these months.
        const Render r = Draw(p, 300, 260, type == 0 ? 60 : 100, 2019, 11, name.c_str(), {});
        // n picks the month block, 0 for December and 1 for January. Box cells lose 4 px on each
        // side so that the ruled lines of line type 2 do not count as black ink.
        auto cell = [&](int n, int year, int month, int day) {
            // Inside the ruled grid's lines.
            return type == 0 ? LineDayCell(p, r.rect, n, day)
                             : BoxDayCell(p, r.rect, n, WeekdayOf(QDate(year, month, 1)) - 1, day).adjusted(4, 4, -4, -4);
        };
        // Black here means the drawer gave the 23rd no holiday colour.
        ExpectDayColour(r, cell(0, 2019, 12, 23), kBlack, (name + " 2019-12-23").c_str());
        ExpectDayColour(r, cell(0, 2019, 12, 22), kRed, (name + " 2019-12-22").c_str());
        ExpectDayColour(r, cell(1, 2020, 1, 13), kGreen, (name + " 2020-01-13").c_str());
        ExpectDayColour(r, cell(1, 2020, 1, 1), kGreen, (name + " 2020-01-01").c_str());
        ExpectDayColour(r, cell(1, 2020, 1, 11), kBlue, (name + " 2020-01-11").c_str());
    }
}

TEST(CalendarDraw, BoxGeometryFillsTheElement)
{
    const QRect rect(10, 20, 997, 613);
    for (int months : {1, 2})
        for (bool year : {false, true})
            for (int ichi : {0, 1, 2}) {
                const TCalendarProps p = Props(1, months, year, ichi);
                const TBoxGeometry g = BoxGeometry(p, rect);
                const std::string what = std::to_string(months) + (year ? " year " : " ") + std::to_string(ichi);
                // Rows: bands on top, then the weekday row and six week rows sharing borders.
                const int head = ichi == 2 ? g.headHeight : 0;
                // The weekday row and six week rows share six borders, hence the -6. With the
                // figures below, 49 + 588 - 6 = 631, which leaves 69 of the 700 px for the year
                // band.
                EXPECT_EQ(g.yearBand + head + g.weekdayRow + 6 * g.weekRow - 6, rect.height()) << what;
                // A year band exists only when the year is shown and the month heading is not a
                // row of its own (position 2).
                EXPECT_EQ(g.yearBand > 0, year && ichi != 2) << what;
                // Columns fill each month block.
                const int headW = ichi == 1 ? g.headWidth : 0;
                // Seven columns share six borders too; the first column is measured apart from the
                // other six, and a head column is added only for position 1.
                EXPECT_EQ(headW + g.firstColumn + 6 * g.dayColumn - 6, g.blockWidth) << what;
                // With the 1st placed in column 6, day 36 lands at index 41, the bottom-right
                // cell, whether or not such a date exists.
                const QRect last = BoxDayCell(p, rect, months - 1, 6, 36); // Saturday of row 6
                EXPECT_EQ(last.bottom(), rect.bottom()) << what;
                // Blocks run left to right with blockGap between them, so the last block's right
                // edge gives the element's right edge.
                EXPECT_EQ(last.right(), rect.left() + (months - 1) * (g.blockWidth + g.blockGap) + g.blockWidth - 1)
                    << what;
            }
    // The fractions of the one-month, month-at-left case on a 1000 x 700 element.
    const TBoxGeometry g = BoxGeometry(Props(1, 1, true, 1), QRect(0, 0, 1000, 700));
    EXPECT_EQ(g.weekRow, 98);
    EXPECT_EQ(g.weekdayRow, 49);
    EXPECT_EQ(g.yearBand, 700 - 49 - 6 * 98 + 6);
    EXPECT_EQ(g.dayColumn, 134);
    // The month column takes what the seven day columns leave: 1000 - 938 + 6 = 68 px.
    EXPECT_EQ(g.headWidth, 1000 - 7 * 134 + 6);
}

TEST(CalendarDraw, NothingDrawnForABoxOrABadMonth)
{
    TCalendarProps box = Props(1, 1, true, 1);
    box.CBoxType = 1;
    // Three cases: a calendar with CBoxType 1, month 0, and month 13; each must leave the whole
    // picture white.
    for (auto [p, month] : {std::pair{box, 5}, std::pair{Props(1, 1, true, 1), 0}, std::pair{Props(0, 1, true, 1), 13}}) {
        const Render r = Draw(p, 96, 100, 60, 2026, month);
        EXPECT_FALSE(Ink(r.image, r.image.rect()).isValid());
    }
    // The shift counts months and carries across years: January 2026 by -12 is January 2025,
    // December 2150 by +12 is December 2151, and month 0 gives an invalid date.
    EXPECT_FALSE(FirstDrawnMonth(2026, 0, 0).isValid());
    EXPECT_EQ(FirstDrawnMonth(2026, 1, -12), QDate(2025, 1, 1));
    EXPECT_EQ(FirstDrawnMonth(2150, 12, 12), QDate(2151, 12, 1));
}

TEST(CalendarDraw, OutlineOfTheBoxIsDottedWhiteOnBlack)
{
    QImage img(40, 30, QImage::Format_RGB32);
    // A grey background lets both the white and the black dots show up as changes.
    img.fill(QColor(128, 128, 128));
    {
        QPainter p(&img);
        DrawCalendarOutline(p, QRect(5, 5, 30, 20), 1);
    }
    int white = 0, black = 0;
    // Scans the top edge, row 5, across the outline's width.
    for (int x = 5; x < 35; ++x) {
        const QRgb px = img.pixel(x, 5);
        white += px == qRgb(255, 255, 255);
        black += px == qRgb(0, 0, 0);
    }
    EXPECT_GT(white, 5);
    EXPECT_GT(black, 5);
    // Both the centre and a pixel outside the corner stay grey, so only the outline itself is
    // drawn.
    EXPECT_EQ(img.pixel(20, 15), qRgb(128, 128, 128)); // inside untouched
    EXPECT_EQ(img.pixel(4, 4), qRgb(128, 128, 128));
}

TEST(CalendarDraw, JapaneseWeekdayNamesAndLineRules)
{
    // Box layout, no year, month position 0, line type 1.
    TCalendarProps p = Props(1, 1, false, 0, 1);
    p.English = false;
    const Render r = Draw(p, 200, 120, 90, 2026, 9, "box-ja-rules.png");
    const TBoxGeometry g = BoxGeometry(p, r.rect);
    // Each weekday name is drawn in its column of the weekday row.
    for (int c = 0; c < 7; ++c) {
        // Day 1 forced into column c sits in the first week row; moving it up one row less the
        // shared border gives that column's cell in the weekday row.
        const QRect cell = BoxDayCell(p, r.rect, 0, c, 1).translated(0, -(g.weekRow - 1));
        // The weekday row starts at the element's top because no year band or head row is drawn
        // here; the 2 px dropped keep the borders out.
        const QRect name(cell.left(), r.rect.top(), cell.width(), g.weekdayRow - 2);
        const quint32 want = c == 0 ? kRed : c == 6 ? kBlue : kBlack;
        EXPECT_GT(CountNear(r.image, name, want), 20) << c;
    }
    // A horizontal rule on the shared border above each week row, none down the columns.
    const QRect week2 = BoxDayCell(p, r.rect, 0, 3, 1).translated(0, g.weekRow - 1);
    // Black at the top centre shows the horizontal rule, and white at the left middle shows there
    // is no column rule with line type 1.
    EXPECT_EQ(r.image.pixel(week2.center().x(), week2.top()), qRgb(0, 0, 0));
    EXPECT_EQ(r.image.pixel(week2.left(), week2.center().y()), qRgb(255, 255, 255));
    // 2026-09-22 is the national holiday between Respect for the Aged Day and the equinox.
    ExpectDayColour(r, BoxDayCell(p, r.rect, 0, 2, 22).adjusted(3, 3, -3, -3), kGreen, "9/22");
}

TEST(CalendarDraw, TinyAndOddSizesDrawInsideTheElement)
{
    for (int type : {0, 1})
        for (int ichi : {0, 1, 2})
            for (int months : {1, 2})
                for (QSize size : {QSize(1, 1), QSize(7, 3), QSize(70, 20), QSize(33, 400), QSize(400, 9)}) {
                    TCalendarProps p = Props(type, months, ichi != 2, ichi, 2);
                    // A 10 px white frame around the element catches any ink drawn outside it.
                    QImage img(size.width() + 20, size.height() + 20, QImage::Format_RGB32);
                    img.fill(Qt::white);
                    const QRect rect(10, 10, size.width(), size.height());
                    {
                        QPainter painter(&img);
                        DrawCalendar(painter, p, TCalendarView{2026, 2, rect, 96, {}});
                    }
                    const QRect ink = Ink(img, img.rect());
                    // A picture with no ink also passes, since an element of 1 x 1 may leave no
                    // room to draw.
                    EXPECT_TRUE(!ink.isValid() || rect.contains(ink)) << type << ichi << months;
                }
}
