#include "print/PrintJob.h"

#include "core/PageGeometry.h"
#include "platform/CatalogueCaptions.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Units.h"
#include "output/PageLayout.h"
#include "platform/SafeFile.h"
#include "platform/Settings.h"
#include "print/CupsSubmit.h"
#include "print/PdfCheck.h"
#include "print/PrintPhotos.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>

#include <optional>

namespace moku {

PageLayoutFor PageFor(const PrinterMetrics &m, int screenDpi, int designScale)
{
    PageLayoutFor r;
    r.design.zoomDpi = ZoomDpi(screenDpi, designScale);
    // The design base does not depend on the viewport; any size will do.
    const PageBounds b = ComputePageBounds(m, screenDpi, designScale, QSize(0, 0));
    if (b.scale <= 0)
        return r;
    r.design.designOrigin = b.designBase.topLeft();
    r.designBase = b.designBase;
    return r;
}

void LayOutForPrinter(TLayout &layout, const Printer &printer, int screenDpi, int designScale)
{
    const std::optional<TPrinterRec> paper = printer.ReadPaper();
    if (!paper)
        return; // no printer: the page keeps its bounds
    const PageLayoutFor page = PageFor(printer.Metrics(), screenDpi, designScale);
    layout.DesignBase.Bounds = page.designBase;
    layout.DesignScale = designScale;
    layout.Paper = *paper;
    ApplyOrientation(layout.DesignBase, paper->Orientation);
    LayOutPage(layout.DesignBase, page.design);
}

QString JobTitle(const TLayout &layout)
{
    const MainWindowTexts texts = CaptionTable::Open().mainWindowTexts();
    const QString app = texts.appName.isEmpty() ? QStringLiteral("Mokuranta") : texts.appName;
    const QString name = layout.FileName.isEmpty() ? texts.noName : QFileInfo(layout.FileName).completeBaseName();
    return app + u'(' + name + u')';
}

namespace {

// Sends the job to a file of ours and gives the printer back its own output
// file name afterwards.  Set on the engine, so the printer keeps its format
// (a queue stays a queue: nothing is handed to CUPS when the page ends).
class OutputRedirect {
public:
    OutputRedirect(QPrinter &p, const QString &file) : p_(p), saved_(p.outputFileName())
    {
        p_.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, file);
    }
    ~OutputRedirect() { p_.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, saved_); }
    OutputRedirect(const OutputRedirect &) = delete;
    OutputRedirect &operator=(const OutputRedirect &) = delete;

private:
    QPrinter &p_;
    QString saved_;
};

QString PdfTarget(const Printer &printer, const TLayout &layout, const QString &suffix)
{
    if (!printer.QtPrinter()->outputFileName().isEmpty())
        return printer.QtPrinter()->outputFileName();
    if (!printer.PdfOutputFile.isEmpty())
        return printer.PdfOutputFile;
    const QString base = layout.FileName.isEmpty() ? QStringLiteral("NoName") : QFileInfo(layout.FileName).completeBaseName();
    return WithTrailingSlash(DocumentsFolder()) + base + suffix;
}

PrintResult Fail(PrintResult::Status s, const QString &code, const QString &detail = {})
{
    PrintResult r;
    r.status = s;
    r.code = code;
    r.detail = detail;
    return r;
}

} // namespace

PrintResult RunPrinterJob(Printer &printer, const TLayout &layout, const QString &pdfSuffix,
                          const std::function<bool(QPainter &, int dpi, QString *abortCode)> &draw,
                          const CupsOptions &jobOptions)
{
    QPrinter *qp = printer.QtPrinter();
    if (!qp)
        return Fail(PrintResult::Failed, QStringLiteral("E017"));
    const bool toPdf = qp->outputFormat() == QPrinter::PdfFormat;

    // The job is written to a spool file first: the PDF's own temporary
    // beside its target, or a file in the temporary folder for a queue.  Qt's
    // PDF engine does not report failed writes, so the spool must prove to
    // be whole before it replaces the target or goes to the queue.  An
    // aborted job goes nowhere and leaves the target untouched.
    // (QPrinter::abort() cannot stop a page once the painter ends.)
    std::optional<SafeOutput> pdf;
    QTemporaryFile queueSpool(QDir::tempPath() + QStringLiteral("/mokuranta-job-XXXXXX.spool"));
    QString spool;
    QString target;
    if (toPdf) {
        pdf.emplace(QFileInfo(PdfTarget(printer, layout, pdfSuffix)).absoluteFilePath());
        target = pdf->target();
        if (!pdf->ok())
            return Fail(PrintResult::Failed, QStringLiteral("E001"), target);
        spool = pdf->tempPath();
    } else {
        if (!queueSpool.open())
            return Fail(PrintResult::Failed, QStringLiteral("E001"), queueSpool.fileTemplate());
        queueSpool.close();
        spool = queueSpool.fileName();
    }

    const QString title = JobTitle(layout);
    qp->setDocName(title);
    bool whole = true;
    QString abortCode;
    {
        OutputRedirect redirect(*qp, spool);
        QPainter painter;
        if (!painter.begin(qp))
            return Fail(PrintResult::Failed, QStringLiteral("E001"), toPdf ? target : printer.Name());
        whole = draw(painter, qp->resolution(), &abortCode);
        if (!whole)
            qp->abort();
        painter.end();
    }
    if (!whole)
        return Fail(PrintResult::Aborted, abortCode);
    if (qp->printerState() == QPrinter::Error)
        return Fail(PrintResult::Failed, QStringLiteral("E001"), toPdf ? target : printer.Name());

    if (toPdf) {
        if (!pdf->commit(-1, PdfFileIsWhole))
            return Fail(PrintResult::Failed, QStringLiteral("E001"), target);
    } else {
        if (!PdfFileIsWhole(spool))
            return Fail(PrintResult::Failed, QStringLiteral("E001"), printer.Name());
        QString error;
        if (!SubmitToCups(qp->printerName(), spool, title, CupsOptionsFor(*qp) + jobOptions, &error))
            return Fail(PrintResult::Failed, QStringLiteral("E001"), error);
    }
    PrintResult ok;
    ok.status = PrintResult::Printed;
    ok.detail = toPdf ? target : printer.Name();
    return ok;
}

