/*
 * Keeps one temporary picture folder per run, made on first use and held in a function-local
 * static. FinishTestPictures decides whether it outlives the run.
 */
#include "common/TestPictures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace moku::test {
namespace {

std::optional<QTemporaryDir> &Folder()
{
    static std::optional<QTemporaryDir> folder;
    return folder;
}

} // namespace

QString TestPictureFolder()
{
    auto &f = Folder();
    if (!f)
        f.emplace(QDir::tempPath() + QStringLiteral("/mokuranta-test-pictures-XXXXXX"));
    return f->path();
}

void SaveTestPicture(const QImage &image, const QString &name)
{
    image.save(TestPictureFolder() + QLatin1Char('/') + name);
}

void FinishTestPictures(bool failed)
{
    auto &f = Folder();
    // Nothing to do when no test asked for the folder.
    if (!f)
        return;
    if (failed) {
        f->setAutoRemove(false);
        std::fprintf(stderr, "Pictures of this run are kept in %s\n", qPrintable(f->path()));
    }
    // Destroying the QTemporaryDir removes the folder unless auto-removal was turned off above.
    f.reset();
}

QImage PdfPageToImage(const QString &pdf, int dpi, const QString &name)
{
    const QString stem = TestPictureFolder() + QLatin1Char('/') + name;
    QProcess p;
    // With -singlefile pdftoppm writes just the first page, to the stem plus ".png".
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    // Converted to RGB32 so comparisons do not depend on the format pdftoppm wrote.
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace moku::test
