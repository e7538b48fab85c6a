/*
 * Turns engine statuses into message-catalogue codes, decides which status gets an information
 * box, and lists the codes of the unreadable-picture message.
 */
#include "imaging/ImagingMessages.h"

#include "imaging/ImagingEngine.h"

namespace moku {

QString ImagingMessageCode(int status)
{
    int number = 0;
    if (status >= 1 && status <= 11)
        number = 61 + status;          // 1 -> E062 … 11 -> E072
    else if (status >= 14 && status <= 17)
        number = 59 + status;          // 14 -> E073 … 17 -> E076
    if (number == 0)
        return QString();
    // The number is padded to three digits, so status 3 gives 64 and then "E064".
    return QStringLiteral("E%1").arg(number, 3, 10, QLatin1Char('0'));
}

bool ImagingStatusIsInformation(int status) { return status == kIKCancelled; }

QStringList UnreadablePictureCodes(int leadCode)
{
    if (leadCode == kIKLeadCodeNoHeadline)
        return {QStringLiteral("E060")};
    return {QStringLiteral("E059"), QStringLiteral("E060")};
}

} // namespace moku
