#pragma once
// The item groups of the EXIF display: per maker group three ordered lists
// of field codes with a tick each (which items an EXIF label shows), kept in
// the group files EXE01..EXE08 and EXE99 of the data folder.

#include "platform/DataFile.h"
#include "platform/IniFile.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace moku {

struct ExifItem {
    QString code;
    bool ticked = false;
    bool operator==(const ExifItem &) const = default;
};

constexpr int kExifItemGroups = 3;
constexpr int kExifGridRows = 44;

struct ExifItemTable {
    std::array<std::vector<ExifItem>, kExifItemGroups> groups;
    bool operator==(const ExifItemTable &) const = default;
};

// The nine maker groups that have a group file, in settings order.
const QStringList &ExifMakerGroups();
// "EXE01" .. "EXE08", "EXE99"; empty for a group without a file.
QString GroupFileBaseName(const QString &makerGroup);
// Entries per item group (OTHERS 26, NON_EXIF 6, NIKON 44, ...); 0 unknown.
int ItemCountOfGroup(const QString &makerGroup);

ExifItemTable DefaultItemTable(const QString &makerGroup);
// The group file's INI text: [Data] Ver=340, then [Group_0..2] with keys
// "0".."n-1" = code + "/1" (ticked) or "/0".
QString ItemTableText(const ExifItemTable &table);
// Reading stops at the first missing, empty or malformed key of a group.
ExifItemTable ItemTableFromIni(const IniFile &ini);

// The group file of a maker group (stored scrambled, read from the working
// copy); `folder` defaults to the data folder.
DataFile ExifGroupDataFile(const QString &makerGroup, const QString &folder = {});
std::vector<DataFile> ExifGroupDataFiles(const QString &folder = {});

// Reads a group's table from its working copy; false (after "ReadError")
// when the copy cannot be read, `table` then keeps what it had.
bool ReadExifSelect(const DataFile &file, ExifItemTable &table);
// Writes the table as the group file and renews the stored form and the
// working copy; false after "WriteError".
bool WriteExifSelect(const DataFile &file, const ExifItemTable &table);

} // namespace moku
