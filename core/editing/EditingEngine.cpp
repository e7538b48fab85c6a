/*
 * Turns mouse presses, drags, drops and Edit commands into changes to the live TLayout's elements.
 * It reports each visible effect to the EditingHost and each change through MarkChanged, with the
 * EditStep that names it. Selection lives on the elements as GetFocusFlg, while the current,
 * anchor, paste-target and EXIF-picture elements are held by name and resolved on every use. A
 * left press fills press_ (a grip resize or a move of the selection); MouseMove applies ResizeStep
 * or MoveStep against the starting bounds, and MouseUp ends the press in FinishPress. After undo
 * or redo, SelectAfterHistory rebuilds the selection from the touched names.
 */
#include "core/editing/EditingEngine.h"

#include "core/editing/Alignment.h"
#include "core/editing/DropRules.h"
#include "core/editing/ElementGeometry.h"
#include "core/editing/HitTest.h"
#include "core/editing/StatusText.h"
#include "platform/Units.h"

#include <algorithm>
#include <functional>
#include <map>

namespace moku {

EditingEngine::EditingEngine(TLayout &layout, ElementFactory &factory, EditingHost &host)
    : layout_(layout), factory_(factory), host_(host)
{
}

void EditingEngine::ResetForNewLayout()
{
    // Every kept name and press refers to the old page. Clearing them stops a name from resolving
    // to an unrelated element of the new page that happens to share it.
    current_.clear();
    anchor_.clear();
    pasteTarget_.clear();
    exifPicture_.clear();
    insertPoint_ = QPoint();
    extent_ = {};
    press_ = {};
    gripsHidden_ = false;
    mode_ = SelectionMode::Body;
    clipboard_.ResetPasteCounter();
}

// ---- state -------------------------------------------------------------------

TControl *EditingEngine::Resolve(const QString &name) const
{
    // Elements are kept by name: kinds may free parts behind the editor's
    // back (a grid losing cells), and a name never dangles.
    return name.isEmpty() ? nullptr : FindByName(layout_.DesignBase, name);
}

TControl *EditingEngine::Current() const { return Resolve(current_); }
TControl *EditingEngine::Anchor() const { return Resolve(anchor_); }

void EditingEngine::SetExifPicture(const TControl *picture) { exifPicture_ = picture ? picture->Name : QString(); }

std::vector<TControl *> EditingEngine::Selection() const
{
    std::vector<TControl *> out;
    // Selected elements come back in visiting order, at any depth.
    VisitElements(layout_.DesignBase, [&out](TControl &c) {
        if (c.GetFocusFlg)
            out.push_back(&c);
    });
    return out;
}

bool EditingEngine::Editable(const TControl &el) const
{
    // An element is editable only when it may move, is not a template and is not laid out by its
    // container.
    return el.CanMoveFlg && !el.Template && !IsLaidOutByContainer(el);
}

std::vector<TControl *> EditingEngine::EditableSelection() const
{
    std::vector<TControl *> out;
    for (TControl *c : Selection())
        if (Editable(*c))
            out.push_back(c);
    return out;
}

std::vector<TControl *> EditingEngine::OutermostSelection() const
{
    std::vector<TControl *> out;
    for (TControl *c : EditableSelection()) {
        bool inside = false;
        // An element is left out when an editable ancestor below the page is also selected,
        // because moving, copying or deleting that ancestor already carries it.
        for (TControl *p = c->Parent(); p && p != &layout_.DesignBase; p = p->Parent())
            if (p->GetFocusFlg && Editable(*p))
                inside = true;
        if (!inside)
            out.push_back(c);
    }
    return out;
}

std::vector<TControl *> EditingEngine::MovingSelection() const
{
    std::vector<TControl *> out = OutermostSelection();
    // For a selected windowed element whose kind PassesMoveOn, its visible children move too, and
    // the walk descends through children of the same sort. Each element appears once.
    std::function<void(const TControlWW &)> passOn = [&](const TControlWW &part) {
        for (const auto &child : part.Children()) {
            TControl *c = child.get();
            if (!c->Visible)
                continue;
            if (PassesMoveOn(c->CtlNo) && c->IsWindowed())
                passOn(static_cast<TControlWW &>(*c));
            else if (Editable(*c) && std::find(out.begin(), out.end(), c) == out.end())
                out.push_back(c);
        }
    };
    for (TControl *c : Selection())
        if (PassesMoveOn(c->CtlNo) && c->IsWindowed() && c->CanMoveFlg && !c->Template)
            passOn(static_cast<TControlWW &>(*c));
    return out;
}

void EditingEngine::DeselectAll()
{
    VisitElements(layout_.DesignBase, [](TControl &c) {
        c.GetFocusFlg = false;
        c.LostFocusFlg = false;
    });
}

// A null element clears current and anchor as well as the selection.
void EditingEngine::SelectOnly(TControl *el)
{
    DeselectAll();
    if (!el) {
        current_.clear();
        anchor_.clear();
        return;
    }
    el->GetFocusFlg = true;
    current_ = el->Name;
    anchor_ = el->Name;
}

QRect EditingEngine::PaperRect(const TControl &el) const { return DesignRect(el).translated(metrics_.designOrigin); }

// The first rectangle sets the extent and later ones widen it. An extent of 0..10 grown by a
// rectangle at 5,5 of size 10x10 becomes 0..15 on both axes.
void EditingEngine::Grow(GroupExtent &e, const QRect &r) const
{
    const int right = r.left() + r.width(), bottom = r.top() + r.height();
    if (!e.valid) {
        e = {true, r.left(), right, r.top(), bottom};
        return;
    }
    e.left = std::min(e.left, r.left());
    e.top = std::min(e.top, r.top());
    e.right = std::max(e.right, right);
    e.bottom = std::max(e.bottom, bottom);
}

// ---- grips ---------------------------------------------------------------------

bool EditingEngine::ResizeGripsShown() const
{
    // Resize grips are hidden during a move. They show only when the one selected element is the
    // current, editable one.
    if (gripsHidden_)
        return false;
    const TControl *cur = Current();
    if (!cur || !cur->GetFocusFlg || !Editable(*cur))
        return false;
    const auto sel = Selection();
    return sel.size() == 1 && sel.front() == cur;
}

std::array<QRect, 9> EditingEngine::ResizeGrips() const
{
    std::array<QRect, 9> out{};
    if (!ResizeGripsShown())
        return out;
    const TControl &cur = *Current();
    const auto offered = GripsOffered(cur);
    const auto rects = ResizeGripRects(DesignRect(cur));
    // Index 0 stays empty; grips are numbered 1 to 8, and grips the element does not offer stay
    // empty rectangles, so ResizeGripAt skips them.
    for (int n = 1; n <= 8; ++n)
        if (offered[n])
            out[n] = rects[n];
    return out;
}

int EditingEngine::ResizeGripAt(QPoint p) const
{
    const auto grips = ResizeGrips();
    for (int n = 1; n <= 8; ++n)
        if (!grips[n].isEmpty() && grips[n].contains(p))
            return n;
    return 0;
}

TControl *EditingEngine::MoveGripAt(QPoint p) const
{
    const auto sel = Selection();
    // Scanned from the last element visited, so that element wins where move grips overlap.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
        if ((*it)->Visible && Editable(**it) && MoveGripRect(**it).contains(p))
            return *it;
    return nullptr;
}

// ---- mouse -----------------------------------------------------------------------

void EditingEngine::MouseDown(QPoint p, MouseButton button, KeyMods mods)
{
    // Cleared on every press, so a press that ends early (a pop-up menu, an element that may not
    // move) leaves nothing for MouseMove.
    press_ = {};
    if (button == MouseButton::Left) {
        // For the left button, resize grips take priority over move grips, and move grips over the
        // element under the mouse.
        if (const int grip = ResizeGripAt(p)) {
            TControl *cur = Current();
            press_.kind = PressKind::Resize;
            press_.element = cur;
            press_.grip = grip;
            press_.origin = press_.last = p;
            press_.start = cur->Bounds;
            // ResizeFlg stays set until FinishPress clears it.
            cur->ResizeFlg = true;
            extent_ = {};
            return;
        }
        if (TControl *owner = MoveGripAt(p)) {
            PressElement(owner, true, p, mods);
            return;
        }
    }
    TControl *hit = ElementAt(layout_.DesignBase, p);
    if (!hit) {
        PressPage(p, button);
        return;
    }
    // Any click on an element makes it the paste target, whatever the button.
    pasteTarget_ = hit->Name;
    if (button == MouseButton::Right) {
        host_.ElementPopupMenu(*hit, p);
        return;
    }
    if (button == MouseButton::Left)
        PressElement(hit, false, p, mods);
}

void EditingEngine::PressPage(QPoint p, MouseButton button)
{
    // The snapped point is where the next paste on the page lands. Resetting the paste counter
    // makes that paste start exactly there.
    insertPoint_ = SnapToGrid(p, layout_.DesignBase, metrics_);
    pasteTarget_.clear();
    clipboard_.ResetPasteCounter();
    if (button == MouseButton::Right) {
        host_.PagePopupMenu(p);
    } else if (button == MouseButton::Left) {
        DeselectAll();
        anchor_.clear();
        current_.clear();
        host_.SelectionChanged();
    }
}

void EditingEngine::PressElement(TControl *hit, bool byGrip, QPoint p, KeyMods mods)
{
    // A press on a move grip takes the grip's owner as it is; a press elsewhere lets the selection
    // mode pick the element.
    TControl *el = byGrip ? hit : PickTarget(hit, mode_);
    if (!el || !el->CanMoveFlg || el->Template)
        return;

    // Ctrl toggles the element. Deselection waits for button-up, so a Ctrl-drag can still move an
    // element that was already selected.
    if (mods.ctrl) {
        if (el->GetFocusFlg)
            el->LostFocusFlg = true; // let go at button-up
        else
            el->GetFocusFlg = true;
        current_ = el->Name;
    } else if (mods.shift) {
        el->GetFocusFlg = true;
        current_ = el->Name;
        if (TControl *anchor = Anchor()) {
            // Shift selects every movable sibling of the clicked element whose design rectangle
            // meets the span from the anchor to the clicked element. Only siblings the mode would
            // pick as themselves count.
            const QRect span = DesignRect(*anchor) | DesignRect(*el);
            for (const auto &sibling : el->Parent()->Children()) {
                TControl *s = sibling.get();
                if (s->Visible && s->CanMoveFlg && !s->Template && PickTarget(s, mode_) == s &&
                    DesignRect(*s).intersects(span))
                    s->GetFocusFlg = true;
            }
        } else {
            anchor_ = el->Name;
        }
    } else {
        // A plain press on a selected element keeps the whole selection, so a group can be
        // dragged. In Cell mode the anchor does not move.
        if (!el->GetFocusFlg) {
            DeselectAll();
            el->GetFocusFlg = true;
        }
        current_ = el->Name;
        if (mode_ != SelectionMode::Cell)
            anchor_ = el->Name;
    }

    press_.kind = PressKind::Element;
    press_.element = el;
    press_.byGrip = byGrip;
    press_.origin = press_.last = p;
    extent_ = {};
    // Each moving element's start bounds are kept, and MoveStep measures every move from them, so
    // snapping to the grid never builds up across steps.
    if (el->GetFocusFlg)
        for (TControl *c : MovingSelection()) {
            c->LastPlaced = c->Bounds;
            c->MoveFlg = true;
            press_.moving.emplace_back(c, c->Bounds);
        }
    host_.SelectionChanged();
}

void EditingEngine::MouseMove(QPoint p, bool leftHeld, KeyMods mods)
{
    if (!leftHeld)
        return;
    if (press_.kind == PressKind::Resize)
        ResizeStep(p);
    else if (press_.kind == PressKind::Element && !press_.moving.empty())
        MoveStep(p, mods);
}

void EditingEngine::MoveStep(QPoint p, KeyMods mods)
{
    // The whole drag offset from the press point is applied to each start position. Holding Alt
    // skips grid snapping, and a covering picture is clamped.
    const QPoint delta = p - press_.origin;
    gripsHidden_ = true;
    GroupExtent extent;
    for (auto &[el, start] : press_.moving) {
        QPoint pos = start.topLeft() + delta;
        if (!mods.alt)
            pos = SnapToGrid(pos, *el->Parent(), metrics_);
        if (IsCoveringPicture(*el))
            pos = ClampCoveringPicture(*el, pos);
        // A step is marked only when a position really changes, so a click without movement
        // records nothing.
        if (pos != el->Bounds.topLeft()) {
            el->Bounds.moveTopLeft(pos);
            StoreMillimetres(*el, metrics_);
            MarkChanged(EditStep::Move);
        }
        // For a press on a move grip, LastPlaced is left alone during the drag and set at
        // button-up.
        if (!press_.byGrip)
            el->LastPlaced = el->Bounds;
        host_.ElementMoved(*el);
        Grow(extent, PaperRect(*el));
    }
    press_.last = p;
    extent_ = extent;
    host_.ShowRulerMarkers(extent_);
    if (TControl *cur = Current()) {
        const QString text = PositionText(*cur, metrics_);
        host_.ShowStatus(text);
        if (IsContainer(cur->CtlNo))
            host_.ContainerPositionText(*cur, text);
    }
}

void EditingEngine::ResizeStep(QPoint p)
{
    TControl *el = press_.element;
    const int g = press_.grip;
    // An edge grip ignores moves along its edge.
    if ((g == 2 || g == 6) && p.x() == press_.last.x())
        return;
    if ((g == 4 || g == 8) && p.y() == press_.last.y())
        return;
    press_.last = p;

    const GripEdges e = EdgesOfGrip(g);
    const QSize min = MinimumSize(*el, layout_.DesignScale);
    const QRect s = press_.start;
    const QPoint d = p - press_.origin;
    int left = s.left(), top = s.top();
    int right = s.left() + s.width(), bottom = s.top() + s.height();
    // Each dragged edge is clamped against the opposite edge by the minimum size. For a start of
    // 10..110 with a minimum width of 20, dragging the left edge by +95 gives min(105, 90) = 90.
    if (e.left)
        left = std::min(left + d.x(), right - min.width());
    if (e.right)
        right = std::max(right + d.x(), left + min.width());
    if (e.top)
        top = std::min(top + d.y(), bottom - min.height());
    if (e.bottom)
        bottom = std::max(bottom + d.y(), top + min.height());
    const QRect r(left, top, right - left, bottom - top);
    // The host may carry out the resize itself; when it returns false, the rectangle is simply
    // applied.
    if (!host_.ResizeElement(*el, r))
        el->Bounds = r;
    StoreMillimetres(*el, metrics_);
    host_.ElementResized(*el);
    host_.ShowStatus(SizeText(*el, metrics_));
    extent_ = {};
    Grow(extent_, PaperRect(*el));
    host_.ShowRulerMarkers(extent_);
    // A move that comes back to the press point marks nothing itself. Earlier steps of the same
    // drag may already have done so.
    if (p != press_.origin)
        MarkChanged(EditStep::Resize);
}

void EditingEngine::MouseUp(QPoint p, MouseButton button, KeyMods mods)
{
    // Other buttons, or a release with no press in progress, only clear the press.
    if (button != MouseButton::Left || press_.kind == PressKind::None) {
        press_ = {};
        return;
    }
    FinishPress(mods);
}

void EditingEngine::FinishPress(KeyMods mods)
{
    TControl *el = press_.element;
    if (press_.kind == PressKind::Resize) {
        el->ResizeFlg = false;
        el->LastPlaced = el->Bounds;
        host_.ResetRulerMarkers();
    } else if (!el->Template) {
        // Here the Ctrl-click deselection that PressElement deferred takes effect, clearing
        // current when it named this element.
        if (el->LostFocusFlg) {
            el->LostFocusFlg = false;
            el->GetFocusFlg = false;
            if (current_ == el->Name)
                current_.clear();
        }
        for (auto &[moved, start] : press_.moving) {
            moved->MoveFlg = false;
            moved->LastPlaced = moved->Bounds;
            host_.ElementMoved(*moved); // its move grip and shadow follow
        }
        host_.ResetRulerMarkers();
        // A plain release makes the pressed element current; with Ctrl or Shift held, the current
        // element stays as the press left it.
        if (!mods.ctrl && !mods.shift)
            current_ = el->Name;
    }
    press_ = {};
    gripsHidden_ = false;
    host_.SelectionChanged();
}

// ---- drag and drop ---------------------------------------------------------------

bool EditingEngine::DragOver(DragSource source, QPoint p) const
{
    return DropAccepted(source, ElementAt(layout_.DesignBase, p), Resolve(exifPicture_));
}

void EditingEngine::NameTree(TControl &el, std::vector<std::pair<QString, QString>> *renames)
{
    const QString old = el.Name;
    // The element and every descendant get fresh names (photo-style names for photos and frames).
    // Old-to-new pairs are collected so that references can be relinked.
    el.Name = layout_.NewName(el.CtlNo == kPhoto || el.CtlNo == kPhotoFrame);
    if (renames && !old.isEmpty())
        renames->emplace_back(old, el.Name);
    if (el.IsWindowed())
        for (const auto &child : static_cast<TControlWW &>(el).Children())
            NameTree(*child, renames);
}

TControl *EditingEngine::Drop(DragSource source, QPoint p)
{
    TControl *hit = ElementAt(layout_.DesignBase, p);
    if (!DropAccepted(source, hit, Resolve(exifPicture_))) {
        host_.Beep();
        return nullptr;
    }
    // Pending EXIF edits are stored before anything changes the page.
    host_.StorePendingExifEdits();
    TControlWW *parent = DropParent(layout_.DesignBase, hit);
    const bool onBase = parent == &layout_.DesignBase;
    pasteTarget_ = onBase ? QString() : parent->Name;
    // The drop point is converted into the parent's coordinates before snapping to that parent's
    // grid.
    const QPoint inParent = onBase ? p : p - DesignPos(*parent);
    DropContext ctx{*parent, SnapToGrid(inParent, *parent, metrics_), metrics_, layout_.DesignScale,
                    [this](bool photo) { return layout_.NewName(photo); }};

    TControl *made = nullptr;
    if (source == DragSource::BBtnExif || source == DragSource::LblExif) {
        // EXIF and thumbnail drops let the factory insert what it makes, and it may make nothing.
        made = factory_.DropExif(source, hit, ctx);
    } else if (source == DragSource::Thumbnails) {
        made = factory_.DropThumbnails(hit, ctx);
    } else {
        std::unique_ptr<TControl> owned = factory_.Create(source, ctx);
        if (!owned)
            return nullptr;
        made = parent->AddChild(std::move(owned));
        DeriveKindsFromParents(*made);
        made->CanMoveFlg = true;
        made->Template = false;
        made->PrintFlg = true;
        made->TateVisible = made->YokoVisible = true;
        made->Visible = true;
        // Parts named by the factory keep their names; the rest get fresh ones.
        if (made->Name.isEmpty())
            made->Name = layout_.NewName(made->CtlNo == kPhoto);
        if (made->IsWindowed())
            VisitElements(static_cast<TControlWW &>(*made), [this](TControl &c) {
                if (c.Name.isEmpty())
                    c.Name = layout_.NewName(c.CtlNo == kPhotoFrame || c.CtlNo == kPhoto);
            });
        // A picture dropped into a part that has none becomes that part's picture.
        if (auto *part = dynamic_cast<TMlKomaBaseWW *>(parent); part && !part->Picture)
            if (auto *pic = dynamic_cast<TImageWW *>(made))
                part->Picture = pic;
        // Millimetres are stored for the new element and for all its descendants, so they are
        // placed consistently when the page is read back.
        StoreMillimetres(*made, metrics_);
        if (made->IsWindowed())
            VisitElements(static_cast<TControlWW &>(*made), [this](TControl &c) { StoreMillimetres(c, metrics_); });
        made->LastPlaced = made->Bounds;
        factory_.Dropped(*made, ctx);
        // After dropping a container, the first picture inside it that carries EXIF data is shown
        // in the EXIF display.
        if (IsContainer(made->CtlNo)) {
            TImageWW *withExif = nullptr;
            VisitElements(static_cast<TControlWW &>(*made), [&withExif](TControl &c) {
                if (auto *pic = dynamic_cast<TImageWW *>(&c); pic && !withExif && !pic->Exif.empty())
                    withExif = pic;
            });
            if (withExif)
                host_.ShowExif(*withExif);
        }
    }
    if (!made) {
        // No photo to describe: the EXIF drop made nothing.
        if (source == DragSource::BBtnExif || source == DragSource::LblExif)
            host_.Beep();
        return nullptr;
    }
    SelectOnly(made);
    MarkChanged(source == DragSource::Thumbnails ? EditStep::Photos
              : source == DragSource::BBtnExif || source == DragSource::LblExif ? EditStep::Exif
                                                                                : EditStep::Drop);
    // A drop into a part (kind 100 and above) switches selection to Part mode; any other drop
    // switches it to Body.
    mode_ = parent->CtlNo >= 100 ? SelectionMode::Part : SelectionMode::Body;
    host_.SelectionChanged();
    return made;
}

// ---- Edit commands -----------------------------------------------------------------

void EditingEngine::SelectAll()
{
    TControl *cur = Current();
    std::vector<TControl *> pick;
    // In Cell mode, the cells of the current element's container are selected: grid cells,
    // contact-sheet cells, or photo frames and captions. With no container, nothing changes.
    if (mode_ == SelectionMode::Cell) {
        TControlWW *container = cur ? ContainerAbove(cur) : nullptr;
        if (!container)
            return;
        VisitElements(*container, [&pick, container](TControl &c) {
            const bool cell = (container->CtlNo == kMlImage && c.CtlNo == kMlKoma) ||
                              (container->CtlNo == kContact && c.CtlNo == kContactKoma) ||
                              (container->CtlNo == kPhoto && (c.CtlNo == kPhotoFrame || c.CtlNo == kPhotoCaption));
            if (cell && c.Visible && c.CanMoveFlg)
                pick.push_back(&c);
        });
    } else {
        // Otherwise all visible editable siblings of the current element are selected, or the
        // page's children when nothing is current.
        const TControlWW &parent = cur ? *cur->Parent() : layout_.DesignBase;
        for (const auto &child : parent.Children())
            if (child->Visible && Editable(*child))
                pick.push_back(child.get());
    }
    DeselectAll();
    for (TControl *c : pick)
        c->GetFocusFlg = true;
    // A current element is set only when there was none, so an existing current one is kept.
    if (!cur && !pick.empty())
        current_ = pick.front()->Name;
    host_.SelectionChanged();
}

bool EditingEngine::Copy()
{
    // Copying needs a current element and refuses Cell mode, with a beep.
    if (!Current() || mode_ == SelectionMode::Cell) {
        host_.Beep();
        return false;
    }
    const auto items = OutermostSelection();
    if (items.empty()) {
        host_.Beep();
        return false;
    }
    clipboard_.Copy(std::vector<const TControl *>(items.begin(), items.end()), layout_.DesignScale);
    host_.SelectionChanged();
    return true;
}

bool EditingEngine::Cut()
{
    if (!Current() || mode_ == SelectionMode::Cell) {
        host_.Beep();
        return false;
    }
    if (!Copy())
        return false;
    DeleteSelection();
    host_.ClearExifDisplay();
    // Set after DeleteSelection, so the step left in step_ is Cut and not Delete.
    step_ = EditStep::Cut;
    return true;
}

TControlWW *EditingEngine::PasteTarget() const
{
    // The paste target follows the last-clicked element. If that element is gone, the page is
    // used.
    TControl *t = Resolve(pasteTarget_);
    if (!t)
        return &layout_.DesignBase;
    return DropParent(layout_.DesignBase, t);
}

bool EditingEngine::Paste()
{
    if (clipboard_.Empty())
        return false;
    TControlWW *target = PasteTarget();
    const int tk = target->CtlNo;
    // Pastes are refused on grid cells, on container bodies and gutters, and for a container going
    // into a part (kind 100 and above).
    bool refused = tk == kMlKoma;
    // Free elements live on the page, on panels and in parts; containers
    // never inside another container.
    refused = refused || tk == kMlImage || tk == kContact || tk == kPhoto || tk == kMlGutterH ||
              tk == kMlGutterV;
    for (const auto &rec : clipboard_.Records())
        if (IsContainer(rec.element->CtlNo) && tk >= 100)
            refused = true;
    // A photo, grid or contact sheet (or a part of one) clicked last: the
    // copy goes beside the original, on what holds the container, as a
    // duplicate is expected to.  A grid cell keeps refusing.
    bool beside = false;
    // Instead of refusing, a paste on a container or its part goes beside the container, on the
    // container's parent. A grid cell is never given this way out.
    if (refused && tk != kMlKoma)
        if (TControlWW *container = ContainerOf(target); container && container->Parent()) {
            target = container->Parent();
            refused = false;
            beside = true;
        }
    if (refused) {
        host_.Beep();
        host_.Information(QStringLiteral("E053"));
        return false;
    }

    // n counts pastes since the counter was reset. On the page, the first paste sits exactly at
    // the insert point. Beside a container it uses n steps, so even the first copy is offset from
    // the original.
    const int n = clipboard_.NextPaste();
    const bool onBase = target == &layout_.DesignBase;
    const int scale = layout_.DesignScale, copyScale = clipboard_.DesignScale();
    QPoint origin = onBase ? insertPoint_ : QPoint();
    QPoint step(kPasteStep * (n - 1), kPasteStep * (n - 1));
    // The clipboard's origin is rescaled from the scale it was copied at: x 200 copied at 100 and
    // pasted at 50 becomes 100.
    if (beside) {
        const QPoint copied(MulDiv(clipboard_.Origin().x(), scale, copyScale),
                            MulDiv(clipboard_.Origin().y(), scale, copyScale));
        origin = copied - (onBase ? QPoint() : DesignPos(*target));
        step = QPoint(kPasteStep * n, kPasteStep * n);
    }

    DeselectAll();
    std::vector<TControl *> pasted;
    std::vector<std::pair<QString, QString>> renames;
    for (const auto &rec : clipboard_.Records()) {
        auto copy = CloneElement(*rec.element);
        if (!copy)
            continue;
        TControl *el = target->AddChild(std::move(copy));
        NameTree(*el, &renames);
        DeriveKindsFromParents(*el);
        // Millimetres give the copy its size first. The top-left is then overridden, and the
        // millimetres are stored again from the new place.
        PlaceFromMillimetres(*el, metrics_);
        if (el->IsWindowed())
            VisitElements(static_cast<TControlWW &>(*el), [this](TControl &c) { PlaceFromMillimetres(c, metrics_); });
        const QPoint offset(MulDiv(rec.offset.x(), scale, copyScale), MulDiv(rec.offset.y(), scale, copyScale));
        el->Bounds.moveTopLeft(origin + offset + step);
        el->LastPlaced = el->Bounds;
        StoreMillimetres(*el, metrics_);
        // On the page, visibility follows the paper's orientation.
        if (onBase)
            el->Visible = VisibleIn(*el, layout_.Paper.Orientation);
        if (auto *part = dynamic_cast<TMlKomaBaseWW *>(target); part && !part->Picture)
            if (auto *pic = dynamic_cast<TImageWW *>(el))
                part->Picture = pic;
        el->GetFocusFlg = true;
        pasted.push_back(el);
    }
    // Labels and lines pasted with their picture follow it to its new name.
    std::map<QString, QString> renamed(renames.begin(), renames.end());
    // Only names renamed in this paste are followed, so labels and lines keep pointing at pictures
    // that were not pasted with them.
    for (TControl *el : pasted) {
        auto relink = [&renamed](TControl &c) {
            auto follow = [&renamed](QString &name) {
                if (auto it = renamed.find(name); it != renamed.end())
                    name = it->second;
            };
            if (auto *label = dynamic_cast<TCustomLabelNW *>(&c)) {
                follow(label->ImageCtlName);
                follow(label->ExifCtlNM);
            } else if (auto *line = dynamic_cast<TLineNW *>(&c)) {
                follow(line->ImageCtlName);
            }
        };
        relink(*el);
        if (el->IsWindowed())
            VisitElements(static_cast<TControlWW &>(*el), relink);
    }
    // When nothing could be cloned, the selection has already been cleared and no step is
    // recorded.
    if (pasted.empty())
        return false;
    current_ = pasted.back()->Name;
    anchor_ = current_;
    MarkChanged(EditStep::Paste);
    host_.ElementsPasted(pasted);
    host_.SelectionChanged();
    return true;
}

// Groups follow the order in which each parent first appears in the list.
std::vector<std::vector<TControl *>> EditingEngine::GroupsByParent(const std::vector<TControl *> &els) const
{
    std::vector<std::vector<TControl *>> groups;
    for (TControl *el : els) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [el](const auto &g) { return g.front()->Parent() == el->Parent(); });
        if (it == groups.end())
            groups.push_back({el});
        else
            it->push_back(el);
    }
    return groups;
}

