#pragma once
// One running program per user: a second start hands its arguments to the
// first over a local socket and ends.

#include <QLocalServer>
#include <QStringList>
#include <functional>
#include <memory>

namespace moku {

class SingleInstance {
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    // True when another instance took the arguments (this one should end).
    bool ForwardToRunning(const QStringList &args);
    // Serve later starts: the handler gets their arguments.
    void Listen(std::function<void(const QStringList &)> handler);

private:
    QString name_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace moku
