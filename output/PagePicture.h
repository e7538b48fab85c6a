#pragma once
// The small picture of the page stored in every layout file: the paper with
// its elements (print flags ignored), longer side 160 px, JPEG quality 80.

#include "core/Layout.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>

namespace moku {

struct PageView {
    QSize paper;         // the sheet in design pixels
    QPoint designOrigin; // the printable area's corner on the sheet
    int screenDpi = 96;
    int designScale = 100;
};

// The paper and its elements at the design resolution.
QImage RenderPageImage(TLayout &layout, const PageView &view);
// Scaled so that its longer side is `longSide`, as a JPEG of quality 80.
QByteArray MakePagePicture(TLayout &layout, const PageView &view, int longSide = 160);

} // namespace moku