void EditingEngine::Restack(bool front)
{
    const auto groups = GroupsByParent(EditableSelection());
    for (const auto &group : groups) {
        TControlWW *parent = group.front()->Parent();
        auto *part = dynamic_cast<TMlKomaBaseWW *>(parent);
        TImageWW *picture = part ? part->Picture : nullptr;
        std::vector<TControl *> order;
        for (const auto &c : parent->Children())
            order.push_back(c.get());
        // Bringing to the front moves the chosen children to the end of the list, and sending to
        // the back moves them to the start; both keep relative order. All children are then taken
        // out and added back in the new order.
        std::stable_partition(order.begin(), order.end(), [&group, front](TControl *c) {
            const bool chosen = std::find(group.begin(), group.end(), c) != group.end();
            return front ? !chosen : chosen;
        });
        std::vector<std::unique_ptr<TControl>> taken;
        for (TControl *c : order)
            taken.push_back(parent->TakeChild(c));
        for (auto &c : taken)
            parent->AddChild(std::move(c));
        if (part)
            part->Picture = picture; // taking children out forgets the picture
    }
    if (!groups.empty())
        MarkChanged(front ? EditStep::Front : EditStep::Back);
    host_.SelectionChanged();
}

void EditingEngine::BringToFront() { Restack(true); }
void EditingEngine::SendToBack() { Restack(false); }

