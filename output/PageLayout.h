#pragma once
// The page laid out from its millimetres, as the window does after opening a
// layout or changing the paper, so that every output draws what the window
// shows: the whole tree placed parents first, photo elements and grids laid out from
// their properties (frames, borders, bands, cells), and pictures holding a
// working copy fitted again.

#include "core/Layout.h"
#include "core/Placement.h"

namespace moku {

void LayOutPage(TDesignBase &base, const DesignMetrics &m);

} // namespace moku
