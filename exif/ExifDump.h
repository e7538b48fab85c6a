#pragma once
// The headless "--exif PHOTO..." command: each photo's EXIF record as
// CODE=value lines in the layout file's key order.

#include <QStringList>
#include <QTextStream>

namespace moku {

// Prints one block per photo (blocks separated by an empty line): MAKERNM,
// LAYOUTTYPE, then every EXIF value key.  A photo that cannot be opened is
// reported on `err` and makes the result 1; 0 otherwise.
int RunExifDump(const QStringList &files, QTextStream &out, QTextStream &err);

} // namespace moku
