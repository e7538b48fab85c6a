#pragma once
// The in-program element clipboard: deep copies of the copied elements
// (with everything inside them), where they sat relative to each other, the
// zoom at copy time and the paste counter.

#include "core/Elements.h"

#include <QPoint>
#include <memory>
#include <vector>

namespace moku {

// A deep copy of an element and everything inside it: every property, the
// pixel bounds, a copy of each picture's working image.  Links inside the
// copied tree (container, a part's picture) point into the copy; links to
// elements outside it are cleared.  Selection flags are cleared.
std::unique_ptr<TControl> CloneElement(const TControl &src);

class ElementClipboard {
public:
    struct Record {
        std::unique_ptr<TControl> element; // detached deep copy
        QPoint offset; // top-left relative to the group's top-left, pixels at copy zoom
    };

    // Replaces the contents with copies of `elements` and restarts the paste
    // counter.  Offsets are measured on the design base.
    void Copy(const std::vector<const TControl *> &elements, int designScale);
    void Clear();

    bool Empty() const { return records_.empty(); }
    const std::vector<Record> &Records() const { return records_; }
    int DesignScale() const { return designScale_; }
    // The group's top-left on the design base when it was copied (pixels at
    // copy zoom).
    QPoint Origin() const { return origin_; }
    int PasteCounter() const { return pasteCounter_; }
    // Counts one more paste and returns the new count (1 for the first).
    int NextPaste() { return ++pasteCounter_; }
    void ResetPasteCounter() { pasteCounter_ = 0; }

private:
    std::vector<Record> records_;
    int designScale_ = 100;
    int pasteCounter_ = 0;
    QPoint origin_;
};

} // namespace moku
