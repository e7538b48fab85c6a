/*
 * Carries out the file cycle declared in DataFile.h. A private Transform reads a whole file,
 * passes its bytes through a scramble function and writes the result atomically. DataFile chains
 * writeDefault, ScrambleFile and Unscramble to build the stored copy and then the working copy.
 * make, load and rewrite report their own failures through ReportDataError, so callers only test
 * the returned bool.
 */
#include "platform/DataFile.h"

#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/Scramble.h"

#include <QFile>
#include <QFileInfo>

namespace moku {
namespace {

bool Transform(const QString &source, const QString &target, QByteArray (*fn)(QByteArray))
{
    // A missing source fails here, before any read, so no target is created for it.
    if (!QFileInfo::exists(source))
        return false;
    auto bytes = ReadWholeFile(source);
    if (!bytes)
        return false;
    return WriteFileAtomically(target, fn(std::move(*bytes)));
}

bool RemoveIfPresent(const QString &path)
{
    // An absent file counts as removed, so deleting twice or deleting a file that was never made
    // succeeds.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

} // namespace

bool ScrambleFile(const QString &source, const QString &target)
{
    return Transform(source, target, &Scramble);
}

bool UnscrambleFile(const QString &source, const QString &target)
{
    return Transform(source, target, &Unscramble);
}

// A folder passed in gets a trailing slash, since path() joins folder, base name and extension
// with no separator.
DataFile::DataFile(QString baseName, DefaultText defaultText, QString folder)
    : baseName_(std::move(baseName)), defaultText_(std::move(defaultText)),
      folder_(folder.isEmpty() ? DataFolder() : WithTrailingSlash(folder))
{
}

bool DataFile::writeDefault() const
{
    // If an old .txt cannot be deleted, nothing is written.
    if (!RemoveIfPresent(plainPath()))
        return false;
    // With no default-text function the file is written with empty text.
    const QString text = defaultText_ ? defaultText_() : QString();
    // Through the INI class: cp932 with CR LF line ends.
    return IniFile::FromText(text).save(plainPath());
}

bool DataFile::make() const
{
    if (!EnsureFolder(folder_)) {
        ReportDataError(QStringLiteral("WriteError"));
        return false;
    }
    if (!QFileInfo::exists(storedPath())) {
        const bool ok = writeDefault() && ScrambleFile(plainPath(), storedPath());
        // The plain .txt is removed whether or not scrambling worked, so it never outlives this
        // step.
        RemoveIfPresent(plainPath());
        if (!ok) {
            ReportDataError(QStringLiteral("WriteError"));
            return false;
        }
    }
    // Even a freshly built .dat is read back, so the working copy always comes from the stored
    // bytes.
    const auto stored = ReadWholeFile(storedPath());
    if (!stored) {
        ReportDataError(QStringLiteral("ReadError"));
        return false;
    }
    if (!WriteFileAtomically(workingPath(), Unscramble(*stored))) {
        ReportDataError(QStringLiteral("WriteError"));
        return false;
    }
    return true;
}

std::optional<IniFile> DataFile::load() const
{
    IniFile ini;
    if (!ini.load(workingPath())) {
        ReportDataError(QStringLiteral("ReadError"));
        return std::nullopt;
    }
    return ini;
}

bool DataFile::rewrite(const QString &text) const
{
    // Going through IniFile gives the same cp932, CR LF form that writeDefault produces.
    const QByteArray plain = IniFile::FromText(text).toBytes();
    // The stored file is written before the working copy. If only the second write fails, the .dat
    // already holds the new text.
    if (!EnsureFolder(folder_) || !WriteFileAtomically(storedPath(), Scramble(plain)) ||
        !WriteFileAtomically(workingPath(), plain)) {
        ReportDataError(QStringLiteral("WriteError"));
        return false;
    }
    return true;
}

bool DataFile::removeStored() const { return RemoveIfPresent(storedPath()); }
bool DataFile::removeWorking() const { return RemoveIfPresent(workingPath()); }

} // namespace moku
