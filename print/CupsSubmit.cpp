/*
 * Resolves the libcups functions at run time and uses them to send a file to a queue.
 * CupsOptionsFor turns a QPrinter's page, copies, duplex and dialog options into name/value pairs;
 * SubmitToCups hands those pairs to cupsAddOption, submits with cupsPrintFile and frees the option
 * list again.
 */
#include "print/CupsSubmit.h"

#include <QFile>
#include <QLibrary>
#include <QPrintEngine>
#include <QPrinter>

namespace moku {
namespace {

// libcups is loaded when needed: it is there whenever Qt lists CUPS queues,
// and the program stays usable (built-in PDF printer) where it is not.
struct CupsApi {
    using AddOption = int (*)(const char *, const char *, int, void **);
    using PrintFile = int (*)(const char *, const char *, const char *, int, void *);
    using FreeOptions = void (*)(int, void *);
    using LastError = const char *(*)();

    AddOption addOption = nullptr;
    PrintFile printFile = nullptr;
    FreeOptions freeOptions = nullptr;
    LastError lastError = nullptr;

    // The error-text function is optional; submission works without it.
    bool ok() const { return addOption && printFile && freeOptions; }

    static const CupsApi &Get()
    {
        // Initialised once per run; a failed load is kept as well, so it is not tried again later.
        static const CupsApi api = [] {
            CupsApi a;
            // The library with major version 2 first, then the unversioned name.
            QLibrary lib(QStringLiteral("cups"), 2);
            if (!lib.load()) {
                lib.setFileName(QStringLiteral("cups"));
                if (!lib.load())
                    return a;
            }
            a.addOption = reinterpret_cast<AddOption>(lib.resolve("cupsAddOption"));
            a.printFile = reinterpret_cast<PrintFile>(lib.resolve("cupsPrintFile"));
            a.freeOptions = reinterpret_cast<FreeOptions>(lib.resolve("cupsFreeOptions"));
            a.lastError = reinterpret_cast<LastError>(lib.resolve("cupsLastErrorString"));
            return a; // the library stays loaded for the run
        }();
        return api;
    }
};

// The print engine's store of the options chosen in the print dialog
// (name, value, name, value, ...).
constexpr auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

} // namespace

CupsOptions CupsOptionsFor(const QPrinter &printer)
{
    CupsOptions o;
    const auto add = [&o](const QByteArray &name, const QByteArray &value) { o.append(std::make_pair(name, value)); };
    const QPageLayout pl = printer.pageLayout();
    // The page size's key, e.g. "A4".
    add("media", pl.pageSize().key().toUtf8());
    const int copies = printer.copyCount();
    // Copies and collation are only sent for more than one copy.
    if (copies > 1) {
        add("copies", QByteArray::number(copies));
        if (printer.collateCopies())
            add("Collate", "True");
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        add("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        // Automatic duplex binds on the long edge in portrait and on the short edge in landscape.
        add("sides", pl.orientation() == QPageLayout::Portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        add("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        add("sides", "two-sided-short-edge");
        break;
    }
    if (pl.orientation() == QPageLayout::Landscape)
        add("landscape", "");
    if (QPrintEngine *engine = printer.printEngine()) {
        const QStringList extra = engine->property(kCupsOptionsKey).toStringList();
        // Read as name/value pairs; an odd trailing name without a value is dropped.
        for (qsizetype i = 0; i + 1 < extra.size(); i += 2)
            add(extra[i].toUtf8(), extra[i + 1].toUtf8());
    }
    return o;
}

bool SubmitToCups(const QString &queue, const QString &file, const QString &title, const CupsOptions &options,
                  QString *error)
{
    const CupsApi &api = CupsApi::Get();
    if (!api.ok()) {
        if (error)
            *error = QStringLiteral("CUPS library not available");
        return false;
    }
    void *opts = nullptr;
    int count = 0;
    for (const auto &[name, value] : options)
        count = api.addOption(name.constData(), value.constData(), count, &opts);
    // The file name is encoded for the local file system, queue and title as UTF-8.
    const int job = api.printFile(queue.toUtf8().constData(), QFile::encodeName(file).constData(),
                                  title.toUtf8().constData(), count, opts);
    api.freeOptions(count, opts);
    // A job id of 0 or less means CUPS did not take the file.
    if (job <= 0) {
        if (error)
            *error = api.lastError ? QString::fromUtf8(api.lastError()) : QStringLiteral("CUPS refused the job");
        return false;
    }
    return true;
}

} // namespace moku
