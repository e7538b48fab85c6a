/*
 * Paints the page editor and turns its raw Qt input into design-base points for the window.
 * PaintPage draws the grey stand, the paper, the design base and its elements through ElementWalk.
 * paintEvent either paints directly or, when a proof is set, paints into an image and converts it,
 * then adds the grips on top. Every mouse, drag and key event goes to the matching Listener
 * callback, its point shifted from widget pixels by the paper's and design base's offsets; an
 * unset callback leaves the event alone. With no button down, moves only update the tooltip,
 * status tip and cursor.
 */
#include "app/DesignSurface.h"

#include "core/editing/HitTest.h"

#include "core/Color.h"
#include "output/RenderWalk.h"
#include "platform/Units.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QUrl>

namespace moku {

KeyMods ModsOf(Qt::KeyboardModifiers m)
{
    // Each flag is true when its modifier is held; no other modifier is passed on.
    return KeyMods{(m & Qt::ShiftModifier) != 0, (m & Qt::ControlModifier) != 0, (m & Qt::AltModifier) != 0};
}

MouseButton ButtonOf(Qt::MouseButton b)
{
    // Any button other than right or middle, including the extra side buttons, counts as left.
    return b == Qt::RightButton ? MouseButton::Right : b == Qt::MiddleButton ? MouseButton::Middle : MouseButton::Left;
}

QStringList LocalFiles(const QMimeData *mime)
{
    QStringList files;
    // A null mime or one without URLs gives an empty list; non-local URLs are skipped, and each
    // path is cut to at most 4096 characters.
    if (mime && mime->hasUrls())
        for (const QUrl &u : mime->urls())
            if (u.isLocalFile())
                files << u.toLocalFile().left(4096);
    return files;
}

namespace {
// Side of a grip square in pixels, used for its size and to centre line grips.
constexpr int kGrip = 8;
const QColor kGripColor(0, 255, 0); // 65280
} // namespace

DesignSurface::DesignSurface(QWidget *parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setMouseTracking(true); // the pointer shows what a press would take
    // Qt is told the widget paints every pixel itself; PaintPage's grey fill of the whole rect
    // keeps that true.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click gives the page the keys (Delete, arrows) away from the panels' fields.
    setFocusPolicy(Qt::ClickFocus);
    // Until SetCalendarMonth is called, calendars on the page show the current month.
    const QDate today = QDate::currentDate();
    calendarYear_ = today.year();
    calendarMonth_ = today.month();
}

void DesignSurface::SetPage(const PageBounds &bounds, int screenDpi, int designScale)
{
    page_ = bounds;
    screenDpi_ = screenDpi;
    designScale_ = designScale;
    // The widget takes exactly the stand's size, at least 1 × 1, so the scroll area scrolls over
    // it.
    setFixedSize(bounds.stand.size().expandedTo(QSize(1, 1)));
    update();
}

void DesignSurface::SetCalendarMonth(int year, int month, const QSet<QString> &kinenbi)
{
    calendarYear_ = year;
    calendarMonth_ = month;
    kinenbi_ = kinenbi;
    update();
}

int DesignSurface::ZoomDpi() const { return moku::ZoomDpi(screenDpi_, designScale_); }

QPoint DesignSurface::ToDesign(QPoint widgetPt) const { return widgetPt - DesignOrigin(); }
QPoint DesignSurface::FromDesign(QPoint designPt) const { return designPt + DesignOrigin(); }

QRect DesignSurface::DesignRect(const TControl &el) const
{
    QRect r = el.Bounds;
    // Each parent's corner is added until the design base (not itself added) or a parentless
    // element. For example, an element at (10, 5) in a panel at (100, 50) gives (110, 55).
    for (const TControlWW *p = el.Parent(); p && !dynamic_cast<const TDesignBase *>(p); p = p->Parent())
        r.translate(p->Bounds.topLeft());
    return r;
}

void DesignSurface::SetProof(const PageColour &proof)
{
    proof_ = proof;
    update();
}

void DesignSurface::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    if (!proof_.Active()) {
        PaintPage(p);
    } else {
        // The soft proof: the part to repaint drawn in sRGB at the screen's
        // own pixels, then converted as the printer will print it.
        const QRect area = e->rect();
        const qreal dpr = devicePixelRatioF();
        // The image is in device pixels: a 200 × 100 area at ratio 2 becomes 400 × 200, and
        // setting the ratio on it keeps PaintPage working in logical pixels.
        QImage shown((QSizeF(area.size()) * dpr).toSize(), QImage::Format_RGB32);
        shown.setDevicePixelRatio(dpr);
        {
            // The inner painter ends before the image is converted, so all drawing is in the image
            // by then.
            QPainter ip(&shown);
            // Shifting by the area's corner makes the page's widget coordinates land at the
            // image's origin.
            ip.translate(-area.topLeft());
            PaintPage(ip);
        }
        ApplyPageColour(shown, proof_);
        p.drawImage(area.topLeft(), shown);
    }
    // Grips are drawn after the proof conversion so they keep their own colour, and only when
    // there is a page to grip.
    if (noPrinter_ || !layout_ || page_.paper.isEmpty())
        return;

