#include "imaging/Decoder.h"

#include "imaging/JpegCodec.h"
#include "imaging/TiffCodec.h"

#include <QFileInfo>

#include <cstring>

namespace moku {

FileBytes::FileBytes(const QString &path) : file_(path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists() || fi.isDir()) {
        status_ = kIKFileNotFound;
        return;
    }
    if (!file_.open(QIODevice::ReadOnly)) {
        status_ = kIKOtherError;
        return;
    }
    const qint64 length = file_.size();
    if (length <= 0)
        return;   // empty: no bytes, and the format test fails on its own
    map_ = file_.map(0, length);
    if (map_) {
        data_ = map_;
        size_ = std::size_t(length);
        return;
    }
    copy_ = file_.readAll();
    data_ = reinterpret_cast<const std::uint8_t *>(copy_.constData());
    size_ = std::size_t(copy_.size());
}

FileBytes::~FileBytes()
{
    if (map_)
        file_.unmap(map_);
}

namespace {

bool IsOtherPictureFormat(const std::uint8_t *d, std::size_t n)
{
    return (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0)
        || (n >= 4 && std::memcmp(d, "GIF8", 4) == 0)
        || (n >= 14 && d[0] == 'B' && d[1] == 'M');
}

bool IsJpeg(const std::uint8_t *d, std::size_t n)
{
    return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
}

} // namespace

int ReadPictureHeader(const std::uint8_t *data, std::size_t size, IKFileInfo *info)
{
    if (IsJpeg(data, size)) {
        JpegHeader h;
        const int status = ReadJpegHeader(data, size, &h);
        if (status != kIKOk)
            return status;
        info->width = h.width;
        info->height = h.height;
        info->fileType = kIKFileTypeJpeg;
        info->bitsPerPixel = h.components * 8;
        info->progressive = h.progressive;
        return kIKOk;
    }
    if (LooksLikeTiff(data, size)) {
        TiffHeader h;
        const int status = ReadTiffHeader(data, size, &h);
        if (status != kIKOk)
            return status;
        info->width = h.width;
        info->height = h.height;
        info->fileType = h.fileType;
        info->bitsPerPixel = h.bitsPerPixel;
        return kIKOk;
    }
    return IsOtherPictureFormat(data, size) ? kIKUnsupported : kIKBadFile;
}

int DecodePicture(const std::uint8_t *data, std::size_t size, int minWidth, int minHeight,
                  QImage *out, int *dctDenominator)
{
    if (dctDenominator)
        *dctDenominator = 1;
    if (IsJpeg(data, size))
        return DecodeJpeg(data, size, minWidth, minHeight, out, dctDenominator);
    if (LooksLikeTiff(data, size))
        return DecodeTiff(data, size, out);
    return IsOtherPictureFormat(data, size) ? kIKUnsupported : kIKBadFile;
}

} // namespace moku
