#pragma once
// The multi-image grid's parts: building them in their stacking order,
// finding them by cell number, and laying the grid out from its
// millimetres at a resolution.
//
// Tree: the grid (100) holds the title band (110, label 111), per cell the
// cell (130, holding its picture area 131, which gets its picture 151 when a
// photo is first placed or the photo tool is dropped on it) and its
// caption band (120, label 121), and the gutter bands of merged blocks
// (141, 142).  Bands exist whether or not their flag is on; laying out shows
// or hides them.

#include "core/Elements.h"
#include "core/Placement.h"

#include <QString>
#include <functional>
#include <memory>

namespace moku {

// What building parts needs from the page: fresh element names, and
// whether new title and caption bands get a text label (CaptionLabel).
struct GridBuild {
    std::function<QString()> newName;
    bool captionLabels = false;
    int designScale = 100;
};

// A new grid with the defaults of the settings store (sub-key MlImage)
// and its parts; not yet named or placed.
std::unique_ptr<TMlImageWW> NewGrid(const GridBuild &b, int screenDpi);

// (Re)builds the parts for the grid's counts, numbering and sides, in
// creation order: a top title band first; per cell in numbering order the
// cell with its picture area and its caption band (the band first for
// captions at the Top or Left); a bottom title band last.  What the old
// parts held (pictures, texts) moves into the new parts of the same cell
// number; merges are dropped.
void BuildGridParts(TMlImageWW &grid, const GridBuild &b);

// Puts the parts back into creation order after the title or caption side
// changed; cells, contents and merges stay as they are.
void RestackGridParts(TMlImageWW &grid);

TMlKomaBaseWW *GridCell(const TMlImageWW &grid, int komaNo);
TMlKomaBaseWW *GridPictureArea(const TMlImageWW &grid, int komaNo);
TMlKomaBaseWW *GridCaptionBand(const TMlImageWW &grid, int komaNo);
TMlKomaBaseWW *GridTitleBand(const TMlImageWW &grid);
// The picture of a cell's picture area (nullptr when it has none).
TImageWW *GridCellPicture(const TMlImageWW &grid, int komaNo);
int GridCellCount(const TMlImageWW &grid);
// A cell covered by a merged block (not its top-left cell).
bool IsMergedAway(const TMlKomaBaseWW &cell);

// Places the grid from its millimetres and every part inside it; pictures
// holding a photo are fitted again into their areas when `refit` is set.
// false when the grid's parts are not what its counts say (E051).
bool LayoutGrid(TMlImageWW &grid, const DesignMetrics &m, bool refit = true);

} // namespace moku
