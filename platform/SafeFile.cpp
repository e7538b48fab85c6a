#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moku {
namespace {

// Closes a descriptor and removes a half-written temporary file unless the
// write went through.
class TempFile {
public:
    explicit TempFile(QByteArray pattern) : path_(std::move(pattern))
    {
        fd_ = mkstemp(path_.data());
        created_ = fd_ >= 0;
    }
    ~TempFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (created_ && !kept_)
            ::unlink(path_.constData());
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const char *path() const { return path_.constData(); }
    bool close()
    {
        const int r = ::close(fd_);
        fd_ = -1;
        return r == 0;
    }
    void keep() { kept_ = true; }

private:
    QByteArray path_;
    int fd_ = -1;
    bool created_ = false;
    bool kept_ = false;
};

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

} // namespace

bool WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    // Every short write, failed flush or failed close counts: a file that is
    // only partly on disk must never replace the old one.
    const QByteArray target = QFile::encodeName(path);
    const QFileInfo fi(path);
    TempFile tmp(QFile::encodeName(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() +
                                   QStringLiteral(".XXXXXX")));
    if (!tmp.ok())
        return false;
    // Keep the permissions of the file being replaced, else rw for the user
    // (and what the umask allows for others), as a plain new file gets.
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) {
        ::fchmod(tmp.fd(), st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(tmp.fd(), 0666 & ~mask);
    }
    if (!WriteAll(tmp.fd(), bytes.constData(), bytes.size()))
        return false;
    if (::fsync(tmp.fd()) != 0)
        return false;
    if (!tmp.close())
        return false;
    if (::rename(tmp.path(), target.constData()) != 0)
        return false;
    tmp.keep();
    // Make the rename itself durable.
    const int dir = ::open(QFile::encodeName(fi.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<QByteArray> ReadWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

} // namespace moku
