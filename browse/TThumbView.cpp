/*
 * Draws a horizontal strip of square thumbnail items, one per path, each as tall as the viewport
 * and scrolled only by the horizontal bar. Item i starts at x = i × side minus the scroll value;
 * ItemRect and ItemAt convert between indexes and positions with that rule. Resizing and scrolling
 * tell the loader which indexes are on screen, and the loader's ready signal repaints a finished
 * item when it is visible. A left press changes the shared ThumbSelection and emits
 * selectionChanged; moving at least kDragDistance with the button down starts a drag that carries
 * the selected paths as local-file URLs.
 */
#include "browse/TThumbView.h"

#include "browse/ThumbLoader.h"
#include "browse/ThumbSelection.h"
#include "browse/Thumbnailer.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QUrl>

namespace moku {
namespace {

// Grey fills unselected items and blue selected ones.
const QColor kItemGrey(0x80, 0x80, 0x80);  // 8421504
const QColor kItemBlue(0x00, 0x00, 0xFF);  // 0xFF0000 as BGR
// The picture gets side minus this band (at least 8); the name is drawn in the band.
constexpr int kNameBand = 14;              // room for the file name under the picture
// Measured as Manhattan length from the press point.
constexpr int kDragDistance = 10;

QPixmap DragPixmap(int photos)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // An arrow with one photo card, or a stack of cards for several.
    for (int k = photos > 1 ? 2 : 0; k >= 0; --k) {
        const QRect card(12 + 3 * k, 14 + 3 * k, 16, 12);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(card);
        p.fillRect(card.adjusted(2, 2, -1, -1), QColor(0x60, 0x90, 0xD0));
    }
    // The arrow is drawn last, over the cards, with its tip at (1, 1).
    const QPolygon arrow({QPoint(1, 1), QPoint(1, 17), QPoint(5, 13), QPoint(8, 20), QPoint(10, 19), QPoint(7, 12),
                          QPoint(12, 12)});
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    return pm;
}

} // namespace

TThumbView::TThumbView(ThumbLoader *loader, ThumbSelection *selection, QWidget *parent)
    : QAbstractScrollArea(parent), loader_(loader), selection_(selection)
{
    setObjectName(QStringLiteral("SBoxImageList"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(false);
    horizontalScrollBar()->setSingleStep(20);
    // Repaints only a visible finished item; off-screen ones are drawn when they scroll in.
    connect(loader_, &ThumbLoader::ready, this, [this](int i) {
        if (ItemRect(i).intersects(viewport()->rect()))
            viewport()->update(ItemRect(i));
    });
}

// The hotspot (1, 1) is the arrow's tip.
QCursor TThumbView::SingleDragCursor() { return QCursor(DragPixmap(1), 1, 1); }
QCursor TThumbView::MultiDragCursor() { return QCursor(DragPixmap(2), 1, 1); }

void TThumbView::SetFiles(const QStringList &paths)
{
    // names_ caches the file names in the same order as paths_ for painting and tooltips.
    paths_ = paths;
    names_.clear();
    for (const QString &p : paths)
        names_ << QFileInfo(p).fileName();
    // A new list cancels any pending press, so no drag can start from an item of the old list.
    pressed_ = false;
    horizontalScrollBar()->setValue(0);
    UpdateScroll();
    viewport()->update();
}

// Never below 1, so the divisions by the side in ItemAt, TellVisible and paintEvent never divide
// by zero.
int TThumbView::ItemSide() const { return std::max(1, viewport()->height()); }

QRect TThumbView::ItemRect(int i) const
{
    const int s = ItemSide();
    // With side 100 and scroll 250, item 3 starts at x = 50.
    return QRect(i * s - horizontalScrollBar()->value(), 0, s, s);
}

int TThumbView::ItemAt(const QPoint &pos) const
{
    // Returns -1 above or below the items, left of the first item and past the last one; with side
    // 100 and scroll 250, x = 30 gives index 280 / 100 = 2.
    if (pos.y() < 0 || pos.y() >= ItemSide())
        return -1;
    const int x = pos.x() + horizontalScrollBar()->value();
    const int i = x >= 0 ? x / ItemSide() : -1;
    return i < paths_.size() ? i : -1;
}

QStringList TThumbView::SelectedPaths() const
{
    QStringList out;
    for (int i : selection_->SelectedIndexes())
        out << paths_.value(i);
    return out;
}

void TThumbView::UpdateScroll()
{
    const int total = int(paths_.size()) * ItemSide();
    horizontalScrollBar()->setPageStep(viewport()->width());
    // The range lets the last item's right edge reach the viewport's right edge: 12 items of 100
    // in a 500-wide viewport give 0 to 700, and 0 when they all fit.
    horizontalScrollBar()->setRange(0, std::max(0, total - viewport()->width()));
    TellVisible();
}

void TThumbView::TellVisible()
{
    const int s = ItemSide();
    // With scroll 250, width 500 and side 100, the loader is told 2 to 7; the last index is passed
    // as computed, without clamping to the count.
    const int first = horizontalScrollBar()->value() / s;
    const int last = (horizontalScrollBar()->value() + viewport()->width()) / s;
    loader_->SetVisible(first, last);
}

void TThumbView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    UpdateScroll();
}

// The deltas are unused because positions are recomputed from the scroll value; the whole viewport
// is repainted.
void TThumbView::scrollContentsBy(int, int)
{
    TellVisible();
    viewport()->update();
}

void TThumbView::paintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    p.fillRect(e->rect(), palette().color(QPalette::Window));
    const int s = ItemSide();
    // Only items overlapping the damaged rect are drawn; last is clamped to count − 1, so an empty
    // list paints just the background.
    const int first = std::max(0, (horizontalScrollBar()->value() + e->rect().left()) / s);
    const int last = std::min(int(paths_.size()) - 1, (horizontalScrollBar()->value() + e->rect().right()) / s);
    QFont small = font();
    small.setPixelSize(10);
    p.setFont(small);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = first; i <= last; ++i) {
        const QRect r = ItemRect(i);
        p.fillRect(r.adjusted(1, 1, -1, -1), selection_->IsSelected(i) ? kItemBlue : kItemGrey);
        const int pictureSide = std::max(8, s - kNameBand);
        const QPoint origin(r.left() + (s - pictureSide) / 2, r.top());
        if (const Thumbnail *t = loader_->Find(i)) {
            // The photo's own size sets the shape when it is valid and non-empty; otherwise the
            // thumbnail image's size does.
            const QSize shape = t->photoSize.isValid() && !t->photoSize.isEmpty() ? t->photoSize : t->image.size();
            const QRect fit = Thumbnailer::FitInItem(pictureSide, shape).translated(origin);
            p.drawImage(fit.adjusted(2, 2, 0, 0), t->image);
        } else if (loader_->Tried(i) && loader_->StatusOf(i) == Thumbnail::Status::Unreadable) {
            p.setPen(Qt::white);
            p.drawText(QRect(origin, QSize(pictureSide, pictureSide)), Qt::AlignCenter, QStringLiteral("Error"));
        }
        p.setPen(Qt::white);
        const QRect band(r.left() + 3, r.bottom() - kNameBand + 1, s - 6, kNameBand - 1);
        // Names too wide for the band are shortened in the middle.
        p.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(names_.value(i), Qt::ElideMiddle, band.width()));
    }
}