void EditingEngine::Align(int tag)
{
    if (!IsAlignTag(tag))
        return;
    bool changed = false;
    for (const auto &group : GroupsByParent(EditableSelection())) {
        TControlWW *parent = group.front()->Parent();
        std::vector<QPoint> before;
        for (TControl *el : group)
            before.push_back(el->Bounds.topLeft());
        // AlignElements gets the parent's size for centring. Groups that are too small for the tag
        // are skipped.
        if (!AlignElements(tag, group, parent->Bounds.size()))
            continue;
        for (size_t i = 0; i < group.size(); ++i) {
            TControl *el = group[i];
            // Only elements whose position really changed are stored and reported, and they alone
            // decide whether a step is recorded.
            if (el->Bounds.topLeft() == before[i])
                continue;
            StoreMillimetres(*el, metrics_);
            el->LastPlaced = el->Bounds;
            host_.ElementMoved(*el);
            changed = true;
        }
    }
    if (changed)
        MarkChanged(EditStep::Align);
    host_.SelectionChanged();
}

void EditingEngine::ApplySize(const SizeRequest &request)
{
    std::vector<SizeChange> changes;
    // PlanSizes decides what happens. In a planned change, a negative width or height means that
    // dimension is left unchanged.
    switch (PlanSizes(request, EditableSelection(), metrics_.zoomDpi, &changes)) {
    case SizeOutcome::Beep: host_.Beep(); return;
    case SizeOutcome::Nothing: return;
    case SizeOutcome::Planned: break;
    }
    for (const SizeChange &c : changes) {
        TControl *el = c.el;
        const QSize min = MinimumSize(*el, layout_.DesignScale);
        QRect r = el->Bounds;
        if (c.width >= 0)
            r.setWidth(std::max(c.width, min.width()));
        if (c.height >= 0)
            r.setHeight(std::max(c.height, min.height()));
        if (!host_.ResizeElement(*el, r))
            el->Bounds = r;
        StoreMillimetres(*el, metrics_);
        el->LastPlaced = el->Bounds;
        host_.ElementResized(*el);
    }
    MarkChanged(EditStep::Size);
    host_.SelectionChanged();
}

