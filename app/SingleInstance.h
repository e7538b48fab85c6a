#pragma once
// One running program per user and display: a second start hands its
// arguments to the first over a local socket and ends.  The socket lives in
// the user's runtime folder (private to the user) and is named after the
// display, so sessions on two displays each get their own window.

#include <QLocalServer>
#include <QStringList>
#include <functional>
#include <memory>

namespace moku {

class SingleInstance {
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    // The socket's full path.
    const QString &ServerPath() const { return path_; }
    // True when another instance took the arguments (this one should end).
    bool ForwardToRunning(const QStringList &args);
    // Serve later starts: the handler gets their arguments.
    void Listen(std::function<void(const QStringList &)> handler);

private:
    QString path_;
    std::unique_ptr<QLocalServer> server_;
};

// The display this process shows on ("wayland-0", ":1", ...); "nodisplay"
// without one.  Characters that do not belong in a file name become '_'.
QString DisplayKey();

} // namespace moku
