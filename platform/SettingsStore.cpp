#include "platform/SettingsStore.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <QFileInfo>

namespace moku {
namespace {

const QString kFileName = QStringLiteral("settings.ini");

// A value keeps its outer blanks and quotes when wrapped in quotes (the INI
// reader strips one matching pair); line breaks cannot live on one line.
QString Encode(QString v)
{
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    const bool needsQuotes =
        !v.isEmpty() && (v.front().isSpace() || v.back().isSpace() || v.front() == u'"' ||
                         v.front() == u'\'' || v.back() == u'"' || v.back() == u'\'');
    return needsQuotes ? u'"' + v + u'"' : v;
}

} // namespace

QString SettingsStore::folder() const
{
    return folder_.isEmpty() ? SettingsFolder() : WithTrailingSlash(folder_);
}

QString SettingsStore::filePath() const { return folder() + kFileName; }

SettingsStore::ReadResult SettingsStore::read(const QString &section, const QString &name) const
{
    ReadResult r;
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        return r; // a fresh user: nothing stored yet
    const auto bytes = ReadWholeFile(path);
    if (!bytes) {
        r.ioError = true;
        return r;
    }
    const IniFile ini = IniFile::FromText(QString::fromUtf8(*bytes));
    if (ini.hasKey(section, name))
        r.value = ini.readString(section, name);
    return r;
}

bool SettingsStore::write(const QString &section, const QString &name, const QString &value) const
{
    const QString path = filePath();
    if (!EnsureFolder(folder()))
        return false;
    IniFile ini;
    if (QFileInfo::exists(path)) {
        // Never replace a store we could not read: that would lose every
        // other setting.
        const auto bytes = ReadWholeFile(path);
        if (!bytes)
            return false;
        ini = IniFile::FromText(QString::fromUtf8(*bytes));
    }
    ini.writeString(section, name, Encode(value));
    return WriteFileAtomically(path, ini.toText().toUtf8());
}

} // namespace moku
