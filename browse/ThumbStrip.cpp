/*
 * A QListWidget in icon mode lists a folder's thumbnail files by name, and each item keeps its
 * absolute path in UserRole. SetFolder creates all the items at once and leaves the pictures to
 * MakeSomeThumbnails. That method makes kPerTick thumbnails per zero-delay timer and reschedules
 * itself until next_ reaches the end, so the event loop runs between batches. A drag carries the
 * items' paths as file URLs.
 */
#include "browse/ThumbStrip.h"

#include "imaging/ImagingEngine.h"
#include "platform/Paths.h"

#include <QDir>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QUrl>

namespace moku {

namespace {
constexpr int kThumbSide = 96;
constexpr int kPerTick = 4;
} // namespace

QImage MakeThumbnail(const QString &path, int side)
{
    // The EXIF thumbnail costs almost nothing; use it when the photo has one.
    IKExifInfo exif;
    IKHandle h = 0;
    // The EXIF thumbnail is used as stored; the photo is decoded, fitted to side, only when there
    // is none.
    if (IKJpegExifInfo(path, &exif) && exif.thumbnail)
        h = exif.thumbnail;
    if (!h) {
        FittedLoad load;
        load.boxSide = side;
        h = LoadFitted(path, load);
    }
    if (!h)
        return {};
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(Qt::white);
    IKImageInfo info;
    if (IKGetImageType(h, &info) && info.width > 0 && info.height > 0) {
        // A 4000 x 3000 photo in a side of 96 becomes 96 x 72 and is drawn 12 pixels from the top
        // of the white square.
        const QSize fit = QSize(info.width, info.height).scaled(side, side, Qt::KeepAspectRatio);
        QPainter p(&img);
        IKImageOut(&p, h, QRect(QPoint((side - fit.width()) / 2, (side - fit.height()) / 2), fit), -1, 0);
    }
    // The handle is freed whether or not it was drawn; a handle whose size cannot be read gives a
    // plain white image.
    IKFreeMemory(h);
    return img;
}

TFramSBoxImageList::TFramSBoxImageList(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("FramSBoxImageList1"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setIconSize(QSize(kThumbSide, kThumbSide));
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setUniformItemSizes(true);
}

QStringList TFramSBoxImageList::Files() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->data(Qt::UserRole).toString();
    return out;
}

void TFramSBoxImageList::SetFolder(const QString &folder)
{
    folder_ = folder;
    clear();
    next_ = 0;
    QDir dir(folder);
    QStringList names = dir.entryList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString &n : names) {
        if (!IsThumbnailFile(n))
            continue;
        auto *it = new QListWidgetItem(n, this);
        it->setData(Qt::UserRole, dir.absoluteFilePath(n));
        it->setToolTip(dir.absoluteFilePath(n));
    }
    QTimer::singleShot(0, this, [this] { MakeSomeThumbnails(); });
}

void TFramSBoxImageList::MakeSomeThumbnails()
{
    for (int n = 0; n < kPerTick && next_ < count(); ++n, ++next_) {
        QListWidgetItem *it = item(next_);
        const QImage thumb = MakeThumbnail(it->data(Qt::UserRole).toString(), kThumbSide);
        // A null image leaves the item without an icon and does not stop the batch.
        if (!thumb.isNull())
            it->setIcon(QIcon(QPixmap::fromImage(thumb)));
    }
    if (next_ < count())
        QTimer::singleShot(0, this, [this] { MakeSomeThumbnails(); });
}

QStringList TFramSBoxImageList::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

QMimeData *TFramSBoxImageList::mimeData(const QList<QListWidgetItem *> &items) const
{
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QListWidgetItem *it : items)
        urls << QUrl::fromLocalFile(it->data(Qt::UserRole).toString());
    mime->setUrls(urls);
    return mime;
}

} // namespace moku
