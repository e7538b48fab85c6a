#pragma once
// Format detection and decoding of picture bytes held in memory, shared by the
// file entry points and the fuzz target.

#include "imaging/ImagingEngine.h"

#include <QFile>
#include <QImage>

#include <cstddef>
#include <cstdint>

namespace moku {

// The whole file's bytes, memory-mapped when possible, read otherwise.
class FileBytes {
public:
    // Status kIKOk, kIKFileNotFound or kIKOtherError after construction.
    explicit FileBytes(const QString &path);
    ~FileBytes();
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    int status() const { return status_; }
    const std::uint8_t *data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    QFile file_;
    QByteArray copy_;
    uchar *map_ = nullptr;
    const std::uint8_t *data_ = nullptr;
    std::size_t size_ = 0;
    int status_ = kIKOk;
};

// Headers only.  Returns a status; fills width, height, type and depth.
int ReadPictureHeader(const std::uint8_t *data, std::size_t size, IKFileInfo *info);

// Decodes to Format_RGB32.  For JPEG with minWidth/minHeight > 0 the DCT
// scaling picks the smallest size at least that large (see DecodeJpeg).
int DecodePicture(const std::uint8_t *data, std::size_t size, int minWidth, int minHeight,
                  QImage *out, int *dctDenominator);

} // namespace moku
