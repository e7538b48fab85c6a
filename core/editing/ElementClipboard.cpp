#include "core/editing/ElementClipboard.h"

#include "core/ElementKinds.h"
#include "core/editing/ElementGeometry.h"

#include <climits>
#include <map>

namespace moku {

namespace {

// Every property by the kind's rows, then what only the page knows.
void CopyElement(const TControl &s, TControl &d)
{
    CopyElementFields(s, d);
    d.Name = s.Name;
    d.MlImageOya = s.MlImageOya;
    d.Visible = s.Visible;
    d.Bounds = s.Bounds;
    d.LastPlaced = s.Bounds;
}

using CloneMap = std::map<const TControl *, TControl *>;

std::unique_ptr<TControl> CloneTree(const TControl &src, CloneMap &map)
{
    // A box is a TImageNW of a kind that CreateElement knows; unknown kinds
    // fall back to the class of the source.
    std::unique_ptr<TControl> dst = CreateElement(src.CtlNo);
    if (!dst)
        return nullptr;
    CopyElement(src, *dst);
    map[&src] = dst.get();
    if (src.IsWindowed())
        for (const auto &child : static_cast<const TControlWW &>(src).Children())
            if (auto copy = CloneTree(*child, map))
                static_cast<TControlWW &>(*dst).AddChild(std::move(copy));
    return dst;
}

void Relink(TControl &el, const CloneMap &map)
{
    // A link out of the copied tree would dangle once the original goes;
    // pasting derives it again from the new parents.
    const auto it = map.find(el.MlImageOya);
    el.MlImageOya = it != map.end() ? static_cast<TControlWW *>(it->second) : nullptr;
    if (auto *part = dynamic_cast<TMlKomaBaseWW *>(&el)) {
        // Find the source part to learn which child was its picture.
        for (const auto &[from, to] : map)
            if (to == &el) {
                auto *srcPart = static_cast<const TMlKomaBaseWW *>(from);
                auto pic = map.find(srcPart->Picture);
                part->Picture = pic != map.end() ? static_cast<TImageWW *>(pic->second) : nullptr;
                break;
            }
    }
    if (el.IsWindowed())
        for (const auto &child : static_cast<TControlWW &>(el).Children())
            Relink(*child, map);
}

} // namespace

std::unique_ptr<TControl> CloneElement(const TControl &src)
{
    CloneMap map;
    auto copy = CloneTree(src, map);
    if (copy)
        Relink(*copy, map);
    return copy;
}

void ElementClipboard::Copy(const std::vector<const TControl *> &elements, int designScale)
{
    records_.clear();
    designScale_ = designScale;
    pasteCounter_ = 0;
    int left = INT_MAX, top = INT_MAX;
    for (const TControl *el : elements) {
        const QPoint p = DesignPos(*el);
        left = std::min(left, p.x());
        top = std::min(top, p.y());
    }
    origin_ = elements.empty() ? QPoint() : QPoint(left, top);
    for (const TControl *el : elements)
        if (auto copy = CloneElement(*el))
            records_.push_back({std::move(copy), DesignPos(*el) - QPoint(left, top)});
}

void ElementClipboard::Clear()
{
    records_.clear();
    pasteCounter_ = 0;
}

} // namespace moku
