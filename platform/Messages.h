#pragma once
// Messages by code from the ER catalogue, the composite messages built from
// several codes, and the reporting of data-file failures.
//
// A composite's line break is LF CR, as the catalogue stores it; message
// boxes turn it into a line break with ForDisplay().

#include <QString>
#include <functional>

namespace moku {

// Data-file failures show the bare words "ReadError" / "WriteError".  The
// window layer installs a handler that shows an error box; without one the
// word goes to stderr.
using DataErrorHandler = std::function<void(const QString &word)>;
void SetDataErrorHandler(DataErrorHandler handler);
void ReportDataError(const QString &word);

// The message of `code` in `section`: from ER.tmp once the catalogue is
// started (a missing key is empty text; an unreadable file reports
// "ReadError" and gives empty text), before that the built-in default.
QString Message(const QString &section, const QString &code);
// The same, with the section the built-in table gives for the code.
QString Message(const QString &code);

inline constexpr char16_t kLineBreak[] = u"\n\r"; // LF CR
QString LineBreaks(int count);
// LF CR, CR LF, lone CR or LF -> one "\n" each, for message boxes.
QString ForDisplay(const QString &message);

// Composite messages.
QString NoPrinterMessage();                               // E017 2 E018
QString RemovableFileMissingMessage(const QString &path); // E003 2 E004 [path] E005
// E003 2 (E009 or E010) [medium] E006
QString MediumMissingMessage(bool cdRom, const QString &medium);
QString MediumCancelledMessage();                          // E007 2 E008
QString FixedDiskFileMissingMessage(const QString &path);  // E011 2 E004 [path] 2 E008
QString DriveNotAvailableMessage(const QString &path);     // E013 1 E014 2 E004 [path] 2 E008
QString InvalidDriveMessage(const QString &path);          // E015 2 E004 [path]
QString FolderNotCreatedMessage();                         // E084 1 E085
// E059 (left out when the engine's leading code is 48) CR LF CR LF E060 "[ " path " ]"
QString UnreadablePictureMessage(const QString &path, bool omitFirstLine = false);
QString SnapShotFolderFailedMessage(const QString &folder); // E102 [folder] 2 E103
QString SnapShotDoneMessage(const QString &path);           // E101 2 E060 [path]

} // namespace moku
