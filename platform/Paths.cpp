/*
 * Builds the program's folder paths from XDG environment variables, which are read on every call,
 * and falls back to folders under the home directory. Each base folder goes through
 * WithTrailingSlash, so the sub-folder functions only need to append a relative name. Also creates
 * folders, names temporary files and tests extensions.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace moku {
namespace {

QString EnvPath(const char *name)
{
    // Trimming makes a value of only blanks count as unset.
    return QString::fromLocal8Bit(qgetenv(name)).trimmed();
}

QString HomeFolder() { return WithTrailingSlash(QDir::homePath()); }

// The extension with its dot, upper-cased; empty when the name has none.
QString UpperExtension(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // The search covers only the file name, so a dot in a folder name is ignored. "a.b/c" gives
    // empty text, and "x.cp2" gives ".CP2".
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

} // namespace

QString WithTrailingSlash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString DataFolder()
{
    QString base = EnvPath("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) // relative values are to be ignored
        base = HomeFolder() + QStringLiteral(".local/share");
    return WithTrailingSlash(base) + QStringLiteral("Mokuranta/");
}

QString SettingsFolder()
{
    QString base = EnvPath("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = HomeFolder() + QStringLiteral(".config");
    return WithTrailingSlash(base) + QStringLiteral("Tarvo/Mokuranta/");
}

QString StateFolder()
{
    QString base = EnvPath("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = HomeFolder() + QStringLiteral(".local/state");
    return WithTrailingSlash(base) + QStringLiteral("Mokuranta/");
}

QString DocumentsFolder()
{
    QString dir = EnvPath("XDG_DOCUMENTS_DIR");
    if (dir.isEmpty() || QDir::isRelativePath(dir))
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    return WithTrailingSlash(dir);
}

QString ProgramFolder()
{
    QString dir = EnvPath("MOKURANTA_PROGRAM_DIR");
    // applicationDirPath needs a QCoreApplication. Before one exists, the current directory is
    // used instead.
    if (dir.isEmpty() && QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    return WithTrailingSlash(dir);
}

QString ExifFolder() { return DocumentsFolder() + QStringLiteral("Kobalter/Exif/"); }
QString SnapShotFolder() { return DocumentsFolder() + QStringLiteral("Mokuranta/SnapShot/"); }
QString LayoutFolder() { return DocumentsFolder() + QStringLiteral("Mokuranta/Layout/"); }
QString ImageFolder() { return DocumentsFolder() + QStringLiteral("Mokuranta/Image/"); }
QString PaperFolder() { return ProgramFolder() + QStringLiteral("Paper/"); }
QString SampleLayoutFolder() { return ProgramFolder() + QStringLiteral("SampleLayOut/"); }
QString SampleImageFolder() { return ProgramFolder() + QStringLiteral("SampleImage/"); }

bool EnsureFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    QDir dir(path);
    // mkpath(".") creates the folder together with any missing parents.
    return dir.exists() || dir.mkpath(QStringLiteral("."));
}

QString TempFileName(const QString &file)
{
    // completeBaseName drops only the last extension, so "a.b.cp2" becomes "a.b.tmp" in the
    // temporary folder.
    return WithTrailingSlash(QDir::tempPath()) + QFileInfo(file).completeBaseName() +
           QStringLiteral(".tmp");
}

// Comparing the upper-cased extension makes ".cp2" and ".Cp2" match as well.
bool IsLayoutFile(const QString &file) { return UpperExtension(file) == u".CP2"; }

bool IsTempFile(const QString &file) { return UpperExtension(file) == u".TMP"; }

} // namespace moku
