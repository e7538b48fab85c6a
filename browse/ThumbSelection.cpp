/*
 * Keeps a selected flag per item, a running count and the anchor of the last click; every change
 * goes through Set, so the count stays in step with the flags.
 */
#include "browse/ThumbSelection.h"

#include <algorithm>

namespace moku {

void ThumbSelection::Reset(int count)
{
    selected_.assign(size_t(std::max(0, count)), false);
    selectedCount_ = 0;
    anchor_ = -1;
}

QList<int> ThumbSelection::SelectedIndexes() const
{
    QList<int> out;
    for (int i = 0; i < Count(); ++i)
        if (selected_[size_t(i)])
            out << i;
    return out;
}

void ThumbSelection::Set(int i, bool on)
{
    // Needs i in range; Click checks it, and the loops stay below Count.
    if (selected_[size_t(i)] == on)
        return;
    selected_[size_t(i)] = on;
    selectedCount_ += on ? 1 : -1;
}

void ThumbSelection::Click(int i, bool ctrl, bool shift)
{
    if (i < 0 || i >= Count())
        return;
    if (ctrl) {
        Set(i, !IsSelected(i));
    } else if (shift) {
        // Shift with no anchor selects nothing, but still sets the anchor for the next click.
        if (anchor_ >= 0)
            for (int k = std::min(anchor_, i); k <= std::max(anchor_, i); ++k)
                Set(k, true);
    } else if (!IsSelected(i)) {
        Clear();
        Set(i, true);
    }
    anchor_ = i;
}

void ThumbSelection::SelectAll()
{
    for (int i = 0; i < Count(); ++i)
        Set(i, true);
}

void ThumbSelection::Clear()
{
    for (int i = 0; i < Count(); ++i)
        Set(i, false);
}

} // namespace moku
