#pragma once
// The print job: lays the page out for the printer, renders it through the
// one render walk at the printer's resolution with photos read again from
// their files, and delivers it only when the whole page was rendered.

#include "core/Layout.h"
#include "core/Placement.h"
#include "output/RenderWalk.h"
#include "output/colour/ColourProfile.h"
#include "platform/reach/PhotoReach.h"
#include "print/CupsSubmit.h"
#include "print/Printer.h"

#include <QRect>
#include <QString>
#include <functional>

class QPainter;

namespace moku {

// Where the design base sits for a printer's page at the design resolution.
struct PageLayoutFor {
    DesignMetrics design; // zoom dpi and the design base's corner in the paper
    QRect designBase;     // in paper pixels at zoom; empty without a printer
};
PageLayoutFor PageFor(const PrinterMetrics &m, int screenDpi, int designScale);

// The page laid out again for the printer's paper: design base bounds, the
// whole tree placed from its millimetres as the window does (LayOutPage),
// visibility by the printer's orientation, and the paper record taken from
// the printer.
void LayOutForPrinter(TLayout &layout, const Printer &printer, int screenDpi, int designScale);

// "Mokuranta(" + the layout file's name without folder and extension + ")",
// with the catalogue's NONAME text ("無題") for an unsaved layout.
QString JobTitle(const TLayout &layout);

struct PrintResult {
    enum Status { Printed, Aborted, Failed };
    Status status = Failed;
    QString code;   // message code of the failure ("E017", "E001", the walk's code)
    QString detail; // further text (a file name, CUPS's answer; for Aborted the photo)
    bool ok() const { return status == Printed; }
};

// One printer job: `draw` paints on the printer at its resolution into a
// spool file; only a whole job (draw returned true) is delivered, to the
// CUPS queue or over the built-in printer's PDF file (pdfSuffix picks
// "<layout>.pdf" or "<layout>_Exif.pdf" when no file was chosen).  A job
// that returns false is aborted with `abortCode` and nothing is delivered.
// `jobOptions` go to the queue beside those of the printer.
PrintResult RunPrinterJob(Printer &printer, const TLayout &layout, const QString &pdfSuffix,
                          const std::function<bool(QPainter &, int dpi, QString *abortCode)> &draw,
                          const CupsOptions &jobOptions = {});

// Renders the page onto the printer and delivers it: to its CUPS queue, or,
// for the built-in PDF printer, to its output file (which is replaced only
// by a complete page).  A walk that aborts on a photo aborts the job and
// nothing is delivered.  Every photo is checked first (CheckPrintPhotos); a
// failure there or in the walk gives Aborted with the photo in detail.
// options.dpi is replaced by the printer's resolution and options.Printing
// set.
// With an active `colour` the page is drawn into a picture of the printable
// area at the printer's resolution, converted as a whole and sent as that
// picture; a page converted into the printer's profile goes with the job
// option that keeps the queue's filters from managing its colours again
// (ColourJobOptions).  Without one nothing changes.
PrintResult PrintPage(Printer &printer, TLayout &layout, RenderOptions options, const PageColour &colour = {});

// The queue options a page in these colours is sent with: "cm-calibration"
// for a page already in the printer's profile (the CUPS filters that
// colour-manage, gstoraster, pdftoraster, mupdftoraster, imagetoraster and
// foomatic-rip, then leave the values alone), nothing otherwise.
CupsOptions ColourJobOptions(const PageColour &colour);

// The colours the printer's stored colour settings ask for: none without a
// profile; nullopt with the message code when the stored profile cannot be
// used (then nothing is printed).
std::optional<PageColour> StoredPrinterColour(const QString &queue, QString *code, QString *profile);

// The print path of the main window and of the preview: missing photos are
// asked for and told through ui (the reach rules), any other photo failure
// (unreadable, not a picture, damaged, too large) is told through ui.error
// naming the photo.  Failures of the job itself (status Failed: no printer,
// a colour profile that cannot be used, a spool that did not come out
// whole, refused by the queue) are the caller's to show.  The printer's
// stored colour settings apply.
PrintResult PrintPageTold(Printer &printer, TLayout &layout, RenderOptions options, const ReachUi &ui);

} // namespace moku
