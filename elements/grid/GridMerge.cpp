/*
 * Merges a rectangle of a grid's cells into one block, and dissolves blocks again, by rewriting
 * RenNo, RenNo2, LTControl, HCount and VCount on each cell, its picture area and its caption band.
 * MergeGridCells first checks that the selected spans tile an exact rectangle and cross no outside
 * block. It then dissolves the blocks lying inside, takes a fresh number from RenCnt, marks the
 * top-left cell and can add gutter bands. UnmergeGridCells dissolves every block a selected cell
 * belongs to, and SelectedGridCells narrows a selection to the cells of one grid. LayoutGrid reads
 * these fields to span cells and hide the covered ones.
 */
#include "elements/grid/GridMerge.h"

#include "elements/grid/GridGeometry.h"

#include <QRect>
#include <set>

namespace moku {
namespace {

// A cell's extent in columns and rows.
QRect Span(const TMlImageWW &grid, const TMlKomaBaseWW &cell)
{
    // Only a top-left cell spans several columns and rows; max(1, …) keeps a zero count from
    // giving an empty rectangle.
    const QPoint cr = GridCellOfNumber(grid, cell.KomaNo);
    return cell.LTControl ? QRect(cr.x(), cr.y(), std::max(1, cell.HCount), std::max(1, cell.VCount))
                          : QRect(cr.x(), cr.y(), 1, 1);
}

// All three parts of the cell are rewritten together, and missing ones are skipped; renNo 0 turns
// them back into plain single cells.
void SetBlock(TMlImageWW &grid, int komaNo, int renNo)
{
    for (TMlKomaBaseWW *p : {GridCell(grid, komaNo), GridPictureArea(grid, komaNo), GridCaptionBand(grid, komaNo)})
        if (p) {
            p->RenNo = renNo;
            p->RenNo2 = 0;
            p->LTControl = false;
            p->HCount = p->VCount = 0;
        }
}

// Frees a block's gutter bands and returns its cells to single cells.
void Dissolve(TMlImageWW &grid, int renNo)
{
    // The gutters are collected first and removed afterwards, because TakeChild inside the loop
    // would change the list being walked.
    std::vector<TControl *> gutters;
    for (const auto &c : grid.Children())
        if ((c->CtlNo == kMlGutterH || c->CtlNo == kMlGutterV) && static_cast<TMlKomaBaseWW &>(*c).RenNo == renNo)
            gutters.push_back(c.get());
    for (TControl *c : gutters)
        grid.TakeChild(c);
    // Every cell number is checked, so each cell still carrying the block number is freed.
    for (int no = 0; no < GridCellCount(grid); ++no)
        if (TMlKomaBaseWW *cell = GridCell(grid, no); cell && cell->RenNo == renNo)
            SetBlock(grid, no, 0);
}

} // namespace

bool MergeGridCells(TMlImageWW &grid, const std::vector<TMlKomaBaseWW *> &cells, bool withGutters,
                    const GridBuild &b)
{
    QRect box;
    std::set<int> covered;
    for (const TMlKomaBaseWW *cell : cells) {
        // A covered cell cannot stand for its block; only the block's top-left cell can, through
        // its span.
        if (cell->CtlNo != kMlKoma || cell->MlImageOya != &grid || IsMergedAway(*cell))
            return false;
        const QRect s = Span(grid, *cell);
        // A default QRect is null, so the first union gives the span itself.
        box |= s;
        for (int x = s.left(); x <= s.right(); ++x)
            for (int y = s.top(); y <= s.bottom(); ++y)
                if (!covered.insert(GridNumberOfCell(grid, x, y)).second)
                    return false;
    }
    // Cells (0,0) and (1,1) give a 2×2 box but cover only 2 cells, so they are refused. A single
    // cell is refused too.
    if (int(covered.size()) != box.width() * box.height() || covered.size() < 2)
        return false; // not a rectangle
    // Blocks wholly inside are absorbed; a block reaching out refuses.
    std::set<int> inside;
    // Nothing has been changed up to here, so each false return leaves the grid as it was.
    for (int no = 0; no < GridCellCount(grid); ++no) {
        TMlKomaBaseWW *cell = GridCell(grid, no);
        if (!cell || !cell->LTControl)
            continue;
        const QRect s = Span(grid, *cell);
        if (box.contains(s))
            inside.insert(cell->RenNo);
        else if (box.intersects(s))
            return false;
    }
    for (int renNo : inside)
        Dissolve(grid, renNo);

    // Pre-incrementing means 0 is never used as a block number, so RenNo 0 keeps meaning "not
    // merged".
    const int renNo = ++grid.RenCnt;
    for (int no : covered) {
        SetBlock(grid, no, renNo);
        // Focus is cleared on every cell here and set again below on the top-left cell only.
        if (TMlKomaBaseWW *cell = GridCell(grid, no))
            cell->GetFocusFlg = false;
    }
    const int topNo = GridNumberOfCell(grid, box.left(), box.top());
    for (TMlKomaBaseWW *p : {GridCell(grid, topNo), GridPictureArea(grid, topNo), GridCaptionBand(grid, topNo)})
        if (p) {
            p->LTControl = true;
            p->HCount = box.width();
            p->VCount = box.height();
            // RenNo2 records whether the gutters were merged with the block.
            p->RenNo2 = withGutters ? 1 : 0;
        }
    TMlKomaBaseWW *top = GridCell(grid, topNo);
    top->GetFocusFlg = true;
    grid.LeftTopCtl = top->Name;
    if (withGutters) {
        auto addBand = [&](int kind, int k) {
            auto band = std::make_unique<TMlKomaBaseWW>();
            band->CtlNo = kind;
            band->Name = b.newName ? b.newName() : QString();
            band->MlImageOya = &grid;
            // The band carries the top-left cell's number, so that LayoutGrid can find the block,
            // and its spans, through GridCell.
            band->KomaNo = topNo;
            band->RenNo = renNo;
            (kind == kMlGutterH ? band->Retu : band->Gyou) = k;
            grid.AddChild(std::move(band));
        };
        // QRect::right() is left + width − 1, so this gives one band between each pair of
        // neighbouring columns; columns 1 to 3 give k = 1 and k = 2.
        for (int k = box.left(); k < box.right(); ++k)
            addBand(kMlGutterH, k);
        for (int k = box.top(); k < box.bottom(); ++k)
            addBand(kMlGutterV, k);
    }
    return true;
}

bool UnmergeGridCells(TMlImageWW &grid, const std::vector<TMlKomaBaseWW *> &cells)
{
    // The set removes duplicates, so each block is dissolved once even when several of its cells
    // are selected.
    std::set<int> blocks;
    for (const TMlKomaBaseWW *cell : cells)
        if (cell->MlImageOya == &grid && cell->RenNo != 0)
            blocks.insert(cell->RenNo);
    for (int renNo : blocks)
        Dissolve(grid, renNo);
    // LeftTopCtl is cleared whenever any block is taken apart, whichever block it named.
    if (!blocks.empty())
        grid.LeftTopCtl.clear();
    return !blocks.empty();
}

std::vector<TMlKomaBaseWW *> SelectedGridCells(const std::vector<TControl *> &selection, TMlImageWW **grid)
{
    std::vector<TMlKomaBaseWW *> cells;
    TMlImageWW *owner = nullptr;
    for (TControl *c : selection) {
        if (c->CtlNo != kMlKoma)
            continue;
        auto *g = dynamic_cast<TMlImageWW *>(c->MlImageOya);
        // A cell whose parent is not a grid, or a second grid among the selection, empties the
        // result and the owner.
        if (!g || (owner && g != owner)) {
            owner = nullptr;
            cells.clear();
            break;
        }
        owner = g;
        cells.push_back(static_cast<TMlKomaBaseWW *>(c));
    }
    // *grid is written only when the caller passed somewhere to write it.
    if (grid)
        *grid = owner;
    return cells;
}

} // namespace moku
