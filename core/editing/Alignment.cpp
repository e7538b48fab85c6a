/*
 * Carries out the alignment commands on a group of sibling elements by moving only their Bounds
 * along one axis. An Axis reads and writes an element's leading edge, size and centre along either
 * direction, treating a line that lies across the axis as a zero-size point at its centre line, so
 * the same helpers serve both axes. AlignElements takes the axis from the tag's tens digit and the
 * operation from its units digit. Arranging and equal spacing first order the group by centre,
 * with the name breaking ties, and then place elements one after another.
 */
#include "core/editing/Alignment.h"

#include <algorithm>
#include <climits>

namespace moku {

namespace {

// One element seen along one axis: lines across the axis count as their
// centre line (size 0).
struct AxisItem {
    TControl *el;
    bool centreLine;
};

// True only for a TLineNW that lies across the axis: on the horizontal axis one whose Yoko is
// false, on the vertical axis one whose Yoko is true. Every other element, line or not, is
// measured by its full extent.
bool IsCentreLine(const TControl &el, bool horizontal)
{
    auto *line = dynamic_cast<const TLineNW *>(&el);
    return line && (horizontal ? !line->Yoko : line->Yoko);
}

class Axis {
public:
    explicit Axis(bool horizontal) : h_(horizontal) {}

    int Pos(const TControl &el) const
    {
        const int lead = h_ ? el.Bounds.left() : el.Bounds.top();
        // A centre line's position is its middle. A line with left 40 and width 10 on this axis
        // has Pos 45 and Size 0, so its edges and its centre all fall at 45.
        return IsCentreLine(el, h_) ? lead + Extent(el) / 2 : lead;
    }
    int Size(const TControl &el) const { return IsCentreLine(el, h_) ? 0 : Extent(el); }
    int Centre(const TControl &el) const { return Pos(el) + Size(el) / 2; }
    void SetPos(TControl &el, int pos) const
    {
        // Inverts Pos, so SetPos(el, Pos(el)) leaves a centre line where it was. With an extent of
        // 5, Pos adds 2 and this subtracts the same 2.
        const int lead = IsCentreLine(el, h_) ? pos - Extent(el) / 2 : pos;
        if (h_)
            el.Bounds.moveLeft(lead);
        else
            el.Bounds.moveTop(lead);
    }
    int ParentExtent(QSize s) const { return h_ ? s.width() : s.height(); }

private:
    int Extent(const TControl &el) const { return h_ ? el.Bounds.width() : el.Bounds.height(); }
    bool h_;
};

// Sorts a copy, so the caller's group keeps its order. Equal centres fall back to Name, which
// makes the result independent of selection order.
std::vector<TControl *> OrderedByCentre(const std::vector<TControl *> &group, const Axis &a)
{
    std::vector<TControl *> out = group;
    std::stable_sort(out.begin(), out.end(), [&a](const TControl *x, const TControl *y) {
        const int cx = a.Centre(*x), cy = a.Centre(*y);
        if (cx != cy)
            return cx < cy;
        return x->Name < y->Name;
    });
    return out;
}

void EdgesToMin(const std::vector<TControl *> &g, const Axis &a)
{
    // AlignElements rejects an empty group, so lo always ends as a real position and never stays
    // INT_MAX.
    int lo = INT_MAX;
    for (TControl *el : g)
        lo = std::min(lo, a.Pos(*el));
    for (TControl *el : g)
        a.SetPos(*el, lo);
}

void EdgesToMax(const std::vector<TControl *> &g, const Axis &a)
{
    int hi = INT_MIN;
    for (TControl *el : g)
        hi = std::max(hi, a.Pos(*el) + a.Size(*el));
    for (TControl *el : g)
        a.SetPos(*el, hi - a.Size(*el));
}

void CentresToExtent(const std::vector<TControl *> &g, const Axis &a)
{
    int lo = INT_MAX, hi = INT_MIN;
    for (TControl *el : g) {
        lo = std::min(lo, a.Pos(*el));
        hi = std::max(hi, a.Pos(*el) + a.Size(*el));
    }
    // This is the centre of the group's combined span. With lo 10 and hi 51 the centre is 30, and
    // an element of size 20 goes to 20.
    const int centre = lo + (hi - lo) / 2;
    for (TControl *el : g)
        a.SetPos(*el, centre - a.Size(*el) / 2);
}

void CentreInParent(const std::vector<TControl *> &g, const Axis &a, QSize parent)
{
    // Each element is centred in the parent on its own: parent extent 200 and size 50 give
    // position 75. The result is relative to the parent.
    for (TControl *el : g)
        a.SetPos(*el, (a.ParentExtent(parent) - a.Size(*el)) / 2);
}

bool Arrange(const std::vector<TControl *> &g, const Axis &a, const Axis &other)
{
    if (g.size() < 2)
        return false;
    const auto ordered = OrderedByCentre(g, a);
    // In centre order, each element is butted against the far edge of the one before it, and the
    // first stays put. With the first at 10 and sizes 30 and 20, the second goes to 40 and the
    // third to 60.
    for (size_t i = 1; i < ordered.size(); ++i)
        a.SetPos(*ordered[i], a.Pos(*ordered[i - 1]) + a.Size(*ordered[i - 1]));
    // The row is then straightened by lining every element up at the smallest leading edge on the
    // other axis.
    EdgesToMin(g, other);
    return true;
}

bool EqualSpacing(const std::vector<TControl *> &g, const Axis &a)
{
    if (g.size() < 3)
        return false;
    const auto ordered = OrderedByCentre(g, a);
    const int first = a.Centre(*ordered.front());
    const int last = a.Centre(*ordered.back());
    // The step between centres is kept times 100 in long long, so two decimal places survive the
    // integer division. First centre 0, last 100 and four elements give d = 3333, so the inner
    // centres land at 33 and 66. The two outer elements never move.
    const long long d = static_cast<long long>(last - first) * 100 / static_cast<long long>(ordered.size() - 1);
    for (size_t i = 1; i + 1 < ordered.size(); ++i) {
        const int centre = first + static_cast<int>(d * static_cast<long long>(i) / 100);
        a.SetPos(*ordered[i], centre - a.Size(*ordered[i]) / 2);
    }
    return true;
}

} // namespace

bool AlignElements(int tag, const std::vector<TControl *> &group, QSize parentSize)
{
    if (!IsAlignTag(tag) || group.empty())
        return false;
    // Tags 1-7 work horizontally and 11-17 vertically. The units digit picks the same operation on
    // either axis.
    const bool horizontal = tag < 10;
    const Axis a(horizontal), other(!horizontal);
    switch (tag % 10) {
    case 1: EdgesToMin(group, a); return true;
    case 2: CentresToExtent(group, a); return true;
    case 3: EdgesToMax(group, a); return true;
    case 4: return Arrange(group, a, other);
    case 5: CentreInParent(group, a, parentSize); return true;
    case 6:
        // Centres on the chosen axis and then on the other one, so the result is the same for tag
        // 6 and tag 16.
        CentreInParent(group, a, parentSize);
        CentreInParent(group, other, parentSize);
        return true;
    case 7: return EqualSpacing(group, a);
    }
    return false;
}

} // namespace moku
