/*
 * Keeps the current printer as one owned QPrinter, either a CUPS queue or the built-in PDF
 * printer, with its name and a built-in flag beside it. Both ways of choosing a printer, Select
 * and UseBuiltInPdf, end in adopt, which replaces the QPrinter, turns full page off and resets the
 * margins to the printer's minimum. SelectDefault clears all three members when no printer can be
 * chosen. The paper is read from and written to the QPrinter's page layout, and ApplyLayoutPrinter
 * matches a layout's stored device-mode block and paper record to this state.
 */
#include "print/Printer.h"

#include "core/DeviceMode.h"
#include "print/PaperCodes.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace moku {

Printer::Printer() = default;
Printer::~Printer() = default;

QString Printer::BuiltInPdfName() { return QStringLiteral("PDF ファイル"); }

bool Printer::NoPrinterSwitch()
{
    const QByteArray v = qgetenv("MOKURANTA_NO_PRINTER");
    // Any value other than empty or "0" turns the switch on, so "1", "yes" and even "false" all
    // hide the printers.
    return !v.isEmpty() && v != "0";
}

QStringList Printer::Available()
{
    if (NoPrinterSwitch())
        return {};
    QStringList names = QPrinterInfo::availablePrinterNames();
    // The built-in printer always comes last, after every CUPS queue.
    names << BuiltInPdfName();
    return names;
}

bool Printer::IsInstalled(const QString &name) { return !name.isEmpty() && Available().contains(name); }

QString Printer::DefaultName()
{
    if (NoPrinterSwitch())
        return {};
    const QString def = QPrinterInfo::defaultPrinterName();
    if (!def.isEmpty())
        return def;
    const QStringList queues = QPrinterInfo::availablePrinterNames();
    // With no CUPS default the first queue is taken, and with no queue at all the built-in
    // printer, so the name is empty only under the switch.
    return queues.isEmpty() ? BuiltInPdfName() : queues.front();
}

bool Printer::SelectDefault()
{
    const QString name = DefaultName();
    // A failed Select leaves the old printer in place, so it is cleared here: after a false result
    // HasPrinter is false.
    if (name.isEmpty() || !Select(name)) {
        printer_.reset();
        name_.clear();
        builtIn_ = false;
        return false;
    }
    return true;
}

bool Printer::Select(const QString &name)
{
    if (!IsInstalled(name))
        return false;
    if (name == BuiltInPdfName()) {
        UseBuiltInPdf();
        return true;
    }
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setPrinterName(name);
    // The new QPrinter is kept only when it is valid and carries exactly the asked name; otherwise
    // the current printer is left untouched.
    if (!p->isValid() || p->printerName() != name)
        return false;
    adopt(std::move(p), name, false);
    return true;
}

void Printer::UseBuiltInPdf(int dpi)
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    // A dpi of zero or less takes kBuiltInPdfDpi.
    p->setResolution(dpi > 0 ? dpi : kBuiltInPdfDpi);
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setPageOrientation(QPageLayout::Landscape);
    adopt(std::move(p), BuiltInPdfName(), true);
}

void Printer::adopt(std::unique_ptr<QPrinter> p, const QString &name, bool builtIn)
{
    printer_ = std::move(p);
    name_ = name;
    builtIn_ = builtIn;
    // With full page off, the painter's origin is the corner of the printable area, and the
    // margins set next define that area.
    printer_->setFullPage(false);
    useMinimumMargins();
}

// The printable area is what the printer can reach, as a driver reports it:
// the margins are the printer's own minimum for the paper, never Qt's 10 mm.
void Printer::useMinimumMargins()
{
    const QPageLayout pl = printer_->pageLayout();
    printer_->setPageMargins(pl.minimumMargins(), pl.units());
}

