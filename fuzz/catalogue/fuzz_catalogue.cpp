// Feeds arbitrary bytes to the program's own data files as the stored,
// scrambled CH and ER files of a data folder: the catalogue's start-up makes
// their working copies, messages and captions are looked up from them, and
// shut-down deletes the copies again.

#include "platform/CatalogueCaptions.h"
#include "platform/CatalogueFiles.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QString Folder()
{
    // Memory-backed when the machine has it: every input is written to disk.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/moku-fuzz-XXXXXX")
                                                                        : QDir::tempPath() + QStringLiteral("/moku-fuzz-XXXXXX"));
    return dir.path() + u'/';
}

void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    moku::SetDataErrorHandler([](const QString &) {}); // a broken file is expected here
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = Folder();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The first half is CH, the rest ER, so both files vary on their own.
    Put(folder + "CH.dat", bytes.left(bytes.size() / 2));
    Put(folder + "ER.dat", bytes.mid(bytes.size() / 2));

    moku::StartCatalogue(false, {}, folder);
    moku::UseCatalogueFolder(folder);
    for (const char *code : {"E004", "E059", "E122", "NONAME"})
        moku::Message(QString::fromLatin1(code));
    moku::FixedDiskFileMissingMessage(QStringLiteral("/photos/a.jpg"));
    const moku::CaptionTable captions = moku::CaptionTable::Open();
    captions.mainWindowTexts();
    captions.hint(QStringLiteral("Main"), QStringLiteral("SBtnPrint"));
    captions.items(QStringLiteral("Config"), QStringLiteral("CBoxPaper"));
    moku::UseBuiltInCatalogue();
    moku::CaptionHintDelete(folder);

    // A folder left without its working copies starts clean next time.
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        QFile::remove(folder + name);
    return 0;
}
