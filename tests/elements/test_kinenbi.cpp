/*
 * Tests the anniversary (kinenbi) entries. It covers the " M/ D = name" text written by
 * FormatKinenbi and read back by ParseKinenbi, and the keys derived from entries so they can be
 * matched against holiday keys. It also covers the order in which the dialog fields are checked,
 * and list edits that keep at most ten entries.
 */
#include "elements/calendar/Holidays.h"
#include "elements/calendar/Kinenbi.h"

#include <gtest/gtest.h>

using namespace moku;

TEST(Kinenbi, FormatAndParseRoundTrip)
{
    // Month and day are right-aligned in two characters and the name is cut to 12 characters. The
    // third name has fourteen characters, so its last two are dropped.
    const struct { int m, d; const char* name; const char* text; } cases[] = {
        {5, 3, "憲法", " 5/ 3 = 憲法"},
        {12, 25, "Christmas", "12/25 = Christmas"},
        {1, 1, "あいうえおかきくけこさしすせ", " 1/ 1 = あいうえおかきくけこさし"}, // cut to 12
    };
    for (auto c : cases) {
        const TKinenbi k{c.m, c.d, QString::fromUtf8(c.name)};
        const QString text = FormatKinenbi(k);
        EXPECT_EQ(text.toStdString(), c.text);
        TKinenbi back;
        ASSERT_TRUE(ParseKinenbi(text, &back)) << c.text;
        EXPECT_EQ(back.month, c.m);
        EXPECT_EQ(back.day, c.d);
        // The expected name is cut with left(12) because only the formatted text takes part in the
        // round trip.
        EXPECT_EQ(back.name, QString::fromUtf8(c.name).left(12));
    }
    // Each bad text breaks one part: the empty string, "-" in place of "/", a missing "=", a
    // non-digit month, and a non-digit day.
    for (const char* bad : {"", "5-3 = x", " 5/ 3 x", "a/ 3 = x", " 5/b = x"})
        EXPECT_FALSE(ParseKinenbi(QString::fromUtf8(bad), nullptr)) << bad;
}

TEST(Kinenbi, KeysMatchTheHolidayKeyForm)
{
    // Keys drop padding and leading zeros, so "05/03" gives 5/3. An entry without a date, or
    // without "=", gives an empty key.
    const struct { const char* entry; const char* key; } cases[] = {
        {" 5/ 3 = 憲法", "5/3"}, {"12/25 = x", "12/25"}, {"05/03=x", "5/3"},
        {"2024/ 5/ 3 = x", "24/3"}, // each part cut to its last two characters
        {"no date", ""}, {" 5/ 3 name", ""},
    };
    for (auto c : cases)
        EXPECT_EQ(KinenbiKey(QString::fromUtf8(c.entry)).toStdString(), c.key) << c.entry;
    // The entry "x" has an empty key and is left out of the set. The other keys equal DayKey's for
    // the same day.
    const QSet<QString> keys = KinenbiKeys({QStringLiteral(" 5/ 3 = a"), QStringLiteral("11/23 = b"), QStringLiteral("x")});
    EXPECT_EQ(keys, (QSet<QString>{DayKey(5, 3), DayKey(11, 23)}));
}

TEST(Kinenbi, DialogChecksInOrder)
{
    // Checks run month, then day, then name. So "0","","" reports BadMonth although all three
    // fields are bad, and "1","32","" reports BadDay before the empty name. February accepts 29
    // because no year is given.
    const struct { const char *m, *d, *n; TKinenbiCheck want; } cases[] = {
        {"4", "30", "a", TKinenbiCheck::Ok},      {"4", "31", "a", TKinenbiCheck::BadDay},
        {"2", "29", "a", TKinenbiCheck::Ok},      {"2", "30", "a", TKinenbiCheck::BadDay},
        {"6", "31", "a", TKinenbiCheck::BadDay},  {"9", "31", "a", TKinenbiCheck::BadDay},
        {"11", "31", "a", TKinenbiCheck::BadDay}, {"12", "31", "a", TKinenbiCheck::Ok},
        {"1", "0", "a", TKinenbiCheck::BadDay},   {"1", "", "a", TKinenbiCheck::BadDay},
        {"", "5", "a", TKinenbiCheck::BadMonth},  {"13", "5", "a", TKinenbiCheck::BadMonth},
        {"0", "", "", TKinenbiCheck::BadMonth},   {"1", "1", "  ", TKinenbiCheck::BadName},
        {"1", "32", "", TKinenbiCheck::BadDay},
    };
    for (auto c : cases)
        EXPECT_EQ(int(CheckKinenbi(QString::fromUtf8(c.m), QString::fromUtf8(c.d), QString::fromUtf8(c.n))),
                  int(c.want))
            << c.m << "/" << c.d << " " << c.n;
}

TEST(Kinenbi, ListEditsKeepTenAtMost)
{
    QStringList list;
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(AddKinenbi(list, {i, i, QStringLiteral("n%1").arg(i)}));
    // Ten adds fill the list, so the eleventh is refused and the size stays at ten.
    EXPECT_FALSE(CanAddKinenbi(list));
    EXPECT_FALSE(AddKinenbi(list, {12, 1, QStringLiteral("x")}));
    EXPECT_EQ(list.size(), 10);

    // The entry is replaced by index with its formatted text. Index 10 is past the end and is
    // refused.
    EXPECT_TRUE(ReplaceKinenbi(list, 0, {2, 14, QStringLiteral("v")}));
    EXPECT_EQ(list[0], QStringLiteral(" 2/14 = v"));
    EXPECT_FALSE(ReplaceKinenbi(list, 10, {2, 14, QStringLiteral("v")}));

    // Of 9, 0, 9, 42 and -1, only entries 9 (n10) and 0 (the replaced "v") go, each once. That
    // leaves n2 to n9, eight entries.
    DeleteKinenbi(list, {9, 0, 9, 42, -1});
    EXPECT_EQ(list.size(), 8);
    EXPECT_TRUE(CanAddKinenbi(list));
    EXPECT_EQ(list.first(), QStringLiteral(" 2/ 2 = n2"));
    EXPECT_EQ(list.last(), QStringLiteral(" 9/ 9 = n9"));
    // Stored value names are "Date" followed by the entry's index.
    EXPECT_EQ(KinenbiValueName(0), QStringLiteral("Date0"));
    EXPECT_EQ(KinenbiValueName(9), QStringLiteral("Date9"));
}