void Printer::SyncFromDialog()
{
    if (!printer_)
        return;
    // A dialog that switched to print-to-file leaves a PDF-format QPrinter, so it becomes the
    // built-in printer. Its file name replaces PdfOutputFile only when the dialog gave one.
    if (printer_->outputFormat() == QPrinter::PdfFormat) {
        name_ = BuiltInPdfName();
        builtIn_ = true;
        if (!printer_->outputFileName().isEmpty())
            PdfOutputFile = printer_->outputFileName();
    } else {
        name_ = printer_->printerName();
        builtIn_ = false;
    }
}

PrinterMetrics Printer::Metrics() const
{
    if (!printer_)
        return {};
    return MetricsFor(printer_->pageLayout(), printer_->resolution());
}

std::optional<TPrinterRec> Printer::ReadPaper() const
{
    if (!printer_)
        return std::nullopt;
    TPrinterRec rec = PaperRecordFor(printer_->pageLayout());
    rec.Borderless = IsBorderless(Metrics());
    return rec;
}

void Printer::SetOrientation(int orientation)
{
    if (!printer_)
        return;
    // Orientation 1 is portrait; every other value, 2 included, is landscape.
    printer_->setPageOrientation(orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
}

bool Printer::WritePaper(const TPrinterRec &rec)
{
    if (!printer_)
        return false;
    SetOrientation(rec.Orientation);
    const QPageSize size = PageSizeFor(rec);
    bool ok = false;
    if (size.isValid()) {
        ok = printer_->setPageSize(size);
        // A printer may answer with its nearest size; only the asked one counts.
        ok = ok && printer_->pageLayout().pageSize().isEquivalentTo(size);
    }
    // Margins are reset after every attempt, even a failed one, because the orientation set above
    // may already have changed the page.
    useMinimumMargins();
    return ok;
}

QByteArray Printer::DeviceModeBlock() const
{
    const std::optional<TPrinterRec> rec = ReadPaper();
    if (!rec)
        return {};
    DeviceModeRec d;
    d.deviceName = name_;
    d.orientation = rec->Orientation;
    d.paperSize = rec->PaperSize;
    d.paperLength = rec->PaperLength;
    d.paperWidth = rec->PaperWidth;
    d.formName = rec->FormName;
    d.dpiX = d.dpiY = printer_->resolution();
    return EncodeDeviceMode(d);
}

namespace {

// A block keeps 31 bytes of the name: a longer queue name is found by its
// beginning when exactly one installed printer starts with it.
QString InstalledPrinterFor(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    const QStringList names = Printer::Available();
    if (names.contains(stored))
        return stored;
    QString found;
    // Only names strictly longer than the stored one are matched. For example, a stored
    // "Office_Colour_Laser_Second_Fl" finds "Office_Colour_Laser_Second_Floor" only when no other
    // installed name starts with it; a second match gives an empty name.
    for (const QString &n : names)
        if (n.size() > stored.size() && n.startsWith(stored)) {
            if (!found.isEmpty())
                return {};
            found = n;
        }
    return found;
}

} // namespace

bool ApplyLayoutPrinter(Printer &printer, const QByteArray &deviceMode, const TPrinterRec &paper)
{
    // An empty, unknown or ambiguous name, or a Select that fails, leaves the current printer,
    // which then takes the header's paper.
    const QString name = InstalledPrinterFor(DeviceModeName(deviceMode));
    if (!name.isEmpty() && printer.Select(name)) {
        // Our own block carries the paper the layout was made with; a block of
        // another program only names its printer, the header has the paper.
        TPrinterRec rec = paper;
        // Only a block that DecodeDeviceMode reads overrides orientation, size, length and width;
        // FormName always stays the header's.
        if (const auto d = DecodeDeviceMode(deviceMode)) {
            rec.Orientation = d->orientation;
            rec.PaperSize = d->paperSize;
            rec.PaperLength = d->paperLength;
            rec.PaperWidth = d->paperWidth;
        }
        // WritePaper's answer is not looked at, so true means only that the stored printer was
        // selected.
        printer.WritePaper(rec);
        return true;
    }
    printer.WritePaper(paper);
    return false;
}

} // namespace moku
