#pragma once
// The multi-image grid's geometry: its outer size and where each cell,
// caption band, title band and gutter band sits, in pixels at a resolution,
// from the grid's millimetres; and the reverse, the picture-area size for a
// new outer size.

#include "core/Elements.h"

#include <QRect>
#include <QSize>
#include <QSizeF>

namespace moku {

enum GridSide { kGridTop = 0, kGridRight = 1, kGridBottom = 2, kGridLeft = 3 }; // CaptionIchi
enum GridTitleSide { kTitleTop = 0, kTitleBottom = 1 };                         // TitleIchi

// The grid's measures in pixels at one resolution; each is round(dpi x mm /
// 25.4), a non-zero millimetre value giving at least one pixel, and 0 when
// its flag is off.
struct GridPixels {
    int G = 0;        // gutter
    int F = 0;        // cell frame
    int IW = 0, IH = 0; // picture area
    int Ti = 0;       // title height (0 when off)
    int Ca = 0;       // caption thickness (0 when off)
    int CW = 0, CH = 0; // cell = picture area + frame on both sides
    int nH = 1, nV = 1; // columns, rows
    int t = 0;        // room the title takes
    int tTop = 0;     // t when the title is at the top
    bool captions = false;
    int captionSide = kGridTop;
    bool title = false, titleFrame = false;
    int titleSide = kTitleTop;
};

GridPixels ComputeGridPixels(const TMlImageWW &grid, int dpi);

QSize GridOuterSize(const GridPixels &g);
// Column i, row j (from 0), CW x CH.
QRect GridCellRect(const GridPixels &g, int i, int j);
// The caption band of cell (i, j) (empty when captions are off).
QRect GridCaptionRect(const GridPixels &g, int i, int j);
// The title band (empty when the title is off).
QRect GridTitleRect(const GridPixels &g);
// A merged block of sc columns and sr rows from (i, j): the top-left cell
// grown over the others, absorbing the captions of the rows (columns) inside
// it; and its caption band, stretched along the block's captioned edge.
QRect GridBlockRect(const GridPixels &g, int i, int j, int sc, int sr);
QRect GridBlockCaptionRect(const GridPixels &g, int i, int j, int sc, int sr);
// Gutter bands of a block merged with its gutters: between column k and
// k + 1, and between row k and k + 1, each one gutter wide and running over
// the block plus one gutter beyond each end.
QRect GridColumnGutterRect(const GridPixels &g, int k, int j, int sr, const QRect &block);
QRect GridRowGutterRect(const GridPixels &g, int k, int i, int sc, const QRect &block);
// The picture area inside a cell rectangle (inside the frame).
QRect GridAreaInCell(const GridPixels &g, const QSize &cell);

// The cell (column, row) of a cell number in the grid's numbering order:
// along rows (ImageSetMuki 0) or down columns.
QPoint GridCellOfNumber(const TMlImageWW &grid, int komaNo);
int GridNumberOfCell(const TMlImageWW &grid, int column, int row);

// ---- sizing -----------------------------------------------------------------

// The smallest picture-area side: 25 pixels at the screen resolution
// (100 %), in millimetres rounded to 0.01 (6.61 mm at 96 dpi).
double GridMinPictureMiri(int screenDpi);
// Products above this (columns x rows x width x height, mm²) are refused.
constexpr double kGridMaxPictureProduct = 4000000;

struct GridSizing {
    double minMiri = 6.61;
    QSizeF maxOuterMiri;   // room for the whole grid; empty: no upper limit
    bool ratioLock = false; // KomaLock: the other side follows ImageRatio
    bool widthLeads = true; // which side the new size sets when locked
};

// Sets ImageWidthMiri / ImageHeightMiri from a new outer size in mm by the
// outer-size formula turned round: each side clamped between the minimum and
// the largest that fits, the other side following the ratio when locked.
// The previous size stays when the result would exceed the area product.
void SizeGridToOuter(TMlImageWW &grid, QSizeF outerMiri, const GridSizing &s);
// The largest picture-area sides that keep the grid inside maxOuterMiri.
QSizeF GridMaxPictureMiri(const TMlImageWW &grid, QSizeF maxOuterMiri);

} // namespace moku
