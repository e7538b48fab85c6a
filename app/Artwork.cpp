/*
 * Paints the program's picture into a new image. It draws a dark diagonal gradient, then three
 * tilted prints one over another, then, on request, the name and version in white. DrawPrint draws
 * one print in its own translated and rotated coordinates and restores the painter afterwards, so
 * each call starts from the same untransformed state. Positions scale with the image's width and
 * height and sizes with its shorter side, so the prints keep their shape at any aspect.
 */
#include "app/Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace moku {
namespace {

// One print: a white border around a small landscape (sky, sun, hills).
void DrawPrint(QPainter &p, QPointF centre, QSizeF size, double angle, QColor sky, QColor hill)
{
    // save and restore bracket the translate, rotate and clip, which would otherwise carry into
    // the next print.
    p.save();
    p.translate(centre);
    p.rotate(angle);
    const QRectF outer(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRect(outer.translated(5, 6)); // its shadow on the sheet
    p.setBrush(Qt::white);
    p.drawRect(outer);
    const double border = size.width() * 0.06;
    // The bottom border is three times the others. For the first print of a 420 × 270 image (113.4
    // wide, border about 6.8), the photo sits 6.8 in from the top and sides and about 20.4 from
    // the bottom.
    const QRectF photo = outer.adjusted(border, border, -border, -border * 3);
    QLinearGradient g(photo.topLeft(), photo.bottomLeft());
    g.setColorAt(0, sky.lighter(130));
    g.setColorAt(1, sky);
    p.setBrush(g);
    p.drawRect(photo);
    // Sun and hills are clipped to the photo so they never cover the white border.
    p.setClipRect(photo);
    p.setBrush(QColor(255, 214, 90));
    p.drawEllipse(QPointF(photo.right() - photo.width() * 0.25, photo.top() + photo.height() * 0.3),
                  photo.width() * 0.09, photo.width() * 0.09);
    // The hills run from the bottom-left corner up the left edge, along two curves to the right
    // edge, then down and closed along the bottom.
    QPainterPath hills(QPointF(photo.left(), photo.bottom()));
    hills.lineTo(photo.left(), photo.top() + photo.height() * 0.7);
    hills.quadTo(photo.left() + photo.width() * 0.3, photo.top() + photo.height() * 0.35,
                 photo.center().x(), photo.top() + photo.height() * 0.68);
    hills.quadTo(photo.right() - photo.width() * 0.2, photo.top() + photo.height() * 0.5, photo.right(),
                 photo.top() + photo.height() * 0.62);
    hills.lineTo(photo.bottomRight());
    hills.closeSubpath();
    p.setBrush(hill);
    p.drawPath(hills);
    p.restore();
}

} // namespace

QImage ProgramArtwork(QSize size, bool withTexts)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, size.width(), size.height());
    bg.setColorAt(0, QColor(0x1d, 0x3b, 0x5c));
    bg.setColorAt(1, QColor(0x0f, 0x1e, 0x30));
    p.fillRect(img.rect(), bg);
    const double w = size.width(), h = size.height();
    const double unit = std::min(w, h);
    // Later calls paint over earlier ones, so the third print lies on top and the second over the
    // first.
    DrawPrint(p, {w * 0.70, h * 0.42}, {unit * 0.42, unit * 0.36}, 8, QColor(0x6f, 0xa8, 0xdc), QColor(0x3d, 0x7a, 0x4a));
    DrawPrint(p, {w * 0.56, h * 0.55}, {unit * 0.40, unit * 0.34}, -6, QColor(0xe8, 0x9a, 0x6c), QColor(0x6b, 0x4a, 0x3a));
    DrawPrint(p, {w * 0.80, h * 0.66}, {unit * 0.34, unit * 0.29}, -14, QColor(0x9f, 0xc9, 0xe8), QColor(0x2f, 0x5f, 0x8a));
    if (withTexts) {
        p.setPen(Qt::white);
        QFont title(QStringLiteral("IPAPGothic"));
        // At 420 × 270 the shorter side is 270, giving a 35-pixel bold title and, lower down, a
        // 13-pixel version line.
        title.setPixelSize(int(unit * 0.13));
        title.setBold(true);
        p.setFont(title);
        p.drawText(QRectF(w * 0.06, h * 0.10, w * 0.6, h * 0.2), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Mokuranta"));
        QFont sub = title;
        sub.setBold(false);
        sub.setPixelSize(int(unit * 0.05));
        p.setFont(sub);
        p.drawText(QRectF(w * 0.06, h * 0.80, w * 0.5, h * 0.12), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Ver ") + QLatin1String(kProgramVersion));
    }
    return img;
}

} // namespace moku
