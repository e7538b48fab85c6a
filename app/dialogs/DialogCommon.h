#pragma once
// What the small modal dialogs share: F1 opens the help file, OK/Cancel
// buttons named for the catalogue, the colour dialog with the user's custom
// colours, a clickable colour swatch, and the beep of a refused input.

#include "core/Elements.h"
#include "platform/HelpTopics.h"

#include <QDialog>
#include <QFrame>
#include <QStringList>
#include <optional>

class QComboBox;
class QDialogButtonBox;

namespace moku {

// Refused input: the system beep.  The count lets tests see that it sounded.
void DialogBeep();
int DialogBeepCount();

// Opens the guide's page of `topic` with the desktop's viewer.
void OpenHelpFile(HelpTopic topic);

// The colour dialog, started on `initial`, with the sixteen custom colours
// of the settings store (stored back when the user takes a colour).
// nullopt when cancelled.
std::optional<TColor> PickColor(TColor initial, QWidget *parent);

// Selects a face in a font list.  A face this machine does not list (the
// Windows default name, a layout's own face) is put first, so it is shown
// and kept rather than silently replaced.
void SelectFontName(QComboBox *box, const QString &name);

// A modal dialog whose F1 opens its page of the guide and whose texts come
// from its catalogue section (plus "ALL" for the OK and Cancel buttons).
class TMokuDialog : public QDialog {
    Q_OBJECT
public:
    explicit TMokuDialog(HelpTopic topic, QWidget *parent = nullptr);

protected:
    // OK ("BBtnOk") and Cancel ("BBtnCancel") wired to accept/reject.
    QDialogButtonBox *MakeOkCancel();
    // Captions and hints of this dialog from `section` and "ALL".
    void ApplyTexts(const QString &section);
    void keyPressEvent(QKeyEvent *e) override;

private:
    HelpTopic helpTopic_;
};

// A colour sample that opens the colour dialog when clicked.
class TColorSwatch : public QFrame {
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget *parent = nullptr);
    void SetColor(TColor c);
    TColor Color() const { return color_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    TColor color_ = 0;
};

} // namespace moku
