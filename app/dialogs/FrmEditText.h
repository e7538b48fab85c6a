#pragma once
// The text edit dialog: the label's text in an editor and its format on a
// live sample; OK copies the sample's format onto the label, Cancel leaves
// the label as it was.

#include "app/dialogs/DialogCommon.h"
#include "core/Placement.h"

#include <QFont>
#include <QTextEdit>
#include <functional>
#include <memory>

class QButtonGroup;
class QSpinBox;
class QToolButton;

namespace moku {

// Plain-text editor of a label's caption: at most `maxLength` characters
// (a line break counts as one; 0 is no limit); a comma is refused with a
// beep because captions are stored comma-free.  Enter makes a new line.
class TLabelTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TLabelTextEdit(QWidget *parent = nullptr);
    void SetMaxLength(int n) { maxLength_ = n; }
    int MaxLength() const { return maxLength_; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // What of `text` may go in at the cursor: commas out, cut to the room
    // left; beeps when anything was dropped.
    QString Admit(const QString &text);
    int maxLength_ = 0;
};

// The panel that shows the sample label, 10 pixels in from each side.
class TSamplePanel : public QWidget {
    Q_OBJECT
public:
    TSamplePanel(TLabelNW &sample, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {360, 150}; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void FitSample();
    TLabelNW &sample_;
};

class TFrmEditText : public TMokuDialog {
    Q_OBJECT
public:
    TFrmEditText(TLabelNW &label, const DesignMetrics &m, QWidget *parent = nullptr);
    ~TFrmEditText() override;

    // Shows the dialog for `label`; on OK its format (and text) are those of
    // the sample and the result is true.
    static bool Edit(TLabelNW &label, const DesignMetrics &m, QWidget *parent);

    // The sample as it stands (for the window's tests and its own panel).
    const TLabelNW &Sample() const { return *sample_; }

    // Takes the font dialog's choice: face, size, bold, italic, strike-out
    // and underline (which becomes `UnderLine`).
    void ApplyChosenFont(const QFont &f);

    // The common dialogs, replaceable so that tests need no modal loop.
    std::function<std::optional<QFont>(const QFont &initial)> askFont;
    std::function<std::optional<TColor>(TColor initial)> askColor;

    void done(int r) override;

private:
    void Build();
    void LoadFromSample();
    void SampleChanged();
    void UpdateTateYokoHint();
    void UpdateColorIcons();
    QFont InitialFont() const;
    QToolButton *ToolButton(const QString &name, const QString &text, bool checkable);

    TLabelNW &label_;
    DesignMetrics m_;
    std::unique_ptr<TLabelNW> sample_;
    bool loading_ = false;

    TLabelTextEdit *edit_ = nullptr;
    TSamplePanel *panel_ = nullptr;
    QToolButton *font_ = nullptr, *bold_ = nullptr, *italic_ = nullptr, *uline_ = nullptr;
    QToolButton *fontColor_ = nullptr, *ulineColor_ = nullptr, *backColor_ = nullptr, *transparent_ = nullptr;
    QToolButton *tateYoko_ = nullptr;
    QButtonGroup *alignment_ = nullptr, *layout_ = nullptr;
    QSpinBox *gyoukan_ = nullptr;
};

} // namespace moku
