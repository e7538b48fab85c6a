/*
 * Builds the status-bar texts for position and size. The long forms show pixels plus millimetres
 * at the zoom's DPI, with two decimals and thousands commas; the short forms show pixels only.
 * StatusPosition picks the point shown: elements on the base are shifted by the design origin, and
 * lines report the centre across their band.
 */
#include "core/editing/StatusText.h"

#include "core/editing/ElementGeometry.h"
#include "platform/Units.h"

#include <cmath>

namespace moku {

QString FormatMiri(double mm)
{
    // NaN or infinite values show as 0.00.
    if (!std::isfinite(mm))
        return QStringLiteral("0.00");
    // Round on the decimal digits of the value, so 0.125 gives 0.13 and
    // 10.005 (really 10.00499...) gives 10.00.
    QString digits = QString::number(std::fabs(mm), 'f', 20);
    const int dot = digits.indexOf(QLatin1Char('.'));
    QString intPart = digits.left(dot);
    QString frac = digits.mid(dot + 1, 2);
    // The third decimal decides; e.g. 9.996 carries "999" to "000", runs off the front, prepends 1
    // and gives 10.00.
    if (digits.at(dot + 3) >= QLatin1Char('5')) {
        // carry through the fraction and the integer part
        QString all = intPart + frac;
        int i = all.size() - 1;
        while (i >= 0) {
            if (all[i] == QLatin1Char('9')) {
                all[i] = QLatin1Char('0');
                --i;
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend(QLatin1Char('1'));
        intPart = all.left(all.size() - 2);
        frac = all.right(2);
    }
    // Commas go in every three digits from the right, e.g. "1234567" becomes "1,234,567".
    for (int pos = intPart.size() - 3; pos > 0; pos -= 3)
        intPart.insert(pos, QLatin1Char(','));
    // A value that rounds to 0.00 loses its minus, so -0.004 shows as 0.00.
    const bool negative = mm < 0 && (intPart != QLatin1String("0") || frac != QLatin1String("00"));
    return (negative ? QStringLiteral("-") : QString()) + intPart + QLatin1Char('.') + frac;
}

QPoint StatusPosition(const TControl &el, const DesignMetrics &m)
{
    QPoint p = el.Bounds.topLeft();
    // Only elements directly on the base get the design origin; others stay relative to their
    // parent.
    if (OnDesignBase(el))
        p += m.designOrigin;
    if (auto *line = dynamic_cast<const TLineNW *>(&el)) {
        if (line->Yoko)
            p.ry() += el.Bounds.height() / 2;
        else
            p.rx() += el.Bounds.width() / 2;
    }
    return p;
}

QString PositionText(const TControl &el, const DesignMetrics &m)
{
    const QPoint p = StatusPosition(el, m);
    return QStringLiteral("    [ %1 ,  %2 ]    左 = %3mm    上 = %4mm")
        .arg(p.x())
        .arg(p.y())
        .arg(FormatMiri(PxToMm(p.x(), m.zoomDpi)), FormatMiri(PxToMm(p.y(), m.zoomDpi)));
}

QString SizeText(const TControl &el, const DesignMetrics &m)
{
    const int w = el.Bounds.width(), h = el.Bounds.height();
    return QStringLiteral("    [ %1 ,  %2 ]    幅 = %3mm    高さ = %4mm")
        .arg(w)
        .arg(h)
        .arg(FormatMiri(PxToMm(w, m.zoomDpi)), FormatMiri(PxToMm(h, m.zoomDpi)));
}

QString ShortPositionText(const TControl &el, const DesignMetrics &m)
{
    const QPoint p = StatusPosition(el, m);
    return QStringLiteral(" 左 = %1  上 = %2").arg(p.x()).arg(p.y());
}

QString ShortSizeText(const TControl &el)
{
    return QStringLiteral("  幅 = %1 高さ = %2").arg(el.Bounds.width()).arg(el.Bounds.height());
}

} // namespace moku
