/*
 * Builds the label tool bar and routes every tool to a label operation over SelectedLabels, which
 * holds the selected labels while a label is current. Each operation returns a LabelToolResult,
 * and Done turns it into a beep when nothing applies or a change notice when the page changed.
 * ShowFor copies the current label's font, style and spacing into the tools, or the defaults for
 * new labels when nothing is current. It sets updating_ while doing so, so that the spacing box
 * does not write its value back to the labels.
 */
#include "app/pages/TextToolBar.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogCommon.h"
#include "app/dialogs/FrmEditText.h"
#include "app/pages/NumberBox.h"
#include "core/Color.h"
#include "elements/label/LabelOps.h"
#include "platform/Fonts.h"

#include <QAction>
#include <QComboBox>
#include <QSpinBox>

namespace moku {
namespace {

// The line-spacing box: an entry that is empty or outside 0..20 becomes the
// nearest limit, with a beep, when the entry is finished.
class GyoukanBox final : public NumberBox {
public:
    GyoukanBox(QWidget *parent, std::function<void()> beep) : NumberBox(parent, 0, 20), beep_(std::move(beep)) {}

protected:
    // Runs when an entry is finished but not acceptable. ParseGyoukanBox yields the number limited
    // to the box's range and flags whether to beep.
    void fixup(QString &text) const override
    {
        bool beep = false;
        text = QString::number(ParseGyoukanBox(text, &beep));
        if (beep)
            beep_();
    }

private:
    std::function<void()> beep_;
};

} // namespace

TTextToolBar::TTextToolBar(CommandSet &commands, QWidget *parent) : QToolBar(parent), commands_(commands)
{
    setObjectName(QStringLiteral("PnlScond"));
    setWindowTitle(objectName());
    setMovable(false);

    fontName_ = new QComboBox(this);
    fontName_->setObjectName(QStringLiteral("CBoxFontName"));
    fontName_->setMinimumWidth(180);
    fontName_->addItems(ScreenFontFamilies());
    addWidget(fontName_);
    // textActivated fires only when the user makes a choice, not when ShowFor calls
    // setCurrentText, so these combos need no updating_ guard.
    connect(fontName_, &QComboBox::textActivated, this, [this](const QString &name) {
        Done(SetLabelsFontName(SelectedLabels(), name, shown_.metrics));
    });
    fontSize_ = new QComboBox(this);
    fontSize_->setObjectName(QStringLiteral("CBoxFontSize"));
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        fontSize_->addItem(QString::number(s));
    addWidget(fontSize_);
    connect(fontSize_, &QComboBox::textActivated, this, [this](const QString &t) {
        Done(SetLabelsFontSize(SelectedLabels(), t.toInt(), shown_.metrics));
    });

    auto bind = [&](Cmd id, std::function<LabelToolResult(bool checked)> apply) {
        QAction *a = commands_.Action(id);
        // The action is read after it toggles, so apply receives the new checked state. The
        // alignment and layout tools ignore that state.
        commands_.Bind(id, [this, a, apply] { Done(apply(a->isChecked())); });
        commands_.AddTo(this, id);
    };
    bind(Cmd::Bold, [this](bool on) { return SetLabelsBold(SelectedLabels(), on, shown_.metrics); });
    bind(Cmd::Italic, [this](bool on) { return SetLabelsItalic(SelectedLabels(), on, shown_.metrics); });
    bind(Cmd::UnderLine, [this](bool on) { return SetLabelsUnderLine(SelectedLabels(), on); });
    commands_.Bind(Cmd::FontColor, [this] { ChooseColor(&SetLabelsFontColor, &TCustomLabelNW::FontColor); });
    commands_.Bind(Cmd::ULineColor, [this] { ChooseColor(&SetLabelsUnderlineColor, &TCustomLabelNW::UnderlineColor); });
    commands_.Bind(Cmd::BackColor, [this] { ChooseColor(&SetLabelsBackColor, &TCustomLabelNW::BackColor); });
    for (Cmd id : {Cmd::FontColor, Cmd::ULineColor, Cmd::BackColor})
        commands_.AddTo(this, id);
    bind(Cmd::Transparent, [this](bool on) { return SetLabelsTransparent(SelectedLabels(), on); });
    addSeparator();
    // Alignment 0 left, 2 centre, 1 right; layout 0 top, 1 centre, 2 bottom.
    bind(Cmd::AlLeft, [this](bool) { return SetLabelsAlignment(SelectedLabels(), 0); });
    bind(Cmd::AlCenter, [this](bool) { return SetLabelsAlignment(SelectedLabels(), 2); });
    bind(Cmd::AlRight, [this](bool) { return SetLabelsAlignment(SelectedLabels(), 1); });
    bind(Cmd::TlTop, [this](bool) { return SetLabelsLayout(SelectedLabels(), 0); });
    bind(Cmd::TlCenter, [this](bool) { return SetLabelsLayout(SelectedLabels(), 1); });
    bind(Cmd::TlBottom, [this](bool) { return SetLabelsLayout(SelectedLabels(), 2); });
    // A checked Vertical tool means vertical writing, so the flag passed is its negation: true for
    // horizontal, the same value WriteYoko passes.
    bind(Cmd::Vertical, [this](bool down) { return SetLabelsTateYoko(SelectedLabels(), !down, shown_.metrics); });
    commands_.Bind(Cmd::WriteYoko, [this] { Done(SetLabelsTateYoko(SelectedLabels(), true, shown_.metrics)); });
    commands_.Bind(Cmd::WriteTate, [this] { Done(SetLabelsTateYoko(SelectedLabels(), false, shown_.metrics)); });

    gyoukan_ = new GyoukanBox(this, [this] { Beep(); });
    gyoukan_->setObjectName(QStringLiteral("EdtGyoukan"));
    addWidget(gyoukan_);
    // setValue in ShowFor also emits valueChanged, and this guard keeps that from rewriting the
    // labels.
    connect(gyoukan_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!updating_)
            Done(SetLabelsGyoukan(SelectedLabels(), v));
    });
    commands_.Bind(Cmd::EditText, [this] { EditText(); });
    commands_.AddTo(this, Cmd::EditText);
}

