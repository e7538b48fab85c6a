#pragma once
// The storage scheme of the program's own data files (text catalogue, EXIF
// title and group files): a built-in default text is written as
// name + ".txt", scrambled into the permanent name + ".dat" and deleted;
// at every start the ".dat" is unscrambled into a plain working copy
// name + ".tmp", which all readers use while the program runs.  A ".dat"
// is never changed, only deleted and rebuilt from the defaults.
//
// Files are INI text in cp932.  Failures are reported through
// ReportDataError ("ReadError" / "WriteError") and the caller carries on.

#include "platform/IniFile.h"

#include <QString>
#include <functional>
#include <optional>

namespace moku {

// Scramble (+89) / unscramble (−89) a whole file.  False when the source
// is missing or unreadable or the target cannot be written; an existing
// target is replaced only by a complete new one.
bool ScrambleFile(const QString &source, const QString &target);
bool UnscrambleFile(const QString &source, const QString &target);

class DataFile {
public:
    using DefaultText = std::function<QString()>;

    // `folder` defaults to DataFolder() at construction.
    DataFile(QString baseName, DefaultText defaultText, QString folder = {});

    const QString &baseName() const { return baseName_; }
    QString plainPath() const { return path(QStringLiteral(".txt")); }
    QString storedPath() const { return path(QStringLiteral(".dat")); }
    QString workingPath() const { return path(QStringLiteral(".tmp")); }

    // Writes the default text to ".txt" (an old ".txt" is deleted first).
    bool writeDefault() const;
    // Builds ".dat" from the defaults when it is missing, then makes the
    // ".tmp" working copy.  False (after reporting) on any failure.
    bool make() const;
    // The working copy as INI; nullopt (after reporting "ReadError") when
    // it cannot be read.
    std::optional<IniFile> load() const;
    // A changed file (the EXIF item groups): `text` becomes the stored form
    // and the working copy.  False after reporting "WriteError".
    bool rewrite(const QString &text) const;

    bool removeStored() const;   // delete ".dat" (true when gone)
    bool removeWorking() const;  // delete ".tmp" (true when gone)

private:
    QString path(const QString &ext) const { return folder_ + baseName_ + ext; }

    QString baseName_;
    DefaultText defaultText_;
    QString folder_;
};

} // namespace moku
