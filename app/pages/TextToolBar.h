#pragma once
// The text tool bar (PnlScond): font, size, style, colours, alignment,
// writing direction and line spacing of the selected labels, and the text
// commands of the Tools menu.  Every tool acts on the selected labels while
// a label is current and only beeps otherwise.

#include "app/pages/PropertyPage.h"

#include <QToolBar>

class QComboBox;
class QSpinBox;

namespace moku {

class CommandSet;
struct LabelToolResult;

class TTextToolBar : public QToolBar, public PropertyPage {
public:
    TTextToolBar(CommandSet &commands, QWidget *parent = nullptr);

    void ShowFor(const ElementSet &elements) override;

    // The text dialog for the current label; its format then goes to the
    // other selected labels.
    void EditText();

private:
    std::vector<TLabelNW *> SelectedLabels() const;
    void Done(const LabelToolResult &r);
    void ChooseColor(LabelToolResult (*apply)(const std::vector<TLabelNW *> &, TColor), TColor TCustomLabelNW::*shown);

    CommandSet &commands_;
    ElementSet shown_;
    bool updating_ = false;
    QComboBox *fontName_ = nullptr;
    QComboBox *fontSize_ = nullptr;
    QSpinBox *gyoukan_ = nullptr;
};

} // namespace moku
