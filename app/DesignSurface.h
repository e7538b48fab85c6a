#pragma once
// The design surface: the grey paper stand, the sheet and the printable area
// with the page's elements, painted through the render walk at ZoomDPI in
// design mode, plus the selection grips.  Mouse and drop events are turned
// into design-base pixels and handed to the window.

#include "output/colour/ColourProfile.h"
#include "app/PaperHints.h"
#include "core/Layout.h"
#include "core/PageGeometry.h"
#include "core/editing/EditingEngine.h"

#include <QWidget>
#include <functional>

class QMimeData;
class QMouseEvent;

namespace moku {

// Qt's mouse buttons and modifiers as the editing engine takes them.
KeyMods ModsOf(Qt::KeyboardModifiers m);
MouseButton ButtonOf(Qt::MouseButton b);
// The local files a drop carries.
QStringList LocalFiles(const QMimeData *mime);

class DesignSurface : public QWidget {
    Q_OBJECT
public:
    explicit DesignSurface(QWidget *parent = nullptr);

    void SetLayout(TLayout *layout) { layout_ = layout; update(); }
    void SetPage(const PageBounds &bounds, int screenDpi, int designScale);
    void SetPaperColor(int color) { paperColor_ = color; update(); }
    void SetCalendarMonth(int year, int month, const QSet<QString> &kinenbi);
    void SetNoPrinter(bool on) { noPrinter_ = on; update(); }
    // Hints over the paper's margin and over the printable area.
    void SetPaperHints(const PaperHints &hints);

    const PageBounds &Page() const { return page_; }
    int ZoomDpi() const;
    // Widget pixels <-> design-base pixels.
    QPoint ToDesign(QPoint widgetPt) const;
    QPoint FromDesign(QPoint designPt) const;
    // The design-base rectangle of an element (its parents' corners added).
    QRect DesignRect(const TControl &el) const;

    // The engine decides where the grips are.
    void SetEngine(const EditingEngine *engine) { engine_ = engine; }

    // Events for the window (points in design-base pixels).
    struct Listener {
        std::function<void(QMouseEvent *, QPoint)> press, move, release, doubleClick;
        std::function<bool(const QMimeData *, QPoint)> dragOver;
        std::function<void(const QMimeData *, QPoint)> drop;
        // A key pressed while the page has the focus; true: handled.
        std::function<bool(QKeyEvent *)> key;
        // Ctrl and the wheel: zoom in (or out) about a point of the surface.
        std::function<void(bool in, QPoint at)> zoom;
    };
    Listener listener;

    // Shows the page as it will print through a profile (inactive: as it is).
    void SetProof(const PageColour &proof);
    bool Proofing() const { return proof_.Active(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void ShowFeedback(QPoint widgetPt);
    void PaintPage(QPainter &p);
    PageColour proof_;
    QPoint DesignOrigin() const { return page_.paper.topLeft() + page_.designBase.topLeft(); }

    TLayout *layout_ = nullptr;
    PageBounds page_;
    int screenDpi_ = 96;
    int designScale_ = 100;
    int paperColor_ = 10548211;
    int calendarYear_ = 0, calendarMonth_ = 0;
    QSet<QString> kinenbi_;
    const EditingEngine *engine_ = nullptr;
    bool noPrinter_ = false;
    PaperHints hints_;
};

// The pointer over the page: a resize arrow over grip 1..8 (clockwise from
// the top-right corner), a hand over an element, else the arrow.
Qt::CursorShape DesignCursor(int grip, bool overElement);

} // namespace moku
