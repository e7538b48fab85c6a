#include "print/exiflist/ExifListPrint.h"

#include "platform/Fonts.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "print/CupsSubmit.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

namespace moku {

namespace {

const QString kListFace = QStringLiteral("MS Sans Serif");
constexpr int kHeadingPoints = 12;
constexpr int kRowPoints = 10;
constexpr int kHeadingTop = 20;
constexpr int kColumnGap = 100;
constexpr int kRowGap = 2;

// Text placed by its top-left corner, as the page's coordinates are given.
void TextOut(QPainter &p, int x, int y, const QString &text)
{
    p.drawText(QPoint(x, y + QFontMetrics(p.font()).ascent()), text);
}

// Sends the job to our spool file and gives the printer back its own output
// file name afterwards.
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

PrintResult Fail(const QString &code, const QString &detail = {})
{
    PrintResult r;
    r.status = PrintResult::Failed;
    r.code = code;
    r.detail = detail;
    return r;
}

QString PdfTarget(const Printer &printer, const TLayout &layout)
{
    if (!printer.QtPrinter()->outputFileName().isEmpty())
        return printer.QtPrinter()->outputFileName();
    if (!printer.PdfOutputFile.isEmpty())
        return printer.PdfOutputFile;
    const QString base =
        layout.FileName.isEmpty() ? QStringLiteral("NoName") : QFileInfo(layout.FileName).completeBaseName();
    return WithTrailingSlash(DocumentsFolder()) + base + QStringLiteral("_Exif.pdf");
}

} // namespace

ExifListGeometry DrawExifList(QPainter &p, const QList<ExifListRow> &rows, int pageWidth, int dpi)
{
    ExifListGeometry g;
    p.save();
    p.setPen(Qt::black);

    const QFont heading = FontAtPoints(kListFace, kHeadingPoints, dpi);
    const QFont rowFont = FontAtPoints(kListFace, kRowPoints, dpi);
    // The row pitch follows the font the rows are printed in, so that rows
    // never overlap whatever font the canvas held before.
    const QFontMetrics rm(rowFont);
    g.lineHeight = rm.height();

    p.setFont(heading);
    const QString title = Message(QStringLiteral("E040"));
    g.heading = QPoint((pageWidth - QFontMetrics(heading).horizontalAdvance(title)) / 2, kHeadingTop);
    TextOut(p, g.heading.x(), g.heading.y(), title);

    p.setFont(rowFont);
    int t = 0, v = 0;
    for (int r = 0; r < kExifListRows && r < rows.size(); ++r) {
        t = std::max(t, rm.horizontalAdvance(rows[r].title));
        v = std::max(v, rm.horizontalAdvance(rows[r].value));
    }
    g.margin = (pageWidth - t - v - kColumnGap) / 2;
    g.valueX = g.margin + t + kColumnGap;
    for (int r = 0; r < kExifListRows; ++r) {
        const int y = 2 * g.lineHeight + kHeadingTop + r * (g.lineHeight + kRowGap);
        g.rowY << y;
        if (r < rows.size()) {
            TextOut(p, g.margin, y, rows[r].title);
            TextOut(p, g.valueX, y, rows[r].value);
        }
    }
    p.restore();
    return g;
}

PrintResult PrintExifList(Printer &printer, const TLayout &layout, const QList<ExifListRow> &rows, bool hasPhoto)
{
    if (!hasPhoto)
        return Fail(QStringLiteral("E122"));
    QPrinter *qp = printer.QtPrinter();
    if (!qp)
        return Fail(QStringLiteral("E017"));
    const bool toPdf = qp->outputFormat() == QPrinter::PdfFormat;

    // As for the page: the job goes to a spool file first, so a failed job
    // delivers nothing and an existing PDF is replaced only by a whole one.
    QString target;
    QString spoolTemplate;
    if (toPdf) {
        target = QFileInfo(PdfTarget(printer, layout)).absoluteFilePath();
        spoolTemplate = target + QStringLiteral(".XXXXXX.part");
    } else {
        spoolTemplate = QDir::tempPath() + QStringLiteral("/mokuranta-job-XXXXXX.spool");
    }
    QTemporaryFile spool(spoolTemplate);
    if (!spool.open())
        return Fail(QStringLiteral("E001"), toPdf ? target : spool.fileTemplate());
    spool.close();

    const QString title = JobTitle(layout);
    qp->setDocName(title);
    {
        OutputRedirect redirect(*qp, spool.fileName());
        QPainter painter;
        if (!painter.begin(qp))
            return Fail(QStringLiteral("E001"), toPdf ? target : printer.Name());
        const PrinterMetrics m = printer.Metrics();
        const int dpi = m.dpiY > 0 ? m.dpiY : qp->resolution();
        DrawExifList(painter, rows, m.printableWidth, dpi);
        painter.end();
    }
    if (qp->printerState() == QPrinter::Error || QFileInfo(spool.fileName()).size() == 0)
        return Fail(QStringLiteral("E001"), toPdf ? target : printer.Name());

    if (toPdf) {
        spool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        if (std::rename(QFile::encodeName(spool.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
            return Fail(QStringLiteral("E001"), target);
        spool.setAutoRemove(false);
    } else {
        QString error;
        if (!SubmitToCups(qp->printerName(), spool.fileName(), title, CupsOptionsFor(*qp), &error))
            return Fail(QStringLiteral("E001"), error);
    }
    PrintResult ok;
    ok.status = PrintResult::Printed;
    ok.detail = toPdf ? target : printer.Name();
    return ok;
}

} // namespace moku
