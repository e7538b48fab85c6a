#include "print/PrintDialogs.h"

#include "print/Printer.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace moku {

bool ShowPrinterSetupDialog(Printer &printer, QWidget *parent)
{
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
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok)
        printer.SyncFromDialog();
    return ok;
}

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

} // namespace moku
