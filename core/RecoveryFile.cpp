/*
 * Keeps an autosave of the open layout as a ".cp2" and an ".ini" that names the original file,
 * both sharing one base path, claimed by a ".lock" file. RecoveryFile writes and removes its own
 * set and takes the lock on its first successful write. At startup, LeftBehind looks for sets
 * whose lock can be taken, meaning the program that wrote them is gone. It hands each one back as
 * a LeftPage that holds that lock until Discard or until it is destroyed.
 */
#include "core/RecoveryFile.h"

#include "platform/IniFile.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <algorithm>

namespace moku {
namespace {

const QString kSection = QStringLiteral("Recovery");

std::unique_ptr<QLockFile> LockOf(const QString &base)
{
    auto lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Only a lock whose program is gone is stale, however old it is.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

// A LeftPage owns the lock it was found with, so no other instance can claim the same set while it
// lives.
LeftPage::LeftPage(QString base, std::unique_ptr<QLockFile> lock) : base_(std::move(base)), lock_(std::move(lock)) {}
LeftPage::LeftPage(LeftPage &&) noexcept = default;
LeftPage &LeftPage::operator=(LeftPage &&) noexcept = default;
LeftPage::~LeftPage() = default;

QString LeftPage::LayoutPath() const { return base_ + QStringLiteral(".cp2"); }

QString LeftPage::FileName() const
{
    IniFile ini;
    ini.load(base_ + QStringLiteral(".ini"));
    // The file name is read from disk again on each call.
    return ini.readString(kSection, QStringLiteral("FileName"));
}

QDateTime LeftPage::Written() const { return QFileInfo(LayoutPath()).lastModified(); }

void LeftPage::Discard()
{
    QFile::remove(LayoutPath());
    QFile::remove(base_ + QStringLiteral(".ini"));
    if (lock_)
        lock_->unlock(); // removes the lock file
}

RecoveryFile::RecoveryFile(QString folder) : folder_(std::move(folder))
{
    // The pid and the millisecond time keep the sets of running instances and of restarts apart.
    // folder_ is joined without a separator, so it must already end in one.
    base_ = folder_ + QStringLiteral("recovery-%1-%2")
                          .arg(QCoreApplication::applicationPid())
                          .arg(QDateTime::currentMSecsSinceEpoch());
}

RecoveryFile::~RecoveryFile() = default;

QString RecoveryFile::LayoutPath() const { return base_ + QStringLiteral(".cp2"); }

bool RecoveryFile::Exists() const { return QFile::exists(LayoutPath()); }

bool RecoveryFile::Write(const QByteArray &layoutBytes, const QString &fileName)
{
    if (!QDir().mkpath(folder_))
        return false;
    if (!lock_) {
        auto lock = LockOf(base_);
        // The lock is kept once it is taken; if another process holds this base, nothing is
        // written.
        if (!lock->tryLock(0))
            return false;
        lock_ = std::move(lock);
    }
    IniFile ini;
    ini.writeString(kSection, QStringLiteral("FileName"), fileName);
    // The layout is written first, and the ini only when that write succeeds.
    return WriteFileAtomically(LayoutPath(), layoutBytes) && ini.save(base_ + QStringLiteral(".ini"));
}

void RecoveryFile::Remove()
{
    QFile::remove(LayoutPath());
    QFile::remove(base_ + QStringLiteral(".ini"));
    if (lock_) {
        lock_->unlock();
        // Resetting the lock makes the next Write take the lock again.
        lock_.reset();
    }
}

std::vector<LeftPage> RecoveryFile::LeftBehind(const QString &folder)
{
    std::vector<std::pair<QDateTime, LeftPage>> found;
    const QDir dir(folder);
    for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("recovery-*.cp2")}, QDir::Files)) {
        // completeBaseName drops only the ".cp2", so base matches the base path that RecoveryFile
        // built.
        const QString base = fi.absolutePath() + u'/' + fi.completeBaseName();
        auto lock = LockOf(base);
        if (!lock->tryLock(0))
            continue; // its program is still running
        found.emplace_back(fi.lastModified(), LeftPage(base, std::move(lock)));
    }
    // Newest first; sets with equal times keep the directory's order.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<LeftPage> out;
    for (auto &f : found)
        out.push_back(std::move(f.second));
    return out;
}

} // namespace moku
