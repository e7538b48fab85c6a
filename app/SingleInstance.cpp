#include "app/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStringList>

namespace moku {

SingleInstance::SingleInstance(const QString &name)
    : name_(name + QLatin1Char('-') + qEnvironmentVariable("USER", QStringLiteral("user")))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::ForwardToRunning(const QStringList &args)
{
    QLocalSocket socket;
    socket.connectToServer(name_);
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
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::Listen(std::function<void(const QStringList &)> handler)
{
    server_ = std::make_unique<QLocalServer>();
    QLocalServer::removeServer(name_); // a stale socket left by a crash
    if (!server_->listen(name_))
        return;
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this, handler] {
        while (QLocalSocket *s = server_->nextPendingConnection()) {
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
