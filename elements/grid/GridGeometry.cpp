/*
 * Turns a grid's millimetre settings into a pixel layout, GridPixels, and derives from it the
 * rectangles of cells, captions, the title, merged blocks and gutters. Along each axis a gutter G
 * leads, and then each column or row adds a cell (picture plus a frame 2F on each side) and a
 * gutter. Captions on the top or bottom add a caption band and an extra gutter per row; captions
 * on the right or left do the same per column. The title band t sits above or below everything.
 * The sizing part works backwards from an outer size to the picture size in millimetres.
 */
#include "elements/grid/GridGeometry.h"

#include "platform/Units.h"

#include <algorithm>
#include <cmath>

namespace moku {
namespace {

// A non-zero length never vanishes at a low resolution.
int Px(double mm, int dpi) { return mm == 0 ? 0 : std::max(1, MmToPx(mm, dpi)); }

bool TopOrBottom(const GridPixels &g) { return g.captions && (g.captionSide == kGridTop || g.captionSide == kGridBottom); }
bool RightOrLeft(const GridPixels &g) { return g.captions && (g.captionSide == kGridRight || g.captionSide == kGridLeft); }

// Height of the cell rows, where a bottom title starts.
int RowsHeight(const GridPixels &g)
{
    // Example: CH 100, Ca 20, nV 2 and G 5 give 120·2 + 5·5 = 265 with top or bottom captions, and
    // 200 + 15 = 215 without.
    return TopOrBottom(g) ? (g.CH + g.Ca) * g.nV + (2 * g.nV + 1) * g.G : g.CH * g.nV + (g.nV + 1) * g.G;
}

// The left edge of column i's cell or caption, whichever comes first.
int ColumnLeft(const GridPixels &g, int i)
{
    const int x = GridCellRect(g, i, 0).left();
    // Left captions lie before their cell, so they set the column's left edge.
    return g.captions && g.captionSide == kGridLeft ? std::min(x, GridCaptionRect(g, i, 0).left()) : x;
}
int RowTop(const GridPixels &g, int j)
{
    const int y = GridCellRect(g, 0, j).top();
    return g.captions && g.captionSide == kGridTop ? std::min(y, GridCaptionRect(g, 0, j).top()) : y;
}

} // namespace

GridPixels ComputeGridPixels(const TMlImageWW &grid, int dpi)
{
    GridPixels g;
    // Gutter and frame are zero when their flags are off; the picture size is at least 1 px.
    g.G = grid.KousiFlg ? Px(grid.KousiMiri, dpi) : 0;
    g.F = grid.KomaWakuFlg ? Px(grid.KomaWakuMiri, dpi) : 0;
    g.IW = std::max(1, Px(grid.ImageWidthMiri, dpi));
    g.IH = std::max(1, Px(grid.ImageHeightMiri, dpi));
    g.title = grid.TitleFlg;
    g.titleFrame = grid.TitleWakuFlg;
    g.titleSide = grid.TitleIchi == kTitleBottom ? kTitleBottom : kTitleTop;
    g.Ti = grid.TitleFlg ? Px(grid.TitleMiri, dpi) : 0;
    g.captions = grid.CaptionFlg;
    // The caption side is clamped into 0..3 so the switches below always hit a case.
    g.captionSide = std::clamp(grid.CaptionIchi, 0, 3);
    g.Ca = grid.CaptionFlg ? Px(grid.CaptionMiri, dpi) : 0;
    g.CW = g.IW + 2 * g.F;
    g.CH = g.IH + 2 * g.F;
    g.nH = std::clamp(grid.ImageHCnt, 1, 20);
    g.nV = std::clamp(grid.ImageVCnt, 1, 20);
    // A framed title adds a gutter below its band. tTop pushes the rows down only when the title
    // is on top.
    g.t = !g.title ? 0 : g.titleFrame ? g.Ti + g.G : g.Ti;
    g.tTop = g.titleSide == kTitleTop ? g.t : 0;
    return g;
}

QSize GridOuterSize(const GridPixels &g)
{
    // Example: CW 100, nH 3 and G 5 give 300 + 20 = 320; with right captions of 20 px this becomes
    // 360 + 35 = 395.
    int w = g.CW * g.nH + (g.nH + 1) * g.G;
    int h = g.t + g.CH * g.nV + (g.nV + 1) * g.G;
    if (TopOrBottom(g))
        h = g.t + (g.CH + g.Ca) * g.nV + (2 * g.nV + 1) * g.G;
    else if (RightOrLeft(g))
        w = (g.CW + g.Ca) * g.nH + (2 * g.nH + 1) * g.G;
    return {w, h};
}

QRect GridCellRect(const GridPixels &g, int i, int j)
{
    const int CW = g.CW, CH = g.CH, G = g.G, Ca = g.Ca;
    int x = CW * i + (i + 1) * G;
    int y = g.tTop + CH * j + (j + 1) * G;
    if (g.captions) {
        switch (g.captionSide) {
        // With top captions, the first row's caption occupies tTop+5..tTop+25 (Ca 20, G 5), then a
        // gutter follows and the cell starts at tTop+30.
        case kGridTop: y = g.tTop + (j + 1) * Ca + CH * j + (2 * j + 2) * G; break;
        case kGridBottom: y = g.tTop + (CH + Ca) * j + (2 * j + 1) * G; break;
        case kGridRight: x = (CW + Ca) * i + (2 * i + 1) * G; break;
        case kGridLeft: x = (i + 1) * Ca + CW * i + (2 * i + 2) * G; break;
        }
    }
    return {x, y, CW, CH};
}

QRect GridCaptionRect(const GridPixels &g, int i, int j)
{
    if (!g.captions)
        return {};
    const int CW = g.CW, CH = g.CH, G = g.G, Ca = g.Ca;
    switch (g.captionSide) {
    case kGridTop: return {CW * i + (i + 1) * G, g.tTop + (CH + Ca) * j + (2 * j + 1) * G, CW, Ca};
    case kGridBottom: return {CW * i + (i + 1) * G, g.tTop + (j + 1) * CH + Ca * j + (2 * j + 2) * G, CW, Ca};
    case kGridRight: return {(i + 1) * CW + Ca * i + (2 * i + 2) * G, g.tTop + CH * j + (j + 1) * G, Ca, CH};
    default: return {(CW + Ca) * i + (2 * i + 1) * G, g.tTop + CH * j + (j + 1) * G, Ca, CH};
    }
}

QRect GridTitleRect(const GridPixels &g)
{
    if (!g.title)
        return {};
    const QSize outer = GridOuterSize(g);
    // A framed title is inset by one gutter on each side; a bottom title starts where the rows
    // end.
    const int x = g.titleFrame ? g.G : 0;
    const int w = g.titleFrame ? outer.width() - 2 * g.G : outer.width();
    const int y = g.titleSide == kTitleBottom ? RowsHeight(g) : g.titleFrame ? g.G : 0;
    return {x, y, w, g.Ti};
}

QRect GridBlockRect(const GridPixels &g, int i, int j, int sc, int sr)
{
    // The union of the covered cells gives the block's size for every
    // caption side: inner gutters and the captions inside are absorbed.
    return GridCellRect(g, i, j) | GridCellRect(g, i + sc - 1, j + sr - 1);
}

QRect GridBlockCaptionRect(const GridPixels &g, int i, int j, int sc, int sr)
{
    if (!g.captions)
        return {};
    // The block's caption spans the top row for top captions, the bottom row for bottom, the last
    // column for right and the first column for left.
    switch (g.captionSide) {
    case kGridTop: return GridCaptionRect(g, i, j) | GridCaptionRect(g, i + sc - 1, j);
    case kGridBottom: return GridCaptionRect(g, i, j + sr - 1) | GridCaptionRect(g, i + sc - 1, j + sr - 1);
    case kGridRight: return GridCaptionRect(g, i + sc - 1, j) | GridCaptionRect(g, i + sc - 1, j + sr - 1);
    default: return GridCaptionRect(g, i, j) | GridCaptionRect(g, i, j + sr - 1);
    }
}

QRect GridColumnGutterRect(const GridPixels &g, int k, int, int, const QRect &block)
{
    // One gutter wide, just before column k+1 begins, and reaching one gutter above and below the
    // block.
    return {ColumnLeft(g, k + 1) - g.G, block.top() - g.G, g.G, block.height() + 2 * g.G};
}

QRect GridRowGutterRect(const GridPixels &g, int k, int, int, const QRect &block)
{
    return {block.left() - g.G, RowTop(g, k + 1) - g.G, block.width() + 2 * g.G, g.G};
}

QRect GridAreaInCell(const GridPixels &g, const QSize &cell)
{
    // The picture area lies inside the frame and is at least 1 px each way.
    return {g.F, g.F, std::max(1, cell.width() - 2 * g.F), std::max(1, cell.height() - 2 * g.F)};
}

QPoint GridCellOfNumber(const TMlImageWW &grid, int komaNo)
{
    const int nH = std::max(1, grid.ImageHCnt), nV = std::max(1, grid.ImageVCnt);
    // ImageSetMuki 0 numbers row by row: with nH 3, number 4 is column 1, row 1. Otherwise
    // numbering goes column by column: with nV 2, number 4 is column 2, row 0.
    return grid.ImageSetMuki == 0 ? QPoint(komaNo % nH, komaNo / nH) : QPoint(komaNo / nV, komaNo % nV);
}

int GridNumberOfCell(const TMlImageWW &grid, int column, int row)
{
    return grid.ImageSetMuki == 0 ? row * grid.ImageHCnt + column : column * grid.ImageVCnt + row;
}

// ---- sizing -------------------------------------------------------------------

double GridMinPictureMiri(int screenDpi) { return std::round(PxToMm(25, screenDpi) * 100) / 100; }

namespace {

// The outer size's parts that do not scale with the picture area, in mm.
struct FixedMiri {
    double across = 0, down = 0; // per column / per row besides the picture
    double edgeW = 0, edgeH = 0; // once for the whole grid
};

FixedMiri Fixed(const TMlImageWW &grid)
{
    const double G = grid.KousiFlg ? grid.KousiMiri : 0;
    const double F = grid.KomaWakuFlg ? grid.KomaWakuMiri : 0;
    const double Ca = grid.CaptionFlg ? grid.CaptionMiri : 0;
    const double t = !grid.TitleFlg ? 0 : grid.TitleWakuFlg ? grid.TitleMiri + G : grid.TitleMiri;
    // Each column or row costs the picture plus 2F plus one gutter; the whole grid adds one
    // leading gutter, and the title band adds to the height.
    FixedMiri f{2 * F + G, 2 * F + G, G, G + t};
    if (grid.CaptionFlg && (grid.CaptionIchi == kGridTop || grid.CaptionIchi == kGridBottom))
        f.down += Ca + G;
    else if (grid.CaptionFlg)
        f.across += Ca + G;
    return f;
}

} // namespace

QSizeF GridMaxPictureMiri(const TMlImageWW &grid, QSizeF maxOuter)
{
    const FixedMiri f = Fixed(grid);
    const int nH = std::clamp(grid.ImageHCnt, 1, 20), nV = std::clamp(grid.ImageVCnt, 1, 20);
    // Inverts the outer size. Example: an outer width of 100 mm with G 2, F 1 and nH 3 gives (100
    // − 2)/3 − 4 ≈ 28.67; going forward, 3·32.67 + 2 gives 100 again.
    return {(maxOuter.width() - f.edgeW) / nH - f.across, (maxOuter.height() - f.edgeH) / nV - f.down};
}

void SizeGridToOuter(TMlImageWW &grid, QSizeF outer, const GridSizing &s)
{
    const int nH = std::clamp(grid.ImageHCnt, 1, 20), nV = std::clamp(grid.ImageVCnt, 1, 20);
    const QSizeF pic = GridMaxPictureMiri(grid, outer);
    // Without a maximum outer size, the limit is effectively none.
    QSizeF maxPic(1e9, 1e9);
    if (!s.maxOuterMiri.isEmpty())
        maxPic = GridMaxPictureMiri(grid, s.maxOuterMiri);
    // Clamps into minMiri..hi, with minMiri winning when hi lies below it.
    auto clampSide = [&](double v, double hi) { return std::max(s.minMiri, std::min(v, std::max(s.minMiri, hi))); };
    double w = clampSide(pic.width(), maxPic.width());
    double h = clampSide(pic.height(), maxPic.height());
    // Only the leading side is kept; the other follows the ratio, and it is pulled back inside the
    // maximum and the minimum, with the minimum checked last.
    if (s.ratioLock && grid.ImageRatio > 0) {
        // ImageRatio is height / width.
        if (s.widthLeads) {
            h = w * grid.ImageRatio;
            if (h > maxPic.height()) {
                h = std::max(s.minMiri, maxPic.height());
                w = h / grid.ImageRatio;
            }
            if (h < s.minMiri) {
                h = s.minMiri;
                w = h / grid.ImageRatio;
            }
        } else {
            w = h / grid.ImageRatio;
            if (w > maxPic.width()) {
                w = std::max(s.minMiri, maxPic.width());
                h = w * grid.ImageRatio;
            }
            if (w < s.minMiri) {
                w = s.minMiri;
                h = w * grid.ImageRatio;
            }
        }
    }
    // A size over the product limit leaves the grid unchanged.
    if (double(nH) * nV * w * h > kGridMaxPictureProduct)
        return;
    grid.ImageWidthMiri = w;
    grid.ImageHeightMiri = h;
    // With the ratio unlocked, the ratio is taken from the new size.
    if (!s.ratioLock && w > 0)
        grid.ImageRatio = h / w;
}

} // namespace moku
