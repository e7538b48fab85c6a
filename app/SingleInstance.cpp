/*
 * Keeps one process per user and display by using a local socket client and server on the one path
 * built in the constructor. A start calls ForwardToRunning first: if a server answers within half
 * a second, the arguments go over as absolute paths in a single QDataStream string list. Otherwise
 * Listen replaces any leftover socket file and serves later starts. For each connection, it
 * decodes the list once the sender disconnects and passes it to the handler.
 */
#include "app/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringList>

namespace moku {

QString DisplayKey()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("nodisplay");
    // For example, DISPLAY ":1" becomes "_1".
    for (QChar &c : display)
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-')
            c = u'_';
    return display;
}

SingleInstance::SingleInstance(const QString &name)
{
    // The runtime folder is the user's own (0700); a full path keeps the
    // socket out of the shared temporary folder.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    path_ = QDir(dir).filePath(name + QLatin1Char('-') + DisplayKey());
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::ForwardToRunning(const QStringList &args)
{
    QLocalSocket socket;
    socket.connectToServer(path_);
    // No answer means no running instance, so the caller carries on as the first one.
    if (!socket.waitForConnected(500))
        return false;
    QStringList absolute;
    for (const QString &a : args)
        absolute << QFileInfo(a).absoluteFilePath();
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << absolute;
    socket.write(data);
    socket.waitForBytesWritten(1000);
    // The receiver reads only at disconnection, so disconnecting marks the list as complete.
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::Listen(std::function<void(const QStringList &)> handler)
{
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path_); // a stale socket left by a crash
    if (!server_->listen(path_))
        return;
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this, handler] {
        while (QLocalSocket *s = server_->nextPendingConnection()) {
            // Reading waits for disconnection so the whole list has arrived; the socket is deleted
            // later, after the handler has run.
            QObject::connect(s, &QLocalSocket::disconnected, s, [s, handler] {
                QStringList args;
                QDataStream in(s->readAll());
                in >> args;
                s->deleteLater();
                handler(args);
            });
        }
    });
}

} // namespace moku
