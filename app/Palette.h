#pragma once
// The element palette of the top tool bar: buttons that are dragged onto the
// page to create an element, and the drag data they carry.

#include "core/editing/EditTypes.h"

#include <optional>

class QMimeData;
class QToolBar;
class QWidget;

namespace moku {

// The palette buttons (BBtnImage ... BBtnLineYoko) at the end of `bar`.
void AddPalette(QToolBar *bar);
// Starts the drag of a tool from any widget (the EXIF display's title).
void StartToolDrag(QWidget *from, DragSource source);
// The tool a drag carries; nullopt for other drags.
std::optional<DragSource> PaletteTool(const QMimeData *mime);

} // namespace moku
