/*
 * Implements the engine's public calls on top of the decoder, the pixel operations and the
 * process-wide HandleTable. Calls that read a file open it once with PhotoFile, read its header or
 * decode it, and store the result as a new handle through Store. Calls that change a picture fetch
 * a shallow copy by handle, make a new image, and either store it or swap it in with Replace. Each
 * call ends by recording a status with SetLastStatus, which IKGetErrorStatus reads back. A 0
 * result goes with a non-Ok status.
 */
#include "imaging/ImagingEngine.h"

#include "imaging/Decoder.h"
#include "imaging/PhotoFile.h"
#include "imaging/PixelOps.h"
#include "platform/Units.h"

#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace moku {

namespace {

// Every entry point starts clean and ends through one of these.
int Fail(int status)
{
    SetLastStatus(status);
    return 0;
}

int Succeed()
{
    SetLastStatus(kIKOk);
    return 1;
}

// A null image means an allocation failed upstream, and so does a table that could not hand out a
// handle. Both are reported as memory errors.
IKHandle Store(QImage image)
{
    if (image.isNull())
        return IKHandle(Fail(kIKMemoryError));
    const IKHandle handle = HandleTable::Instance().Add(std::move(image));
    SetLastStatus(handle ? kIKOk : kIKMemoryError);
    return handle;
}

// Sets the bad-image status on failure, so callers simply return 0 after it without calling Fail.
std::optional<QImage> Lookup(IKHandle handle)
{
    auto image = HandleTable::Instance().Get(handle);
    if (!image)
        SetLastStatus(kIKBadImage);
    return image;
}

bool TurnsFor(int angle, int *quarterTurns)
{
    // Example: 27000 gives 3 quarter turns, and 36000 gives 0. Negative angles keep their sign, so
    // -9000 gives -1.
    if (angle % 9000 != 0)
        return false;
    *quarterTurns = (angle / 9000) % 4;
    return true;
}

// Above this many device pixels a drawing is left to the painter's own
// smooth scaling rather than resampled first.
constexpr qint64 kMaxResampledDrawPixels = 64'000'000;

} // namespace

IKHandle IKFileLoad(const QString &path, const IKLoadOptions &options)
{
    PhotoFile file(path);
    if (file.status() != kIKOk)
        return IKHandle(Fail(file.status()));
    DecodeRequest request;
    request.options = options;
    DecodedPicture decoded;
    const int status = DecodePicture(file.data(), file.size(), request, &decoded);
    if (status != kIKOk)
        return IKHandle(Fail(status));
    return Store(std::move(decoded.image));
}

int IKFileType(const QString &path, IKFileInfo *info, const IKLoadOptions &options)
{
    if (!info)
        return Fail(kIKBadSetting);
    *info = IKFileInfo();
    PhotoFile file(path);
    if (file.status() != kIKOk)
        return Fail(file.status());
    const int status = ReadPictureHeader(file.data(), file.size(), info, options);
    if (status != kIKOk) {
        *info = IKFileInfo();
        return Fail(status);
    }
    return Succeed();
}

int IKGetImageType(IKHandle handle, IKImageInfo *info)
{
    if (!info)
        return Fail(kIKBadSetting);
    const auto image = Lookup(handle);
    if (!image)
        return 0;
    info->width = image->width();
    info->height = image->height();
    info->bitsPerPixel = 24;
    return Succeed();
}

int IKResizeEx(IKHandle source, IKHandle *destination, int width, int height)
{
    if (!destination || width <= 0 || height <= 0)
        return Fail(kIKBadSetting);
    *destination = 0;
    const auto image = Lookup(source);
    if (!image)
        return 0;
    if (!PixelsAllowed(width, height))
        return Fail(kIKMemoryError);
    *destination = Store(Resample(*image, width, height));
    return *destination != 0;
}

int IKRotationEx(IKHandle source, IKHandle *destination, int angle, int mirrorLeftRight,
                 int mirrorTopBottom)
{
    if (!destination)
        return Fail(kIKBadSetting);
    *destination = 0;
    int turns = 0;
    // The angle is checked before the handle, so an unsupported angle is reported even for an
    // unknown handle.
    if (!TurnsFor(angle, &turns))
        return Fail(kIKUnsupported);
    const auto image = Lookup(source);
    if (!image)
        return 0;
    *destination = Store(TurnAndMirror(*image, turns, mirrorLeftRight != 0, mirrorTopBottom != 0));
    return *destination != 0;
}

int IKSharp(IKHandle handle)
{
    const auto image = Lookup(handle);
    if (!image)
        return 0;
    QImage sharp = Sharpen(*image);
    if (sharp.isNull())
        return Fail(kIKMemoryError);
    // Replace fails when the handle was freed between Lookup and now. The sharpened copy is then
    // dropped.
    if (!HandleTable::Instance().Replace(handle, std::move(sharp)))
        return Fail(kIKBadImage);   // freed meanwhile by another thread
    return Succeed();
}

