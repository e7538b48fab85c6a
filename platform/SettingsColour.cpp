/*
 * Keeps the colour management values of each printer queue in the PrintColor section, under value
 * names made from each declared name plus "_" and the queue name, such as "Intent_" followed by
 * the queue. Reading falls back to the declared defaults value by value, and writing replaces all
 * three names in one update of the store.
 */
#include "platform/Settings.h"
#include "platform/SettingsStore.h"

namespace moku {

namespace {

// The queue's own value name beside the declared one.
QString PerQueue(const char *name, const QString &queue) { return QLatin1String(name) + u'_' + queue; }

} // namespace

PrinterColour ReadPrinterColour(const QString &queue)
{
    namespace P = Settings::PrintColor;
    const SettingsStore store;
    const QString section = QLatin1String(P::Profile.section);
    PrinterColour c;
    // A queue with no profile gets the declared default, an empty path.
    c.profile = store.value(section, PerQueue(P::Profile.name, queue)).value_or(QString::fromUtf8(P::Profile.def));
    bool ok = false;
    // A missing intent becomes empty text, which fails toInt and gives the default 1. A stored 7
    // is above hi 3 and reads as aboveHi, also 1.
    const int intent = store.value(section, PerQueue(P::Intent.name, queue)).value_or(QString()).trimmed().toInt(&ok);
    c.intent = ok ? P::Intent.clamp.OnRead(intent) : P::Intent.def;
    // toInt resets ok, so reusing the flag is correct here.
    const int bpc = store.value(section, PerQueue(P::Bpc.name, queue)).value_or(QString()).trimmed().toInt(&ok);
    c.bpc = ok ? bpc != 0 : P::Bpc.def;
    return c;
}

bool WritePrinterColour(const QString &queue, const PrinterColour &c)
{
    namespace P = Settings::PrintColor;
    const QString section = QLatin1String(P::Profile.section);
    // These names are passed as the names to delete before writing, which removes any duplicates
    // left in a hand-edited file.
    const QStringList names = {PerQueue(P::Profile.name, queue), PerQueue(P::Intent.name, queue),
                               PerQueue(P::Bpc.name, queue)};
    // One replacement of the file: the three values never disagree on disk.
    return SettingsStore().replace(section, names,
                                   {{names[0], c.profile},
                                    {names[1], QString::number(P::Intent.clamp.OnWrite(c.intent))},
                                    {names[2], c.bpc ? QStringLiteral("1") : QStringLiteral("0")}});
}

} // namespace moku
