/*
 * Keeps the anniversary entries as values Date0..Date9 of section "Kinenbi" through SettingsStore.
 * Reading stops at the first read error; writing hands all ten names and the present values to one
 * replace call.
 */
#include "elements/calendar/KinenbiSettings.h"

#include "elements/calendar/Kinenbi.h"
#include "platform/SettingsStore.h"

namespace moku {
namespace {

const QString kSection = QStringLiteral("Kinenbi");

} // namespace

QStringList ReadKinenbiEntries(bool *ioError)
{
    const SettingsStore store;
    QStringList entries;
    bool failed = false;
    for (int i = 0; i < kKinenbiMax; ++i) {
        const auto r = store.read(kSection, KinenbiValueName(i));
        // An I/O error ends the loop, so the entries read before it are still returned along with
        // the error flag.
        if (r.ioError) {
            failed = true;
            break;
        }
        // Missing or blank values are skipped and later entries move up: an empty Date0 and a
        // filled Date1 give a one-entry list.
        if (r.value && !r.value->trimmed().isEmpty())
            entries << *r.value;
    }
    if (ioError)
        *ioError = failed;
    return entries;
}

bool WriteKinenbiEntries(const QStringList &entries)
{
    QStringList names;
    std::vector<std::pair<QString, QString>> values;
    // All ten names go to replace even when fewer entries exist; entries past the tenth are
    // dropped.
    for (int i = 0; i < kKinenbiMax; ++i) {
        names << KinenbiValueName(i);
        if (i < entries.size())
            values.emplace_back(KinenbiValueName(i), entries[i]);
    }
    return SettingsStore().replace(kSection, names, values);
}

} // namespace moku
