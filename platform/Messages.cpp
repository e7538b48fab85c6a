/*
 * Looks up message texts by code and builds the composite messages the program shows. Each lookup
 * reads ER.tmp from the active catalogue folder when there is one, and otherwise uses the built-in
 * table. The file is loaded again on every call, so the only state kept between calls is the
 * data-error handler. Each composite function joins several lookups with LineBreaks and puts a
 * path or medium name between the texts with Bracketed.
 */
#include "platform/Messages.h"

#include "platform/Catalogue.h"
#include "platform/CatalogueFiles.h"
#include "platform/IniFile.h"

#include <QRegularExpression>
#include <cstdio>

namespace moku {
namespace {

// Empty until SetDataErrorHandler installs one. While it is empty, ReportDataError writes the word
// to stderr instead.
DataErrorHandler gHandler;

QString Br(int n) { return LineBreaks(n); }

// lead + "[" + path + "]" + trail, where the catalogue texts around the
// path may carry the brackets themselves (E004 ends in "[", E005 and E006
// begin with "]"): one bracket on each side, never two, and both kept when
// the texts are missing.
QString Bracketed(const QString &lead, const QString &path, const QString &trail = {})
{
    // Example: lead "File [" and trail "] missing" give "File [/a] missing". Empty lead and trail
    // give "[/a]", so a path always ends up bracketed once.
    return lead + (lead.endsWith(u'[') ? QString() : QStringLiteral("[")) + path +
           (trail.startsWith(u']') ? QString() : QStringLiteral("]")) + trail;
}

} // namespace

void SetDataErrorHandler(DataErrorHandler handler) { gHandler = std::move(handler); }

void ReportDataError(const QString &word)
{
    if (gHandler)
        gHandler(word);
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(word));
}

QString Message(const QString &section, const QString &code)
{
    const auto folder = ActiveCatalogueFolder();
    // No catalogue folder is active yet, so no file is read here.
    if (!folder)
        return BuiltInEr().readString(section, code);
    const QString path = *folder + QStringLiteral("ER.tmp");
    IniFile ini;
    // A missing or unreadable ER.tmp is reported by its path and gives empty text, not the
    // built-in default.
    if (!ini.load(path)) {
        ReportCatalogueReadError(path);
        return {};
    }
    return ini.readString(section, code);
}

QString Message(const QString &code) { return Message(MessageSection(code), code); }

QString LineBreaks(int count)
{
    // A count of zero or less gives an empty string. A count of 2 gives "\n\r\n\r".
    QString s;
    for (int i = 0; i < count; ++i)
        s += QStringView(kLineBreak);
    return s;
}

QString ForDisplay(const QString &message)
{
    // The two-character pairs are listed before the lone characters, so each pair becomes one
    // "\n". For example, "a\n\r\n\rb" becomes "a\n\nb", not four breaks. Being static, the
    // expression is compiled only once.
    static const QRegularExpression breaks(QStringLiteral("\\n\\r|\\r\\n|\\r|\\n"));
    QString s = message;
    s.replace(breaks, QStringLiteral("\n"));
    return s;
}

QString NoPrinterMessage() { return Message(QStringLiteral("E017")) + Br(2) + Message(QStringLiteral("E018")); }

QString RemovableFileMissingMessage(const QString &path)
{
    return Message(QStringLiteral("E003")) + Br(2) + Bracketed(Message(QStringLiteral("E004")), path, Message(QStringLiteral("E005")));
}

QString MediumMissingMessage(bool cdRom, const QString &medium)
{
    return Message(QStringLiteral("E003")) + Br(2) +
           Bracketed(Message(cdRom ? QStringLiteral("E010") : QStringLiteral("E009")), medium,
                     Message(QStringLiteral("E006")));
}

QString MediumCancelledMessage() { return Message(QStringLiteral("E007")) + Br(2) + Message(QStringLiteral("E008")); }

QString FixedDiskFileMissingMessage(const QString &path)
{
    return Message(QStringLiteral("E011")) + Br(2) + Bracketed(Message(QStringLiteral("E004")), path) + Br(2) +
           Message(QStringLiteral("E008"));
}

QString DriveNotAvailableMessage(const QString &path)
{
    return Message(QStringLiteral("E013")) + Br(1) + Message(QStringLiteral("E014")) + Br(2) +
           Bracketed(Message(QStringLiteral("E004")), path) + Br(2) + Message(QStringLiteral("E008"));
}

QString InvalidDriveMessage(const QString &path)
{
    return Message(QStringLiteral("E015")) + Br(2) + Bracketed(Message(QStringLiteral("E004")), path);
}

QString FolderNotCreatedMessage() { return Message(QStringLiteral("E084")) + Br(1) + Message(QStringLiteral("E085")); }

QString UnreadablePictureMessage(const QString &path, bool omitFirstLine)
{
    QString s;
    if (!omitFirstLine)
        s = Message(QStringLiteral("E059"));
    // This message uses CR LF and spaced brackets directly, not kLineBreak or Bracketed. With
    // omitFirstLine set, the text begins with the two breaks.
    return s + QStringLiteral("\r\n\r\n") + Message(QStringLiteral("E060")) + QStringLiteral("[ ") + path +
           QStringLiteral(" ]");
}

QString SnapShotFolderFailedMessage(const QString &folder)
{
    return Bracketed(Message(QStringLiteral("E102")), folder) + Br(2) + Message(QStringLiteral("E103"));
}

QString SnapShotDoneMessage(const QString &path)
{
    return Message(QStringLiteral("E101")) + Br(2) + Bracketed(Message(QStringLiteral("E060")), path);
}

} // namespace moku
