// Feeds arbitrary bytes to the per-user settings store as its file: typed
// reads with their clamps, then a write that must read back as written while
// the rest of the file is kept.

#include "platform/Settings.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir &Home()
{
    // Memory-backed when the machine has it: every input is written to disk.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/moku-fuzz-XXXXXX")
                                                                        : QDir::tempPath() + QStringLiteral("/moku-fuzz-XXXXXX"));
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The typed settings read the store of $XDG_CONFIG_HOME.
    setenv("XDG_CONFIG_HOME", Home().path().toLocal8Bit().constData(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const moku::SettingsStore store;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QFile::remove(store.filePath());
    if (!store.write(QStringLiteral("Env"), QStringLiteral("Inst2Cnt"), QStringLiteral("1")))
        return 0; // makes the folder
    QFile f(store.filePath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(bytes);
    f.close();

    using namespace moku;
    Settings::Env::ThumbFileSize.Read();
    Settings::Env::PaperWakuColor.Read();
    Settings::MlImage::KomaH.Read();
    Settings::Env::CaptionLabel.Read();
    ReadWindowPlacement(PlacementKind::Main);
    ReadCustomColors();
    ReadExifMakerGroup(QStringLiteral("NIKON"));
    ReadLensRow(0);
    ReadImageFilePath();

    // A value written must read back, and a value that was there before
    // must survive the write of another.
    const QString before = store.value(QStringLiteral("Env"), QStringLiteral("LayoutDir")).value_or(QString());
    const QString value = QString::fromUtf8(bytes.left(48)).remove(u'\r').remove(u'\n');
    if (store.write(QStringLiteral("Fuzz"), QStringLiteral("Value"), value)) {
        if (store.value(QStringLiteral("Fuzz"), QStringLiteral("Value")) != value)
            __builtin_trap();
        if (store.value(QStringLiteral("Env"), QStringLiteral("LayoutDir")).value_or(QString()) != before)
            __builtin_trap();
    }
    return 0;
}
