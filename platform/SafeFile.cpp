#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moku {
namespace {

// Temporaries older than this process belong to a save that can no longer
// be running in this process; ones made since may be another save's.
const timespec kProcessStart = [] {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}();

bool Before(const timespec &a, const timespec &b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

constexpr int kMaxLinkHops = 40; // as the kernel's own limit

// The file a path finally names: links followed (relative ones from their
// own folder), also when the last one points at a file not there yet.
QString ResolveLinks(const QString &path)
{
    QString p = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const QFileInfo fi(p);
        if (!fi.isSymLink())
            return p;
        p = fi.symLinkTarget();
    }
    return {};
}

constexpr qsizetype kRandomPartLength = 6; // mkstemp's "XXXXXX"

QString TemporaryPrefix(const QString &fileName) { return u'.' + fileName + u'.'; }

// Removes what a killed save of this file left behind: our pattern only,
// regular files of this user, made before this process started.
void RemoveStaleTemporaries(const QString &dir, const QString &fileName)
{
    const QByteArray d = QFile::encodeName(dir);
    DIR *handle = ::opendir(d.constData());
    if (!handle)
        return;
    while (const dirent *e = ::readdir(handle)) {
        const QString name = QFile::decodeName(e->d_name);
        if (!IsSafeOutputTemporaryOf(fileName, name))
            continue;
        struct stat st {};
        const QByteArray full = d + '/' + e->d_name;
        if (::lstat(full.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (Before(st.st_mtim, kProcessStart))
            ::unlink(full.constData());
    }
    ::closedir(handle);
}

bool WriteAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false; // ENOSPC, EFBIG, EIO ...
        }
        if (n == 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// A read-only descriptor of a regular file, or -1.  Opened without blocking
// (a FIFO would wait for a writer) and checked on the descriptor itself.
class InputFile {
public:
    explicit InputFile(const QString &path)
    {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        struct stat st {};
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
        size_ = st.st_size;
    }
    ~InputFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    bool ok() const { return fd_ >= 0; }
    qint64 size() const { return size_; }

    // Up to n bytes from the start; nullopt on a read error, or when `all`
    // asks for the whole file and it holds more than was measured.
    std::optional<QByteArray> read(qint64 n, bool all)
    {
        QByteArray data;
        data.resize(static_cast<qsizetype>(std::min(n, size_)));
        qint64 got = 0;
        while (got < data.size()) {
            const ssize_t r = ::read(fd_, data.data() + got, static_cast<size_t>(data.size() - got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                return std::nullopt;
            if (r == 0)
                break; // shrank meanwhile
            got += r;
        }
        data.truncate(static_cast<qsizetype>(got));
        if (all) {
            char extra;
            ssize_t r;
            while ((r = ::read(fd_, &extra, 1)) < 0 && errno == EINTR) {
            }
            if (r != 0)
                return std::nullopt; // grew beyond what was measured, or failed
        }
        return data;
    }

private:
    int fd_ = -1;
    qint64 size_ = 0;
};

} // namespace

bool IsSafeOutputTemporaryOf(const QString &fileName, const QString &candidate)
{
    const QString prefix = TemporaryPrefix(fileName);
    if (candidate.size() != prefix.size() + kRandomPartLength || !candidate.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < candidate.size(); ++i) {
        const QChar c = candidate.at(i);
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

SafeOutput::SafeOutput(const QString &target) : target_(ResolveLinks(target))
{
    if (target_.isEmpty())
        return;
    const QFileInfo fi(target_);
    const QString dir = fi.absolutePath();
    RemoveStaleTemporaries(dir, fi.fileName());
    QByteArray pattern = QFile::encodeName(dir + u'/' + TemporaryPrefix(fi.fileName())) +
                         QByteArray(kRandomPartLength, 'X');
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
        return;
    temp_ = QFile::decodeName(pattern);
    // Keep the permissions of the file being replaced, else rw for the user
    // (and what the umask allows for others), as a plain new file gets.
    struct stat st {};
    if (::stat(QFile::encodeName(target_).constData(), &st) == 0) {
        ::fchmod(fd_, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
}

SafeOutput::~SafeOutput()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temp_.isEmpty())
        ::unlink(QFile::encodeName(temp_).constData());
}

bool SafeOutput::write(const QByteArray &bytes)
{
    if (!ok() || failed_ || !WriteAll(fd_, bytes.constData(), bytes.size())) {
        failed_ = true;
        return false;
    }
    written_ += bytes.size();
    return true;
}

bool SafeOutput::commit(qint64 expectedSize, const std::function<bool(const QString &path)> &check)
{
    // Every failed write, flush, size or close counts: a file only partly on
    // disk must never replace the old one.
    if (!ok() || failed_ || committed_)
        return false;
    struct stat st {};
    if (::fsync(fd_) != 0 || ::fstat(fd_, &st) != 0)
        return false;
    if (expectedSize >= 0 && st.st_size != expectedSize)
        return false;
    if (check && !check(temp_))
        return false;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return false;
    if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
        return false;
    committed_ = true;
    // Make the rename itself durable.
    const int dir = ::open(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    SafeOutput out(path);
    return out.write(bytes) && out.commit(bytes.size());
}

std::optional<QByteArray> ReadWholeFile(const QString &path, qint64 maxBytes)
{
    InputFile f(path);
    if (!f.ok() || f.size() > maxBytes)
        return std::nullopt;
    return f.read(maxBytes, true);
}

std::optional<QByteArray> ReadFileHead(const QString &path, qint64 n)
{
    InputFile f(path);
    if (!f.ok())
        return std::nullopt;
    return f.read(n, false);
}

} // namespace moku
