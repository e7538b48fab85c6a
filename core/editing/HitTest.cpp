/*
 * Hit-testing walks the tree from the design base down. At each level it takes the last-added
 * visible child whose Bounds contain the point, then recurses into it with the point shifted into
 * the child's coordinates. PickTarget finds the container above the hit and passes it to the
 * picker for that container kind. The picker returns the container body, a cell or frame, the
 * element itself, or nothing, depending on the selection mode. FindPart searches a container for a
 * part by kind and cell number.
 */
#include "core/editing/HitTest.h"

#include "core/editing/ElementGeometry.h"

namespace moku {

namespace {

TControl *HitIn(const TControlWW &parent, QPoint p)
{
    const auto &children = parent.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        TControl *c = it->get();
        // Invisible and kind-0 elements are skipped together with everything inside them.
        if (!c->Visible || c->CtlNo == 0 || !c->Bounds.contains(p))
            continue;
        if (c->IsWindowed())
            if (TControl *inner = HitIn(static_cast<const TControlWW &>(*c), p - c->Bounds.topLeft()))
                return inner;
        return c;
    }
    return nullptr;
}

} // namespace

TControl *ElementAt(const TDesignBase &base, QPoint p) { return HitIn(base, p); }

TControl *FindPart(const TControlWW &container, int kind, int komaNo)
{
    TControl *found = nullptr;
    VisitElements(container, [&](TControl &c) {
        // The !found test keeps the first match in visit order; any later duplicate is ignored.
        if (!found && c.CtlNo == kind && c.KomaNo == komaNo)
            found = &c;
    });
    return found;
}

namespace {

TControl *PickInGrid(TControl *hit, TControlWW *grid, SelectionMode mode)
{
    const int k = hit->CtlNo;
    switch (mode) {
    case SelectionMode::Body:
        return grid;
    case SelectionMode::Cell: {
        if (k == kMlImage || k == kMlGutterH || k == kMlGutterV || k == kMlTitle || k == kMlTitleLabel)
            return nullptr; // the title band belongs to no cell
        if (TControl *cell = AncestorOfKind(hit, kMlKoma))
            return cell;
        // Caption bands and their texts sit beside their cell.
        TControl *part = AncestorOfKind(hit, kMlCaption);
        // Falls back to matching KomaNo and yields nullptr when no cell carries that number.
        return FindPart(*grid, kMlKoma, (part ? part : hit)->KomaNo);
    }
    case SelectionMode::Part:
        if (k == kMlTitleLabel || k == kMlCaptionLabel || FreeKind(k) != 0)
            return hit;
        return nullptr;
    }
    return nullptr;
}

TControl *PickInContact(TControl *hit, TControlWW *sheet, SelectionMode mode)
{
    const int k = hit->CtlNo;
    switch (mode) {
    case SelectionMode::Body:
        return sheet;
    case SelectionMode::Cell:
        if (k == kContact)
            return nullptr;
        if (k == kContactKoma)
            return hit;
        if (TControl *frame = AncestorOfKind(hit, kContactKoma))
            return frame;
        // Elements outside any frame are matched to a frame by their own KomaNo.
        return FindPart(*sheet, kContactKoma, hit->KomaNo);
    case SelectionMode::Part:
        // In part mode the sheet and its frames cannot be picked.
        return k == kContact || k == kContactKoma ? nullptr : hit;
    }
    return nullptr;
}

TControl *PickInPhoto(TControl *hit, TControlWW *photo, SelectionMode mode)
{
    const int k = hit->CtlNo;
    switch (mode) {
    case SelectionMode::Body:
        return photo;
    case SelectionMode::Cell:
        if (k == kPhoto)
            return nullptr;
        if (k == kPhotoCaption || k == kPhotoCaptionLabel)
            return AncestorOfKind(hit, kPhotoCaption);
        if (TControl *frame = AncestorOfKind(hit, kPhotoFrame))
            return frame;
        // A photo's frame is looked up with KomaNo 0.
        return FindPart(*photo, kPhotoFrame, 0);
    case SelectionMode::Part:
        return k == kPhoto || k == kPhotoFrame || k == kPhotoCaption ? nullptr : hit;
    }
    return nullptr;
}

} // namespace

TControl *PickTarget(TControl *hit, SelectionMode mode)
{
    // Kind 0 marks something that a click never picks.
    if (!hit || hit->CtlNo == 0)
        return nullptr;
    TControlWW *container = ContainerAbove(hit);
    if (!container)
        return hit;
    switch (container->CtlNo) {
    case kMlImage: return PickInGrid(hit, container, mode);
    case kContact: return PickInContact(hit, container, mode);
    case kPhoto: return PickInPhoto(hit, container, mode);
    // Container kinds without their own picker pick the hit itself.
    default: return hit;
    }
}

} // namespace moku
