/*
 * Renders a millimetre ruler into an off-screen image and overlays up to two marker lines on it.
 * The setters and Resize call Repaint only on change, and Repaint redraws the whole image.
 * SetMarkers inverts lines in place, so inverting the same coordinate again erases them. A
 * horizontal ruler reserves a square of its own height at the left as the corner; ticks and
 * markers stay to its right.
 */
#include "elements/ruler/Ruler.h"

#include "platform/Units.h"

#include <QPainter>
#include <cstdlib>

namespace moku {

// Longest tick every 100 mm, then every 50, 10 and 5; e.g. n = 150 gives 23 and n = -30 gives 18
// through abs. At 2 pixels per mm or fewer only even millimetres get a tick: n = 7 gives 0, n = 8
// gives 10.
int TFramJyougi::TickLength(int n, double ppm)
{
    if (!(ppm > 2 || n % 2 == 0))
        return 0;
    const int a = std::abs(n);
    if (a % 100 == 0)
        return 30;
    if (a % 50 == 0)
        return 23;
    if (a % 10 == 0)
        return 18;
    if (a % 5 == 0)
        return 13;
    return 10;
}

bool TFramJyougi::SetZeroPoint(int zero)
{
    if (zero == zero_)
        return false;
    zero_ = zero;
    Repaint();
    return true;
}

bool TFramJyougi::SetDesignScale(int scale)
{
    if (scale == scale_)
        return false;
    scale_ = scale;
    Repaint();
    return true;
}

bool TFramJyougi::Resize(QSize size)
{
    if (size == size_)
        return false;
    size_ = size;
    Repaint();
    return true;
}

void TFramJyougi::Repaint()
{
    // Markers vanish with the old image, so they are forgotten rather than inverted back.
    marker1_ = marker2_ = -1;
    if (scale_ == 0 || size_.isEmpty())
        return;
    image_ = QImage(size_, QImage::Format_RGB32);
    // scale_ is taken as a percentage; e.g. 96 dpi at scale 150 gives 144 pixels per inch.
    const int ppi = Nearest(static_cast<double>(screenDpi_) * scale_ / 100.0);
    const double ppm = ppi / kMmPerInch;
    image_.fill(QColor(128, 128, 128)); // 8421504
    QPainter p(&image_);
    p.setPen(Qt::white);
    p.setBrush(Qt::NoBrush);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    const int w = size_.width(), h = size_.height();

    auto label = [&](const QColor &c, int x, int y, int n) {
        p.save();
        p.setPen(c);
        p.drawText(x, y + p.fontMetrics().ascent(), QStringLiteral(" ") + QString::number(n));
        p.restore();
    };

    if (kind_ == Vertical) {
        // Down from zero, until 50 px past the bottom.
        double pos = zero_;
        // Counts whole millimetres up from zero_, keeping the position as a double so rounding
        // does not accumulate over many ticks.
        for (int n = 0; Nearest(pos) <= h + 50; ++n, pos += ppm) {
            const int y = Nearest(pos);
            if (const int len = TickLength(n, ppm))
                p.drawLine(w - len, y, w - 1, y);
            if (n % 50 == 0)
                label(QColor(255, 0, 0), 3, y + 3, n);
        }
        pos = zero_ - ppm;
        // Negative millimetres run from one step before zero towards the top edge.
        for (int n = -1; Nearest(pos) > 0; --n, pos -= ppm) {
            const int y = Nearest(pos);
            if (const int len = TickLength(n, ppm))
                p.drawLine(w - len, y, w - 1, y);
            if (n % 50 == 0)
                label(Qt::white, 3, y + 3, n);
        }
    } else {
        // The corner square belongs to neither ruler's scale.
        p.drawLine(h + 1, 0, h + 1, h - 1);
        p.drawLine(0, 0, h, h);
        p.drawLine(0, h, h, 0);
        double pos = zero_;
        for (int n = 0; Nearest(pos) <= w + 50; ++n, pos += ppm) {
            const int x = Nearest(pos);
            // Ticks that would fall into the corner square are skipped, but the loop still steps
            // past them.
            if (x > h + 1)
                if (const int len = TickLength(n, ppm))
                    p.drawLine(x, h - len, x, h - 1);
            if (n % 50 == 0 && x > h + 1)
                label(QColor(255, 0, 0), x + 5 - 3, h - 30, n);
        }
        pos = zero_ - ppm;
        // Stops at the corner's edge, so negative ticks never enter the square.
        for (int n = -1; Nearest(pos) > h + 1; --n, pos -= ppm) {
            const int x = Nearest(pos);
            if (const int len = TickLength(n, ppm))
                p.drawLine(x, h - len, x, h - 1);
            if (n % 50 == 0)
                label(QColor(255, 0, 0), x + 5 - 3, h - 30, n);
        }
    }
}

void TFramJyougi::Invert(int at)
{
    if (image_.isNull())
        return;
    QPainter p(&image_);
    // NotDestination flips each pixel, so drawing the same line twice restores it.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    if (kind_ == Vertical)
        p.drawLine(0, at, size_.width() - 1, at);
    else
        p.drawLine(at, 0, at, size_.height() - 1);
}

void TFramJyougi::SetMarkers(int first, int second, bool show)
{
    // inBand keeps markers inside the image and off the horizontal ruler's corner square.
    const int limit = kind_ == Vertical ? size_.height() : size_.width();
    auto inBand = [&](int v) { return v >= BandStart() && v < limit; };
    if (marker1_ >= 0)
        Invert(marker1_);
    marker1_ = -1;
    if (show && inBand(first)) {
        Invert(first);
        marker1_ = first;
    }
    if (marker2_ >= 0)
        Invert(marker2_);
    marker2_ = -1;
    // A second marker equal to the first is not drawn, since inverting the same line twice would
    // erase it.
    if (show && second != first && inBand(second)) {
        Invert(second);
        marker2_ = second;
    }
}

void TFramJyougi::ResetMarkers() { SetMarkers(-1, -1, false); }

} // namespace moku
