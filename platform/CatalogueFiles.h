#pragma once
// The catalogue files in the data folder and their start-up rules.
//
// Start-up: when a rebuild is asked for (Shift+Ctrl held at start) or any
// file of the data folder has ".tmp" in its name (the last run did not end
// normally), every stored ".dat" of the catalogue and of the EXIF files is
// deleted; then ER and CH are made (DataFile::make).  From then on message
// and caption look-ups read the working copies; before it they answer with
// the built-in defaults.

#include "platform/DataFile.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace moku {

DataFile ErFile(const QString &folder = {});
DataFile ChFile(const QString &folder = {});

// CH, ER, EXT01, EXK01, EXE01..EXE08, EXE99: every stored data file.
QStringList StoredDataFileNames();

// True when any file name in `folder` contains ".TMP" (upper-cased).
bool HasLeftoverWorkingCopy(const QString &folder);
// Deletes every stored ".dat" of StoredDataFileNames() (the folder is
// created when missing).
void DeleteDatFiles(const QString &folder);
// Deletes the working copies CH.tmp and ER.tmp (at shut-down).
void CaptionHintDelete(const QString &folder = {});

// The whole start-up step for the catalogue; then `extra` files (the EXIF
// title files) are made in order.  `folder` defaults to DataFolder().
// Returns false when any file could not be made (already reported).
bool StartCatalogue(bool rebuildRequested, const std::vector<DataFile> &extra = {},
                    const QString &folder = {});

// One run of the program's data files: started (as StartCatalogue) when
// made, and every working copy it made removed when it ends, so that the
// next start finds none and keeps the stored files.  A run that ends by a
// crash leaves its copies, and the next start rebuilds.
class CatalogueSession {
public:
    CatalogueSession(bool rebuildRequested, std::vector<DataFile> extra, const QString &folder = {});
    ~CatalogueSession();
    CatalogueSession(const CatalogueSession &) = delete;
    CatalogueSession &operator=(const CatalogueSession &) = delete;

    bool Started() const { return started_; }
    const std::vector<DataFile> &Extra() const { return extra_; }

private:
    QString folder_;
    std::vector<DataFile> extra_;
    bool started_ = false;
};

// Where look-ups read from: nullopt = the built-in defaults.
std::optional<QString> ActiveCatalogueFolder();
void UseCatalogueFolder(const QString &folder);
void UseBuiltInCatalogue();

// Reports "ReadError" for a working copy once per run of the catalogue (a
// broken data folder would otherwise raise one box per look-up).
void ReportCatalogueReadError(const QString &path);

} // namespace moku
