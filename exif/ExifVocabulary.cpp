/*
 * Turns a TExif record into display text for one field code and maker group, and derives the DATE
 * and TIME texts from the stored "yyyy:mm:dd hh:nn:ss" DateTime. ValueOf and TitleOf both ask
 * GroupOffersCode first, so a code outside the group's list always yields an empty text. ValueOf
 * then maps the code to its record field, except DATE and TIME, which are rebuilt from DateTime
 * through DateTextOf and TimeTextOf unless DateTime is empty. Those two parse the text, pick a
 * built-in layout or a pattern read from the exk01 IniFile, and hand the pattern to
 * FormatExifDateTime, which expands it run by run and calls JapaneseEra for the era letters.
 */
#include "exif/ExifVocabulary.h"

#include "exif/ExifDataFiles.h"

#include <QFileInfo>

namespace moku {

namespace {

// English month abbreviations, indexed by month minus one, for the built-in formats 8 to 11 of
// DateTextOf.
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The platform's separators; this system writes dates as yyyy/m/d.
const QChar kDateSep = u'/';
// Used only to build the all-zero time text "00:00:00".
const QChar kTimeSep = u':';

// A parsed DateTime: the validated date plus hour (h), minute (n) and second (s).
struct Parsed {
    QDate date;
    int h = 0, n = 0, s = 0;
};

// Reads len decimal digits starting at from, e.g. "0405" gives 405; any non-digit fails and leaves
// *out unchanged. The caller guarantees from + len is within the string.
bool ParseDigits(const QString &t, int from, int len, int *out)
{
    int v = 0;
    for (int i = from; i < from + len; ++i) {
        const QChar c = t.at(i);
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    *out = v;
    return true;
}

// Accepts exactly "yyyy:mm:dd hh:nn:ss", e.g. "2023:04:05 06:07:08" gives 2023-04-05 at 06:07:08.
bool ParseDateTime(const QString &t, Parsed *p)
{
    // The length check comes first because ParseDigits and the separator checks index fixed
    // positions up to 18.
    if (t.size() != 19)
        return false;
    int y, mo, d;
    if (!ParseDigits(t, 0, 4, &y) || !ParseDigits(t, 5, 2, &mo) || !ParseDigits(t, 8, 2, &d)
        || !ParseDigits(t, 11, 2, &p->h) || !ParseDigits(t, 14, 2, &p->n)
        || !ParseDigits(t, 17, 2, &p->s))
        return false;
    // The blank between date and time and the two time colons must sit at 10, 13 and 16.
    if (t.at(10) != u' ' || t.at(13) != u':' || t.at(16) != u':')
        return false;
    // QDate rejects impossible days, so "2023:02:30 ..." fails here through isValid().
    p->date = QDate(y, mo, d);
    // The hour, minute and second were only checked as digits, so their ranges are tested here:
    // "24:00:00" fails.
    return p->date.isValid() && y >= 1 && p->h < 24 && p->n < 60 && p->s < 60;
}

// Zero-pads to width, e.g. Pad(5, 2) gives "05" and Pad(7, 4) gives "0007".
QString Pad(int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QChar(u'0')); }

// Case-insensitive match of word at position at; a word running past the end of s compares shorter
// text and fails.
bool StartsWithCI(const QString &s, int at, QLatin1String word)
{
    return s.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace

// Finds the era a date falls in and its year within that era, counted from one in the era's
// starting calendar year.
bool JapaneseEra(const QDate &date, QString *name, int *year)
{
    struct Era {
        QDate start;
        const char *name;
    };
    // Newest era first, so the first entry whose start is not after the date is the era that
    // applies.
    static const Era eras[] = {
        {QDate(2019, 5, 1), "令和"},  {QDate(1989, 1, 8), "平成"},
        {QDate(1926, 12, 25), "昭和"}, {QDate(1912, 7, 30), "大正"},
        {QDate(1868, 10, 23), "明治"},
    };
    for (const Era &e : eras)
        if (date >= e.start) {
            *name = QString::fromUtf8(e.name);
            *year = date.year() - e.start.year() + 1;
            // The year counts calendar years: 2019-05-01 gives 1, and any date in 2020 gives 2.
            return true;
        }
    return false;
}

// Walks the pattern one run of equal letters at a time, comparing letters case-insensitively. A
// run's length picks the width, e.g. "yyyy/mm/dd" on 2023-04-05 gives "2023/04/05" and "yy/m/d"
// gives "23/4/5". Quoted text and unknown letters are copied as written.
QString FormatExifDateTime(const QString &pattern, const QDate &date, int hour, int minute,
                           int second)
{
    // Twelve-hour clock when the pattern carries a marker.
    const bool twelve = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
                        || pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    // The era is looked up once per call; dates before the earliest era leave hasEra false.
    QString eraName;
    int eraYear = 0;
    const bool hasEra = JapaneseEra(date, &eraName, &eraYear);

    QString out;
    const int n = pattern.size();
    for (int i = 0; i < n;) {
        const QChar c = pattern.at(i);
        const QChar lc = c.toLower();
        // run counts how many following characters equal the current one ignoring case, so "YYyy"
        // is a single run of four.
        int run = 1;
        while (i + run < n && pattern.at(i + run).toLower() == lc)
            ++run;
        // A quote copies everything up to the matching quote. With no closing quote the rest of
        // the pattern is copied, and i passes n, which ends the loop.
        if (c == u'"' || c == u'\'') {
            const int end = pattern.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // The marker is copied with its own case: before noon the first two characters ("am" or
        // "AM"), from noon on the two after the slash.
        if (lc == u'a' && StartsWithCI(pattern, i, QLatin1String("am/pm"))) {
            out += hour < 12 ? pattern.mid(i, 2) : pattern.mid(i + 3, 2);
            i += 5;
            continue;
        }
        // The one-letter form works the same way, e.g. "A/P" gives "A" at 09:00 and "P" at 15:00.
        if (lc == u'a' && StartsWithCI(pattern, i, QLatin1String("a/p"))) {
            out += hour < 12 ? pattern.mid(i, 1) : pattern.mid(i + 2, 1);
            i += 3;
            continue;
        }
        switch (lc.unicode()) {
        case u'y':
            // One or two y give the last two digits; three or more give four digits.
            out += run <= 2 ? Pad(date.year() % 100, 2) : Pad(date.year(), 4);
            break;
        case u'm':
            // Two or more m (or d, h, n, s below) pad to two digits; one letter prints the bare
            // number.
            out += run >= 2 ? Pad(date.month(), 2) : QString::number(date.month());
            break;
        case u'd':
            out += run >= 2 ? Pad(date.day(), 2) : QString::number(date.day());
            break;
        case u'g':
            // Before Meiji there is no era: the western year stands alone.
            out += hasEra ? eraName : QString();
            break;
        case u'e':
            // Without an era, e prints the western year, so a pre-era date still shows its year.
            out += hasEra ? (run >= 2 ? Pad(eraYear, 2) : QString::number(eraYear))
                          : QString::number(date.year());
            break;
        case u'h': {
            int h = hour;
            // On the twelve-hour clock 0 becomes 12 and 13 becomes 1, e.g. 00:30 gives "12" and
            // 13:05 gives "1".
            if (twelve) {
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += run >= 2 ? Pad(h, 2) : QString::number(h);
            break;
        }
        case u'n':
            out += run >= 2 ? Pad(minute, 2) : QString::number(minute);
            break;
        case u's':
            out += run >= 2 ? Pad(second, 2) : QString::number(second);
            break;
        default:
            // Any other character run, such as separators, is copied as is.
            out += pattern.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

// Formats 8 to 11 are fixed layouts built here; formats 0 to 7 use the pattern stored under
// "Date_00" to "Date_07" in exk01.
QString DateTextOf(const IniFile &exk01, const QString &dateTime, int dateFormat)
{
    if (dateTime.size() != 19)
        return {};
    // The all-zero text is caught before parsing because QDate rejects month and day zero; it
    // becomes "0000/00/00".
    if (dateTime == QLatin1String("0000:00:00 00:00:00"))
        return QStringLiteral("0000") + kDateSep + QStringLiteral("00") + kDateSep
               + QStringLiteral("00");
    Parsed p;
    if (!ParseDateTime(dateTime, &p))
        return {};
    const QString mon = QLatin1String(kMonths[p.date.month() - 1]);
    const QString day = QString::number(p.date.day());
    // For 2023:04:05, format 8 gives "5-Apr-2023", 9 gives "5-Apr-23", 10 gives "5-Apr" and 11
    // gives "Apr-23".
    switch (dateFormat) {
    case 8: return day + u'-' + mon + u'-' + Pad(p.date.year(), 4);
    case 9: return day + u'-' + mon + u'-' + Pad(p.date.year() % 100, 2);
    case 10: return day + u'-' + mon;
    case 11: return mon + u'-' + Pad(p.date.year() % 100, 2);
    default: break;
    }
    // Any number outside 0 to 7 that reaches here, such as -1 or 12, falls back to pattern 0.
    const int n = dateFormat >= 0 && dateFormat <= 7 ? dateFormat : 0;
    const QString pattern =
        DateTimeFormatText(exk01, QStringLiteral("Date_%1").arg(n, 2, 10, QChar(u'0')));
    return FormatExifDateTime(pattern, p.date, p.h, p.n, p.s);
}

QString TimeTextOf(const IniFile &exk01, const QString &dateTime, int timeFormat)
{
    if (dateTime.size() != 19)
        return {};
    if (dateTime == QLatin1String("0000:00:00 00:00:00"))
        return QStringLiteral("00") + kTimeSep + QStringLiteral("00") + kTimeSep
               + QStringLiteral("00");
    Parsed p;
    if (!ParseDateTime(dateTime, &p))
        return {};
    // Time patterns are "Time_00" to "Time_05"; any other number uses "Time_00". The all-zero text
    // above gives "00:00:00".
    const int n = timeFormat >= 0 && timeFormat <= 5 ? timeFormat : 0;
    const QString pattern =
        DateTimeFormatText(exk01, QStringLiteral("Time_%1").arg(n, 2, 10, QChar(u'0')));
    return FormatExifDateTime(pattern, p.date, p.h, p.n, p.s);
}

// DATETIME is excluded even when the group offers it, because it has no title slot.
QString TitleOf(const TExifTitle &titles, const QString &group, const QString &code)
{
    if (code == ExifCode::DATETIME || !GroupOffersCode(group, code))
        return {};
    TitleSlot slot;
    if (!TitleSlotOfCode(code, &slot))
        return {};
    return titles[slot];
}

QString ValueOf(const IniFile &exk01, const TExif &e, const QString &group, const QString &code,
                const ExifValueOptions &options)
{
    if (!GroupOffersCode(group, code))
        return {};
    // With FilePath off only the last path component is shown, e.g. "/a/b/IMG_1.JPG" gives
    // "IMG_1.JPG".
    if (code == ExifCode::FILENM)
        return options.FilePath ? e.FileName : QFileInfo(e.FileName).fileName();
    // DATE and TIME prefer the text derived from DateTime; only a record without DateTime shows
    // the texts edited in the display window.
    if (code == ExifCode::DATE)
        return e.DateTime.isEmpty() ? e.DateText : DateTextOf(exk01, e.DateTime, options.DateFormat);
    if (code == ExifCode::TIME)
        return e.DateTime.isEmpty() ? e.TimeText : TimeTextOf(exk01, e.DateTime, options.TimeFormat);
    if (code == ExifCode::DATETIME) return e.DateTime;
    if (code == ExifCode::FL_SIZE) return e.FileSize;
    if (code == ExifCode::IMG_SZ) return e.ImageSize;
    if (code == ExifCode::QUALITY) return e.Quality;
    if (code == ExifCode::COMMENT) return e.Comment;
    if (code == ExifCode::M_MAKE) return e.Make;
    if (code == ExifCode::M_MODEL) return e.Model;
    if (code == ExifCode::LZ_NM) return e.LensName;
    if (code == ExifCode::LZ_STN) return e.FocalLength;
    if (code == ExifCode::LZ_FNO) return e.MaxAperture;
    if (code == ExifCode::AF_MD) return e.AfMode;
    if (code == ExifCode::AF_AREA_MD) return e.AfAreaMode;
    if (code == ExifCode::VR) return e.Vr;
    if (code == ExifCode::SBR) return e.FNumber;
    if (code == ExifCode::SYTR) return e.ExposureTime;
    if (code == ExifCode::RT_MD) return e.ExposureProgram;
    if (code == ExifCode::RT_HSI) return e.ExposureBias;
    if (code == ExifCode::SK_MD) return e.MeteringMode;
    if (code == ExifCode::ISO) return e.Iso;
    if (code == ExifCode::FLASH_1) return e.Flash1;
    if (code == ExifCode::FLASH_2) return e.Flash2;
    if (code == ExifCode::FLASH_3) return e.Flash3;
    if (code == ExifCode::FLASH_4) return e.Flash4;
    if (code == ExifCode::WHITE_BLC) return e.WhiteBalance;
    if (code == ExifCode::C_SPC) return e.ColorSpace;
    if (code == ExifCode::HEIGH_NR) return e.HighIsoNr;
    if (code == ExifCode::FPNR) return e.LongExpNr;
    if (code == ExifCode::ACTIV_D) return e.ActiveD;
    // "PICTSTYLE_" plus one character: the digit at index 10 picks the field, so "PICTSTYLE_3"
    // gives PictStyle3, while "PICTSTYLE_9" or a non-digit gives an empty text.
    if (code.startsWith(QLatin1String("PICTSTYLE_")) && code.size() == 11) {
        const int n = code.at(10).digitValue();
        if (n >= 1 && n <= 8)
            return PictStyle(e, n);
        return {};
    }
    if (code == ExifCode::DRIVE_MD) return e.DriveMode;
    // Three codes share Etc1, matching the single ETC_1 title slot.
    if (code == ExifCode::BODY_NO || code == ExifCode::BLAKET || code == ExifCode::ETC_1)
        return e.Etc1;
    if (code == ExifCode::ETC_2) return e.Etc2;
    if (code == ExifCode::TITLE) return e.Title;
    if (code == ExifCode::PLACE) return e.Place;
    if (code == ExifCode::GPS_NS) return e.GpsLatitude;
    if (code == ExifCode::GPS_EW) return e.GpsLongitude;
    if (code == ExifCode::GPS_ALT) return e.GpsAltitude;
    if (code == ExifCode::GPS_TIME) return e.GpsTime;
    return {};
}

QString ValueOf(const TExif &e, const QString &group, const QString &code,
                const ExifValueOptions &options)
{
    // Same as the overload above, with the exk01 file of the current data files.
    return ValueOf(CurrentExifDataFiles()->Exk01, e, group, code, options);
}

} // namespace moku
