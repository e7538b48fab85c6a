/*
 * Turns a typed name into the full path a layout is saved under. It also reads a layout file's
 * header for the form name, then reads the embedded JPEG page picture from only the bytes the
 * header points at.
 */
#include "browse/FileChooserRules.h"

#include "browse/FolderListing.h"
#include "core/LayoutFile.h"
#include "imaging/JpegCodec.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>

namespace moku {
namespace {
// A page picture is 160 px on its longer side; anything this large is not one.
constexpr qint64 kMaxPagePicture = 8LL << 20;
} // namespace

QString FileChooserRules::SaveFileName(const QString &folder, const QString &typed)
{
    QString name = typed.trimmed();
    // Example: folder "/home/me" and typed " trip " give "/home/me/trip.CP2"; a name IsLayoutFile
    // already accepts is kept as typed.
    if (!IsLayoutFile(name))
        name += QStringLiteral(".CP2");
    return QDir::isAbsolutePath(name) ? name : WithTrailingSlashPath(folder) + name;
}

LayoutPagePicture FileChooserRules::ReadPagePicture(const QString &layoutPath)
{
    LayoutPagePicture out;
    QFile f(layoutPath);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    LayoutHeader h;
    if (!DecodeLayoutHeader(f.read(kLayoutHeaderSize), h))
        return out;
    out.formName = h.formName;
    // The picture follows the device-mode block, so its offset is the fixed device-mode offset
    // plus that block's size from the header.
    const qint64 at = kDeviceModeOffset + qint64(h.deviceModeSize);
    if (h.pagePictureSize <= 0 || h.pagePictureSize > kMaxPagePicture || at + h.pagePictureSize > f.size() ||
        !f.seek(at))
        return out;
    const QByteArray jpeg = f.read(h.pagePictureSize);
    RawPicture picture;
    if (DecodeJpeg(reinterpret_cast<const std::uint8_t *>(jpeg.constData()), size_t(jpeg.size()), RawRequest{},
                   &picture) == 0)
        out.picture = picture.image;
    return out;
}

} // namespace moku
