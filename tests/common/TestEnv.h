#pragma once
// Test set-up shared by the test programs: environment variables that come
// back when a test ends, a private user per test, and running part of a test
// as an unprivileged user.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace moku::test {

// Sets (or, with no value, clears) one environment variable until destroyed.
class ScopedEnv {
public:
    ScopedEnv(const char *name, std::optional<QByteArray> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name_;
    std::optional<QByteArray> saved_;
};

// A fresh user for one test: settings, data and documents folders inside a
// temporary home of its own ("config", "data", "docs"; none created yet).
class PrivateUser {
public:
    PrivateUser();
    QString path(const QString &name = {}) const { return name.isEmpty() ? home_.path() : home_.filePath(name); }

private:
    QTemporaryDir home_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};

// File modes do not bind root, which is how CI runs the tests. Runs `body`
// as the user "nobody" in a child process when this process is root (after
// handing `folder` to that user), else simply runs it. Failures inside the
// child fail the calling test. Returns false only when the privileges could
// not be dropped.
bool AsUnprivilegedUser(const QString &folder, const std::function<void()> &body);

} // namespace moku::test
