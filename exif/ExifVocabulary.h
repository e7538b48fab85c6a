#pragma once
// Titles and values by field code, and the date/time texts derived from the
// stored DateTimeOriginal.

#include "exif/ExifRecord.h"
#include "platform/IniFile.h"

#include <QDate>
#include <QString>

namespace moku {

// The settings that shape a value (Exif/FilePath, Exif/DateFormat,
// Exif/TimeFormat); the caller reads them from the settings store.
struct ExifValueOptions {
    bool FilePath = false; // FILENM shows the full path
    int DateFormat = 0;    // 0..11
    int TimeFormat = 0;    // 0..5
};

// Title of a code for a maker group: the code's slot, or empty when the
// group does not offer the code (DATETIME never has a title).
QString TitleOf(const TExifTitle &titles, const QString &group, const QString &code);

// Value of a code for a maker group ("" for a code the group does not offer).
QString ValueOf(const TExif &e, const QString &group, const QString &code,
                const ExifValueOptions &options = {});
QString ValueOf(const IniFile &exk01, const TExif &e, const QString &group, const QString &code,
                const ExifValueOptions &options);

// DATE and TIME of a stored "yyyy:mm:dd hh:nn:ss" text; empty when the text
// is not 19 characters or not a real date and time.
QString DateTextOf(const IniFile &exk01, const QString &dateTime, int dateFormat);
QString TimeTextOf(const IniFile &exk01, const QString &dateTime, int timeFormat);

// Date/time pattern letters: yyyy yy m mm d dd gg g e ee (Japanese era),
// h hh n nn s ss, am/pm and a/p (twelve-hour clock); "..." and '...' quote.
QString FormatExifDateTime(const QString &pattern, const QDate &date, int hour, int minute,
                           int second);

// Japanese era of a date: name ("令和") and year within the era; false
// before Meiji.
bool JapaneseEra(const QDate &date, QString *name, int *year);

} // namespace moku