void TTextToolBar::ShowFor(const ElementSet &elements)
{
    shown_ = elements;
    updating_ = true;
    auto check = [this](Cmd id, bool on) { commands_.Action(id)->setChecked(on); };
    // When the current element is not a label and not null, the tools are left as they were.
    if (auto *label = dynamic_cast<TLabelNW *>(elements.current)) {
        fontName_->setCurrentText(label->FontName);
        fontSize_->setCurrentText(QString::number(label->FSize));
        check(Cmd::Bold, label->fsBold);
        check(Cmd::Italic, label->fsItalic);
        check(Cmd::UnderLine, label->UnderLine);
        check(Cmd::Vertical, !label->TateYokoKbn);
        check(Cmd::Transparent, label->Transparent);
        gyoukan_->setValue(label->Gyoukan);
    } else if (!elements.current) {
        // With nothing current the tools show the defaults of new labels.
        const LabelToolDefaults d = CurrentLabelToolDefaults();
        fontName_->setCurrentText(d.fontName);
        fontSize_->setCurrentText(QString::number(d.fontSize));
        check(Cmd::Bold, false);
        check(Cmd::Italic, false);
        check(Cmd::Vertical, false);
        check(Cmd::Transparent, d.transparent);
        gyoukan_->setValue(0);
    }
    updating_ = false;
}

std::vector<TLabelNW *> TTextToolBar::SelectedLabels() const
{
    std::vector<TLabelNW *> out;
    // Labels in the selection count only while the current element is itself a label. Otherwise
    // the list is empty.
    if (!dynamic_cast<TLabelNW *>(shown_.current))
        return out;
    for (TControl *c : shown_.selection)
        if (auto *l = dynamic_cast<TLabelNW *>(c))
            out.push_back(l);
    return out;
}

void TTextToolBar::Done(const LabelToolResult &r)
{
    // nothingApplies takes precedence: such a result beeps and never reports a change.
    if (r.nothingApplies)
        Beep();
    else if (r.PageChanged())
        Changed();
}

void TTextToolBar::ChooseColor(LabelToolResult (*apply)(const std::vector<TLabelNW *> &, TColor),
                               TColor TCustomLabelNW::*shown)
{
    // No label, no dialog: the tool only beeps.
    const std::vector<TLabelNW *> labels = SelectedLabels();
    if (labels.empty()) {
        Beep();
        return;
    }
    // The dialog starts from the first label's colour, read through the member pointer. Cancelling
    // leaves every label unchanged.
    if (const auto c = PickColor(labels.front()->*shown, window()))
        Done(apply(labels, *c));
}

void TTextToolBar::EditText()
{
    auto *label = dynamic_cast<TLabelNW *>(shown_.current);
    // Template labels and elements that are not labels get a beep instead of the dialog.
    if (!label || label->Template) {
        Beep();
        return;
    }
    // A cancelled edit changes nothing and reports nothing.
    if (!TFrmEditText::Edit(*label, shown_.metrics, window()))
        return;
    std::vector<TLabelNW *> others;
    for (TLabelNW *l : SelectedLabels())
        if (l != label)
            others.push_back(l);
    // The edited label's format is copied to every other selected label, and the change is
    // recorded as a text step rather than a property step.
    if (!others.empty())
        CopyFormatToLabels(*label, others, shown_.metrics);
    Changed(EditStep::Text);
}

} // namespace moku
