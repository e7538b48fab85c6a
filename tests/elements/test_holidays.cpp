/*
 * Checks the Japanese national holiday rules against fixed expectations: whole-year lists from
 * HolidayDates, single days, the equinox day formulas and their year range, NthMonday, and the
 * colour each day gets when anniversaries (kinenbi) are laid over it. The helper StatusOf mimics
 * how a month is drawn. It calls Prime for the month, then Take for every day in order from the
 * 1st. Any substitute left pending by an earlier Sunday holiday therefore reaches the checked day,
 * as it would on screen.
 */
#include "elements/calendar/Holidays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace moku;

namespace {

// Turns the list into standard strings so that EXPECT_EQ can compare and print both sides on
// failure.
std::vector<std::string> Std(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

// An empty kinenbi set by default, so only national holidays and weekdays decide the status.
TDayStatus StatusOf(const QDate& date, const QSet<QString>& kinenbi = {})
{
    TDayColoring walk(kinenbi);
    walk.Prime(date.year(), date.month());
    TDayStatus s;
    // Every day from the 1st is taken, not just the target. A Sunday holiday such as 2019-11-03
    // leaves a substitute pending, and only the next Take turns 2019-11-04 into a holiday.
    for (QDate d(date.year(), date.month(), 1); d <= date; d = d.addDays(1))
        s = walk.Take(d);
    return s;
}

} // namespace

// Whole years copied from the Cabinet Office's published lists of national
// holidays (substitute holidays and "national holidays" between two holidays
// included), not from this program's output.
TEST(Holidays, WholeYearsMatchTheOfficialLists)
{
    // Each list is compared element by element, so both the order (ascending ISO dates) and the
    // count must match exactly.
    const struct { int year; std::vector<std::string> dates; } years[] = {
        {1989, {"1989-01-01", "1989-01-02", "1989-01-15", "1989-01-16", "1989-02-11", "1989-02-24", "1989-03-21",
                "1989-04-29", "1989-05-03", "1989-05-04", "1989-05-05", "1989-09-15", "1989-09-23", "1989-10-10",
                "1989-11-03", "1989-11-23", "1989-12-23"}},
        {2007, {"2007-01-01", "2007-01-08", "2007-02-11", "2007-02-12", "2007-03-21", "2007-04-29", "2007-04-30",
                "2007-05-03", "2007-05-04", "2007-05-05", "2007-07-16", "2007-09-17", "2007-09-23", "2007-09-24",
                "2007-10-08", "2007-11-03", "2007-11-23", "2007-12-23", "2007-12-24"}},
        {2019, {"2019-01-01", "2019-01-14", "2019-02-11", "2019-03-21", "2019-04-29", "2019-04-30", "2019-05-01",
                "2019-05-02", "2019-05-03", "2019-05-04", "2019-05-05", "2019-05-06", "2019-07-15", "2019-08-11",
                "2019-08-12", "2019-09-16", "2019-09-23", "2019-10-14", "2019-10-22", "2019-11-03", "2019-11-04",
                "2019-11-23"}},
        {2020, {"2020-01-01", "2020-01-13", "2020-02-11", "2020-02-23", "2020-02-24", "2020-03-20", "2020-04-29",
                "2020-05-03", "2020-05-04", "2020-05-05", "2020-05-06", "2020-07-23", "2020-07-24", "2020-08-10",
                "2020-09-21", "2020-09-22", "2020-11-03", "2020-11-23"}},
        {2021, {"2021-01-01", "2021-01-11", "2021-02-11", "2021-02-23", "2021-03-20", "2021-04-29", "2021-05-03",
                "2021-05-04", "2021-05-05", "2021-07-22", "2021-07-23", "2021-08-08", "2021-08-09", "2021-09-20",
                "2021-09-23", "2021-11-03", "2021-11-23"}},
        {2026, {"2026-01-01", "2026-01-12", "2026-02-11", "2026-02-23", "2026-03-20", "2026-04-29", "2026-05-03",
                "2026-05-04", "2026-05-05", "2026-05-06", "2026-07-20", "2026-08-11", "2026-09-21", "2026-09-22",
                "2026-09-23", "2026-10-12", "2026-11-03", "2026-11-23"}},
    };
    // The year is streamed into the failure message so that a mismatch names the year that failed.
    for (const auto& y : years)
        EXPECT_EQ(Std(HolidayDates(y.year)), y.dates) << y.year;
}

TEST(Holidays, SingleDaysOfTheRules)
{
    // These are days at rule boundaries, each judged through the month walk. For example,
    // 2018-12-23 is a Sunday, so 2018-12-24 passes only if the substitute is carried forward.
    // 2015-09-22 lies between two holidays.
    const struct { const char* date; bool holiday; } cases[] = {
        {"2019-02-11", true},  {"2019-12-23", false}, {"2018-12-23", true},  {"2018-12-24", true},
        {"2015-09-21", true},  {"2015-09-22", true},  {"2015-09-23", true},  {"2008-05-06", true},
        {"1987-05-04", true},  {"1987-05-05", true},  {"1987-05-06", false}, {"1973-02-12", false},
        {"1973-04-30", true},  {"1959-04-10", true},  {"1990-11-12", true},  {"1993-06-09", true},
        {"2020-10-12", false}, {"2021-07-19", false}, {"2021-08-11", false}, {"2021-10-11", false},
        {"1986-05-04", false},  {"1986-05-05", true},  {"1985-05-04", false}, {"1988-05-04", true},
        {"2006-05-04", true},  {"2103-09-24", true},  {"1999-01-15", true},  {"2000-01-10", true},
        {"2023-01-02", true},  {"2012-01-02", true},  {"2150-03-21", true},
    };
    for (auto c : cases) {
        // Latin-1 is enough because every date string here is plain ASCII in ISO form.
        const QDate d = QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate);
        EXPECT_EQ(StatusOf(d).holiday, c.holiday) << c.date;
    }
}

