/*
 * Turns an element's place in the tree into design-base positions by adding up Bounds offsets on
 * the way up to the design base, and builds grid snapping, grip squares and minimum sizes on those
 * positions. The kind helpers walk the same parent chain. ContainerAbove finds the enclosing
 * container, and DeriveKindsFromParents uses it to rewrite a free element's kind, container link
 * and cell number, then recurses into its children. Covering pictures get their position clamped
 * so the picture stays over its parent.
 */
#include "core/editing/ElementGeometry.h"

#include "platform/Units.h"

#include <algorithm>

namespace moku {

QPoint DesignPos(const TControl &el)
{
    QPoint p;
    // The walk stops before adding the design base's own Bounds, so positions are relative to the
    // base; an element with no design-base ancestor sums offsets up to its root.
    for (const TControl *c = &el; c && !dynamic_cast<const TDesignBase *>(c); c = c->Parent())
        p += c->Bounds.topLeft();
    return p;
}

QRect DesignRect(const TControl &el)
{
    if (dynamic_cast<const TDesignBase *>(&el))
        return QRect(QPoint(0, 0), el.Bounds.size());
    return QRect(DesignPos(el), el.Bounds.size());
}

QPoint PaperOffsetOf(const TControlWW &parent, const DesignMetrics &m)
{
    // designOrigin is where the base sits on paper; for a nested parent, the parent's design
    // position is added on top.
    return m.designOrigin + (dynamic_cast<const TDesignBase *>(&parent) ? QPoint() : DesignPos(parent));
}

QPoint SnapToGrid(QPoint pos, const TControlWW &parent, const DesignMetrics &m)
{
    // Example: pos.x 10 with paper.x 13 gives 13 % 4 = 1, so pos.x becomes 9 and paper.x 12; a
    // paper.x of -3 gives -3 and moves right to paper 0.
    const QPoint paper = pos + PaperOffsetOf(parent, m);
    // Remainders truncate toward zero, as the grid always has.
    return QPoint(pos.x() - paper.x() % kGridStep, pos.y() - paper.y() % kGridStep);
}

namespace {

// Never below 1, so tiny scales still leave a grip-able element; e.g. 10 px at 50 gives MulDiv(10,
// 50, 100) = 5.
int Scaled(int px, int designScale) { return std::max(1, MulDiv(px, designScale, 100)); }

} // namespace

QSize MinimumSize(const TControl &el, int designScale)
{
    int w = 10, h = 10;
    if (auto *line = dynamic_cast<const TLineNW *>(&el)) {
        w = line->Yoko ? 10 : 1;
        h = line->Yoko ? 1 : 10;
    } else if (auto *cal = dynamic_cast<const TImageNW *>(&el)) {
        // TImageNW kinds with CBoxType 1 or a box kind get 20 x 20; the rest are the 70 x 20
        // calendars.
        if (cal->CBoxType == 1 || IsBoxKind(el.CtlNo)) {
            w = 20;
            h = 20;
        } else {
            w = 70;
            h = 20;
        }
    } else if (IsPanelKind(el.CtlNo) || IsContainer(el.CtlNo)) {
        w = 25;
        h = 25;
    }
    return QSize(Scaled(w, designScale), Scaled(h, designScale));
}

bool IsLaidOutByContainer(const TControl &el) { return IsKomaPartKind(el.CtlNo); }

std::array<bool, 9> GripsOffered(const TControl &el)
{
    std::array<bool, 9> g{};
    // Parts placed by their container get no grips at all, not even edges.
    if (IsLaidOutByContainer(el))
        return g;
    if (auto *line = dynamic_cast<const TLineNW *>(&el)) {
        if (line->Yoko)
            g[2] = g[6] = true;
        else
            g[4] = g[8] = true;
        return g;
    }
    g[2] = g[4] = g[6] = g[8] = true;
    // Other windowed elements keep only the four edge grips set above.
    const bool corners = IsPanelKind(el.CtlNo) || IsContainer(el.CtlNo) || !el.IsWindowed();
    g[1] = g[3] = g[5] = g[7] = corners;
    return g;
}

std::array<QRect, 9> ResizeGripRects(const QRect &r)
{
    const int s = kGripSize;
    const int left = r.left() - s, top = r.top() - s;
    const int right = r.left() + r.width(), bottom = r.top() + r.height();
    // Right and bottom grips start just past the rectangle and left and top ones a grip size
    // before it, so every square lies outside; e.g. r = (100, 50, 40 x 20), s = 8 gives left 92,
    // top 42, right 140, bottom 70, cx 116, cy 56.
    const int cx = r.left() + r.width() / 2 - s / 2, cy = r.top() + r.height() / 2 - s / 2;
    std::array<QRect, 9> g;
    g[1] = QRect(right, top, s, s);
    g[2] = QRect(right, cy, s, s);
    g[3] = QRect(right, bottom, s, s);
    g[4] = QRect(cx, bottom, s, s);
    g[5] = QRect(left, bottom, s, s);
    g[6] = QRect(left, cy, s, s);
    g[7] = QRect(left, top, s, s);
    g[8] = QRect(cx, top, s, s);
    return g;
}

QRect MoveGripRect(const TControl &el)
{
    const QRect r = DesignRect(el);
    if (auto *line = dynamic_cast<const TLineNW *>(&el)) {
        if (line->Yoko)
            return QRect(r.left(), r.top() + r.height() / 2 - kGripSize / 2, kGripSize, kGripSize);
        return QRect(r.left() + r.width() / 2 - kGripSize / 2, r.top(), kGripSize, kGripSize);
    }
    return QRect(r.topLeft(), QSize(kGripSize, kGripSize));
}

GripEdges EdgesOfGrip(int grip)
{
    GripEdges e;
    // Corner grips move two edges, e.g. grip 1 top and right; 0 or any number outside 1..8 moves
    // none.
    e.top = grip == 1 || grip == 7 || grip == 8;
    e.right = grip == 1 || grip == 2 || grip == 3;
    e.bottom = grip == 3 || grip == 4 || grip == 5;
    e.left = grip == 5 || grip == 6 || grip == 7;
    return e;
}

TControlWW *ContainerAbove(const TControl *el)
{
    // Stops at the design base and includes el itself; the cast relies on container kinds being
    // TControlWW.
    for (const TControl *c = el; c && !dynamic_cast<const TDesignBase *>(c); c = c->Parent())
        if (IsContainer(c->CtlNo))
            return const_cast<TControlWW *>(static_cast<const TControlWW *>(c));
    return nullptr;
}

TControl *AncestorOfKind(TControl *el, int kind)
{
    for (TControl *c = el; c && !dynamic_cast<TDesignBase *>(c); c = c->Parent())
        if (c->CtlNo == kind)
            return c;
    return nullptr;
}

namespace {

int OffsetOf(const TControlWW *container)
{
    if (!container)
        return 0;
    switch (container->CtlNo) {
    // These offsets are added to a free kind to mark which container it sits in.
    case kMlImage: return kInMlOffset;
    case kContact: return kInContactOffset;
    case kPhoto: return kInPhotoOffset;
    default: return 0;
    }
}

void Derive(TControl &el)
{
    TControlWW *parent = el.Parent();
    // The search starts at the parent, so a container element finds the container enclosing it,
    // not itself.
    TControlWW *container = parent ? ContainerAbove(parent) : nullptr;
    if (const int free = FreeKind(el.CtlNo)) {
        // Example: a free kind inside a grid gets the grid's offset added, so its kind lands in
        // the 151-157 range.
        el.CtlNo = free + OffsetOf(container);
        el.MlImageOya = container;
        // The cell number of the part it sits in (a panel inside a part
        // passes its own number on).
        el.KomaNo = container && parent != container ? parent->KomaNo : 0;
    } else if (!IsContainer(el.CtlNo)) {
        // Parts keep their kind and only get the container link; containers keep theirs untouched.
        el.MlImageOya = container;
    }
    // Children are derived after el is updated, so their ContainerAbove walk sees el's new kind.
    if (el.IsWindowed())
        for (const auto &child : static_cast<TControlWW &>(el).Children())
            Derive(*child);
}

} // namespace

void DeriveKindsFromParents(TControl &el) { Derive(el); }

bool IsCoveringPicture(const TControl &el)
{
    // Only pictures inside one of the three container kinds can cover.
    if (el.CtlNo != kInMlOffset + kPicture && el.CtlNo != kInContactOffset + kPicture &&
        el.CtlNo != kInPhotoOffset + kPicture)
        return false;
    auto *pic = dynamic_cast<const TImageWW *>(&el);
    // A parent is required because ClampCoveringPicture reads the parent's size without checking
    // it.
    return pic && (pic->hImage != 0 || pic->HasDisplayImage()) && el.Parent();
}

QPoint ClampCoveringPicture(const TControl &el, QPoint p)
{
    // Precondition: el has a parent, as IsCoveringPicture checks.
    const QSize parent = el.Parent()->Bounds.size();
    const QSize own = el.Bounds.size();
    auto clamp = [](int v, int outer, int inner) {
        // Larger than the parent: it may slide as long as it covers it;
        // smaller: it cannot cover, so it stays inside.
        const int lo = std::min(0, outer - inner), hi = std::max(0, outer - inner);
        // Example: parent width 100 with picture 150 allows x from -50 to 0; a picture of 60
        // allows 0 to 40.
        return std::clamp(v, lo, hi);
    };
    return QPoint(clamp(p.x(), parent.width(), own.width()), clamp(p.y(), parent.height(), own.height()));
}

} // namespace moku
