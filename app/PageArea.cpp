/*
 * Builds the window's centre as a grid of two rulers, the scrolling design surface and the
 * thumbnail strip, and keeps the rulers' zero points on the paper's corner. Scroll-bar moves and
 * zoom changes both end in UpdateRulers, which stores the scale so that later scroll moves reuse
 * it. RouteMouseTo installs the surface's mouse listeners.
 */
#include "app/PageArea.h"

#include "app/DesignSurface.h"
#include "app/RulerWidget.h"
#include "core/editing/EditingEngine.h"
#include "browse/TFramSBoxImageList.h"
#include "platform/Settings.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace moku {

TPageArea::TPageArea(int screenDpi, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PnlCenter"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    yoko_ = new RulerWidget(TFramJyougi::Horizontal, screenDpi, this);
    yoko_->setObjectName(QStringLiteral("JyougiYoko"));
    tate_ = new RulerWidget(TFramJyougi::Vertical, screenDpi, this);
    tate_->setObjectName(QStringLiteral("JyougiTate"));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ScrollBox1"));
    scroll_->setBackgroundRole(QPalette::Dark);
    surface_ = new DesignSurface;
    surface_->setObjectName(QStringLiteral("DesignCtl"));
    surface_->SetPaperColor(Settings::Env::PaperWakuColor.Read());
    scroll_->setWidget(surface_);
    // The horizontal ruler spans both columns of row 0, so it starts above the vertical ruler; the
    // strip gets the full width of row 2.
    grid->addWidget(yoko_, 0, 0, 1, 2);
    grid->addWidget(tate_, 1, 0);
    grid->addWidget(scroll_, 1, 1);
    strip_ = new TFramSBoxImageList(this);
    strip_->SetExpandedHeight(Settings::Env::PnlImageListHeight.Read());
    strip_->SetExpanded(Settings::Env::PnlImageListSize.Read());
    grid->addWidget(strip_, 2, 0, 1, 2);
    // These reuse designScale_, the scale of the last UpdateRulers call (100 until one is made).
    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateRulers(designScale_); });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateRulers(designScale_); });
}

void TPageArea::RouteMouseTo(EditingEngine &engine, std::function<void()> released,
                             std::function<void()> doubleClicked)
{
    DesignSurface *s = surface_;
    // The lambdas hold the engine by reference, so it has to outlive these listeners; each engine
    // call is followed by update() so the surface repaints what the engine changed.
    s->listener.press = [&engine, s](QMouseEvent *e, QPoint p) {
        engine.MouseDown(p, ButtonOf(e->button()), ModsOf(e->modifiers()));
        s->update();
    };
    s->listener.move = [&engine, s](QMouseEvent *e, QPoint p) {
        engine.MouseMove(p, (e->buttons() & Qt::LeftButton) != 0, ModsOf(e->modifiers()));
        s->update();
    };
    s->listener.release = [&engine, s, released](QMouseEvent *e, QPoint p) {
        engine.MouseUp(p, ButtonOf(e->button()), ModsOf(e->modifiers()));
        released();
        s->update();
    };
    // A double click goes only to the callback: the engine is not told and no repaint is
    // requested.
    s->listener.doubleClick = [doubleClicked](QMouseEvent *, QPoint) { doubleClicked(); };
}

void TPageArea::PutFolderCommandBefore(QAction *before)
{
    for (QObject *o : before->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(o)) {
            menu->insertAction(before, strip_->FolderAction());
            menu->insertSeparator(before);
        }
}

QSize TPageArea::Viewport() const { return scroll_->viewport()->size(); }

void TPageArea::ScrollToOrigin()
{
    scroll_->horizontalScrollBar()->setValue(0);
    scroll_->verticalScrollBar()->setValue(0);
}

QPoint TPageArea::ScrollOffset() const
{
    return {scroll_->horizontalScrollBar()->value(), scroll_->verticalScrollBar()->value()};
}

void TPageArea::ScrollTo(QPoint offset)
{
    scroll_->horizontalScrollBar()->setValue(offset.x());
    scroll_->verticalScrollBar()->setValue(offset.y());
}

void TPageArea::UpdateRulers(int designScale)
{
    designScale_ = designScale;
    const PageBounds &b = surface_->Page();
    const int sx = scroll_->horizontalScrollBar()->value();
    const int sy = scroll_->verticalScrollBar()->value();
    yoko_->Ruler().SetDesignScale(designScale);
    tate_->Ruler().SetDesignScale(designScale);
    // Because the horizontal ruler starts left of the vertical one, its zero adds the vertical
    // ruler's width and the frame: paper.left 20, scrolled 50, width 24, frame 1 gives 20 - 50 +
    // 24 + 1 = -5. The vertical ruler shares its row with the scroll area and adds only the frame.
    yoko_->Ruler().SetZeroPoint(b.paper.left() - sx + tate_->width() + scroll_->frameWidth());
    tate_->Ruler().SetZeroPoint(b.paper.top() - sy + scroll_->frameWidth());
    yoko_->Changed();
    tate_->Changed();
}

void TPageArea::ShowRulerMarkers(const GroupExtent &x)
{
    // An invalid extent leaves the current markers as they are.
    if (!x.valid)
        return;
    const int ox = yoko_->Ruler().ZeroPoint(), oy = tate_->Ruler().ZeroPoint();
    // The extent is measured from the paper's corner, so adding the zero points puts it in ruler
    // coordinates.
    yoko_->Ruler().SetMarkers(ox + x.left, ox + x.right, true);
    tate_->Ruler().SetMarkers(oy + x.top, oy + x.bottom, true);
    yoko_->Changed();
    tate_->Changed();
}

void TPageArea::ResetRulerMarkers()
{
    yoko_->Ruler().ResetMarkers();
    tate_->Ruler().ResetMarkers();
    yoko_->Changed();
    tate_->Changed();
}

void TPageArea::HideRulers()
{
    yoko_->hide();
    tate_->hide();
}

} // namespace moku