void EditingEngine::DeleteSelection()
{
    const auto items = OutermostSelection();
    if (items.empty())
        return;
    const TControl *cur = Current();
    // With a current element of kind kInPhotoOffset + kPicture, the EXIF display is kept after the
    // deletion.
    const bool keepExif = cur && cur->CtlNo == kInPhotoOffset + kPicture;
    QStringList names, pictures;
    for (TControl *el : items) {
        names << el->Name;
        auto collect = [&pictures](TControl &c) {
            if (dynamic_cast<TImageWW *>(&c))
                pictures << c.Name;
        };
        collect(*el);
        if (el->IsWindowed())
            VisitElements(static_cast<TControlWW &>(*el), collect);
    }
    // Items bound to the deleted pictures are deleted too, with names compared without regard to
    // case so none is listed twice.
    for (const QString &bound : CollectBoundItems(layout_.DesignBase, pictures, true))
        if (!names.contains(bound, Qt::CaseInsensitive))
            names << bound;
    // The host is told while the elements still exist.
    host_.ElementsDeleting(names);
    DeleteByNames(layout_.DesignBase, names);
    if (!Resolve(current_))
        current_.clear();
    if (!Resolve(anchor_))
        anchor_.clear();
    if (!keepExif)
        host_.ClearExifDisplay();
    // Anything deleted is an edit, current element or not.
    MarkChanged(EditStep::Delete);
    host_.SelectionChanged();
}