    // Move grips of the selected elements, resize grips of the current one.
    p.setPen(Qt::black);
    p.setBrush(kGripColor);
    VisitElements(layout_->DesignBase, [&](TControl &el) {
        // Only elements with GetFocusFlg set that are visible get a move grip.
        if (!el.GetFocusFlg || !el.Visible)
            return;
        const QRect r = DesignRect(el).translated(DesignOrigin());
        QPoint at = r.topLeft();
        // For a line the grip moves to the middle of an edge. With Yoko set it sits on the left
        // edge, vertically centred; otherwise it sits on the top edge, horizontally centred.
        if (auto *line = dynamic_cast<TLineNW *>(&el))
            at = line->Yoko ? QPoint(r.left(), r.top() + r.height() / 2 - kGrip / 2)
                            : QPoint(r.left() + r.width() / 2 - kGrip / 2, r.top());
        // With a pen, a rectangle covers one pixel more than its size, so kGrip − 1 makes 8 × 8
        // squares; the resize grips below are shrunk the same way.
        p.drawRect(QRect(at, QSize(kGrip - 1, kGrip - 1)));
    });
    if (engine_ && engine_->ResizeGripsShown())
        for (const QRect &g : engine_->ResizeGrips())
            if (!g.isEmpty())
                p.drawRect(g.translated(DesignOrigin()).adjusted(0, 0, -1, -1));
}

void DesignSurface::PaintPage(QPainter &p)
{
    // The whole widget is first the grey stand; without a printer, a layout or a paper nothing
    // else is drawn.
    p.fillRect(rect(), QColor(128, 128, 128));
    if (noPrinter_ || !layout_ || page_.paper.isEmpty())
        return;
    p.fillRect(page_.paper, ToQColor(paperColor_));
    // The design base rect is relative to the paper, so its widget rect adds the paper's corner.
    const QRect base = page_.designBase.translated(page_.paper.topLeft());
    p.fillRect(base, ToQColor(layout_->DesignBase.BackColor));

    p.save();
    p.translate(base.topLeft());
    // Elements are clipped to the design base, so nothing beyond the printable area is shown.
    p.setClipRect(QRect(QPoint(0, 0), base.size()));
    // Design mode at the zoom DPI, with the calendar month and kinenbi keys stored here, so
    // calendars follow the panel.
    RenderOptions o;
    o.screenDpi = screenDpi_;
    o.designScale = designScale_;
    o.dpi = ZoomDpi();
    o.Design = true;
    o.calendarYear = calendarYear_;
    o.calendarMonth = calendarMonth_;
    o.kinenbiKeys = kinenbi_;
    RenderState state;
    ElementWalk(p, layout_->DesignBase, QRect(QPoint(0, 0), base.size()), o, state);
    p.restore();
}