bool TThumbView::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        const int i = ItemAt(help->pos());
        // The tooltip shows the full file name and stays while the cursor is inside that item; off
        // the items it is hidden, and the event is consumed either way.
        if (i >= 0)
            QToolTip::showText(help->globalPos(), names_.value(i), viewport(), ItemRect(i));
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

void TThumbView::mousePressEvent(QMouseEvent *e)
{
    pressed_ = false;
    // Other buttons go to the base class; a left press on empty space changes nothing and leaves
    // no drag pending.
    if (e->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(e);
    const int i = ItemAt(e->position().toPoint());
    if (i < 0)
        return;
    selection_->Click(i, e->modifiers() & Qt::ControlModifier, e->modifiers() & Qt::ShiftModifier);
    viewport()->update();
    // The status tip shows the full path of the pressed item.
    setStatusTip(paths_.value(i));
    emit selectionChanged();
    // Set only after a hit, so a drag must begin on an item.
    pressed_ = true;
    pressAt_ = e->position().toPoint();
}

void TThumbView::mouseMoveEvent(QMouseEvent *e)
{
    if (pressed_ && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - pressAt_).manhattanLength() >= kDragDistance) {
        // Cleared first so one press starts at most one drag.
        pressed_ = false;
        StartDrag();
    }
}

void TThumbView::mouseReleaseEvent(QMouseEvent *) { pressed_ = false; }

void TThumbView::StartDrag()
{
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty())
        return; // nothing selected: nothing to carry
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime->setUrls(urls);
    // The QDrag takes ownership of the mime data; both single and multi cursors use the same
    // pixmap for every action.
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const QCursor cursor = paths.size() == 1 ? SingleDragCursor() : MultiDragCursor();
    for (Qt::DropAction a : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction})
        drag->setDragCursor(cursor.pixmap(), a);
    // Only a copy is offered to the drop target.
    drag->exec(Qt::CopyAction);
}

// Only reports the global position; the strip pops its menu up there.
void TThumbView::contextMenuEvent(QContextMenuEvent *e) { emit contextMenuWanted(e->globalPos()); }

} // namespace moku
