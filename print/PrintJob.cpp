#include "print/PrintJob.h"

#include "core/PageGeometry.h"
#include "platform/CatalogueCaptions.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Units.h"
#include "print/CupsSubmit.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>

#include <cstdio>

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
    Relayout(layout.DesignBase, page.design);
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
                          const std::function<bool(QPainter &, int dpi, QString *abortCode)> &draw)
{
    QPrinter *qp = printer.QtPrinter();
    if (!qp)
        return Fail(PrintResult::Failed, QStringLiteral("E017"));
    const bool toPdf = qp->outputFormat() == QPrinter::PdfFormat;

    // The job is written to a spool file first: beside the target for a PDF
    // (so the target is replaced whole), in the temporary folder for a
    // queue.  An aborted job goes nowhere and leaves the target untouched.
    // (QPrinter::abort() cannot stop a page once the painter ends.)
    QString target;
    QString spoolTemplate;
    if (toPdf) {
        target = QFileInfo(PdfTarget(printer, layout, pdfSuffix)).absoluteFilePath();
        spoolTemplate = target + QStringLiteral(".XXXXXX.part");
    } else {
        spoolTemplate = QDir::tempPath() + QStringLiteral("/mokuranta-job-XXXXXX.spool");
    }
    QTemporaryFile spool(spoolTemplate);
    if (!spool.open())
        return Fail(PrintResult::Failed, QStringLiteral("E001"), toPdf ? target : spool.fileTemplate());
    spool.close();

    const QString title = JobTitle(layout);
    qp->setDocName(title);
    bool whole = true;
    QString abortCode;
    {
        OutputRedirect redirect(*qp, spool.fileName());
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
    if (qp->printerState() == QPrinter::Error || QFileInfo(spool.fileName()).size() == 0)
        return Fail(PrintResult::Failed, QStringLiteral("E001"), toPdf ? target : printer.Name());

    if (toPdf) {
        spool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        if (std::rename(QFile::encodeName(spool.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
            return Fail(PrintResult::Failed, QStringLiteral("E001"), target);
        spool.setAutoRemove(false);
    } else {
        QString error;
        if (!SubmitToCups(qp->printerName(), spool.fileName(), title, CupsOptionsFor(*qp), &error))
            return Fail(PrintResult::Failed, QStringLiteral("E001"), error);
    }
    PrintResult ok;
    ok.status = PrintResult::Printed;
    ok.detail = toPdf ? target : printer.Name();
    return ok;
}

PrintResult PrintPage(Printer &printer, TLayout &layout, RenderOptions options)
{
    return RunPrinterJob(printer, layout, QStringLiteral(".pdf"), [&](QPainter &painter, int dpi, QString *abortCode) {
        options.dpi = dpi;
        options.Printing = true;
        RenderState state;
        PrintForm(painter, layout, options, state);
        *abortCode = state.abortCode;
        return !state.PrintAborted;
    });
}

} // namespace moku