int IKImageOut(QPainter *painter, IKHandle handle, const QRect &rect, int drawMode, int unitFlag)
{
    (void)drawMode;
    if (!painter || !painter->isActive() || !painter->device())
        return Fail(kIKDrawError);
    if (unitFlag != 0 && unitFlag != 1)
        return Fail(kIKBadSetting);
    const auto image = Lookup(handle);
    if (!image)
        return 0;

    QRect target = rect;
    if (unitFlag == 1) {
        // Tenths of a millimetre to device pixels at the device's resolution.
        const double dpiX = painter->device()->logicalDpiX();
        const double dpiY = painter->device()->logicalDpiY();
        // There are 254 tenths of a millimetre per inch. Example: left 100 (10 mm) at 300 dpi
        // gives Nearest(118.1). Right and bottom are converted from the far edges rather than from
        // the size, so rectangles that touch in millimetres also touch in pixels.
        const int left = Nearest(rect.left() * dpiX / 254.0);
        const int top = Nearest(rect.top() * dpiY / 254.0);
        const int right = Nearest((rect.left() + rect.width()) * dpiX / 254.0);
        const int bottom = Nearest((rect.top() + rect.height()) * dpiY / 254.0);
        target = QRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
    }
    if (target.width() <= 0 || target.height() <= 0)
        return Fail(kIKBadSetting);

    // Resample to the size the picture takes on the device, so that big
    // reductions do not alias through the painter's bilinear filter.
    QImage drawn = *image;
    const QTransform toDevice = painter->combinedTransform();
    // Resampling only happens when the transform is at most a scale and a translation, where
    // mapRect gives the true device size. Rotated or sheared drawing is left to the painter.
    if (toDevice.type() <= QTransform::TxScale) {
        const QRectF onDevice = toDevice.mapRect(QRectF(target));
        const int dw = std::max(1, int(std::lround(onDevice.width())));
        const int dh = std::max(1, int(std::lround(onDevice.height())));
        // Skipped when the picture already has the device size, and when the target would exceed
        // kMaxResampledDrawPixels.
        if ((dw != drawn.width() || dh != drawn.height()) && qint64(dw) * dh <= kMaxResampledDrawPixels) {
            QImage resampled = Resample(drawn, dw, dh);
            if (resampled.isNull())
                return Fail(kIKMemoryError);
            drawn = std::move(resampled);
        }
    }
    // The save and restore keep the render hint change from reaching the caller's painter.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(target), drawn);
    painter->restore();
    return Succeed();
}

IKHandle IKGetImageFromHdc(const QImage &device, int width, int height, int bits)
{
    if (bits != 24)
        return IKHandle(Fail(kIKUnsupported));
    if (device.isNull() || width <= 0 || height <= 0)
        return IKHandle(Fail(kIKBadSetting));
    if (!PixelsAllowed(width, height))
        return IKHandle(Fail(kIKMemoryError));
    QImage capture(width, height, QImage::Format_RGB32);
    if (capture.isNull())
        return IKHandle(Fail(kIKMemoryError));
    // Pre-filled so that any part of the requested area outside the source picture stays white.
    capture.fill(Qt::white);
    {
        // The painter lives in its own scope so painting ends before the capture is handed to
        // Store.
        QPainter p(&capture);
        p.drawImage(QPoint(0, 0), device, QRect(0, 0, width, height));
    }
    return Store(std::move(capture));
}

IKHandle IKGetImageFromHdc(QPainter *painter, int width, int height, int bits)
{
    if (!painter || !painter->device())
        return IKHandle(Fail(kIKDrawError));
    QPaintDevice *device = painter->device();
    switch (device->devType()) {
    case QInternal::Image:
        return IKGetImageFromHdc(*static_cast<QImage *>(device), width, height, bits);
    case QInternal::Pixmap:
        // A pixmap is converted to an image first; any other kind of paint device cannot be read
        // back here.
        return IKGetImageFromHdc(static_cast<QPixmap *>(device)->toImage(), width, height, bits);
    default:
        return IKHandle(Fail(kIKNotApplicable));
    }
}

IKHandle IKCopyImage(IKHandle handle)
{
    const auto image = Lookup(handle);
    if (!image)
        return 0;
    // Pictures are never changed in place (IKSharp swaps in a new one), so a
    // shared copy behaves as a deep one.
    return Store(*image);
}

int IKJpegExifInfo(const QString &path, IKExifInfo *info, const IKLoadOptions &options)
{
    if (!info)
        return Fail(kIKBadSetting);
    *info = IKExifInfo();
    PhotoFile file(path);
    // Files that are not pictures or are unsupported are reported as "not applicable", because the
    // caller is only asking whether EXIF applies.
    if (file.status() == kIKBadFile || file.status() == kIKUnsupported)
        return Fail(kIKNotApplicable);
    if (file.status() != kIKOk)
        return Fail(file.status());
    QImage thumbnail;
    if (!ReadExifThumbnail(file.data(), file.size(), &thumbnail, options))
        return Fail(kIKNotApplicable);
    // A file with EXIF but no thumbnail still succeeds, with info->thumbnail left 0.
    if (!thumbnail.isNull()) {
        info->thumbnailWidth = thumbnail.width();
        info->thumbnailHeight = thumbnail.height();
        info->thumbnail = HandleTable::Instance().Add(std::move(thumbnail));
    }
    return Succeed();
}

