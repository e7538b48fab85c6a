#pragma once
// The photo page (PnlSetImage) of the left panel: frame size, borders and
// caption of the current photo, "no trimming" and the easy-trimming toggle.

#include "app/pages/PropertyPage.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace moku {

class CommandSet;

class TPhotoPage : public QWidget, public PropertyPage {
public:
    explicit TPhotoPage(CommandSet &commands, QWidget *parent = nullptr);

    // The photo `el` is or belongs to; nullptr for anything else.
    static TPhoto *PhotoOf(TControl *el);

    void ShowFor(const ElementSet &elements) override;
    // While on, a photo's frame keeps its picture's proportion.
    bool EasyTrimming() const;

    // Unset: an error box.
    std::function<void(const QString &text)> showError;

private:
    void Show(const TPhoto &photo);
    void Write();
    void RemoveTrimming();

    CommandSet &commands_;
    ElementSet shown_;
    bool updating_ = false;
    QDoubleSpinBox *komaW_ = nullptr, *komaH_ = nullptr;
    QCheckBox *fuchi_ = nullptr, *caption_ = nullptr, *captionFuchi_ = nullptr;
    QSpinBox *fuchiT_ = nullptr, *fuchiB_ = nullptr, *fuchiL_ = nullptr, *fuchiR_ = nullptr, *captionH_ = nullptr;
    QComboBox *captionSide_ = nullptr;
};

} // namespace moku
