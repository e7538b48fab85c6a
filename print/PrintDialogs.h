#pragma once
// The system's printer set-up and print dialogs over the current printer.
// The caller re-reads the paper and lays the page out after a confirmed
// dialog.

class QWidget;

namespace moku {

class Printer;

// Printer set-up (paper, orientation); true when confirmed.
bool ShowPrinterSetupDialog(Printer &printer, QWidget *parent);
// Print dialog (printer choice, copies); true when confirmed.  A printer
// chosen in the dialog becomes the current printer.
bool ShowPrintDialog(Printer &printer, QWidget *parent);

// The hourglass cursor while a job runs, restored on every way out.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace moku
