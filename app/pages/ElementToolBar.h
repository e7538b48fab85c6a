#pragma once
// The element tool bar (PnlThard): panel colour, rotating and mirroring
// photos, the selection modes of grids and contact sheets, clearing a photo,
// swapping two photos, the colour and width of lines, how new EXIF labels
// are made, linking and joining EXIF labels; also their menu commands.

#include "app/pages/PropertyPage.h"
#include "core/editing/EditTypes.h"

#include <QToolBar>

class QComboBox;

namespace moku {

class CommandSet;
class TExifTools;

class TElementToolBar : public QToolBar, public PropertyPage {
public:
    TElementToolBar(CommandSet &commands, QWidget *parent = nullptr);

    void ShowFor(const ElementSet &elements) override;
    void ShowMode(SelectionMode mode);

    // The mode buttons ask the editing engine.
    std::function<void(SelectionMode)> setMode;
    // Unset: an error box.
    std::function<void(const QString &text)> showError;

private:
    void Rotate(int angle, bool lr, bool tb);
    void ClearPhotos();
    void SwapPhotos();
    void PanelColor();
    void LineColor();
    void LineSettings();
    void LineWidth(int index);
    std::vector<TLineNW *> SelectedLines() const;
    void Done(int changedCount, EditStep step = EditStep::Picture);

    CommandSet &commands_;
    ElementSet shown_;
    QComboBox *lineWidth_ = nullptr;
    TExifTools *exifTools_ = nullptr;
};

} // namespace moku