TEST(Holidays, EquinoxFormulasAndTheirRange)
{
    // A zero for both days marks a year outside the formulas' range. The cases put that range at
    // 1949 to 2150, since 1948 and 2151 both give zero.
    const struct { int year, vernal, autumnal; } cases[] = {
        {1949, 21, 23}, {1960, 20, 23}, {1979, 21, 24}, {1980, 20, 23}, {2020, 20, 22},
        {2099, 20, 23}, {2100, 20, 23}, {2103, 21, 24}, {2150, 21, 23},
        {1948, 0, 0},   {2151, 0, 0},   {1900, 0, 0},
    };
    for (auto c : cases) {
        EXPECT_EQ(VernalEquinoxDay(c.year), c.vernal) << c.year;
        EXPECT_EQ(AutumnalEquinoxDay(c.year), c.autumnal) << c.year;
    }
    // Without equinoxes a year outside the range keeps its fixed days only.
    EXPECT_EQ(Std(HolidayKeys(1900)), std::vector<std::string>{});
    EXPECT_EQ(Std(HolidayKeys(1940)), std::vector<std::string>{"4/29"});
    // For 2151 no key may fall in March or on 9/22 or 9/23, the days an equinox could take.
    for (const QString& key : HolidayKeys(2151))
        EXPECT_FALSE(key.startsWith(QLatin1String("3/")) || key == QLatin1String("9/23") || key == QLatin1String("9/22"))
            << key.toStdString();
}

TEST(Holidays, NthMonday)
{
    // 2024-01-01 Monday, 2023-01-01 Sunday, 2026-01-01 Thursday, 2022-01-01 Saturday.
    const struct { int year, month, n, day; } cases[] = {
        {2024, 1, 2, 8}, {2023, 1, 2, 9}, {2026, 1, 2, 12}, {2022, 1, 2, 10},
        {2024, 7, 3, 15}, {2023, 9, 3, 18}, {2026, 10, 2, 12}, {2022, 1, 1, 3},
    };
    // For example, 2022-01-01 is a Saturday, so the first Monday is the 3rd and the second is the
    // 10th. When the 1st is itself a Monday, as in 2024, it counts as the first.
    for (auto c : cases)
        EXPECT_EQ(NthMonday(c.year, c.month, c.n), c.day) << c.year << "/" << c.month << " #" << c.n;
}

TEST(Holidays, ColouringOfDays)
{
    // Anniversary keys use the same unpadded month/day form as holiday keys. 6/12 is an ordinary
    // day, 5/3 a holiday, and 2/24 the 2020 substitute.
    const QSet<QString> kinenbi = {QStringLiteral("5/3"), QStringLiteral("6/12"), QStringLiteral("2/24")};
    // Kinenbi outranks Holiday. 2020-02-23 shows that a Sunday holiday keeps the Sun colour and
    // hands its holiday on to the Monday.
    const struct { const char* date; TDayColor color; } cases[] = {
        {"2024-06-09", TDayColor::Sun},     {"2024-06-08", TDayColor::Sat},     {"2024-06-10", TDayColor::Day},
        {"2019-02-11", TDayColor::Holiday}, {"2020-02-23", TDayColor::Sun},     {"2021-03-20", TDayColor::Holiday},
        {"2024-05-03", TDayColor::Kinenbi}, // a holiday under an anniversary
        {"2024-06-12", TDayColor::Kinenbi}, {"2020-02-24", TDayColor::Kinenbi}, // a substitute under one
        {"2008-05-06", TDayColor::Holiday}, {"2008-05-07", TDayColor::Day},
    };
    for (auto c : cases) {
        const QDate d = QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate);
        // The enum is compared as int so that gtest can print both values when they differ.
        EXPECT_EQ(int(StatusOf(d, kinenbi).color), int(c.color)) << c.date;
    }
}

TEST(Holidays, PrimeStartsTheWalkAfresh)
{
    // Walking straight from the month before: New Year's Day 2012 is a Sunday.
    TDayColoring walk;
    walk.Prime(2012, 1); // walks December 2011
    // 2012-01-01 is a Sunday holiday and takes the Sun colour. The Monday after becomes the
    // substitute, which depends on the pending state set by this Take.
    EXPECT_EQ(int(walk.Take(QDate(2012, 1, 1)).color), int(TDayColor::Sun));
    const TDayStatus monday = walk.Take(QDate(2012, 1, 2));
    EXPECT_EQ(int(monday.color), int(TDayColor::Holiday));
    EXPECT_TRUE(monday.holiday);

    // A pending substitute left from an earlier walk does not leak into the
    // next drawing: Prime clears it and walks the month before again.
    TDayColoring fresh;
    fresh.Take(QDate(2019, 11, 3)); // Sunday holiday, substitute pending
    fresh.Prime(2019, 12);
    // 2019-12-02 is a Monday. It would be coloured Holiday if the substitute pending from 11/3 had
    // survived Prime.
    EXPECT_EQ(int(fresh.Take(QDate(2019, 12, 2)).color), int(TDayColor::Day));
}
