/*
 * Opens a picture file for the decoders and recognises its format from its first bytes.
 * SniffPicture judges only the leading signature bytes. The PhotoFile constructor runs Open, which
 * stats the path, opens it read-only, checks the opened descriptor again, sniffs at most 16 bytes
 * and then maps the whole file, or reads it into copy_ when mmap fails. On success data() points
 * at the mapping or the copy, and the destructor releases the mapping and the descriptor.
 * IsPhotoFile goes by the extension alone; HoldsPhoto goes by content once camera raw extensions
 * are ruled out.
 */
#include "imaging/PhotoFile.h"

#include "imaging/EngineStatus.h"
#include "imaging/ImagingEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moku {

PictureKind SniffPicture(const std::uint8_t *d, std::size_t n)
{
    // JPEG starts with the SOI marker FF D8, followed by the FF that begins the next marker.
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return PictureKind::Jpeg;
    // TIFF: "II" (little-endian) or "MM" (big-endian), then 42 for classic TIFF or 43 for BigTIFF,
    // written in that byte order.
    if (n >= 8
        && ((d[0] == 'I' && d[1] == 'I' && (d[2] == 42 || d[2] == 43) && d[3] == 0)
            || (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && (d[3] == 42 || d[3] == 43))))
        return PictureKind::Tiff;
    if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0)
        return PictureKind::Png;
    if (n >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WEBP", 4) == 0)
        return PictureKind::Webp;
    // An ISO base media file: the box type "ftyp" sits at bytes 4..7 and the major brand at bytes
    // 8..11.
    if (n >= 12 && std::memcmp(d + 4, "ftyp", 4) == 0) {
        // The major brand: still HEVC pictures, AVIF, or the plain image-file brands.
        static const char *const brands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1",
                                             "mif2", "msf1", "avif", "avis"};
        for (const char *b : brands)
            if (std::memcmp(d + 8, b, 4) == 0)
                return PictureKind::Heif;
    }
    // GIF and BMP are recognised only so they can be reported as unsupported rather than as bad
    // files. BMP also needs its 14-byte file header.
    if ((n >= 4 && std::memcmp(d, "GIF8", 4) == 0)
        || (n >= 14 && d[0] == 'B' && d[1] == 'M'))
        return PictureKind::OtherPicture;
    return PictureKind::Unknown;
}

namespace {

// pread may return fewer bytes than asked, so the loop keeps reading until length bytes have
// arrived. Returns false on an error, or when the file ends first (got == 0).
bool ReadAt(int fd, std::uint8_t *buffer, std::size_t length, off_t offset)
{
    while (length > 0) {
        const ssize_t got = pread(fd, buffer, length, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        buffer += got;
        length -= std::size_t(got);
        offset += got;
    }
    return true;
}

} // namespace

// status_ is declared last, so the other members' default initialisers have already run when Open
// assigns them.
PhotoFile::PhotoFile(const QString &path) : status_(Open(path)) {}

// This also runs after a failed Open. Only what was actually acquired is held in map_ and fd_, so
// a descriptor left open by an early return is closed here.
PhotoFile::~PhotoFile()
{
    if (map_)
        munmap(map_, size_);
    if (fd_ >= 0)
        close(fd_);
}

int PhotoFile::Open(const QString &path)
{
    if (path.isEmpty())
        return kIKFileNotFound;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // A missing path or a non-directory path component counts as not found. Any other stat failure
    // becomes kIKOtherError.
    if (stat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? kIKFileNotFound : kIKOtherError;
    // A directory is reported the same way as a missing file.
    if (S_ISDIR(st.st_mode))
        return kIKFileNotFound;
    if (!S_ISREG(st.st_mode))
        return kIKOtherError;
    // Non-blocking, in case the name was swapped for a FIFO since the stat.
    fd_ = open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0)
        return errno == ENOENT ? kIKFileNotFound : kIKOtherError;
    // The check is repeated on the opened descriptor, since the name could refer to something else
    // than at the stat.
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
        return kIKOtherError;

    size_ = std::size_t(st.st_size);
    std::uint8_t head[16] = {};
    // A file shorter than 16 bytes is sniffed on what it has. An empty file sniffs as Unknown and
    // ends as kIKBadFile, so mmap is never asked for length 0.
    const std::size_t headLength = std::min(sizeof head, size_);
    if (headLength > 0 && !ReadAt(fd_, head, headLength, 0))
        return kIKOtherError;
    kind_ = SniffPicture(head, headLength);
    if (kind_ == PictureKind::OtherPicture)
        return kIKUnsupported;
    if (kind_ == PictureKind::Unknown)
        return kIKBadFile;

    // A photo: map it, so the decoders touch only the pages they read.
    map_ = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    // When mapping fails, the whole file is read into copy_. Running out of memory for it is
    // reported as kIKMemoryError.
    if (map_ == MAP_FAILED) {
        map_ = nullptr;
        try {
            copy_.resize(size_);
        } catch (const std::bad_alloc &) {
            return kIKMemoryError;
        }
        if (!ReadAt(fd_, copy_.data(), size_, 0))
            return kIKOtherError;
        // data_ points into copy_, so copy_ must not be resized for as long as data() is used.
        data_ = copy_.data();
        return kIKOk;
    }
    data_ = static_cast<const std::uint8_t *>(map_);
    return kIKOk;
}

bool IsPhotoFile(const QString &name)
{
    // The dot has to come after the last slash. "dir.d/file" has no extension, and "a.JPG" gives
    // "JPG", which matches case-insensitively.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || name.indexOf(u'/', dot) >= 0)
        return false;
    static const QStringList extensions = {"jpg", "jpeg", "jpe", "tif", "tiff", "heic", "heif", "hif",
                                           "avif", "webp", "png"};
    return extensions.contains(name.mid(dot + 1), Qt::CaseInsensitive);
}

bool HoldsPhoto(const QString &path)
{
    // Camera raw files are TIFF inside, their small preview readable as a
    // TIFF; they are not photos to place.
    static const QStringList raw = {"cr2", "crw", "nef", "nrw", "arw", "srf", "sr2", "dng", "orf", "rw2", "raf",
                                    "pef", "raw", "rwl", "3fr", "erf", "kdc", "mrw", "srw", "x3f", "iiq", "mos"};
    // The raw check goes by suffix and comes first, because raw files would sniff as TIFF.
    if (raw.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive))
        return false;
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    // A shorter file yields fewer bytes. SniffPicture checks the length before each test.
    const QByteArray head = f.read(16);
    const PictureKind kind =
        SniffPicture(reinterpret_cast<const std::uint8_t *>(head.constData()), std::size_t(head.size()));
    return kind != PictureKind::OtherPicture && kind != PictureKind::Unknown;
}

} // namespace moku
