#pragma once
// Swapping the photos of two pictures, whatever holds them: grid cells,
// contact-sheet frames and photo frames alike.

#include "core/Elements.h"
#include "core/Placement.h"

#include <array>
#include <optional>
#include <vector>

namespace moku {

// The two pictures a swap works on, or nothing when swapping is not
// possible.  Our rule: the selection must come down to exactly two distinct
// pictures that hold a photo, each the picture of a container part (a grid
// cell's picture area, a contact frame or a photo frame).  A selected
// picture counts as itself; a selected cell, picture area, frame or photo
// element counts as the picture it shows.  Anything else selected, an empty
// picture, or a free picture standing loose in a part makes the command
// unavailable, so a swap never moves a photo where it cannot be fitted.
std::optional<std::array<TImageWW *, 2>> SwapPair(const std::vector<TControl *> &selection);

// Exchanges the two photos with their rotation and mirror state, their
// shooting information and their display, then fits each into its own
// part again.  Swapping the same two again restores the page exactly.
// Pictures read from a layout get their working copies first; false (and
// nothing changed) when one cannot be read.
bool SwapPictures(TImageWW &a, TImageWW &b, const DesignMetrics &m, int workingSize);

} // namespace moku
