#pragma once
// The two EXIF data files: EXT01 (item titles per maker group) and EXK01
// (value labels and the date/time formats).  Their built-in default texts
// are written by the catalogue's storage scheme; the program then installs
// the parsed working copies here, and every title load and label lookup
// reads the installed copy.  Until something is installed the defaults are
// used, so the reader works stand-alone (tests, command line, fuzzing).

#include "exif/ExifRecord.h"
#include "platform/IniFile.h"

#include <QHash>
#include <QString>
#include <memory>

namespace moku {

// Full default INI texts (section "Data", key "Ver" = "340" first).
QString DefaultExt01Text();
QString DefaultExk01Text();

// Case-insensitive (section, key) -> value map of an INI text, first match
// winning as in the INI class; a label lookup per EXIF field stays cheap.
class ExifKeyIndex {
public:
    using Section = QHash<QString, QString>;
    explicit ExifKeyIndex(const IniFile &ini);
    QString value(const QString &section, const QString &key) const;
    // The keys of one section (nullptr when there is none); look keys up
    // with Key().
    const Section *section(const QString &name) const;
    // Names and keys are kept upper-cased; upper-case text needs no copy.
    static QString Key(const QString &text) { return text.toUpper(); }

private:
    QHash<QString, QHash<QString, QString>> map_;
};

struct ExifDataFiles {
    IniFile Ext01; // titles
    IniFile Exk01; // value labels, DateTimeFormat
};

// Indexes of a data-file pair: kept for the installed (or default) pair,
// built afresh for any other.
std::shared_ptr<const ExifKeyIndex> TitleIndexOf(const ExifDataFiles &files);
std::shared_ptr<const ExifKeyIndex> LabelIndexOf(const ExifDataFiles &files);

// Replace the files in use (nullptr goes back to the built-in defaults).
void InstallExifDataFiles(std::shared_ptr<const ExifDataFiles> files);
// The pair in use; a followed pair is read again first when either working
// copy changed on disk (modification time or size).
std::shared_ptr<const ExifDataFiles> CurrentExifDataFiles();

// Reads the two working copies, installs them and follows them from then on.
// False when either cannot be read (nothing changes then).
bool FollowExifDataFiles(const QString &ext01Path, const QString &exk01Path);

// Title section of a maker group in EXT01.
QString TitleSectionOfGroup(const QString &group);

// Fills the title record from the group's section (every slot emptied
// first).  NIKON gets the picture-control titles in PICTSTYLE_1..8/ETC_1.
void LoadTitles(const IniFile &ext01, const QString &group, TExifTitle &titles);
void LoadTitles(const QString &group, TExifTitle &titles);
void LoadTitles(const ExifKeyIndex &ext01, const QString &group, TExifTitle &titles);

// One slot replaced by another key of the group's section (RT_MD_S,
// PICTSTYLE_4_86, ACTIV_D_iD, PICTSTYLE_SCN, PICTSTYLE_1_ADB, ...).
void SetTitleSlot(const IniFile &ext01, const QString &group, TitleSlot slot,
                  const QString &key, TExifTitle &titles);
void SetTitleSlot(const ExifKeyIndex &ext01, const QString &group, TitleSlot slot,
                  const QString &key, TExifTitle &titles);
// NIKON's older finish-setting cameras: slots PICTSTYLE_1..6 from the keys
// of the same names, PICTSTYLE_7/8 and ETC_1 emptied.
void LoadNikonFinishTitles(const IniFile &ext01, TExifTitle &titles);
void LoadNikonFinishTitles(const ExifKeyIndex &ext01, TExifTitle &titles);

// Label of a raw value; empty key or missing key gives empty text.
QString LookupLabel(const IniFile &exk01, const QString &table, const QString &key);
QString LookupLabel(const QString &table, const QString &key);

// A key of section DateTimeFormat ("Date_00" ... "Time_05").
QString DateTimeFormatText(const IniFile &exk01, const QString &key);
QString DateTimeFormatText(const QString &key);

} // namespace moku
