#pragma once
// Which photos of the strip are selected, and the mouse rules that change
// it: Ctrl toggles, Shift selects the range from the anchor, a plain click
// on an already selected photo keeps the selection (so several photos can
// be dragged together).

#include <QList>
#include <vector>

namespace moku {

class ThumbSelection {
public:
    void Reset(int count);
    int Count() const { return int(selected_.size()); }
    int SelectedCount() const { return selectedCount_; }
    bool IsSelected(int i) const { return i >= 0 && i < Count() && selected_[size_t(i)]; }
    int Anchor() const { return anchor_; }
    QList<int> SelectedIndexes() const; // in strip order

    // A left press on item i.
    void Click(int i, bool ctrl, bool shift);
    void SelectAll();
    void Clear();

private:
    void Set(int i, bool on);

    std::vector<bool> selected_;
    int selectedCount_ = 0;
    int anchor_ = -1;
};

} // namespace moku