void EditingEngine::SetPageColor(TColor color)
{
    // Setting the same colour again records no step.
    if (layout_.DesignBase.BackColor == color)
        return;
    layout_.DesignBase.BackColor = color;
    MarkChanged(EditStep::PageColor);
}

MenuState EditingEngine::ComputeMenuState() const
{
    MenuState s;
    const auto sel = Selection();
    const TControl *cur = Current();
    const bool any = !layout_.DesignBase.Children().empty();
    const bool selected = !sel.empty();
    // Copy needs a current element, a mode other than Cell and a non-empty outermost selection;
    // Cut also needs the current element to be editable.
    const bool copyable = cur && mode_ != SelectionMode::Cell && !OutermostSelection().empty();
    s.selectAll = any;
    s.deselect = selected;
    s.del = selected;
    s.alignHorizontal = selected;
    s.alignVertical = selected;
    s.size = selected;
    s.front = selected;
    s.back = selected;
    s.copy = copyable;
    s.cut = copyable && Editable(*cur);
    s.paste = !clipboard_.Empty();
    s.pageColor = true;
    return s;
}

bool EditingEngine::Nudge(int dx, int dy)
{
    if (press_.kind != PressKind::None)
        return false; // the mouse is moving things already
    GroupExtent extent;
    bool moved = false;
    for (TControl *el : MovingSelection()) {
        // Nudges are not snapped to the grid. A covering picture is clamped, and elements that
        // cannot move are skipped.
        QPoint pos = el->Bounds.topLeft() + QPoint(dx, dy);
        if (IsCoveringPicture(*el))
            pos = ClampCoveringPicture(*el, pos);
        if (pos == el->Bounds.topLeft())
            continue;
        el->Bounds.moveTopLeft(pos);
        el->LastPlaced = el->Bounds;
        StoreMillimetres(*el, metrics_);
        host_.ElementMoved(*el);
        Grow(extent, PaperRect(*el));
        moved = true;
    }
    if (!moved)
        return false;
    MarkChanged(EditStep::Nudge);
    extent_ = extent;
    if (TControl *cur = Current()) {
        const QString text = PositionText(*cur, metrics_);
        host_.ShowStatus(text);
        if (IsContainer(cur->CtlNo))
            host_.ContainerPositionText(*cur, text);
    }
    return true;
}

