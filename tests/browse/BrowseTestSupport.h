#pragma once
// Shared by the browsing tests: private settings and documents folders for
// the whole program, waiting for queued results, and small files.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>
#include <QThread>

#include <functional>

namespace moku::test {

inline QString SharedPhoto(const char *relative)
{
    return QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/") + QLatin1String(relative);
}

// Runs the event loop until pred holds or `ms` pass; the result of pred.
inline bool WaitUntil(const std::function<bool()> &pred, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace moku::test
