#pragma once
// Merging grid cells into blocks and taking blocks apart again.
//
// Bookkeeping on the cell parts: the top-left cell of a block has
// LTControl set and spans HCount columns and VCount rows; every cell of the
// block, with its picture area and caption band, carries the block's number
// in RenNo (numbers come from the grid's RenCnt); RenNo2 is 1 when the block
// was merged with its gutters, whose bands (141, 142) carry the same RenNo
// and the top-left cell's KomaNo, and the column (Retu) or row (Gyou) they
// follow.  Cells covered by a block are hidden when the grid is laid out.

#include "core/Elements.h"
#include "elements/grid/GridParts.h"

#include <vector>

namespace moku {

// Merges the selected cells of `grid`.  They must cover a rectangle of at
// least two cells exactly (a selected block counts with all its cells) and
// cross no other block; blocks wholly inside are merged into the new one.
// false (nothing changed) otherwise.
bool MergeGridCells(TMlImageWW &grid, const std::vector<TMlKomaBaseWW *> &cells, bool withGutters,
                    const GridBuild &b);

// Takes apart every block a selected cell belongs to; false when none does.
bool UnmergeGridCells(TMlImageWW &grid, const std::vector<TMlKomaBaseWW *> &cells);

// The selected cells (130) of one grid, for the merge commands: the grid
// they belong to in *grid (nullptr when none or several).
std::vector<TMlKomaBaseWW *> SelectedGridCells(const std::vector<TControl *> &selection, TMlImageWW **grid);

} // namespace moku
