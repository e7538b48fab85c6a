/*
 * Make turns one path into a Thumbnail with a status. The status is Missing when no file is there,
 * Unreadable when the engine cannot type or decode it, and otherwise Ok with either the EXIF
 * thumbnail or a fitted decode. FitInItem is pure geometry that places a picture of a given aspect
 * in a square item.
 */
#include "browse/Thumbnailer.h"

#include "imaging/ImagingEngine.h"
#include "platform/Units.h"

#include <QFileInfo>
#include <QPainter>

namespace moku {

std::atomic_int Thumbnailer::fullDecodes_{0};

namespace {

// Takes an engine picture into a QImage and releases the handle.
QImage TakeImage(IKHandle h)
{
    IKImageInfo info;
    QImage out;
    if (IKGetImageType(h, &info) && info.width > 0 && info.height > 0) {
        out = QImage(info.width, info.height, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        IKImageOut(&p, h, out.rect(), -1, 0);
    }
    IKFreeMemory(h);
    return out;
}

} // namespace

Thumbnail Thumbnailer::Make(const QString &path, int side)
{
    Thumbnail t;
    if (!QFileInfo(path).isFile()) {
        t.status = Thumbnail::Status::Missing;
        return t;
    }
    IKFileInfo info;
    // status still holds its default, Unreadable, at this point.
    if (!IKFileType(path, &info))
        return t; // unreadable: no picture, the item says so
    t.photoSize = QSize(info.width, info.height);
    if (info.fileType == kIKFileTypeJpeg || info.fileType == kIKFileTypeWebp || info.fileType == kIKFileTypePng) {
        IKExifInfo exif;
        if (IKJpegExifInfo(path, &exif) && exif.thumbnail) {
            t.image = TakeImage(exif.thumbnail);
            if (!t.image.isNull()) {
                t.fromExif = true;
                t.status = Thumbnail::Status::Ok;
                return t;
            }
        }
    }
    // Counted before the decode, so a decode that fails is counted too.
    ++fullDecodes_;
    FittedLoad load;
    load.boxSide = side;
    const IKHandle h = LoadFitted(path, load);
    if (!h)
        return t;
    t.image = TakeImage(h);
    t.status = t.image.isNull() ? Thumbnail::Status::Unreadable : Thumbnail::Status::Ok;
    return t;
}

QRect Thumbnailer::FitInItem(int item, QSize picture)
{
    if (picture.width() <= 0 || picture.height() <= 0 || item <= 4)
        return {};
    const double x = double(picture.height()) / picture.width();
    int w, h, left, top;
    // Portrait pictures take the full inner height; square and landscape ones take the else branch
    // with the full inner width. For item 100 and a 3000 x 2000 picture, x is 0.667, w is 96, h is
    // 64, left is 2 and top is 17.
    if (x > 1) {
        h = item - 4;
        w = Nearest(h / x);
        left = Nearest((item - w - 2) / 2.0);
        top = Nearest((item - h - 2) / 2.0);
    } else {
        w = item - 4;
        h = Nearest(x * w);
        left = 2;
        top = Nearest((item - h - 2) / 2.0);
    }
    return QRect(left, top, std::max(1, w), std::max(1, h));
}

} // namespace moku
