/*
 * Builds, restacks, finds and lays out the parts of a multi-image grid. BuildGridParts takes every
 * child out, keeps the old title, caption bands and picture areas by cell number, and then creates
 * fresh parts in stacking order, moving the old contents across. RestackGridParts sorts the
 * existing children into that same order without rebuilding them. The lookup helpers scan the
 * grid's direct children by CtlNo and KomaNo. LayoutGrid checks that the parts match the counts,
 * takes pixel geometry from ComputeGridPixels, and then places and shows or hides the title, the
 * cells with their areas, the caption bands and the gutter bands.
 */
#include "elements/grid/GridParts.h"

#include "elements/grid/GridGeometry.h"
#include "elements/label/LabelOps.h"
#include "elements/picture/Picture.h"
#include "platform/Settings.h"
#include "platform/Units.h"

#include <algorithm>
#include <map>

namespace moku {
namespace {

constexpr double kMinBandMiri = 3; // title and caption bands

// The setting is read as text. Text that does not parse gives 10 mm, and a parsed value below 3 is
// raised to 3; "1.5" gives 3.
double BandHeight(const HeightSetting &s)
{
    bool ok = false;
    const double mm = s.Read().toDouble(&ok);
    return ok ? std::max(kMinBandMiri, mm) : 10;
}

// Returns the first direct child of the given kind with a matching cell number, with anyNo
// ignoring the number; it is nullptr when none matches or when dynamic_cast finds a different
// type.
template <class T = TMlKomaBaseWW>
T *Part(const TMlImageWW &grid, int kind, int komaNo, bool anyNo = false)
{
    for (const auto &c : grid.Children())
        if (c->CtlNo == kind && (anyNo || c->KomaNo == komaNo))
            return dynamic_cast<T *>(c.get());
    return nullptr;
}

std::unique_ptr<TMlKomaBaseWW> NewPart(int kind, const TMlImageWW &grid, const GridBuild &b)
{
    auto part = std::make_unique<TMlKomaBaseWW>();
    part->CtlNo = kind;
    // Without a name source the part gets an empty name.
    part->Name = b.newName ? b.newName() : QString();
    // The grid arrives const, but the part must point back at it as its owner.
    part->MlImageOya = const_cast<TMlImageWW *>(&grid);
    return part;
}

void AddBandLabel(TMlKomaBaseWW &band, int kind, const TMlImageWW &grid, const GridBuild &b)
{
    // The label is created at the design scale and added as a child of the band, not of the grid.
    auto label = NewLabel(b.designScale);
    label->CtlNo = kind;
    label->Name = b.newName ? b.newName() : QString();
    label->MlImageOya = const_cast<TMlImageWW *>(&grid);
    FlipColoursForParent(*label, &band);
    band.AddChild(std::move(label));
}

// Moves every child of `from` into `to`, keeping the picture reference.
void MoveContents(TControlWW &from, TMlKomaBaseWW &to)
{
    auto *oldPart = dynamic_cast<TMlKomaBaseWW *>(&from);
    // The picture pointer is read before anything moves, so the new part can keep referring to the
    // same picture object; a picture the new part already has is not replaced.
    TImageWW *picture = oldPart ? oldPart->Picture : nullptr;
    // Each TakeChild removes the front child from `from`, so this loop ends when `from` is empty.
    while (!from.Children().empty()) {
        TControl *c = from.Children().front().get();
        TControl *moved = to.AddChild(from.TakeChild(c));
        if (moved == picture && !to.Picture)
            to.Picture = picture;
    }
}

void SetCellNumbers(TMlKomaBaseWW &part, const TMlImageWW &grid, int komaNo)
{
    // Retu and Gyou follow the grid's numbering order; with numbering down columns, number 1 in a
    // grid of 2 rows is column 0, row 1.
    const QPoint cr = GridCellOfNumber(grid, komaNo);
    part.KomaNo = komaNo;
    part.Retu = cr.x();
    part.Gyou = cr.y();
}

void Place(TControl &el, const QRect &r, const DesignMetrics &m)
{
    // LastPlaced is kept equal to Bounds after each placement.
    el.Bounds = el.LastPlaced = r;
    StoreMillimetres(el, m);
}

void PlaceLabels(TMlKomaBaseWW &band, const DesignMetrics &m)
{
    for (const auto &c : band.Children())
        if (c->CtlNo == kMlTitleLabel || c->CtlNo == kMlCaptionLabel)
            Place(*c, QRect(QPoint(0, 0), band.Bounds.size()), m);
}

} // namespace

std::unique_ptr<TMlImageWW> NewGrid(const GridBuild &b, int screenDpi)
{
    auto grid = std::make_unique<TMlImageWW>();
    grid->CtlNo = kMlImage;
    grid->ImageHCnt = Settings::MlImage::KomaH.Read();
    grid->ImageVCnt = Settings::MlImage::KomaV.Read();
    grid->ImageSetMuki = 0;
    grid->KousiFlg = Settings::MlImage::Kousi.Read();
    grid->KousiMiri = 1;
    grid->KousiColor = Settings::MlImage::KousiColor.Read();
    grid->Color = grid->KousiColor; // shows through the gutters
    grid->KomaWakuFlg = Settings::MlImage::KomaWaku.Read();
    grid->KomaWakuMiri = 1;
    grid->KomaWakuColor = Settings::MlImage::KomaWakuColor.Read();
    grid->KomaColor = 0xFFFFFF;
    grid->ImageWidthMiri = 60 < GridMinPictureMiri(screenDpi) ? 40 : 60;
    grid->ImageHeightMiri = 40;
    // The ratio is height over width, matching the 40 × 60 default.
    grid->ImageRatio = 40.0 / 60.0;
    grid->TitleFlg = Settings::MlImage::Title.Read();
    grid->TitleMiri = BandHeight(Settings::MlImage::TitleHeight);
    grid->TitleWakuFlg = grid->KousiFlg;
    grid->TitleIchi = kTitleTop;
    grid->TitleColor = 0xFFFFFF;
    grid->CaptionFlg = Settings::MlImage::Caption.Read();
    grid->CaptionMiri = BandHeight(Settings::MlImage::CaptionHeight);
    grid->CaptionIchi = kGridTop;
    grid->CaptionColor = 0xFFFFFF;
    BuildGridParts(*grid, b);
    return grid;
}

void BuildGridParts(TMlImageWW &grid, const GridBuild &b)
{
    // The counts are kept to 1..20, the same range LayoutGrid accepts.
    grid.ImageHCnt = std::clamp(grid.ImageHCnt, 1, 20);
    grid.ImageVCnt = std::clamp(grid.ImageVCnt, 1, 20);
    // Take the old parts out; their contents move into the new ones.
    std::vector<std::unique_ptr<TControl>> old;
    std::map<int, TControlWW *> oldAreas, oldBands;
    TControlWW *oldTitle = nullptr;
    // The old parts stay alive in `old` until the function returns, so the raw pointers in the
    // maps stay valid while their contents move. Old gutter bands are not rebuilt and are
    // destroyed with them.
    while (!grid.Children().empty()) {
        old.push_back(grid.TakeChild(grid.Children().front().get()));
        TControl *c = old.back().get();
        if (c->CtlNo == kMlTitle)
            oldTitle = static_cast<TControlWW *>(c);
        else if (c->CtlNo == kMlCaption)
            oldBands[c->KomaNo] = static_cast<TControlWW *>(c);
        else if (c->CtlNo == kMlKoma)
            for (const auto &a : static_cast<TControlWW *>(c)->Children())
                if (a->CtlNo == kMlKomaImage)
                    oldAreas[c->KomaNo] = static_cast<TControlWW *>(a.get());
    }
    // Merges are dropped, so block numbering and the top-left name start over.
    grid.RenCnt = 0;
    grid.LeftTopCtl.clear();

    auto addTitle = [&] {
        auto title = NewPart(kMlTitle, grid, b);
        auto *t = static_cast<TMlKomaBaseWW *>(grid.AddChild(std::move(title)));
        if (oldTitle)
            MoveContents(*oldTitle, *t);
        else if (b.captionLabels)
            AddBandLabel(*t, kMlTitleLabel, grid, b);
    };
    if (grid.TitleIchi != kTitleBottom)
        addTitle();
    // For captions at the Top or Left each band is added before its cell, giving the same order as
    // RestackGridParts' ranks.
    const bool bandFirst = grid.CaptionIchi == kGridTop || grid.CaptionIchi == kGridLeft;
    const int n = grid.ImageHCnt * grid.ImageVCnt;
    // With 2 cells and captions at the Top, a top title gives the order title, band 0, cell 0,
    // band 1, cell 1.
    for (int no = 0; no < n; ++no) {
        auto addBand = [&] {
            auto band = NewPart(kMlCaption, grid, b);
            SetCellNumbers(*band, grid, no);
            auto *bp = static_cast<TMlKomaBaseWW *>(grid.AddChild(std::move(band)));
            if (auto it = oldBands.find(no); it != oldBands.end())
                MoveContents(*it->second, *bp);
            else if (b.captionLabels)
                AddBandLabel(*bp, kMlCaptionLabel, grid, b);
        };
        if (bandFirst)
            addBand();
        auto cell = NewPart(kMlKoma, grid, b);
        SetCellNumbers(*cell, grid, no);
        auto area = NewPart(kMlKomaImage, grid, b);
        SetCellNumbers(*area, grid, no);
        auto *cp = static_cast<TMlKomaBaseWW *>(grid.AddChild(std::move(cell)));
        // The picture area is a child of its cell, not of the grid.
        auto *ap = static_cast<TMlKomaBaseWW *>(cp->AddChild(std::move(area)));
        // When the counts shrink, old areas whose numbers are n or above are not matched, and
        // their contents are destroyed with `old` at return.
        if (auto it = oldAreas.find(no); it != oldAreas.end())
            MoveContents(*it->second, *ap);
        if (!bandFirst)
            addBand();
    }
    if (grid.TitleIchi == kTitleBottom)
        addTitle();
    // Everything inside belongs to this grid and its cell.
    for (const auto &c : grid.Children())
        VisitElements(static_cast<TControlWW &>(*c), [&](TControl &e) {
            // Moved pictures and labels take the number of the part they now sit in.
            e.MlImageOya = &grid;
            e.KomaNo = c->KomaNo;
        });
    for (const auto &c : grid.Children())
        c->MlImageOya = &grid;
}

void RestackGridParts(TMlImageWW &grid)
{
    const bool bandFirst = grid.CaptionIchi == kGridTop || grid.CaptionIchi == kGridLeft;
    // Cell and band ranks run from 0 to 2n − 1, so `last` puts a bottom title above all of them,
    // and other children above that.
    const int last = 2 * GridCellCount(grid) + 2;
    auto rank = [&](const TControl &c) {
        switch (c.CtlNo) {
        case kMlTitle: return grid.TitleIchi == kTitleBottom ? last : -1;
        // With captions at the Bottom and 3 cells, the ranks are cell 0 → 0, band 0 → 1, …, cell 2
        // → 4, band 2 → 5, and a bottom title → 8.
        case kMlCaption: return 2 * c.KomaNo + (bandFirst ? 0 : 1);
        case kMlKoma: return 2 * c.KomaNo + (bandFirst ? 1 : 0);
        default: return last + 1; // gutter bands and anything dropped on the grid stay on top
        }
    };
    std::vector<TControl *> order;
    for (const auto &c : grid.Children())
        order.push_back(c.get());
    // A stable sort keeps the existing order among equal ranks, such as several gutter bands.
    std::stable_sort(order.begin(), order.end(), [&](TControl *a, TControl *b) { return rank(*a) < rank(*b); });
    // Taking each child out and adding it back in sorted order rebuilds the child list in that
    // order.
    for (TControl *c : order)
        grid.AddChild(grid.TakeChild(c));
}

TMlKomaBaseWW *GridCell(const TMlImageWW &grid, int komaNo) { return Part(grid, kMlKoma, komaNo); }
TMlKomaBaseWW *GridCaptionBand(const TMlImageWW &grid, int komaNo) { return Part(grid, kMlCaption, komaNo); }
TMlKomaBaseWW *GridTitleBand(const TMlImageWW &grid) { return Part(grid, kMlTitle, 0, true); }

TMlKomaBaseWW *GridPictureArea(const TMlImageWW &grid, int komaNo)
{
    TMlKomaBaseWW *cell = GridCell(grid, komaNo);
    if (!cell)
        return nullptr;
    for (const auto &c : cell->Children())
        if (c->CtlNo == kMlKomaImage)
            return dynamic_cast<TMlKomaBaseWW *>(c.get());
    return nullptr;
}

TImageWW *GridCellPicture(const TMlImageWW &grid, int komaNo)
{
    TMlKomaBaseWW *area = GridPictureArea(grid, komaNo);
    if (!area)
        return nullptr;
    if (area->Picture)
        return area->Picture;
    // Read from a file: the first picture inside is the area's picture.
    for (const auto &c : area->Children())
        if (auto *pic = dynamic_cast<TImageWW *>(c.get()))
            return area->Picture = pic;
    return nullptr;
}

int GridCellCount(const TMlImageWW &grid) { return grid.ImageHCnt * grid.ImageVCnt; }

// A cell inside a block that is not its top-left cell; a block's own top-left cell is not merged
// away.
bool IsMergedAway(const TMlKomaBaseWW &cell) { return cell.RenNo != 0 && !cell.LTControl; }

bool LayoutGrid(TMlImageWW &grid, const DesignMetrics &m, bool refit)
{
    const int n = GridCellCount(grid);
    // Every check comes before any change, so a false return leaves the grid's placement as it
    // was.
    if (grid.ImageHCnt < 1 || grid.ImageVCnt < 1 || grid.ImageHCnt > 20 || grid.ImageVCnt > 20)
        return false;
    // A missing caption band is tolerated below; only cells and picture areas are required.
    for (int no = 0; no < n; ++no)
        if (!GridCell(grid, no) || !GridPictureArea(grid, no))
            return false;

    const GridPixels g = ComputeGridPixels(grid, m.zoomDpi);
    // The origin comes from the grid's millimetres and the size from the pixel geometry, both at
    // the zoom resolution.
    QRect r(QPoint(MmToPx(grid.LeftMiri, m.zoomDpi), MmToPx(grid.TopMiri, m.zoomDpi)), GridOuterSize(g));
    if (OnDesignBase(grid))
        r.translate(-m.designOrigin);
    grid.Bounds = grid.LastPlaced = r;
    // The millimetre size is written back from the rounded pixel size.
    grid.WidthMiri = PxToMm(r.width(), m.zoomDpi);
    grid.HeightMiri = PxToMm(r.height(), m.zoomDpi);
    grid.Color = grid.KousiColor;

    if (TMlKomaBaseWW *title = GridTitleBand(grid)) {
        title->Visible = grid.TitleFlg;
        title->Color = title->KomaColor = grid.TitleColor;
        // With the title off, the band is only hidden and its bounds are left as they were.
        if (grid.TitleFlg) {
            Place(*title, GridTitleRect(g), m);
            PlaceLabels(*title, m);
        }
    }
    for (int no = 0; no < n; ++no) {
        TMlKomaBaseWW *cell = GridCell(grid, no);
        TMlKomaBaseWW *area = GridPictureArea(grid, no);
        TMlKomaBaseWW *band = GridCaptionBand(grid, no);
        const QPoint cr = GridCellOfNumber(grid, no);
        // A merged block's cell spans; cells it covers are hidden.
        const bool away = IsMergedAway(*cell);
        // The span is clamped so a block cannot run past the grid's edge; in 4 columns, a top-left
        // cell at column 3 with HCount 3 gives sc = 1.
        const int sc = cell->LTControl ? std::clamp(cell->HCount, 1, grid.ImageHCnt - cr.x()) : 1;
        const int sr = cell->LTControl ? std::clamp(cell->VCount, 1, grid.ImageVCnt - cr.y()) : 1;
        cell->Visible = !away;
        cell->Color = cell->KomaColor = grid.KomaWakuColor;
        // Covered cells are placed too, each as a 1×1 block, while staying hidden.
        Place(*cell, GridBlockRect(g, cr.x(), cr.y(), sc, sr), m);
        area->Color = area->KomaColor = grid.KomaColor;
        // The area is placed from the cell's size alone, because it lies in the cell's
        // coordinates.
        Place(*area, GridAreaInCell(g, cell->Bounds.size()), m);
        // A picture read from a file keeps its stored display until its
        // working copy is read; an empty one sits inset in its area.
        if (TImageWW *pic = GridCellPicture(grid, no))
            if ((pic->hImage && refit) || (!pic->hImage && !pic->HasDisplayImage()))
                FitPicture(*pic, m);
        if (band) {
            // The band is shown only when captions are on and its cell is not covered.
            band->Visible = grid.CaptionFlg && !away;
            band->Color = band->KomaColor = grid.CaptionColor;
            if (grid.CaptionFlg) {
                Place(*band, GridBlockCaptionRect(g, cr.x(), cr.y(), sc, sr), m);
                PlaceLabels(*band, m);
            }
        }
    }
    // Gutter bands of blocks merged with their gutters.
    for (const auto &c : grid.Children()) {
        if (c->CtlNo != kMlGutterH && c->CtlNo != kMlGutterV)
            continue;
        auto &band = static_cast<TMlKomaBaseWW &>(*c);
        TMlKomaBaseWW *top = GridCell(grid, band.KomaNo);
        // A band whose top cell is no longer a top-left cell, or whose gutter rounds to 0 pixels,
        // is hidden.
        band.Visible = top && top->LTControl && g.G > 0;
        if (!band.Visible)
            continue;
        const QPoint cr = GridCellOfNumber(grid, band.KomaNo);
        band.Color = band.KomaColor = grid.KousiColor;
        // This relies on top->Bounds already being set by the cell loop above, so the loop must
        // stay after it.
        Place(band,
              band.CtlNo == kMlGutterH ? GridColumnGutterRect(g, band.Retu, cr.y(), top->VCount, top->Bounds)
                                       : GridRowGutterRect(g, band.Gyou, cr.x(), top->HCount, top->Bounds),
              m);
    }
    return true;
}

} // namespace moku
