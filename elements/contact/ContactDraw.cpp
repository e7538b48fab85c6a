#include "elements/contact/ContactDraw.h"

#include "core/Color.h"
#include "elements/contact/ContactGeometry.h"
#include "elements/contact/ContactSheet.h"
#include "platform/Fonts.h"
#include "platform/Units.h"

#include <QFontMetricsF>
#include <QPainter>

namespace moku {
namespace {

// The perforations between two frame numbers on 35 mm film.
constexpr int kHolesPerNumber = 8;

struct EdgeFonts {
    QFont large, small;
};

// Fonts at the device: the large one round(0.8 u) high, the small one 0.8
// of that, where u is the edge unit scaled to the device.
EdgeFonts FontsFor(const TContactWW &sheet, double deviceU)
{
    const int largePx = std::max(1, Nearest(0.8 * deviceU));
    EdgeFonts f{FontForCell(sheet.FontName, largePx), FontForCell(sheet.FontName, std::max(1, Nearest(0.8 * largePx)))};
    f.large.setBold(true);
    f.small.setBold(true);
    return f;
}

// Text horizontally centred on x; its cell's top at top, or its cell's
// bottom at -top when fromBottom.
void EdgeText(QPainter &p, const QFont &font, const QString &text, double x, double y, bool fromBottom)
{
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    const double baseline = fromBottom ? y - fm.descent() : y + fm.ascent();
    p.setFont(font);
    p.drawText(QPointF(x - w / 2, baseline), text);
}

} // namespace

ContactPrintEnd DrawContactSheet(QPainter &p, const TContactWW &sheet, const QRect &target, int dpi, double scale)
{
    ContactPrintEnd end;
    std::vector<double> ratios;
    for (const TMlKomaBaseWW *f : ContactFrames(sheet))
        ratios.push_back(FrameRatio(*f));
    // The strip is measured in design pixels, as it was laid out, and scaled
    // to the device, so screen and paper put every hole and number alike.
    const double designHf = sheet.Bounds.height() > 0 ? sheet.Bounds.height() : target.height() / scale;
    const ContactGeometry geo = ComputeContactGeometry(designHf, ratios);
    auto S = [scale](double v) { return v * scale; };
    const double hf = target.height();

    p.save();
    p.translate(target.topLeft());
    const QRect outer(0, 0, target.width(), target.height());
    p.fillRect(outer, ToQColor(sheet.BaseColor));
    // The outline lies inside the strip, 0.2 mm at the device.
    const int pen = std::max(1, MmToPx(0.2, dpi));
    for (const QRect &edge : {QRect(0, 0, outer.width(), pen), QRect(0, outer.height() - pen, outer.width(), pen),
                              QRect(0, 0, pen, outer.height()), QRect(outer.width() - pen, 0, pen, outer.height())})
        p.fillRect(edge, ToQColor(sheet.WakuColor));

    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const std::vector<int> holes = geo.HoleLefts();
    for (int x : holes)
        for (double y : {geo.TopRowY(), geo.BottomRowY()})
            p.drawRoundedRect(QRectF(S(x), S(y), S(geo.holeW), S(geo.u)), S(geo.holeRadius), S(geo.holeRadius));

    const bool top = sheet.InjiMode == kInjiTop || sheet.InjiMode == kInjiBoth;
    const bool bottom = sheet.InjiMode == kInjiBottom || sheet.InjiMode == kInjiBoth;
    if (!top && !bottom) {
        end.EndParfolationCnt = static_cast<int>(holes.size());
        p.restore();
        return end;
    }
    const EdgeFonts fonts = FontsFor(sheet, S(geo.u));
    p.setPen(ToQColor(sheet.FontColor));
    const double mm = dpi / kMmPerInch;
    const double numberTop = 0.1 * mm, nameTop = 0.3 * mm;
    const double numberBottom = hf - 0.1 * mm, nameBottom = hf - 0.3 * mm;
    const double nameShift = S(2.0 * (2 * geo.holeW + 2 * geo.holeGap));

    if (sheet.KomaKankaku) {
        int number = sheet.StartKomaNo;
        int lastHole = 0;
        for (int hole = std::max(1, sheet.StartParfolationNo); hole <= static_cast<int>(holes.size());
             hole += kHolesPerNumber) {
            const double x = S(holes[hole - 1] - geo.holeGap / 2.0);
            const QString no = QString::number(number);
            if (top) {
                EdgeText(p, fonts.large, no, x, numberTop, false);
                EdgeText(p, fonts.small, sheet.FilmName, x - nameShift, nameTop, false);
            }
            if (bottom) {
                EdgeText(p, fonts.large, no, x, numberBottom, true);
                if (sheet.InjiMode == kInjiBoth)
                    EdgeText(p, fonts.small, no + QLatin1Char('A'), x - nameShift, nameBottom, true);
            }
            end.EndKomaNo = number++;
            lastHole = hole;
        }
        end.EndParfolationCnt = static_cast<int>(holes.size()) - lastHole;
    } else {
        int number = sheet.StartKomaNo;
        const QFontMetricsF fm(fonts.large);
        for (size_t i = 0; i < geo.frames.size(); ++i) {
            const QRectF f(S(geo.frames[i].left()), 0, S(geo.frames[i].width()), 0);
            const QString no = QString::number(number);
            // Centred over the frame in whole pixels: left + w div 2 - text div 2.
            const int w = static_cast<int>(fm.horizontalAdvance(no));
            const double x = Nearest(f.left()) + Nearest(f.width()) / 2 - w / 2 + w / 2.0;
            if (top)
                EdgeText(p, fonts.large, no, x, numberTop, false);
            if (bottom)
                EdgeText(p, fonts.large, no, x, numberBottom, true);
            if (top) {
                EdgeText(p, fonts.small, sheet.FilmName, f.left(), nameTop, false);
                if (i + 1 == geo.frames.size())
                    EdgeText(p, fonts.small, sheet.FilmName, f.right(), nameTop, false);
            }
            end.EndKomaNo = number++;
        }
    }
    p.restore();
    return end;
}

void DrawContactFrame(QPainter &p, const TMlKomaBaseWW &frame, const QRect &target, int dpi, bool design)
{
    p.fillRect(target, ToQColor(frame.KomaColor));
    const TContactWW *sheet = SheetOf(frame);
    if (!sheet || !sheet->KomaWakuPrint)
        return;
    p.save();
    p.setBrush(Qt::NoBrush);
    if (design) {
        p.setPen(QPen(ToQColor(sheet->WakuColor), 0));
        p.drawRect(target.adjusted(0, 0, -1, -1));
    } else {
        // On paper the frame gets a panel's outline width, 0.2 mm.
        QPen pen(ToQColor(sheet->WakuColor), std::max(1, MmToPx(0.2, dpi)));
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        const double h = pen.widthF() / 2;
        p.drawRect(QRectF(target).adjusted(h, h, -h, -h));
    }
    p.restore();
}

} // namespace moku
