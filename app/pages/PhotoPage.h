#pragma once
// The photo page (PnlSetImage) of the left panel: frame size and ratio,
// borders and their colour, caption band and its colour, "no trimming" and
// the easy-trimming toggle.  Captions and hints come from the catalogue
// (the components are named for it).

#include "app/pages/PropertyPage.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace moku {

class CommandSet;
class TColorSwatch;

class TPhotoPage : public QWidget, public PropertyPage {
public:
    explicit TPhotoPage(CommandSet &commands, QWidget *parent = nullptr);

    // The photo `el` is or belongs to; nullptr for anything else.
    static TPhoto *PhotoOf(TControl *el);

    void ShowFor(const ElementSet &elements) override;
    // While on, a photo's frame keeps its picture's proportion.
    bool EasyTrimming() const;
    // The photo resized by its grips: the frame follows the new outer size.
    void ResizeTo(TPhoto &photo, const QRect &bounds, const DesignMetrics &m);

    // Unset: an error box.
    std::function<void(const QString &text)> showError;

private:
    void Show(const TPhoto &photo);
    void EnableDependents();
    // One property of the current photo changed; it is laid out again.
    void Apply(const std::function<void(TPhoto &)> &change);
    void FrameSizeEdited();
    void PickColour(TColor TPhoto::*member);
    void RemoveTrimming();

    CommandSet &commands_;
    ElementSet shown_;
    bool updating_ = false;
    QDoubleSpinBox *komaW_ = nullptr, *komaH_ = nullptr;
    QLabel *ratio_ = nullptr;
    QCheckBox *fuchi_ = nullptr, *caption_ = nullptr, *captionFuchi_ = nullptr;
    QSpinBox *fuchiT_ = nullptr, *fuchiB_ = nullptr, *fuchiL_ = nullptr, *fuchiR_ = nullptr, *captionH_ = nullptr;
    QComboBox *captionSide_ = nullptr;
    TColorSwatch *fuchiColor_ = nullptr, *captionColor_ = nullptr;
};

} // namespace moku
