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
    return replace(section, {}, {{name, value}});
}

bool SettingsStore::replace(const QString &section, const QStringList &names,
                            const std::vector<std::pair<QString, QString>> &values) const
{
    const QString path = filePath();
    const bool exists = QFileInfo::exists(path);
    if (!exists && values.empty())
        return true; // nothing stored, nothing to store
    if (!EnsureFolder(folder()))
        return false;
    IniFile ini;
    if (exists) {
        // Never replace a store we could not read: that would lose every
        // other setting.
        const auto bytes = ReadWholeFile(path);
        if (!bytes)
            return false;
        ini = IniFile::FromText(QString::fromUtf8(*bytes));
    }
    for (const QString &name : names)
        for (int guard = 0; guard < 64 && ini.hasKey(section, name); ++guard)
            ini.deleteKey(section, name); // duplicates of a hand-edited file too
    for (const auto &[name, value] : values)
        ini.writeString(section, name, Encode(value));
    return WriteFileAtomically(path, ini.toText().toUtf8());
}

} // namespace moku
