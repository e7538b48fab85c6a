#include "elements/shadow/Shadow.h"

#include "platform/Units.h"

#include <algorithm>

namespace moku {

void DrawShadow(QPainter &p, const QRect &target, int dpi)
{
    const int offset = std::max(1, Nearest(dpi / 25.4)); // 1 mm
    // Opaque grey rather than a translucent black: printer drivers need not
    // blend, and the screen then shows what the paper will.
    p.fillRect(target.translated(offset, offset), QColor(128, 128, 128));
}

} // namespace moku