void DesignSurface::mousePressEvent(QMouseEvent *e)
{
    if (listener.press)
        listener.press(e, ToDesign(e->position().toPoint()));
}

void DesignSurface::keyPressEvent(QKeyEvent *e)
{
    // A key the listener declines goes to QWidget, which ignores it so the parent can take it.
    if (listener.key && listener.key(e))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void DesignSurface::wheelEvent(QWheelEvent *e)
{
    // Without Ctrl the wheel scrolls the page (the scroll box takes it).
    if (!(e->modifiers() & Qt::ControlModifier) || !listener.zoom || e->angleDelta().y() == 0) {
        e->ignore();
        return;
    }
    // An upward turn (positive delta) zooms in, about the pointer's widget position.
    listener.zoom(e->angleDelta().y() > 0, e->position().toPoint());
    e->accept();
}

void DesignSurface::mouseMoveEvent(QMouseEvent *e)
{
    // Without a button held, a move only refreshes the hints and cursor; drags go to the listener.
    if (e->buttons() == Qt::NoButton) {
        ShowFeedback(e->position().toPoint());
        return;
    }
    if (listener.move)
        listener.move(e, ToDesign(e->position().toPoint()));
}

Qt::CursorShape DesignCursor(int grip, bool overElement)
{
    // Index 0 is never read; only grips 1 to 8 use the table. For example, grip 3 gives the
    // falling diagonal arrow, while grip 0 or 9 falls through to the hand or the arrow.
    constexpr Qt::CursorShape kGrips[] = {Qt::ArrowCursor,    Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                          Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                          Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor};
    if (grip >= 1 && grip <= 8)
        return kGrips[grip];
    return overElement ? Qt::PointingHandCursor : Qt::ArrowCursor;
}

void DesignSurface::SetPaperHints(const PaperHints &hints)
{
    hints_ = hints;
    // The new hints show at once under the pointer's current position, without waiting for a move.
    ShowFeedback(mapFromGlobal(QCursor::pos()));
}

void DesignSurface::ShowFeedback(QPoint widgetPt)
{
    const QPoint p = ToDesign(widgetPt);
    // A point inside the design base chooses the print-area hint; outside it, the margin hint is
    // used.
    const bool inArea = QRect(QPoint(0, 0), page_.designBase.size()).contains(p);
    const QString &hint = inArea ? hints_.printArea : hints_.margin;
    // A hint "A|B" gives tooltip A and status tip B; without a bar, both get the whole hint.
    const qsizetype bar = hint.indexOf(u'|');
    setToolTip(bar < 0 ? hint : hint.left(bar));
    setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    // Without a printer, engine or layout, the widget's own cursor is dropped.
    if (noPrinter_ || !engine_ || !layout_) {
        unsetCursor();
        return;
    }
    const int grip = engine_->ResizeGripAt(p);
    // A resize grip under the pointer wins over the hand.
    setCursor(DesignCursor(grip, inArea && ElementAt(layout_->DesignBase, p) != nullptr));
}

void DesignSurface::mouseReleaseEvent(QMouseEvent *e)
{
    if (listener.release)
        listener.release(e, ToDesign(e->position().toPoint()));
}

void DesignSurface::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (listener.doubleClick)
        listener.doubleClick(e, ToDesign(e->position().toPoint()));
}

void DesignSurface::dragEnterEvent(QDragEnterEvent *e)
{
    if (listener.dragOver && listener.dragOver(e->mimeData(), ToDesign(e->position().toPoint())))
        e->acceptProposedAction();
    else
        e->ignore();
}

void DesignSurface::dragMoveEvent(QDragMoveEvent *e)
{
    if (listener.dragOver && listener.dragOver(e->mimeData(), ToDesign(e->position().toPoint())))
        e->acceptProposedAction();
    else
        e->ignore();
}

void DesignSurface::dropEvent(QDropEvent *e)
{
    if (listener.drop)
        listener.drop(e->mimeData(), ToDesign(e->position().toPoint()));
    // The drop is accepted even when no drop listener is set.
    e->acceptProposedAction();
}

} // namespace moku
