#pragma once
// What every property page of the main window has in common: it is shown
// the current element and the selection, writes their properties, and says
// when it changed the page.  The window routes the elements to its pages,
// repaints on a change, and makes every page forget its elements before any
// is deleted.

#include "core/Elements.h"
#include "core/Placement.h"
#include "core/editing/EditHistory.h"

#include <functional>
#include <vector>

namespace moku {

struct ElementSet {
    TControl *current = nullptr;
    std::vector<TControl *> selection;
    DesignMetrics metrics; // the design surface's resolution and origin
};

class PropertyPage {
public:
    virtual ~PropertyPage() = default;

    // Show `elements` (current == nullptr: nothing is current).
    virtual void ShowFor(const ElementSet &elements) = 0;
    virtual void Forget() { ShowFor({}); }

    // A property of the shown elements changed: the page is modified and
    // repaints; the step names the change in the history.
    std::function<void(EditStep)> onChange;
    // Unset: the system beep.
    std::function<void()> beep;
    // The working copy of a picture read from a layout, made now; unset or
    // false: the picture has none.
    std::function<bool(TImageWW &)> needPicture;

protected:
    bool HasWorkingCopy(TImageWW &pic) const { return pic.hImage || (needPicture && needPicture(pic)); }
    void Changed(EditStep step = EditStep::Property) const
    {
        if (onChange)
            onChange(step);
    }
    void Beep() const;
};

} // namespace moku
