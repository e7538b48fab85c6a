#pragma once
// The design-editing engine: selection, grips, moving and resizing with the
// mouse, creation by drop, the Edit commands and the status read-out.  It
// takes plain events in design-base pixels (the printable area's top-left is
// 0,0; the paper and the stand around it have negative or larger
// coordinates) so it runs without a window; the design-surface widget only
// translates its events and repaints.

#include "core/Layout.h"
#include "core/Placement.h"
#include "core/editing/EditHistory.h"
#include "core/editing/EditTypes.h"
#include "core/editing/EditingHost.h"
#include "core/editing/ElementClipboard.h"
#include "core/editing/SizeDialog.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace moku {

class EditingEngine {
public:
    EditingEngine(TLayout &layout, ElementFactory &factory, EditingHost &host);

    // ---- page -------------------------------------------------------------
    // Zoomed dpi and where the design base sits on the paper.
    void SetMetrics(const DesignMetrics &m) { metrics_ = m; }
    const DesignMetrics &Metrics() const { return metrics_; }
    TLayout &Layout() { return layout_; }
    // A new or freshly read layout: nothing selected, body mode.  The
    // clipboard survives.
    void ResetForNewLayout();

    // ---- state ------------------------------------------------------------
    TControl *Current() const;
    TControl *Anchor() const;
    SelectionMode Mode() const { return mode_; }
    void SetMode(SelectionMode mode) { mode_ = mode; }
    QPoint InsertPoint() const { return insertPoint_; }
    QPoint DragOrigin() const { return press_.origin; }
    const GroupExtent &Extent() const { return extent_; }
    // Selected elements in tree order.
    std::vector<TControl *> Selection() const;
    const ElementClipboard &Clipboard() const { return clipboard_; }
    // The picture the EXIF display shows (drop rules of the EXIF tools).
    void SetExifPicture(const TControl *picture);

    // Selects only `el` and makes it the current element and the anchor.
    void SelectOnly(TControl *el);
    void DeselectAll();

    // ---- grips (design-base pixels) ----------------------------------------
    bool ResizeGripsShown() const;
    // Squares of the grips the current element offers (index 1..8; empty
    // rectangles for grips it does not offer or when none are shown).
    std::array<QRect, 9> ResizeGrips() const;
    int ResizeGripAt(QPoint p) const; // 0: none

    // ---- mouse --------------------------------------------------------------
    void MouseDown(QPoint designPx, MouseButton button, KeyMods mods);
    void MouseMove(QPoint designPx, bool leftHeld, KeyMods mods);
    void MouseUp(QPoint designPx, MouseButton button, KeyMods mods);

    // ---- drag and drop ------------------------------------------------------
    bool DragOver(DragSource source, QPoint designPx) const;
    // Creates what the source makes at the point; nullptr when refused
    // (with a beep) or when nothing was made.
    TControl *Drop(DragSource source, QPoint designPx);

    // ---- Edit commands ------------------------------------------------------
    void SelectAll();
    bool Copy();
    bool Cut();
    bool Paste();
    void BringToFront();
    void SendToBack();
    void Align(int tag);
    void ApplySize(const SizeRequest &request);
    void DeleteSelection();
    void SetPageColor(TColor color);
    MenuState ComputeMenuState() const;

    // Arrow keys: the editable selection moves by (dx, dy) design pixels,
    // without the grid.  False when nothing moved.
    bool Nudge(int dx, int dy);

    // What the last change to the page was, taken once (the history names
    // its step by it); nothing when the engine changed nothing since.
    std::optional<EditStep> TakeStep() { return std::exchange(step_, std::nullopt); }
    // After the history put a state back: elements are new objects, a press
    // in progress is gone; `names` (the elements the step touched) become
    // the selection, each as the element the user picks in body mode.
    void SelectAfterHistory(const QStringList &names);

    // The status text of the current element's position (empty: none).
    QString CurrentPositionText() const;

private:
    enum class PressKind { None, Element, Resize };
    struct Press {
        PressKind kind = PressKind::None;
        TControl *element = nullptr;
        bool byGrip = false;
        int grip = 0;
        QPoint origin, last;
        QRect start;
        std::vector<std::pair<TControl *, QRect>> moving;
    };

    TControl *Resolve(const QString &name) const;
    bool Editable(const TControl &el) const; // movable, not a container part
    std::vector<TControl *> EditableSelection() const;
    // Editable selected elements without those inside another selected one.
    std::vector<TControl *> OutermostSelection() const;
    // What a drag moves: the outermost selection, and for each selected
    // part that passes moves on, the editable elements it holds.
    std::vector<TControl *> MovingSelection() const;
    TControl *MoveGripAt(QPoint p) const;
    QRect PaperRect(const TControl &el) const;
    void Grow(GroupExtent &e, const QRect &paper) const;
    void MarkChanged(EditStep step)
    {
        layout_.Changed = true;
        step_ = step;
    }

    void PressElement(TControl *hit, bool byGrip, QPoint p, KeyMods mods);
    void PressPage(QPoint p, MouseButton button);
    void MoveStep(QPoint p, KeyMods mods);
    void ResizeStep(QPoint p);
    void FinishPress(KeyMods mods);

    TControlWW *PasteTarget() const;
    void Restack(bool front);
    std::vector<std::vector<TControl *>> GroupsByParent(const std::vector<TControl *> &els) const;
    void NameTree(TControl &el, std::vector<std::pair<QString, QString>> *renames);

    TLayout &layout_;
    ElementFactory &factory_;
    EditingHost &host_;
    DesignMetrics metrics_;
    SelectionMode mode_ = SelectionMode::Body;
    QString current_, anchor_, pasteTarget_, exifPicture_;
    QPoint insertPoint_;
    GroupExtent extent_;
    ElementClipboard clipboard_;
    Press press_;
    bool gripsHidden_ = false;
    std::optional<EditStep> step_;
};

} // namespace moku
