#include "elements/calendar/Holidays.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace moku {

namespace {

// Equinox day by the astronomical approximation, d = year - 1980; the
// correction term truncates toward zero, also for years before 1983.
int Equinox(int year, bool vernal)
{
    const double d = year - 1980;
    double base = 0, leap = 0;
    if (year >= 1949 && year <= 1979) {
        base = vernal ? 20.8357 : 23.2588;
        leap = std::trunc((year - 1983) / 4.0);
    } else if (year >= 1980 && year <= 2099) {
        base = vernal ? 20.8431 : 23.2488;
        leap = std::trunc(d / 4.0);
    } else if (year >= 2100 && year <= 2150) {
        base = vernal ? 21.851 : 24.2488;
        leap = std::trunc(d / 4.0);
    } else {
        return 0;
    }
    return static_cast<int>(std::trunc(base + 0.242194 * d - leap));
}

} // namespace

int VernalEquinoxDay(int year) { return Equinox(year, true); }
int AutumnalEquinoxDay(int year) { return Equinox(year, false); }

int WeekdayOf(const QDate& date)
{
    return date.dayOfWeek() % 7 + 1; // Qt: 1 Monday ... 7 Sunday
}

int NthMonday(int year, int month, int n)
{
    const int w = WeekdayOf(QDate(year, month, 1));
    if (w == 1)
        return 1 + 7 * (n - 1) + 1;
    if (w == 2)
        return 1 + 7 * (n - 1);
    return 7 * n + 3 - w;
}

QString DayKey(int month, int day)
{
    return QString::number(month) + QLatin1Char('/') + QString::number(day);
}

QStringList HolidayKeys(int y)
{
    std::vector<std::pair<int, int>> days;
    auto add = [&](int m, int d) { days.emplace_back(m, d); };
    auto weekday = [&](int m, int d) { return WeekdayOf(QDate(y, m, d)); };

    if (y >= 1949)
        add(1, 1);
    if (y >= 1949 && y <= 1999)
        add(1, 15);
    else if (y >= 2000)
        add(1, NthMonday(y, 1, 2));
    if (y >= 1967)
        add(2, 11);
    if (y >= 2020)
        add(2, 23);
    if (const int v = VernalEquinoxDay(y))
        add(3, v);
    if (y >= 1927)
        add(4, 29);
    if (y >= 1949) {
        add(5, 3);
        add(5, 5);
    }
    // 5/4: between two holidays from 1986 (a Sunday stays a Sunday), its own
    // holiday from 2007.
    if (y >= 2007 || (y >= 1986 && weekday(5, 4) != 1))
        add(5, 4);
    // Marine Day; 2020 and 2021 moved it for the Olympic Games.
    if (y == 2020)
        add(7, 23);
    else if (y == 2021)
        add(7, 22);
    else if (y >= 2003)
        add(7, NthMonday(y, 7, 3));
    else if (y >= 1996)
        add(7, 20);
    // Mountain Day, also moved in 2020 and 2021.
    if (y == 2020)
        add(8, 10);
    else if (y == 2021)
        add(8, 8);
    else if (y >= 2016)
        add(8, 11);
    if (y >= 2003)
        add(9, NthMonday(y, 9, 3));
    else if (y >= 1966)
        add(9, 15);
    if (const int a = AutumnalEquinoxDay(y)) {
        add(9, a);
        // A Tuesday between Respect for the Aged Day and a Wednesday equinox.
        if (y >= 2003 && y <= 2150 && weekday(9, a) == 4)
            add(9, a - 1);
    }
    // Sports Day; in 2020 and 2021 it moved to July.
    if (y == 2020)
        add(7, 24);
    else if (y == 2021)
        add(7, 23);
    else if (y >= 2000)
        add(10, NthMonday(y, 10, 2));
    else if (y >= 1966)
        add(10, 10);
    if (y >= 1948) {
        add(11, 3);
        add(11, 23);
    }
    // The Emperor's Birthday of the Heisei era; 2019 had none.
    if (y >= 1989 && y <= 2018)
        add(12, 23);

    // One-off holidays of the imperial family's ceremonies.
    switch (y) {
    case 1959: add(4, 10); break;          // wedding of the Crown Prince
    case 1989: add(2, 24); break;          // funeral of the Shōwa Emperor
    case 1990: add(11, 12); break;         // enthronement ceremony
    case 1993: add(6, 9); break;           // wedding of the Crown Prince
    case 2019:                             // accession and enthronement
        add(4, 30); add(5, 1); add(5, 2); add(10, 22);
        break;
    default: break;
    }

    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    QStringList keys;
    keys.reserve(static_cast<int>(days.size()));
    for (auto [m, d] : days)
        keys << DayKey(m, d);
    return keys;
}

TDayColoring::TDayColoring(QSet<QString> kinenbiKeys) : m_kinenbi(std::move(kinenbiKeys)) {}

const QSet<QString>& TDayColoring::HolidaysOf(int year)
{
    if (year != m_year) {
        const QStringList keys = HolidayKeys(year);
        m_holidays = QSet<QString>(keys.begin(), keys.end());
        m_year = year;
    }
    return m_holidays;
}

void TDayColoring::Prime(int year, int month)
{
    m_pending = false;
    QDate first = QDate(year, month, 1).addMonths(-1);
    if (!first.isValid())
        return;
    for (QDate d = first; d.month() == first.month(); d = d.addDays(1))
        Take(d);
}

TDayStatus TDayColoring::Take(const QDate& date)
{
    // Substitute holidays began on 1973-04-12; until 2006 only the Monday
    // right after a Sunday holiday, from 2007 the first day after it that is
    // not itself a holiday.
    static const QDate kSubstituteStart(1973, 4, 12);
    const bool isHoliday = HolidaysOf(date.year()).contains(DayKey(date.month(), date.day()));
    const int w = WeekdayOf(date);
    TDayStatus s;
    if (w == 1) {
        s.color = TDayColor::Sun;
        if (isHoliday) {
            s.holiday = true;
            if (date >= kSubstituteStart)
                m_pending = true;
        }
    } else if (isHoliday) {
        s.color = TDayColor::Holiday;
        s.holiday = true;
        if (date.year() < 2007)
            m_pending = false;
    } else if (m_pending) {
        s.color = TDayColor::Holiday;
        s.holiday = true;
        m_pending = false;
    } else {
        s.color = w == 7 ? TDayColor::Sat : TDayColor::Day;
    }
    if (m_kinenbi.contains(DayKey(date.month(), date.day())))
        s.color = TDayColor::Kinenbi;
    return s;
}

QStringList HolidayDates(int year)
{
    QStringList dates;
    const QDate first(year, 1, 1);
    if (!first.isValid())
        return dates;
    TDayColoring walk;
    walk.Prime(year, 1);
    for (QDate d = first; d.year() == year; d = d.addDays(1))
        if (walk.Take(d).holiday)
            dates << d.toString(QStringLiteral("yyyy-MM-dd"));
    return dates;
}

} // namespace moku
