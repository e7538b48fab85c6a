/*
 * Sets environment variables that are put back on scope exit, gives a test a temporary home with
 * its own folders, and runs code as nobody in a forked child when the process is root.
 * PrivateUser's env_ is destroyed before home_, so the variables are restored before the folder
 * goes.
 */
#include "common/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace moku::test {

ScopedEnv::ScopedEnv(const char *name, std::optional<QByteArray> value) : name_(name)
{
    // saved_ stays empty for an unset variable, so the destructor unsets it rather than setting it
    // empty.
    if (qEnvironmentVariableIsSet(name))
        saved_ = qgetenv(name);
    value ? qputenv(name, *value) : qunsetenv(name);
}

ScopedEnv::~ScopedEnv() { saved_ ? qputenv(name_, *saved_) : qunsetenv(name_); }

PrivateUser::PrivateUser()
{
    for (auto [var, sub] : {std::pair{"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}, {"XDG_DOCUMENTS_DIR", "docs"},
                             {"XDG_STATE_HOME", "state"}})
        env_.push_back(std::make_unique<ScopedEnv>(var, QFile::encodeName(path(QLatin1String(sub)))));
}

namespace {

constexpr uid_t kNobody = 65534;

bool HandOver(const QString &folder)
{
    // lchown changes symlinks themselves, not their targets; the first failure stops the walk.
    if (::chown(QFile::encodeName(folder).constData(), kNobody, kNobody) != 0)
        return false;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (::lchown(QFile::encodeName(it.next()).constData(), kNobody, kNobody) != 0)
            return false;
    return true;
}

} // namespace

bool AsUnprivilegedUser(const QString &folder, const std::function<void()> &body)
{
    if (::geteuid() != 0) {
        body();
        return true;
    }
    if (!HandOver(folder))
        return false;
    // Flushing before fork keeps buffered output from being written by both parent and child.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Groups and gid are dropped before the uid, as a process that has left root can no longer
        // change them. Exit code 3 tells the parent this step failed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
        body();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        return false;
    // A child killed by a signal does not exit normally, so it counts as failed.
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(passed) << "the part run as nobody failed (see above)";
    return true;
}

} // namespace moku::test
