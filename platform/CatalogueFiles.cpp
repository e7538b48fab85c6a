/*
 * Manages the catalogue's files in the data folder and which source look-ups read. StartCatalogue
 * deletes the stored .dat files when a rebuild is asked for or a .TMP file is left over, makes the
 * ER and CH working copies, switches look-ups to the folder and then makes any extra files.
 * CatalogueSession ties that start to its construction and the removal of working copies to its
 * destruction. The active folder and the set of reported read errors are file-wide state that
 * CaptionTable::Open reads through ActiveCatalogueFolder and ReportCatalogueReadError.
 */
#include "platform/CatalogueFiles.h"

#include "platform/Catalogue.h"
#include "platform/Messages.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace moku {
namespace {

// Empty means look-ups use the built-in defaults.
std::optional<QString> gActiveFolder;
// Paths already reported this run; cleared on every switch so a new source reports afresh.
QSet<QString> gReportedReadErrors;

QString FolderOrDefault(const QString &folder)
{
    // An empty folder means the data folder.
    return folder.isEmpty() ? DataFolder() : WithTrailingSlash(folder);
}

} // namespace

DataFile ErFile(const QString &folder) { return DataFile(QStringLiteral("ER"), &DefaultErText, folder); }
DataFile ChFile(const QString &folder) { return DataFile(QStringLiteral("CH"), &DefaultChText, folder); }

QStringList StoredDataFileNames()
{
    QStringList names{QStringLiteral("CH"), QStringLiteral("ER"), QStringLiteral("EXT01"),
                      QStringLiteral("EXK01")};
    // Adds EXE01 to EXE08 with two zero-padded digits, then EXE99.
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("EXE%1").arg(i, 2, 10, QLatin1Char('0'));
    names << QStringLiteral("EXE99");
    return names;
}

bool HasLeftoverWorkingCopy(const QString &folder)
{
    // Hidden and system files are listed too, and any name containing ".TMP" in any case counts.
    const QStringList names = QDir(FolderOrDefault(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : names)
        if (n.toUpper().contains(QStringLiteral(".TMP")))
            return true;
    return false;
}

void DeleteDatFiles(const QString &folder)
{
    const QString dir = FolderOrDefault(folder);
    // The folder is made first; removing a file that is not there only fails quietly.
    EnsureFolder(dir);
    for (const QString &n : StoredDataFileNames())
        QFile::remove(dir + n + QStringLiteral(".dat"));
}

void CaptionHintDelete(const QString &folder)
{
    ChFile(folder).removeWorking();
    ErFile(folder).removeWorking();
}

bool StartCatalogue(bool rebuildRequested, const std::vector<DataFile> &extra, const QString &folder)
{
    const QString dir = FolderOrDefault(folder);
    if (rebuildRequested || HasLeftoverWorkingCopy(dir))
        DeleteDatFiles(dir);
    bool ok = ErFile(dir).make();
    // The make call comes before the &&, so CH is made even when ER failed.
    ok = ChFile(dir).make() && ok;
    // Look-ups go to the working copies from now on, made or not: a broken
    // data folder gives empty texts rather than a silent mix.
    UseCatalogueFolder(dir);
    for (const DataFile &f : extra)
        ok = f.make() && ok;
    return ok;
}

CatalogueSession::CatalogueSession(bool rebuildRequested, std::vector<DataFile> extra, const QString &folder)
    : folder_(FolderOrDefault(folder)), extra_(std::move(extra))
{
    // The session records whether every file was made; look-ups are switched to the folder either
    // way.
    started_ = StartCatalogue(rebuildRequested, extra_, folder_);
}

CatalogueSession::~CatalogueSession()
{
    // Extra files' working copies go first, then CH and ER; the active folder is left as it is.
    for (const DataFile &f : extra_)
        f.removeWorking();
    CaptionHintDelete(folder_);
}

std::optional<QString> ActiveCatalogueFolder() { return gActiveFolder; }

void UseCatalogueFolder(const QString &folder)
{
    gActiveFolder = FolderOrDefault(folder);
    gReportedReadErrors.clear();
}

void UseBuiltInCatalogue()
{
    gActiveFolder.reset();
    gReportedReadErrors.clear();
}

void ReportCatalogueReadError(const QString &path)
{
    // Each path is reported once until the catalogue source is switched again.
    if (gReportedReadErrors.contains(path))
        return;
    gReportedReadErrors.insert(path);
    ReportDataError(QStringLiteral("ReadError"));
}

} // namespace moku
