#pragma once
// The element palette of the top tool bar: buttons that are dragged onto the
// page to create an element, and the drag data they carry.

#include "core/editing/EditTypes.h"

#include <optional>

class QMimeData;
class QToolBar;

namespace moku {

// The palette buttons (BBtnImage ... BBtnLineYoko) at the end of `bar`.
void AddPalette(QToolBar *bar);
// The tool a drag carries; nullopt for other drags.
std::optional<DragSource> PaletteTool(const QMimeData *mime);

} // namespace moku
