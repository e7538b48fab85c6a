#pragma once
// The multi-image page (PnlSetMlImage) of the left panel: counts and cell
// size of the current grid, gutters, cell frames, colours, title and
// captions, and the buttons that merge and split cells.

#include "app/pages/PropertyPage.h"
#include "elements/grid/GridParts.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace moku {

class ClampBox;
class CommandSet;

class TGridPage : public QWidget, public PropertyPage {
public:
    TGridPage(CommandSet &commands, int screenDpi, QWidget *parent = nullptr);

    // The grid `el` is or belongs to; nullptr for anything else.
    static TMlImageWW *GridOf(TControl *el);

    void ShowFor(const ElementSet &elements) override;
    // The grid resized by its grips: the cells take the size the new outer
    // size leaves them, within `room` (the page, design-base pixels).
    void ResizeTo(TMlImageWW &grid, const QRect &bounds, const QRect &room, const DesignMetrics &m);

    // Fresh names and labels for parts the page builds.
    std::function<GridBuild()> build;
    // Unset: an error box.
    std::function<void(const QString &text)> showError;

private:
    enum class Edit { Counts, Width, Height, Sides, Other };
    void Show(const TMlImageWW &grid);
    void Write(Edit what);
    void PickColor(TColor TMlImageWW::*field);
    void Merge(int how); // 0 merge, 1 merge with gutters, 2 split
    void Lay(TMlImageWW &grid, EditStep step = EditStep::Property);

    CommandSet &commands_;
    int screenDpi_;
    ElementSet shown_;
    bool updating_ = false;
    ClampBox *cols_ = nullptr, *rows_ = nullptr, *height_ = nullptr, *width_ = nullptr;
    ClampBox *gutterW_ = nullptr, *frameW_ = nullptr, *titleH_ = nullptr, *captionH_ = nullptr;
    QToolButton *lock_ = nullptr;
    QLabel *ratio_ = nullptr;
    QCheckBox *gutter_ = nullptr, *frame_ = nullptr, *title_ = nullptr, *titleFrame_ = nullptr, *caption_ = nullptr;
    QComboBox *titleSide_ = nullptr, *captionSide_ = nullptr;
};

} // namespace moku
