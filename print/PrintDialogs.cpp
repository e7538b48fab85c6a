/*
 * Shows Qt's page set-up and print dialogs on the Printer's QPrinter. After either dialog is
 * accepted, the Printer's state is refreshed with SyncFromDialog. The print dialog gets an extra
 * colour tab that follows the chosen queue and is saved under the final printer's name. WaitCursor
 * holds the busy cursor for a scope.
 */
#include "print/PrintDialogs.h"

#include "print/ColourPage.h"
#include "print/Printer.h"

#include <QApplication>
#include <QComboBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace moku {

bool ShowPrinterSetupDialog(Printer &printer, QWidget *parent)
{
    // Without a printer no dialog is shown, and false is returned.
    if (!printer.HasPrinter())
        return false;
    QPageSetupDialog dialog(printer.QtPrinter(), parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok)
        printer.SyncFromDialog();
    return ok;
}

bool ShowPrintDialog(Printer &printer, QWidget *parent)
{
    if (!printer.HasPrinter())
        return false;
    QPrintDialog dialog(printer.QtPrinter(), parent);
    // The colour page follows the queue chosen in the dialog (Qt's own
    // dialog names its printer list "printers").
    auto *colour = new ColourPage;
    colour->LoadFor(printer.Name());
    if (auto *queues = dialog.findChild<QComboBox *>(QStringLiteral("printers")))
        QObject::connect(queues, &QComboBox::currentTextChanged, colour, [colour](const QString &queue) {
            // Only installed queues reload the tab; other list entries leave it as it was.
            if (Printer::IsInstalled(queue))
                colour->LoadFor(queue);
        });
    dialog.setOptionTabs({colour});
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) {
        printer.SyncFromDialog();
        // Saving follows SyncFromDialog so the settings go to the queue chosen in the dialog.
        colour->Save(printer.Name());
    }
    return ok;
}

// Override cursors stack, so each instance pushes one and its destructor pops it.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

} // namespace moku
