#include "platform/SafeFile.h"

#include <QFile>
#include <QSaveFile>

namespace moku {

bool WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    // QSaveFile refuses to replace a file through a read-only directory
    // unless allowed; we never want a direct (non-atomic) write.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit(); // flushes to disk, then renames over the target
}

std::optional<QByteArray> ReadWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

} // namespace moku
