#pragma once
// The centre of the main window (PnlCenter): the two rulers around the
// scrolling design surface, and the thumbnail strip below.  The rulers
// follow the paper as the page scrolls.

#include "core/editing/EditTypes.h"

#include <QWidget>
#include <functional>

class QAction;
class QScrollArea;

namespace moku {

class DesignSurface;
class EditingEngine;
class RulerWidget;
class TFramSBoxImageList;

class TPageArea : public QWidget {
public:
    TPageArea(int screenDpi, QWidget *parent = nullptr);

    DesignSurface *Surface() const { return surface_; }
    TFramSBoxImageList *Strip() const { return strip_; }
    QSize Viewport() const;
    void ScrollToOrigin();
    // The scrolled area's point at the viewport's top-left, and moving it.
    QPoint ScrollOffset() const;
    void ScrollTo(QPoint offset);

    // Zero points at the paper's corner, in the zoom of `designScale`.
    void UpdateRulers(int designScale);
    void ShowRulerMarkers(const GroupExtent &extent);
    void ResetRulerMarkers();
    void HideRulers();
    // Presses, moves and releases on the surface go to the engine; after a
    // release `released` runs, on a double click `doubleClicked`.
    void RouteMouseTo(EditingEngine &engine, std::function<void()> released, std::function<void()> doubleClicked);
    // The strip's own "フォルダの変更" goes into the menus that show `before`.
    void PutFolderCommandBefore(QAction *before);

private:
    RulerWidget *yoko_ = nullptr, *tate_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    DesignSurface *surface_ = nullptr;
    TFramSBoxImageList *strip_ = nullptr;
    int designScale_ = 100;
};

} // namespace moku
