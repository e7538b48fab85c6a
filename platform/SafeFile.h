#pragma once
// Every file the program writes goes through SafeOutput: the bytes go to a
// temporary file of ours beside the target, are checked (all written, flushed,
// closed, and whatever the caller checks of the content), and only then
// renamed over the target.  A failure at any step leaves the previous file as
// it was and removes the temporary.  A target that is a symbolic link has its
// link kept: the file it points to is replaced.
//
// Every file the program reads whole is read through ReadWholeFile, which
// refuses anything that is not a regular file (a FIFO would block, a device
// such as /dev/zero never ends) and anything above a size cap before reading.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace moku {

// No file the program reads whole (layout, settings, catalogue, data files)
// comes anywhere near this.
constexpr qint64 kMaxInputFileBytes = qint64(256) << 20;

class SafeOutput {
public:
    // Resolves a link at `target`, removes our temporaries of that file left
    // by a run that was killed, and creates a new one.
    explicit SafeOutput(const QString &target);
    ~SafeOutput();
    SafeOutput(const SafeOutput &) = delete;
    SafeOutput &operator=(const SafeOutput &) = delete;

    bool ok() const { return fd_ >= 0; }
    // The file that will be replaced (the link's target for a link).
    const QString &target() const { return target_; }
    // For writers that open the file by its name (the print engine).
    const QString &tempPath() const { return temp_; }

    // Appends bytes; false on any short write (full disk, size limit).
    bool write(const QByteArray &bytes);

    // Flushes the temporary to disk, checks that it holds expectedSize bytes
    // (skipped when negative) and passes `check` (given its path), closes it
    // and renames it over the target.  False leaves the target untouched.
    bool commit(qint64 expectedSize, const std::function<bool(const QString &path)> &check = {});

private:
    QString target_;
    QString temp_;
    int fd_ = -1;
    qint64 written_ = 0;
    bool failed_ = false;
    bool committed_ = false;
};

// The whole file written through SafeOutput, its size checked.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes);

// The temporary-file name pattern of SafeOutput for a file name: ".NAME."
// followed by six letters or digits.
bool IsSafeOutputTemporaryOf(const QString &fileName, const QString &candidate);

// The whole of a regular file of at most maxBytes; nullopt when it cannot be
// opened, is no regular file, is larger, or reading fails.
std::optional<QByteArray> ReadWholeFile(const QString &path, qint64 maxBytes = kMaxInputFileBytes);
// Its first n bytes (fewer when it is shorter), with the same refusals, for
// telling what a file is before reading it.
std::optional<QByteArray> ReadFileHead(const QString &path, qint64 n);

} // namespace moku
