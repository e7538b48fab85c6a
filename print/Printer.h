#pragma once
// The current printer: a CUPS queue through QPrinter, or the built-in PDF
// printer that writes a PDF file, so the program works without any queue.
//
// Setting MOKURANTA_NO_PRINTER=1 in the environment hides every printer (the
// CUPS queues and the built-in one): the program then starts in its
// no-printer state.

#include "core/PrinterRec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPrinter;

namespace moku {

class Printer {
public:
    Printer();
    ~Printer();
    Printer(const Printer &) = delete;
    Printer &operator=(const Printer &) = delete;

    // The built-in printer's name; CUPS queue names hold no spaces, so it can
    // never be taken for a queue.
    static QString BuiltInPdfName();
    static constexpr int kBuiltInPdfDpi = 600;
    // True when MOKURANTA_NO_PRINTER is set to anything but "" or "0".
    static bool NoPrinterSwitch();
    // CUPS queues, then the built-in printer; empty under the switch.
    static QStringList Available();
    static bool IsInstalled(const QString &name);
    // The CUPS default queue, else the first queue, else the built-in
    // printer; empty under the switch.
    static QString DefaultName();

    // Select the default printer; false (no printer) when there is none.
    bool SelectDefault();
    // Select an installed printer by name; false leaves the current one.
    bool Select(const QString &name);
    // The built-in PDF printer whatever the switch says (picture export and
    // the command line's --render), A4 landscape at dpi.
    void UseBuiltInPdf(int dpi = kBuiltInPdfDpi);

    bool HasPrinter() const { return printer_ != nullptr; }
    QString Name() const { return name_; }
    bool IsBuiltInPdf() const { return builtIn_; }
    QPrinter *QtPrinter() const { return printer_.get(); }
    // After a dialog may have changed the QPrinter (another queue, print to
    // file): take its choice as the current printer.
    void SyncFromDialog();

    // Where the built-in printer writes its PDF.
    QString PdfOutputFile;

    // The page in printer pixels: physical size, printing offset, printable
    // size and resolution.  All zero without a printer.
    PrinterMetrics Metrics() const;
    // The paper record; nothing without a printer (the caller shows E017).
    std::optional<TPrinterRec> ReadPaper() const;
    // Orientation, then paper size (and for 256 the custom width and length);
    // the printable area follows the printer's margins for the new size.
    // False when the printer did not take the size (orientation still set).
    bool WritePaper(const TPrinterRec &rec);
    void SetOrientation(int orientation);

    // The device-mode block of the current printer for a layout file.
    QByteArray DeviceModeBlock() const;

private:
    void adopt(std::unique_ptr<QPrinter> p, const QString &name, bool builtIn);
    void useMinimumMargins();

    std::unique_ptr<QPrinter> printer_;
    QString name_;
    bool builtIn_ = false;
};

// A layout's printer: when its device-mode block names an installed printer
// that printer is selected and given the stored paper; otherwise the current
// printer stays and takes the stored paper size and orientation.  True when
// the stored printer was selected.
bool ApplyLayoutPrinter(Printer &printer, const QByteArray &deviceMode, const TPrinterRec &paper);

} // namespace moku
