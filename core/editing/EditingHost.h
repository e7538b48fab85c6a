#pragma once
// What the editing engine needs from the layers above it: the element kinds
// create elements for the palette (ElementFactory, implemented in
// elements/), and the main window shows what the engine decides
// (EditingHost: beeps, messages, status bar, rulers, property panel).
// Every hook has a harmless default so tests override only what they watch.

#include "core/Elements.h"
#include "core/Placement.h"
#include "core/editing/EditTypes.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace moku {

struct DropContext {
    TControlWW &target;   // the new element's parent
    QPoint point;         // drop point in target's client pixels, on the grid
    DesignMetrics metrics;
    int designScale = 100;
    // Fresh names for parts the new element builds (photo = "PT" prefix).
    std::function<QString(bool photo)> newName;
};

class ElementFactory {
public:
    virtual ~ElementFactory() = default;

    // A new element for a palette button, with the defaults of the settings
    // store, its pixel Bounds inside ctx.target (its top-left at ctx.point
    // for free elements) and, for containers, its parts.  Kinds are the plain
    // ones (1-7, 100, 200, 300 and the part kinds); the engine adds the
    // container offset, names it, sets its flags and stores its millimetres.
    // nullptr: nothing is created.
    virtual std::unique_ptr<TControl> Create(DragSource button, const DropContext &ctx) = 0;

    // The element is in the tree, named and measured: containers lay out
    // their parts, pictures render.
    virtual void Dropped(TControl &element, const DropContext &ctx) {}

    // EXIF labels for the button or the display's title label (returns the
    // last label created, nullptr when none).
    virtual TControl *DropExif(DragSource source, TControl *hit, const DropContext &ctx) { return nullptr; }
    // Photos dragged from the thumbnail strip, placed on the element under
    // the mouse (nullptr: the page).
    virtual TControl *DropThumbnails(TControl *hit, const DropContext &ctx) { return nullptr; }
};

class EditingHost {
public:
    virtual ~EditingHost() = default;

    virtual void Beep() {}
    // An information box with the catalogue message of `code` (E053).
    virtual void Information(const QString &code) {}

    // Selection, current element or selection mode changed: refresh the
    // property panel, the mode buttons, the menus and the grips.
    virtual void SelectionChanged() {}
    // Status bar panel 0.
    virtual void ShowStatus(const QString &text) {}
    virtual void ShowRulerMarkers(const GroupExtent &extent) {}
    virtual void ResetRulerMarkers() {}

    // The right button on the empty page (point in design-base pixels).
    virtual void PagePopupMenu(QPoint designPx) {}
    // The right button on an element.
    virtual void ElementPopupMenu(TControl &hit, QPoint designPx) {}

    // An element was moved or aligned (its shadow companion follows).
    virtual void ElementMoved(TControl &el) {}
    // A container passes the position text on to its panel.
    virtual void ContainerPositionText(TControl &container, const QString &text) {}
    // Resizing: a container lays itself out for the new bounds (and may end
    // up with other bounds).  false: the engine applies the bounds itself.
    virtual bool ResizeElement(TControl &el, const QRect &bounds) { return false; }
    // After a resize step: cell-size fields of a grid or photo, shadow.
    virtual void ElementResized(TControl &el) {}

    virtual void StorePendingExifEdits() {}
    virtual void ClearExifDisplay() {}
    virtual void ShowExif(TImageWW &picture) {}

    // Pasted elements are in the tree, named and measured: containers lay
    // out their parts, pictures render.
    virtual void ElementsPasted(const std::vector<TControl *> &elements) {}
    // Elements are about to be deleted (names of all of them).
    virtual void ElementsDeleting(const QStringList &names) {}
};

} // namespace moku