int IKFreeMemory(IKHandle handle)
{
    // Fails for 0, for unknown handles, and for a handle freed a second time.
    if (!HandleTable::Instance().Remove(handle))
        return Fail(kIKBadImage);
    return Succeed();
}

int IKGetErrorStatus() { return LastStatus(); }

QSize FittedSize(int width, int height, int side)
{
    if (width <= 0 || height <= 0 || side <= 0)
        return QSize();
    // Example: 4000x3000 in a box of 1000 gives r = 0.75 and 1000x750. 3000x4000 gives r = 1.333
    // and 750x1000.
    const double r = double(height) / width;
    if (r >= 1.0)
        return QSize(std::max(1, Nearest(side / r)), side);
    return QSize(side, std::max(1, Nearest(r * side)));
}

IKHandle LoadScaled(const QString &path, int width, int height, int *dctDenominator,
                    const IKLoadOptions &options)
{
    if (width <= 0 || height <= 0)
        return IKHandle(Fail(kIKBadSetting));
    // The size check comes before the file is opened, so an oversized request never reads the
    // file.
    if (!PixelsAllowed(width, height))
        return IKHandle(Fail(kIKMemoryError));
    PhotoFile file(path);
    if (file.status() != kIKOk)
        return IKHandle(Fail(file.status()));
    DecodeRequest request{width, height, options};
    DecodedPicture decoded;
    const int status = DecodePicture(file.data(), file.size(), request, &decoded);
    if (status != kIKOk)
        return IKHandle(Fail(status));
    if (dctDenominator)
        *dctDenominator = decoded.dctDenominator;
    QImage image = std::move(decoded.image);
    // The decoder may return a larger size, such as a DCT-scaled JPEG or a thumbnail item. The
    // exact size is reached here, and a null result from Resample becomes a memory error in Store.
    if (image.width() != width || image.height() != height)
        image = Resample(image, width, height);
    return Store(std::move(image));
}

IKHandle LoadFitted(const QString &path, FittedLoad &load)
{
    // Outputs are reset first, so a failed load leaves them at their defaults.
    load.info = IKFileInfo();
    load.infoText.clear();
    load.dctDenominator = 1;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return IKHandle(Fail(kIKFileNotFound));
    int turns = 0;
    if (!TurnsFor(load.angle, &turns))
        return IKHandle(Fail(kIKUnsupported));
    if (load.boxSide < 0)
        return IKHandle(Fail(kIKBadSetting));

    PhotoFile file(path);
    if (file.status() != kIKOk)
        return IKHandle(Fail(file.status()));
    IKFileInfo info;
    if (const int status = ReadPictureHeader(file.data(), file.size(), &info, load.options); status != kIKOk)
        return IKHandle(Fail(status));

    QSize size(info.width, info.height);
    // A box side of 0 keeps the header's size. The minimums below then stay 0, which asks for a
    // full decode.
    if (load.boxSide > 0)
        size = FittedSize(info.width, info.height, load.boxSide);
    if (!PixelsAllowed(size.width(), size.height()))
        return IKHandle(Fail(kIKMemoryError));

    DecodeRequest request;
    request.minWidth = load.boxSide > 0 ? size.width() : 0;
    request.minHeight = load.boxSide > 0 ? size.height() : 0;
    request.options = load.options;
    DecodedPicture decoded;
    if (const int status = DecodePicture(file.data(), file.size(), request, &decoded); status != kIKOk)
        return IKHandle(Fail(status));
    QImage image = std::move(decoded.image);
    if (image.size() != size) {
        image = Resample(image, size.width(), size.height());
        if (image.isNull())
            return IKHandle(Fail(kIKMemoryError));
    }
    // Fitting happens before turning, so after an odd number of quarter turns the fitted width and
    // height trade places.
    if (turns != 0 || load.mirrorLeftRight || load.mirrorTopBottom) {
        image = TurnAndMirror(image, turns, load.mirrorLeftRight, load.mirrorTopBottom);
        if (image.isNull())
            return IKHandle(Fail(kIKMemoryError));
    }
    const IKHandle handle = Store(std::move(image));
    if (!handle)
        return 0;
    // Outputs are filled only once the handle exists. Example infoText for a colour JPEG:
    // "24,4000,3000,23,0".
    load.info = info;
    load.dctDenominator = decoded.dctDenominator;
    load.infoText = QStringLiteral("%1,%2,%3,%4,%5")
                        .arg(info.bitsPerPixel)
                        .arg(info.width)
                        .arg(info.height)
                        .arg(info.fileType)
                        .arg(info.leadCode);
    return handle;
}

} // namespace moku
