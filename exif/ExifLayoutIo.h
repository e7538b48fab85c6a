#pragma once
// A picture's EXIF record inside its layout-file section: MAKERNM,
// LAYOUTTYPE, one key per field, and the switched titles of NIKON and CANON
// photos.

#include "exif/ExifRecord.h"
#include "platform/IniFile.h"

namespace moku {

void WriteExifKeys(IniFile &ini, const QString &section, const TExif &exif, const TExifTitle &titles);

// Reads the record (missing keys give empty texts, GPS_ALTREF 99, the groups
// "OTHERS") and rebuilds the titles of its group from `ext01`, with the
// switched titles the section carries.
void ReadExifKeys(const IniFile &ini, const QString &section, const IniFile &ext01, TExif &exif,
                  TExifTitle &titles);

} // namespace moku
