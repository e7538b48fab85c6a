/*
 * Sets the Japanese locale and Qt's translation at start, and opens the data catalogue together
 * with the EXIF data files for the program's run.
 */
#include "app/ProgramStart.h"

#include "exif/ExifDataFiles.h"
#include "exif/ExifGroupFiles.h"
#include "platform/DataFile.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace moku {
namespace {

std::vector<DataFile> ExifDataFileSet()
{
    std::vector<DataFile> files = {DataFile(QStringLiteral("EXT01"), DefaultExt01Text),
                                   DataFile(QStringLiteral("EXK01"), DefaultExk01Text)};
    // The two fixed files come first, then the group files in their own order; the constructor
    // reads Extra()[0] and [1].
    for (DataFile &f : ExifGroupDataFiles())
        files.push_back(std::move(f));
    return files;
}

} // namespace

void UseJapanese(QApplication &app, QTranslator &qt)
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // The default locale is set regardless; the translator is installed only when the qtbase file
    // loaded.
    if (qt.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qt);
}

TProgramData::TProgramData(bool rebuildCatalogue) : catalogue_(rebuildCatalogue, ExifDataFileSet())
{
    if (catalogue_.Started())
        FollowExifDataFiles(catalogue_.Extra()[0].workingPath(), catalogue_.Extra()[1].workingPath());
}

} // namespace moku
