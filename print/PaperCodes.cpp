/*
 * Converts between Qt page sizes and the paper record's Windows paper codes, and derives a
 * layout's pixel metrics. PaperSizeCode is shared by both directions: PageSizeFor turns a record
 * back into a QPageSize, and PaperRecordFor builds a record from a QPageLayout. MetricsFor stands
 * apart and needs only a layout and a resolution.
 */
#include "print/PaperCodes.h"

#include "platform/Messages.h"
#include "platform/Units.h"

#include <QRect>
#include <QSizeF>

namespace moku {

int PaperSizeCode(const QPageSize &size)
{
    // Invalid and custom sizes both become the user-defined code, which has no Windows number.
    if (!size.isValid() || size.id() == QPageSize::Custom)
        return kPaperUserDefined;
    // Qt knows the Windows codes of its named sizes (A4 9, Letter 1, JIS B5 13,
    // postcard 43, ...); a named size without one is user-defined for us.
    const int code = size.windowsId();
    return code > 0 ? code : kPaperUserDefined;
}

QPageSize PageSizeFor(const TPrinterRec &rec)
{
    if (rec.PaperSize == kPaperUserDefined) {
        if (rec.PaperWidth <= 0 || rec.PaperLength <= 0)
            return {};
        // Tenths become millimetres, so 2100 by 2970 gives 210 by 297 mm; ExactMatch keeps the
        // size from being snapped to a nearby named size.
        return QPageSize(QSizeF(rec.PaperWidth / 10.0, rec.PaperLength / 10.0), QPageSize::Millimeter,
                         QString(), QPageSize::ExactMatch);
    }
    if (rec.PaperSize <= 0)
        return {};
    const QPageSize::PageSizeId id = QPageSize::id(rec.PaperSize);
    // A code Qt does not know maps to Custom, which gives an invalid size.
    if (id == QPageSize::Custom)
        return {};
    return QPageSize(id);
}

TPrinterRec PaperRecordFor(const QPageLayout &layout)
{
    TPrinterRec rec;
    // Any orientation other than landscape is recorded as 1.
    rec.Orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    const QPageSize size = layout.pageSize();
    rec.PaperSize = PaperSizeCode(size);
    if (rec.PaperSize == kPaperUserDefined) {
        // The size as defined (portrait dimensions), in tenths of a millimetre.
        const QSizeF mm = size.size(QPageSize::Millimeter);
        // Rounds to tenths, so 210.0 mm becomes 2100.
        rec.PaperWidth = Nearest(mm.width() * 10);
        rec.PaperLength = Nearest(mm.height() * 10);
        rec.FormName = Message(QStringLiteral("E077"));
    } else {
        rec.FormName = size.name().left(32);
    }
    return rec;
}

PrinterMetrics MetricsFor(const QPageLayout &layout, int dpi)
{
    PrinterMetrics m;
    if (dpi <= 0 || !layout.isValid())
        return m;
    // The physical size comes from the full rectangle, and the printable area and its offset come
    // from the margin-reduced paint rectangle.
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    m.physicalWidth = full.width();
    m.physicalHeight = full.height();
    m.offsetX = paint.left();
    m.offsetY = paint.top();
    m.printableWidth = paint.width();
    m.printableHeight = paint.height();
    m.dpiX = dpi;
    m.dpiY = dpi;
    return m;
}

} // namespace moku
