#include "output/OutputFileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace moku {
namespace {

// A second name for the file a target holds now, beside it: a hard link (or
// a copy where the file system has none), so the target is never missing.
struct Kept {
    // false: the previous file could not be kept (or the target is no file)
    bool ok = true;
    QString path; // empty: there was no previous file
};

Kept KeepPrevious(const QString &target)
{
    const QFileInfo fi(target);
    if (!fi.exists())
        return {};
    if (!fi.isFile())
        return {false, {}};
    const QString base = fi.dir().filePath(u'.' + fi.fileName() + QStringLiteral(".previous"));
    const QByteArray from = QFile::encodeName(target);
    for (int n = 0; n < 100; ++n) {
        const QString name = n == 0 ? base : base + u'-' + QString::number(n);
        if (QFileInfo::exists(name))
            continue;
        if (::link(from.constData(), QFile::encodeName(name).constData()) == 0 || QFile::copy(target, name))
            return {true, name};
    }
    return {false, {}};
}

bool PutBack(const Kept &kept, const QString &target)
{
    if (kept.path.isEmpty())
        return QFile::remove(target);
    return std::rename(QFile::encodeName(kept.path).constData(), QFile::encodeName(target).constData()) == 0;
}

} // namespace

OutputFileSet::~OutputFileSet() = default;

bool OutputFileSet::Open(const QString &target)
{
    auto out = std::make_unique<SafeOutput>(target);
    if (!out->ok())
        return false;
    entries_.push_back({std::move(out), 0});
    return true;
}

bool OutputFileSet::Write(const QByteArray &bytes)
{
    if (entries_.empty() || !entries_.back().out->write(bytes))
        return false;
    entries_.back().size += bytes.size();
    return true;
}

bool OutputFileSet::Commit(QString *failed)
{
    std::vector<std::pair<Kept, QString>> done; // the previous file and the target replaced
    bool ok = true;
    for (Entry &e : entries_) {
        const QString target = e.out->target();
        const Kept kept = KeepPrevious(target);
        if (!kept.ok || !e.out->commit(e.size)) {
            if (kept.ok && !kept.path.isEmpty())
                QFile::remove(kept.path);
            if (failed)
                *failed = target;
            ok = false;
            break;
        }
        done.emplace_back(kept, target);
    }
    // Back as it was, newest first; or, on success, the kept names go.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        if (!ok)
            PutBack(it->first, it->second);
        else if (!it->first.path.isEmpty())
            QFile::remove(it->first.path);
    }
    entries_.clear();
    return ok;
}

} // namespace moku