CupsOptions ColourJobOptions(const PageColour &colour)
{
    if (colour.Active() && colour.kind == PageColour::Output)
        return {std::make_pair(QByteArrayLiteral("cm-calibration"), QByteArrayLiteral("true"))};
    return {};
}

std::optional<PageColour> StoredPrinterColour(const QString &queue, QString *code, QString *profile)
{
    const PrinterColour stored = ReadPrinterColour(queue);
    *profile = stored.profile;
    PageColour c;
    if (stored.profile.isEmpty())
        return c;
    c.profile = ColourProfile::Load(stored.profile, ColourProfile::Use::RgbOutput, code);
    if (!c.profile)
        return std::nullopt;
    c.kind = PageColour::Output;
    c.intent = IntentFromNumber(stored.intent);
    c.bpc = stored.bpc;
    return c;
}

PrintResult PrintPage(Printer &printer, TLayout &layout, RenderOptions options, const PageColour &colour)
{
    options.Printing = true;
    // Every photo is looked at before the job begins, so a page that cannot
    // be printed whole never starts one.
    if (const std::optional<PhotoFailure> f = CheckPrintPhotos(layout, options))
        return Fail(PrintResult::Aborted, f->code, f->photo);
    QString photo;
    const QSize printable(printer.Metrics().printableWidth, printer.Metrics().printableHeight);
    PrintResult r = RunPrinterJob(printer, layout, QStringLiteral(".pdf"), [&](QPainter &painter, int dpi, QString *abortCode) {
        options.dpi = dpi;
        RenderState state;
        if (!colour.Active()) {
            PrintForm(painter, layout, options, state);
        } else {
            // The walk draws in sRGB; the whole page is converted at once.
            QImage page(printable, QImage::Format_RGB32);
            if (page.isNull()) {
                *abortCode = QStringLiteral("E001");
                return false;
            }
            page.fill(Qt::white);
            QPainter p(&page);
            PrintForm(p, layout, options, state);
            p.end();
            if (!state.PrintAborted && !ApplyPageColour(page, colour)) {
                *abortCode = QStringLiteral("E151");
                return false;
            }
            if (!state.PrintAborted)
                painter.drawImage(QPoint(0, 0), page);
        }
        *abortCode = state.abortCode;
        photo = state.abortPhoto;
        return !state.PrintAborted;
    }, ColourJobOptions(colour));
    if (r.status == PrintResult::Aborted && colour.Active() && photo.isEmpty())
        r.status = PrintResult::Failed; // the page itself failed (no memory for it), not a photo
    else if (r.status == PrintResult::Aborted)
        r.detail = photo;
    return r;
}

PrintResult PrintPageTold(Printer &printer, TLayout &layout, RenderOptions options, const ReachUi &ui)
{
    options.ensureReachable = ReachableHook(ui);
    QString code, profile;
    const std::optional<PageColour> colour = StoredPrinterColour(printer.Name(), &code, &profile);
    if (!colour)
        return Fail(PrintResult::Failed, code, QStringLiteral("[") + profile + u']');
    const PrintResult r = PrintPage(printer, layout, options, *colour);
    // A missing photo has been told by the reach rules already.
    if (r.status == PrintResult::Aborted && r.code != QLatin1String("E011")) {
        if (ui.beep)
            ui.beep();
        if (ui.error)
            ui.error(PhotoFailureMessage(r.detail, r.code.isEmpty() ? QStringLiteral("E059") : r.code));
    }
    return r;
}

} // namespace moku
