#include "app/calendar/KinenbiSettings.h"

#include "elements/calendar/Kinenbi.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/SettingsStore.h"

#include <QFileInfo>

namespace moku {
namespace {

const QString kSection = QStringLiteral("Kinenbi");

// The store keeps values on one line and strips one pair of outer quotes
// and the outer blanks when reading, so " 5/ 3 = x" is written quoted to
// keep its leading blank.
QString Encode(QString v)
{
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    const bool needsQuotes =
        !v.isEmpty() && (v.front().isSpace() || v.back().isSpace() || v.front() == u'"' ||
                         v.front() == u'\'' || v.back() == u'"' || v.back() == u'\'');
    return needsQuotes ? u'"' + v + u'"' : v;
}

} // namespace

QStringList ReadKinenbiEntries(bool *ioError)
{
    const SettingsStore store;
    QStringList entries;
    bool failed = false;
    for (int i = 0; i < kKinenbiMax; ++i) {
        const auto r = store.read(kSection, KinenbiValueName(i));
        if (r.ioError) {
            failed = true;
            break;
        }
        if (r.value && !r.value->trimmed().isEmpty())
            entries << *r.value;
    }
    if (ioError)
        *ioError = failed;
    return entries;
}

bool WriteKinenbiEntries(const QStringList &entries)
{
    const SettingsStore store;
    const QString path = store.filePath();
    const bool exists = QFileInfo::exists(path);
    if (!exists && entries.isEmpty())
        return true; // nothing stored, nothing to store
    if (!EnsureFolder(QFileInfo(path).path()))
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
    for (int i = 0; i < kKinenbiMax; ++i) {
        const QString name = KinenbiValueName(i);
        for (int guard = 0; guard < 64 && ini.hasKey(kSection, name); ++guard)
            ini.deleteKey(kSection, name); // duplicates of a hand-edited file too
    }
    for (int i = 0; i < entries.size() && i < kKinenbiMax; ++i)
        ini.writeString(kSection, KinenbiValueName(i), Encode(entries[i]));
    return WriteFileAtomically(path, ini.toText().toUtf8());
}

} // namespace moku
