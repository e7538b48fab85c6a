#pragma once
// The contact sheet page (PnlSetContact) of the left panel: frame count,
// colours, frame outlines, start number, the aspect of the selected frames,
// film name and edge printing of the current sheet.  It owns the Tools
// menu's aspect items and frame renumbering.

#include "app/pages/PropertyPage.h"
#include "elements/contact/ContactSheet.h"

#include <QWidget>

class QActionGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace moku {

class CommandSet;

class TContactPage : public QWidget, public PropertyPage {
public:
    explicit TContactPage(CommandSet &commands, QWidget *parent = nullptr);

    // The sheet `el` is or belongs to; nullptr for anything else.
    static TContactWW *SheetFor(TControl *el);
    // A grip pull on the sheet: the film height decides everything, and a
    // pull along the strip scales it.
    void ResizeTo(TContactWW &sheet, const QRect &bounds, const DesignMetrics &m);

    void ShowFor(const ElementSet &elements) override;

    // Fresh names for new frames; unset: frames stay unnamed.
    PartNamer newName;
    // Unset: an error box.
    std::function<void(const QString &text)> showError;

    // The aspect code for the selected frames (all frames when the sheet
    // itself is selected); the sheet is laid out again.
    void SetAspect(int code);
    void Renumber();

private:
    void Show(const TContactWW &sheet);
    void Write();
    void PickColour(TColor ContactParam::*which);
    void Relaid(bool ok);
    std::vector<TMlKomaBaseWW *> SelectedFrames() const;

    CommandSet &commands_;
    ElementSet shown_;
    ContactParam param_;
    bool updating_ = false;
    QSpinBox *komaCnt_ = nullptr;
    QToolButton *baseColor_ = nullptr, *wakuColor_ = nullptr, *komaColor_ = nullptr, *fontColor_ = nullptr;
    QCheckBox *komaWaku_ = nullptr, *kankaku_ = nullptr;
    QLineEdit *startNo_ = nullptr, *filmName_ = nullptr;
    QComboBox *aspect_ = nullptr, *injiMode_ = nullptr;
    QActionGroup *aspectItems_ = nullptr;
};

} // namespace moku
