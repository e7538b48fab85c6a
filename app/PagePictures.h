#pragma once
// The page's pictures as the window keeps them: laid out again when the
// metrics change, and, for a layout read from a file (which holds only
// stored previews), given their working copies one at a time while the
// window is idle, or at once when a tool needs one.

#include "core/Layout.h"
#include "core/Placement.h"

#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>

namespace moku {

class TPagePictures : public QObject {
public:
    TPagePictures(TLayout &layout, std::function<DesignMetrics()> metrics, QObject *parent = nullptr);

    // Every element placed from its millimetres again; pictures refit.
    void RelayoutAll();
    // Pasted containers lay their parts out.
    void LayOutPasted(const std::vector<TControl *> &elements);
    // After a read: stored previews shown, working copies queued.
    void AfterLayoutRead();
    // The working copy of `pic` now (a tool is about to turn or refit it).
    bool Ensure(TImageWW &pic);
    // No picture is pending (tests wait for this).
    bool Idle() const { return !timer_.isActive(); }

    // A picture got its working copy: repaint.
    std::function<void()> changed;

private:
    void Next();

    TLayout &layout_;
    std::function<DesignMetrics()> metrics_;
    QTimer timer_;
    QSet<QString> tried_; // element names that failed once
};

} // namespace moku
