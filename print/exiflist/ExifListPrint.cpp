/*
 * Draws the EXIF list page and sends it as a single printer job. DrawExifList works in printer
 * pixels: fonts are sized for the dpi, the heading is centred, and the two columns are centred
 * together from the widest title and widest value. It returns where each part went. PrintExifList
 * refuses when there is no photo and otherwise hands the drawing to RunPrinterJob.
 */
#include "print/exiflist/ExifListPrint.h"

#include "platform/Fonts.h"
#include "platform/Messages.h"
#include "print/PrintJob.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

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
    // drawText places text by its baseline, so the font's ascent is added to turn the given top
    // edge into that baseline.
    p.drawText(QPoint(x, y + QFontMetrics(p.font()).ascent()), text);
}

PrintResult Fail(const QString &code, const QString &detail = {})
{
    PrintResult r;
    r.status = PrintResult::Failed;
    r.code = code;
    r.detail = detail;
    return r;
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
    // Only the first 44 rows are measured. For example, pageWidth 4800, widest title 1000 and
    // widest value 1600 give margin (4800-1000-1600-100)/2 = 1050 and valueX 1050+1000+100 = 2150.
    g.margin = (pageWidth - t - v - kColumnGap) / 2;
    g.valueX = g.margin + t + kColumnGap;
    for (int r = 0; r < kExifListRows; ++r) {
        // Rows start two row heights below kHeadingTop and then step by lineHeight plus kRowGap.
        // With lineHeight 40, row 0 sits at 100 and row 1 at 142. All 44 positions are recorded,
        // including those of rows not given.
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
    return RunPrinterJob(printer, layout, QStringLiteral("_Exif.pdf"), [&](QPainter &painter, int resolution, QString *) {
        const PrinterMetrics m = printer.Metrics();
        // The list is laid out across the printer's printable width at its vertical resolution,
        // falling back to the job's resolution when the metrics report none. The drawing never
        // aborts the job.
        DrawExifList(painter, rows, m.printableWidth, m.dpiY > 0 ? m.dpiY : resolution);
        return true;
    });
}

} // namespace moku
