/*
 * Shared pieces for the modal dialogs. A counted system beep marks refused input. F1 and the help
 * helper open a topic's page with the desktop viewer. The colour picker loads and stores the
 * custom colours around QColorDialog. TMokuDialog provides OK/Cancel buttons named for the caption
 * catalogue, and TColorSwatch is a clickable colour sample.
 */
#include "app/dialogs/DialogCommon.h"

#include "app/captions/CaptionApplier.h"
#include "core/Color.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace moku {
namespace {
// Counts every DialogBeep call for the life of the process and is never reset.
int g_beeps = 0;
}

void DialogBeep()
{
    ++g_beeps;
    QApplication::beep();
}

int DialogBeepCount() { return g_beeps; }

void OpenHelpFile(HelpTopic topic) { QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFile(topic))); }

std::optional<TColor> PickColor(TColor initial, QWidget *parent)
{
    // The custom colours are loaded before the dialog opens. They are stored back only when a
    // colour is taken, so a cancel leaves the stored set untouched.
    FillCustomColors();
    const QColor c = QColorDialog::getColor(ToQColor(initial), parent);
    if (!c.isValid())
        return std::nullopt;
    StoreCustomColors();
    return FromQColor(c);
}

TMokuDialog::TMokuDialog(HelpTopic topic, QWidget *parent) : QDialog(parent), helpTopic_(topic)
{
    // The title bar's context-help button is removed; F1 in keyPressEvent opens the help instead.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

QDialogButtonBox *TMokuDialog::MakeOkCancel()
{
    auto *box = new QDialogButtonBox(this);
    QPushButton *ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    // The object names are the keys that ApplyTexts looks up in the "ALL" section. Making OK the
    // default button lets Enter accept the dialog.
    ok->setObjectName(QStringLiteral("BBtnOk"));
    ok->setDefault(true);
    QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BBtnCancel"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return box;
}

void SelectFontName(QComboBox *box, const QString &name)
{
    int i = box->findText(name);
    // A name the list lacks is inserted at index 0. An empty name with no match leaves the index
    // at -1, which clears the selection.
    if (i < 0 && !name.isEmpty()) {
        box->insertItem(0, name);
        i = 0;
    }
    box->setCurrentIndex(i);
}

void TMokuDialog::ApplyTexts(const QString &section)
{
    // Both sections are passed together: this dialog's section and "ALL".
    ApplyCaptions(this, CaptionTable::Open(), {section, QStringLiteral("ALL")});
}

void TMokuDialog::keyPressEvent(QKeyEvent *e)
{
    // F1 is consumed here. Every other key goes to QDialog, which keeps Escape and Enter working.
    if (e->key() == Qt::Key_F1) {
        OpenHelpFile(helpTopic_);
        return;
    }
    QDialog::keyPressEvent(e);
}

TColorSwatch::TColorSwatch(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setMinimumSize(24, 20);
    setCursor(Qt::PointingHandCursor);
}

void TColorSwatch::SetColor(TColor c)
{
    color_ = c;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    // The colour is filled 2 pixels inside the contents rectangle, and the frame is then drawn
    // over it.
    p.fillRect(contentsRect().adjusted(2, 2, -2, -2), ToQColor(color_));
    QFrame::paintEvent(e);
}

void TColorSwatch::mousePressEvent(QMouseEvent *e)
{
    // Only the left button emits clicked; other presses are dropped without reaching QFrame.
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

} // namespace moku
