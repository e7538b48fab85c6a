#pragma once
// Filling a grid's cells with photos from a list of files.

#include "core/Elements.h"
#include "core/Placement.h"
#include "elements/picture/Picture.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace moku {

// Places files[from...] into the cells from number `startKomaNo` on, in
// numbering order, skipping cells covered by a merged block: a file that is
// no photo, or that the engine reports as unsupported, gives its cell to the
// next file; any other failure ends the filling.  A cell that already shows
// a photo gets the new one; an area without a picture gets one, named by
// newName.  Returns the position in the list after the last
// file taken, so that another grid can go on with the rest.
int FillGrid(TMlImageWW &grid, const QStringList &files, int from, int startKomaNo, const PlaceOptions &opt,
             const DesignMetrics &m, const std::function<QString()> &newName,
             std::vector<PlaceFileFailure> *failures = nullptr);

} // namespace moku
