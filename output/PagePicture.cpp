/*
 * Renders the page to a QImage at design size. It draws the cream paper, fills the printable area
 * with the design base's back colour, then draws every element through ElementWalk with RenderAll
 * set, so print flags are ignored. MakePagePicture shrinks that image to the requested long side
 * and encodes it as JPEG.
 */
#include "output/PagePicture.h"

#include "core/Color.h"
#include "output/RenderWalk.h"
#include "platform/Units.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace moku {

// The paper's own colour on screen (pale cream).
constexpr int kPaperColor = 13695481;

QImage RenderPageImage(TLayout &layout, const PageView &view)
{
    // An empty paper size yields a null image, which MakePagePicture turns into an empty byte
    // array.
    if (view.paper.isEmpty())
        return {};
    QImage img(view.paper, QImage::Format_RGB32);
    img.fill(ToQColor(kPaperColor));
    QPainter p(&img);
    const QRect base(view.designOrigin, layout.DesignBase.Bounds.size());
    p.fillRect(base, ToQColor(layout.DesignBase.BackColor));
    p.translate(view.designOrigin);
    RenderOptions o;
    o.screenDpi = view.screenDpi;
    o.designScale = view.designScale;
    o.dpi = ZoomDpi(view.screenDpi, view.designScale);
    o.RenderAll = true;
    RenderState state;
    // The clip follows the translate, so it is in design-base coordinates and keeps elements from
    // drawing outside the printable area.
    p.setClipRect(QRect(QPoint(0, 0), base.size()));
    ElementWalk(p, layout.DesignBase, QRect(QPoint(0, 0), base.size()), o, state);
    // The painter is ended before the image is returned so that all drawing is finished on it.
    p.end();
    return img;
}

QByteArray MakePagePicture(TLayout &layout, const PageView &view, int longSide)
{
    const QImage page = RenderPageImage(layout, view);
    if (page.isNull())
        return {};
    // A square or landscape page is scaled by width and a portrait page by height, so the longer
    // side always becomes longSide.
    const QImage small = page.width() >= page.height()
                             ? page.scaledToWidth(longSide, Qt::SmoothTransformation)
                             : page.scaledToHeight(longSide, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpeg");
    w.setQuality(80);
    // A failed JPEG encode gives empty bytes, the same result as an empty paper.
    if (!w.write(small))
        return {};
    return out;
}

} // namespace moku