void EditingEngine::SelectAfterHistory(const QStringList &names)
{
    press_ = {};
    extent_ = {};
    gripsHidden_ = false;
    step_.reset();
    DeselectAll();
    std::vector<TControl *> picked;
    for (const QString &name : names) {
        TControl *el = Resolve(name);
        // A part the container lays out is picked as its container.
        while (el && !Editable(*el) && el->Parent() && el->Parent() != &layout_.DesignBase)
            el = el->Parent();
        if (el && Editable(*el) && std::find(picked.begin(), picked.end(), el) == picked.end())
            picked.push_back(el);
    }
    // Inside another picked element it moves with it.
    std::erase_if(picked, [&picked](TControl *el) {
        for (TControl *p = el->Parent(); p; p = p->Parent())
            if (std::find(picked.begin(), picked.end(), p) != picked.end())
                return true;
        return false;
    });
    for (TControl *el : picked)
        el->GetFocusFlg = true;
    current_ = picked.empty() ? QString() : picked.front()->Name;
    anchor_ = current_;
    // Paste target and EXIF picture names that no longer resolve are cleared, so they cannot later
    // match a new element that reuses the name.
    if (!Resolve(pasteTarget_))
        pasteTarget_.clear();
    if (!Resolve(exifPicture_))
        exifPicture_.clear();
    host_.SelectionChanged();
}

QString EditingEngine::CurrentPositionText() const
{
    const TControl *cur = Current();
    return cur ? PositionText(*cur, metrics_) : QString();
}

} // namespace moku
