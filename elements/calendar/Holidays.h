#pragma once
// Japan's national holidays and the colouring of calendar days.
// Weekday numbers here are 1 Sunday ... 7 Saturday.

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

namespace moku {

// Day of the vernal / autumnal equinox holiday in March / September; 0 for a
// year outside 1949-2150, which has none.
int VernalEquinoxDay(int year);
int AutumnalEquinoxDay(int year);

// Weekday of a date, 1 Sunday ... 7 Saturday.
int WeekdayOf(const QDate& date);

// Day of the month of its n-th Monday (n from 1).
int NthMonday(int year, int month, int n);

// Key of a day in holiday and anniversary lists: month "/" day, no leading
// zeros ("1/1", "11/23").
QString DayKey(int month, int day);

// The national holidays of a year as keys, in calendar order; substitute
// holidays are not in it (they come from the day walk below).
QStringList HolidayKeys(int year);

// How the calendar colours a day.
enum class TDayColor { Day, Sun, Sat, Holiday, Kinenbi };

struct TDayStatus {
    TDayColor color = TDayColor::Day;
    bool holiday = false; // a holiday or substitute holiday, Sundays included
};

// Walks days in calendar order, carrying a pending substitute holiday from a
// Sunday holiday to the next working day.  Holiday lists are built per year as
// the walk reaches it.
class TDayColoring {
public:
    explicit TDayColoring(QSet<QString> kinenbiKeys = {});

    // Clear the pending substitute, then walk the month before (year, month)
    // so that a Sunday holiday at its end carries over.
    void Prime(int year, int month);
    void Reset() { m_pending = false; }

    // The next day of the walk.
    TDayStatus Take(const QDate& date);

private:
    const QSet<QString>& HolidaysOf(int year);

    QSet<QString> m_kinenbi;
    int m_year = 0;
    QSet<QString> m_holidays;
    bool m_pending = false;
};

// Every date of the year that the calendar colours as a holiday (substitute
// days and Sunday holidays included), as YYYY-MM-DD.
QStringList HolidayDates(int year);

} // namespace moku
