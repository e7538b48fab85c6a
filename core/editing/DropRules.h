#pragma once
// Where a dragged tool, thumbnail or EXIF label may be dropped, and which
// windowed element receives what is created there.

#include "core/Elements.h"
#include "core/editing/EditTypes.h"

namespace moku {

// Whether `source` may be dropped on `hit` (the element under the mouse;
// nullptr for the design base).  `exifPicture` is the picture element whose
// shooting information the EXIF display shows (nullptr: none); the EXIF
// button and label are accepted on the page, on that picture, and on any
// other part of its container except the caption parts.
bool DropAccepted(DragSource source, const TControl *hit, const TControl *exifPicture);

// The windowed element that becomes the parent of an element created by a
// drop on `hit`: the design base for the page, the parent of a windowless
// element or of a picture, else the element itself.
TControlWW *DropParent(TDesignBase &base, TControl *hit);

} // namespace moku
