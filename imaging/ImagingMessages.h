#pragma once
// Which catalogue message tells the user about an engine failure.  The texts
// themselves live in the message catalogue; only codes are named here.

#include <QString>
#include <QStringList>

namespace moku {

// The message code for an engine status after a failed resize or rotation:
// 1 -> "E062", 2..11 -> "E063".."E072", 14..17 -> "E073".."E076"; an empty
// string for 0 and for codes without a message (12, 13, others).
QString ImagingMessageCode(int status);

// Status 1 (cancelled) is told in an information box, the others in error boxes.
bool ImagingStatusIsInformation(int status);

// The codes that make up the unreadable-picture message, in order: the
// headline "E059" (left out when the file record's lead code is 48) and the
// file-name label "E060"; the caller joins them with CR LF CR LF and adds
// "[ " path " ]" after the label.
QStringList UnreadablePictureCodes(int leadCode);

} // namespace moku
