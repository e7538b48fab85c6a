#pragma once
// A photo file opened for decoding.  It is looked at before it is read: only
// regular files are opened (a FIFO or a device would block or never end), the
// first bytes must name a photo format the engine reads (JPEG, TIFF, HEIF or
// AVIF, WebP, PNG), and only then are the bytes mapped.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace moku {

enum class PictureKind { Jpeg, Tiff, Heif, Webp, Png, OtherPicture, Unknown };

// The picture kind announced by a file's first bytes (16 are enough).  HEIF
// is known by its "ftyp" box naming a HEIF or AVIF brand first.
PictureKind SniffPicture(const std::uint8_t *data, std::size_t size);

class PhotoFile {
public:
    // status() afterwards: kIKOk for a photo file whose bytes are available;
    // kIKFileNotFound, kIKOtherError (not a regular file, or it cannot be
    // read), kIKUnsupported (GIF, BMP) or kIKBadFile otherwise.
    explicit PhotoFile(const QString &path);
    ~PhotoFile();
    PhotoFile(const PhotoFile &) = delete;
    PhotoFile &operator=(const PhotoFile &) = delete;

    int status() const { return status_; }
    PictureKind kind() const { return kind_; }
    const std::uint8_t *data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    int Open(const QString &path);
    int fd_ = -1;
    void *map_ = nullptr;
    std::vector<std::uint8_t> copy_;   // only when the file cannot be mapped
    const std::uint8_t *data_ = nullptr;
    std::size_t size_ = 0;
    PictureKind kind_ = PictureKind::Unknown;
    int status_;
};

} // namespace moku
