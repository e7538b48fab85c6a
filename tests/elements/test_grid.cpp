/*
 * Checks the photo grid: the pixel geometry worked out from its millimetre settings, building and
 * numbering its parts, merging and unmerging cells, filling cells from photo files, resizing to an
 * outer size, saving and reloading, and swapping photos between pictures. Shape and Apply set
 * every grid field a test needs from a few choices, with fixed 60 x 40 mm cells, 1 mm gutters, 2
 * mm cell frames and 10 mm captions and titles. GridPage owns a layout with one grid and builds
 * and lays out its parts once. Tests that change the grid call LayoutGrid again before they read
 * bounds. At 254 dpi each millimetre is ten pixels.
 */
#include "core/LayoutFile.h"
#include "elements/grid/GridFill.h"
#include "elements/grid/GridGeometry.h"
#include "elements/grid/GridMerge.h"
#include "elements/grid/GridParts.h"
#include "elements/photo/PhotoLayout.h"
#include "elements/picture/PictureSwap.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace moku;

namespace {

// 254 dpi: 10 pixels per millimetre, so the tables read in tenths of mm.
constexpr int kDpi = 254;
const DesignMetrics kM{kDpi, QPoint(0, 0)};
const QString kPhotos = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/");

// Defaults give a plain 2 x 2 grid with no captions, title or cell frame; the case tables fill the
// fields in declaration order, so that order must not change.
struct Shape {
    int cols = 2, rows = 2;
    bool captions = false;
    int side = kGridTop;
    bool title = false, titleFrame = true;
    int titleSide = kTitleTop;
    bool frame = false;
};

// Only the Shape choices vary; at 254 dpi the fixed sizes make a cell 600 x 400 pixels, a gutter
// 10, a cell frame 20 and a caption band or title 100.
void Apply(TMlImageWW &g, const Shape &s)
{
    g.ImageHCnt = s.cols;
    g.ImageVCnt = s.rows;
    g.ImageWidthMiri = 60;
    g.ImageHeightMiri = 40;
    g.KousiFlg = true;
    g.KousiMiri = 1;
    g.KomaWakuFlg = s.frame;
    g.KomaWakuMiri = 2;
    g.CaptionFlg = s.captions;
    g.CaptionMiri = 10;
    g.CaptionIchi = s.side;
    g.TitleFlg = s.title;
    g.TitleMiri = 10;
    g.TitleWakuFlg = s.titleFrame;
    g.TitleIchi = s.titleSide;
}

// A page holding one grid of the given shape, its parts built and laid out.
struct GridPage {
    TLayout layout;
    TMlImageWW *grid = nullptr;
    // Puts the grid at 10 mm, 20 mm on the page, builds its parts, with band labels when labels is
    // set, and lays it out; a failed layout is reported through EXPECT_TRUE.
    explicit GridPage(const Shape &s, bool labels = false)
    {
        auto g = std::make_unique<TMlImageWW>();
        g->CtlNo = kMlImage;
        g->Name = layout.NewName(false);
        g->LeftMiri = 10;
        g->TopMiri = 20;
        Apply(*g, s);
        grid = static_cast<TMlImageWW *>(layout.DesignBase.AddChild(std::move(g)));
        BuildGridParts(*grid, Build(labels));
        EXPECT_TRUE(LayoutGrid(*grid, kM));
    }
    // The name maker captures this, so a GridBuild must not outlive its GridPage; every call draws
    // from the same layout, so part names stay distinct.
    GridBuild Build(bool labels = false)
    {
        GridBuild b;
        b.newName = [this] { return layout.NewName(false); };
        b.captionLabels = labels;
        return b;
    }
    // Returns the cells with the given numbers in the order given, the form merge and unmerge
    // take.
    std::vector<TMlKomaBaseWW *> Cells(std::initializer_list<int> nos) const
    {
        std::vector<TMlKomaBaseWW *> out;
        for (int no : nos)
            out.push_back(GridCell(*grid, no));
        return out;
    }
};

// A part's rectangle in the grid, in tenths of a millimetre.
QRect InGrid(const TControl &part)
{
    // Adds each ancestor's offset up to, but not including, the first grid above; a label at (0,
    // 0) in a band at (10, 420) reads as (10, 420).
    QRect r = part.Bounds;
    for (const TControlWW *p = part.Parent(); p && p->CtlNo != kMlImage; p = p->Parent())
        r.translate(p->Bounds.topLeft());
    return r;
}

} // namespace

TEST(GridGeometry, OuterSizeCellsCaptionsAndTitleAtAnyResolution)
{
    // Plain case: width 2 · 600 + 3 · 10 = 1230, height 2 · 400 + 3 · 10 = 830, and cell (1, 1)
    // starts at 620, 420. Each caption band adds its 100 plus one gutter per row or column, so
    // bottom captions give 830 + 2 · 110 = 1050. A framed title adds 110 and sits inside the outer
    // gutter; an unframed one adds 100 and spans the full width from (0, 0). A 2 mm frame makes
    // each cell 640 wide.
    const struct {
        const char *what;
        Shape s;
        QSize outer;
        QRect cell0, cell3, caption0, title;
    } cases[] = {
        {"plain", {}, {1230, 830}, {10, 10, 600, 400}, {620, 420, 600, 400}, {}, {}},
        {"captions bottom", {2, 2, true, kGridBottom}, {1230, 1050}, {10, 10, 600, 400}, {620, 530, 600, 400},
         {10, 420, 600, 100}, {}},
        {"captions top", {2, 2, true, kGridTop}, {1230, 1050}, {10, 120, 600, 400}, {620, 640, 600, 400},
         {10, 10, 600, 100}, {}},
        {"captions right", {2, 2, true, kGridRight}, {1450, 830}, {10, 10, 600, 400}, {730, 420, 600, 400},
         {620, 10, 100, 400}, {}},
        {"captions left", {2, 2, true, kGridLeft}, {1450, 830}, {120, 10, 600, 400}, {840, 420, 600, 400},
         {10, 10, 100, 400}, {}},
        {"title top framed", {2, 2, false, 0, true, true}, {1230, 940}, {10, 120, 600, 400}, {620, 530, 600, 400},
         {}, {10, 10, 1210, 100}},
        {"title top unframed", {2, 2, false, 0, true, false}, {1230, 930}, {10, 110, 600, 400},
         {620, 520, 600, 400}, {}, {0, 0, 1230, 100}},
        {"title bottom framed, captions bottom", {2, 2, true, kGridBottom, true, true, kTitleBottom},
         {1230, 1160}, {10, 10, 600, 400}, {620, 530, 600, 400}, {10, 420, 600, 100}, {10, 1050, 1210, 100}},
        {"title bottom unframed", {2, 2, false, 0, true, false, kTitleBottom}, {1230, 930}, {10, 10, 600, 400},
         {620, 420, 600, 400}, {}, {0, 830, 1230, 100}},
        {"cell frame 2 mm", {2, 2, false, 0, false, true, 0, true}, {1310, 910}, {10, 10, 640, 440},
         {660, 460, 640, 440}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TMlImageWW g;
        Apply(g, c.s);
        // The pixels come straight from the millimetre fields of a bare grid with no parts; absent
        // captions or title give empty rectangles.
        const GridPixels px = ComputeGridPixels(g, kDpi);
        EXPECT_EQ(GridOuterSize(px), c.outer);
        EXPECT_EQ(GridCellRect(px, 0, 0), c.cell0);
        EXPECT_EQ(GridCellRect(px, 1, 1), c.cell3);
        EXPECT_EQ(GridCaptionRect(px, 0, 0), c.caption0);
        EXPECT_EQ(GridTitleRect(px), c.title);
    }
    // At a screen resolution a thin gutter keeps at least one pixel.
    TMlImageWW g;
    Apply(g, {});
    // 0.1 mm at 96 dpi is under half a pixel, yet the gutter G comes out as 1.
    g.KousiMiri = 0.1;
    EXPECT_EQ(ComputeGridPixels(g, 96).G, 1);
}

TEST(GridGeometry, MergedBlocksAbsorbInnerGuttersAndCaptions)
{
    // A 2 x 2 block of a 3 x 3 grid from cell (0, 0).
    const struct {
        bool captions;
        int side;
        QRect block, caption;
    } cases[] = {
        // CW·2 + G = 1210; CH·2 + G = 810.
        {false, kGridTop, {10, 10, 1210, 810}, {}},
        // Top/Bottom: height CH·2 + Ca + 2G = 920; the band as wide as the block.
        {true, kGridTop, {10, 120, 1210, 920}, {10, 10, 1210, 100}},
        {true, kGridBottom, {10, 10, 1210, 920}, {10, 940, 1210, 100}},
        // Right/Left: width CW·2 + Ca + 2G = 1320; the band as high as the block.
        {true, kGridRight, {10, 10, 1320, 810}, {1340, 10, 100, 810}},
        {true, kGridLeft, {120, 10, 1320, 810}, {10, 10, 100, 810}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.side);
        TMlImageWW g;
        Apply(g, {3, 3, c.captions, c.side});
        const GridPixels px = ComputeGridPixels(g, kDpi);
        // A block is given by its starting cell and its size in cells; it absorbs the inner gutter
        // and, on the caption side, the inner caption band with its gutter, while its own caption
        // runs along the whole block.
        EXPECT_EQ(GridBlockRect(px, 0, 0, 2, 2), c.block);
        EXPECT_EQ(GridBlockCaptionRect(px, 0, 0, 2, 2), c.caption);
    }
}

TEST(GridParts, SpecCasesLaidOutInMillimetres)
{
    {
        // In millimetres: width 2 · 60 + 3 = 123, height 2 · (40 + 10) + 5 = 105; the first band
        // sits one gutter below its cell at 1 + 40 + 1 = 42, and the second row starts at 42 + 10
        // + 1 = 53.
        GridPage p({2, 2, true, kGridBottom});
        EXPECT_DOUBLE_EQ(p.grid->WidthMiri, 123);
        EXPECT_DOUBLE_EQ(p.grid->HeightMiri, 105);
        const TMlKomaBaseWW *band = GridCaptionBand(*p.grid, 0);
        EXPECT_DOUBLE_EQ(band->LeftMiri, 1);
        EXPECT_DOUBLE_EQ(band->TopMiri, 42);
        EXPECT_DOUBLE_EQ(band->WidthMiri, 60);
        EXPECT_DOUBLE_EQ(band->HeightMiri, 10);
        EXPECT_DOUBLE_EQ(GridCell(*p.grid, 2)->TopMiri, 53);
        EXPECT_DOUBLE_EQ(GridCell(*p.grid, 3)->TopMiri, 53);
    }
    {
        // A framed 10 mm title adds 11 mm to the plain 83, giving 94, and the first row starts at
        // 1 + 10 + 1 = 12.
        GridPage p({2, 2, false, 0, true, true});
        EXPECT_DOUBLE_EQ(p.grid->HeightMiri, 94);
        const TMlKomaBaseWW *title = GridTitleBand(*p.grid);
        EXPECT_EQ(InGrid(*title), QRect(10, 10, 1210, 100));
        EXPECT_DOUBLE_EQ(title->WidthMiri, 121);
        EXPECT_DOUBLE_EQ(GridCell(*p.grid, 0)->TopMiri, 12);
        EXPECT_DOUBLE_EQ(GridCell(*p.grid, 1)->TopMiri, 12);
    }
}

TEST(GridParts, CreationOrderAndNumberingFollowTheSides)
{
    // Builds parts on a bare grid and lists its children in creation order as CtlNo:KomaNo, the
    // title part without a number.
    auto order = [](const Shape &s, int muki) {
        TLayout layout;
        auto *g = static_cast<TMlImageWW *>(layout.DesignBase.AddChild(std::make_unique<TMlImageWW>()));
        g->CtlNo = kMlImage;
        Apply(*g, s);
        g->ImageSetMuki = muki;
        GridBuild b;
        b.newName = [&layout] { return layout.NewName(false); };
        BuildGridParts(*g, b);
        QStringList kinds;
        for (const auto &c : g->Children())
            kinds << QString::number(c->CtlNo) + (c->CtlNo == kMlTitle ? "" : ":" + QString::number(c->KomaNo));
        return kinds.join(' ');
    };
    // The title part comes first when it is on top and last when at the bottom; the two per-cell
    // parts swap order for right captions, while left and top give the same order.
    EXPECT_EQ(order({2, 1, true, kGridTop, true}, 0), "110 120:0 130:0 120:1 130:1");
    EXPECT_EQ(order({2, 1, true, kGridRight, true, true, kTitleBottom}, 0), "130:0 120:0 130:1 120:1 110");
    EXPECT_EQ(order({2, 1, true, kGridLeft}, 0), "110 120:0 130:0 120:1 130:1");
    // Numbering down the columns: cell 1 is below cell 0.
    TMlImageWW g;
    // With ImageSetMuki 1 numbers run down columns of two rows, so 1 is (0, 1) and 2 is (1, 0);
    // with 0 they run along rows of three, so 2 is (2, 0) and (2, 1) is 1 · 3 + 2 = 5.
    g.ImageHCnt = 3;
    g.ImageVCnt = 2;
    g.ImageSetMuki = 1;
    EXPECT_EQ(GridCellOfNumber(g, 1), QPoint(0, 1));
    EXPECT_EQ(GridCellOfNumber(g, 2), QPoint(1, 0));
    g.ImageSetMuki = 0;
    EXPECT_EQ(GridCellOfNumber(g, 2), QPoint(2, 0));
    EXPECT_EQ(GridNumberOfCell(g, 2, 1), 5);
}

TEST(GridParts, PartsMissingForTheCountsFailTheLayout)
{
    GridPage p({2, 2});
    // Removing a cell leaves three parts for four cells, so layout fails; once the counts ask for
    // a 1 x 3 grid, the remaining three are enough.
    p.grid->TakeChild(GridCell(*p.grid, 3));
    EXPECT_FALSE(LayoutGrid(*p.grid, kM)); // the caller shows E051
    p.grid->ImageHCnt = 1;
    p.grid->ImageVCnt = 3;
    EXPECT_TRUE(LayoutGrid(*p.grid, kM));
}

TEST(GridParts, BandsGetLabelsWhenAskedAndEveryPartBelongsToItsCell)
{
    // With labels on, the title band and each caption band hold one label, the caption label
    // filling its band and carrying its cell's number.
    GridPage p({2, 2, true, kGridBottom, true}, true);
    ASSERT_EQ(GridTitleBand(*p.grid)->Children().size(), 1u);
    EXPECT_EQ(GridTitleBand(*p.grid)->Children()[0]->CtlNo, kMlTitleLabel);
    const TMlKomaBaseWW *band = GridCaptionBand(*p.grid, 3);
    ASSERT_EQ(band->Children().size(), 1u);
    EXPECT_EQ(band->Children()[0]->CtlNo, kMlCaptionLabel);
    EXPECT_EQ(band->Children()[0]->KomaNo, 3);
    EXPECT_EQ(band->Children()[0]->Bounds, QRect(0, 0, 600, 100));
    // A cell gets its picture with its first photo.
    EXPECT_EQ(GridCellPicture(*p.grid, 3), nullptr);
    PlaceOptions opt;
    opt.workingSize = 256;
    // The fourth and fifth arguments are the first file's index and the starting cell; the result
    // is the index of the next unused file, here 1.
    ASSERT_EQ(FillGrid(*p.grid, {kPhotos + "Canon_40D.jpg"}, 0, 3, opt, kM, p.Build().newName), 1);
    TImageWW *pic = GridCellPicture(*p.grid, 3);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->CtlNo, 151);
    EXPECT_EQ(pic->KomaNo, 3);
    EXPECT_EQ(pic->MlImageOya, p.grid);
    // Every part has a name of its own.
    QSet<QString> names;
    int count = 0;
    // Each visited element adds one to count, so equal sizes mean no two parts share a name.
    VisitElements(*p.grid, [&](TControl &c) { names.insert(c.Name); ++count; });
    EXPECT_EQ(names.size(), count);
    EXPECT_FALSE(names.contains(QString()));
}

TEST(GridMerge, RectangularSelectionsMergeOthersBeep)
{
    GridPage p({3, 3, true, kGridBottom});
    EXPECT_FALSE(MergeGridCells(*p.grid, p.Cells({0}), false, p.Build()));       // one cell
    EXPECT_FALSE(MergeGridCells(*p.grid, p.Cells({0, 1, 3}), false, p.Build())); // an L
    EXPECT_FALSE(MergeGridCells(*p.grid, p.Cells({0, 2}), false, p.Build()));    // a hole
    // A 2 x 2 square merges; with bottom captions the block is 2 · 400 + 100 + 2 · 10 = 920 high,
    // its band one gutter below at 10 + 920 + 10 = 940, and its picture area fills it.
    ASSERT_TRUE(MergeGridCells(*p.grid, p.Cells({0, 1, 3, 4}), false, p.Build()));
    ASSERT_TRUE(LayoutGrid(*p.grid, kM));
    const TMlKomaBaseWW *top = GridCell(*p.grid, 0);
    EXPECT_EQ(top->Bounds, QRect(10, 10, 1210, 920));
    EXPECT_EQ(GridCaptionBand(*p.grid, 0)->Bounds, QRect(10, 940, 1210, 100));
    EXPECT_EQ(GridPictureArea(*p.grid, 0)->Bounds, QRect(0, 0, 1210, 920));
    // Merged-away cells and their bands stay as parts but are hidden.
    for (int no : {1, 3, 4}) {
        EXPECT_FALSE(GridCell(*p.grid, no)->Visible) << no;
        EXPECT_FALSE(GridCaptionBand(*p.grid, no)->Visible) << no;
    }
    // A selection that does not cover the block and its neighbours whole
    // refuses; one holding the block whole merges it in.
    EXPECT_FALSE(MergeGridCells(*p.grid, p.Cells({0, 2}), false, p.Build()));
    // Cell 4 lies inside the block, but the selection does not hold the block whole, so the merge
    // is refused and RenCnt keeps its value.
    const int renCnt = p.grid->RenCnt;
    EXPECT_FALSE(MergeGridCells(*p.grid, p.Cells({4, 5}), false, p.Build()));
    EXPECT_EQ(p.grid->RenCnt, renCnt);
    // Cell 0 stands for its whole 2 x 2 block, so with cells 2 and 5 the selection is a 3 x 2
    // rectangle: width 3 · 600 + 2 · 10 = 1820, HCount 3.
    ASSERT_TRUE(MergeGridCells(*p.grid, p.Cells({0, 2, 5}), false, p.Build()));
    ASSERT_TRUE(LayoutGrid(*p.grid, kM));
    EXPECT_EQ(GridCell(*p.grid, 0)->Bounds.width(), 1820);
    EXPECT_EQ(GridCell(*p.grid, 0)->HCount, 3);

    // Cell 8 heads no merged block, so unmerging it fails; unmerging cell 0 shows all nine cells
    // again at their single-cell bounds.
    EXPECT_FALSE(UnmergeGridCells(*p.grid, p.Cells({8})));
    ASSERT_TRUE(UnmergeGridCells(*p.grid, p.Cells({0})));
    ASSERT_TRUE(LayoutGrid(*p.grid, kM));
    for (int no = 0; no < 9; ++no)
        EXPECT_TRUE(GridCell(*p.grid, no)->Visible) << no;
    EXPECT_EQ(GridCell(*p.grid, 0)->Bounds, QRect(10, 10, 600, 400));
}

TEST(GridMerge, MergingWithGuttersLeavesTheGutterBands)
{
    GridPage p({3, 2});
    // The third argument asks for gutter bands, which are added as children of the grid and told
    // apart by their CtlNo.
    ASSERT_TRUE(MergeGridCells(*p.grid, p.Cells({0, 1, 3, 4}), true, p.Build()));
    ASSERT_TRUE(LayoutGrid(*p.grid, kM));
    std::vector<QRect> columns, rows;
    for (const auto &c : p.grid->Children()) {
        if (c->CtlNo == kMlGutterH)
            columns.push_back(c->Bounds);
        if (c->CtlNo == kMlGutterV)
            rows.push_back(c->Bounds);
    }
    // Between columns 0 and 1 at x = (CW + G)·1, over the block and one gutter beyond.
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0], QRect(610, 0, 10, 830));
    ASSERT_EQ(rows.size(), 1u);
    // The row gutter lies at 10 + 400 = 410 and runs the full 1230 width.
    EXPECT_EQ(rows[0], QRect(0, 410, 1230, 10));
    // Unmerging removes every gutter band again.
    ASSERT_TRUE(UnmergeGridCells(*p.grid, p.Cells({0})));
    for (const auto &c : p.grid->Children())
        EXPECT_TRUE(c->CtlNo != kMlGutterH && c->CtlNo != kMlGutterV);
}

TEST(GridFill, FillsInOrderSkipsMergedAndUnplaceableAndHandsOnTheRest)
{
    const QStringList six = {kPhotos + "Canon_40D.jpg", kPhotos + "Nikon_D70.jpg", kPhotos + "Pentax_K10D.jpg",
                             kPhotos + "Sony_HDR-HC3.jpg", kPhotos + "Kodak_CX7530.jpg",
                             kPhotos + "Olympus_C8080WZ.jpg"};
    PlaceOptions opt;
    opt.workingSize = 256;
    {
        GridPage p({2, 2});
        // Four cells take files 0 to 3, so 4 comes back as the next index.
        EXPECT_EQ(FillGrid(*p.grid, six, 0, 0, opt, kM, p.Build().newName), 4); // the fifth goes to the next grid
        for (int no = 0; no < 4; ++no)
            EXPECT_EQ(GridCellPicture(*p.grid, no)->FileName, six[no]) << no;
    }
    {
        // A file that is no photo gives its cell to the next one, and is told.
        GridPage p({2, 2});
        const QStringList list = {six[0], QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/README.rst"), six[1]};
        std::vector<PlaceFileFailure> failures;
        // The unreadable file is recorded and skipped, its cell going to the next file; all three
        // entries are used, so 3 comes back and cell 2 stays empty.
        EXPECT_EQ(FillGrid(*p.grid, list, 0, 0, opt, kM, p.Build().newName, &failures), 3);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].path, list[1]);
        EXPECT_EQ(failures[0].result, kPlaceUnsupported);
        EXPECT_EQ(GridCellPicture(*p.grid, 1)->FileName, six[1]);
        EXPECT_EQ(GridCellPicture(*p.grid, 2), nullptr);
    }
    {
        // Numbering down the columns, starting at cell 1, a merged-away cell skipped.
        GridPage p({2, 2});
        p.grid->ImageSetMuki = 1;
        // Parts are built again after the numbering direction changes, before merging and laying
        // out.
        BuildGridParts(*p.grid, p.Build());
        ASSERT_TRUE(MergeGridCells(*p.grid, p.Cells({1, 3}), false, p.Build())); // the bottom row
        ASSERT_TRUE(LayoutGrid(*p.grid, kM));
        // From file 2 and cell 1, files 2 and 3 fill cells 1 and 2, merged-away cell 3 is skipped,
        // and 4 comes back as the next index.
        EXPECT_EQ(FillGrid(*p.grid, six, 2, 1, opt, kM, p.Build().newName), 4);
        EXPECT_EQ(GridCellPicture(*p.grid, 1)->FileName, six[2]);
        EXPECT_EQ(GridCellPicture(*p.grid, 2)->FileName, six[3]);
        EXPECT_EQ(GridCellPicture(*p.grid, 3), nullptr);
        // Dropping on a filled cell replaces its photo.
        EXPECT_EQ(FillGrid(*p.grid, {six[5]}, 0, 2, opt, kM, p.Build().newName), 1);
        EXPECT_EQ(GridCellPicture(*p.grid, 2)->FileName, six[5]);
        // The photo covers its area.
        const TImageWW *pic = GridCellPicture(*p.grid, 2);
        const QRect area(QPoint(0, 0), GridPictureArea(*p.grid, 2)->Bounds.size());
        // The bounds contain the area's rectangle at the origin, so the photo covers the whole
        // area.
        EXPECT_TRUE(pic->Bounds.contains(area));
    }
}

TEST(GridSizing, OuterSizeTurnedRoundWithLimitsAndRatio)
{
    GridPage p({2, 2, true, kGridBottom, true});
    GridSizing s;
    // The smallest picture side follows from the screen resolution; at 96 dpi it is 6.61 mm.
    s.minMiri = GridMinPictureMiri(96);
    EXPECT_DOUBLE_EQ(s.minMiri, 6.61);
    // 2 x 2, captions bottom 10, framed title 10: width 2·IW + 3, height 11 + 2·(IH + 10) + 5.
    SizeGridToOuter(*p.grid, QSizeF(203, 176), s);
    EXPECT_DOUBLE_EQ(p.grid->ImageWidthMiri, 100);
    EXPECT_DOUBLE_EQ(p.grid->ImageHeightMiri, 70);
    // Too small: the minimum.
    SizeGridToOuter(*p.grid, QSizeF(5, 5), s);
    EXPECT_DOUBLE_EQ(p.grid->ImageWidthMiri, 6.61);
    EXPECT_DOUBLE_EQ(p.grid->ImageHeightMiri, 6.61);
    // Locked at 2 : 3 the height follows the width.
    p.grid->ImageRatio = 2.0 / 3.0;
    s.ratioLock = true;
    // 183 = 2 · 90 + 3 sets the width to 90, and the locked ratio makes the height 90 · 2 / 3 =
    // 60, whatever height was asked for.
    SizeGridToOuter(*p.grid, QSizeF(183, 500), s);
    EXPECT_DOUBLE_EQ(p.grid->ImageWidthMiri, 90);
    EXPECT_DOUBLE_EQ(p.grid->ImageHeightMiri, 60);
    // The largest that fits the page.
    s.ratioLock = false;
    s.maxOuterMiri = QSizeF(123, 500);
    // The 400 mm request is held to the 123 mm page limit, so 2 · IW + 3 = 123 gives 60.
    SizeGridToOuter(*p.grid, QSizeF(400, 100), s);
    EXPECT_DOUBLE_EQ(p.grid->ImageWidthMiri, 60);
    // Beyond the area product the old size stays.
    s.maxOuterMiri = QSizeF();
    SizeGridToOuter(*p.grid, QSizeF(3000, 3000), s);
    EXPECT_DOUBLE_EQ(p.grid->ImageWidthMiri, 60);
}

TEST(GridFile, SavedReopenedAndSavedAgainGivesTheSameBody)
{
    // Three columns, two rows, left captions, an unframed bottom title and band labels, then two
    // photos and a gutter merge, so each kind of part is written.
    GridPage p({3, 2, true, kGridLeft, true, false, kTitleBottom}, true);
    PlaceOptions opt;
    opt.workingSize = 256;
    ASSERT_EQ(FillGrid(*p.grid, {kPhotos + "Canon_40D.jpg", kPhotos + "Nikon_D70.jpg"}, 0, 0, opt, kM, p.Build().newName), 2);
    ASSERT_TRUE(MergeGridCells(*p.grid, p.Cells({4, 5}), true, p.Build()));
    ASSERT_TRUE(LayoutGrid(*p.grid, kM));

    LayoutContext ctx;
    ctx.screenDpi = kDpi;
    ctx.design = kM;
    const QByteArray first = WriteLayoutBody(p.layout, ctx, nullptr).Bytes();
    // Each key=value text must appear in the first written body.
    for (const char *key : {"ImageHCnt=3", "CaptionIchi=3", "TitleIchi=1", "RenCnt=1", "HCount=2", "LTControl=1",
                            "CtlNo=141"})
        EXPECT_TRUE(first.contains(key)) << key;

    LayoutError err;
    // Writing to bytes and reading back must succeed; on failure the error code is printed.
    auto again = ReadLayoutBytes(WriteLayoutBytes(p.layout, ctx), ctx, &err);
    ASSERT_TRUE(again) << err.code.toStdString();
    auto *grid = dynamic_cast<TMlImageWW *>(again->DesignBase.Children().at(0).get());
    ASSERT_NE(grid, nullptr);
    // The reloaded page is laid out in full and the grid again before the second write, which must
    // match the first byte for byte.
    FullRelayout(again->DesignBase, kM);
    ASSERT_TRUE(LayoutGrid(*grid, kM, false));
    EXPECT_EQ(WriteLayoutBody(*again, ctx, nullptr).Bytes(), first);
    // The reload also brings back the photo in cell 1, the hidden cell 5 and the block's and its
    // caption's bounds.
    EXPECT_EQ(GridCellPicture(*grid, 1)->FileName, kPhotos + "Nikon_D70.jpg");
    EXPECT_FALSE(GridCell(*grid, 5)->Visible);
    EXPECT_EQ(GridCell(*grid, 4)->Bounds, GridCell(*p.grid, 4)->Bounds);
    EXPECT_EQ(GridCaptionBand(*grid, 4)->Bounds, GridCaptionBand(*p.grid, 4)->Bounds);
}

TEST(PictureSwap, ExchangesPhotosBetweenAnyPartsAndBackAgain)
{
    GridPage p({2, 1});
    PlaceOptions opt;
    opt.workingSize = 256;
    const QString a = kPhotos + "Canon_40D.jpg", b = kPhotos + "Nikon_D70.jpg";
    ASSERT_EQ(FillGrid(*p.grid, {a, b}, 0, 0, opt, kM, p.Build().newName), 2);
    TImageWW *first = GridCellPicture(*p.grid, 0), *second = GridCellPicture(*p.grid, 1);
    // A rotation set on the first picture must move with its photo.
    first->Rotate = 9000; // the state travels with the photo
    const QRect firstBounds = first->Bounds;

    // The enabling rule: exactly two pictures holding photos.
    EXPECT_FALSE(SwapPair({GridCell(*p.grid, 0)}));
    EXPECT_FALSE(SwapPair({GridCell(*p.grid, 0), p.grid}));
    auto pair = SwapPair({GridCell(*p.grid, 0), second});
    ASSERT_TRUE(pair);
    ASSERT_TRUE(SwapPictures(*(*pair)[0], *(*pair)[1], kM, 256));
    EXPECT_EQ(first->FileName, b);
    EXPECT_EQ(second->FileName, a);
    // Rotation and EXIF move with the file, and the other picture gets rotation 0.
    EXPECT_EQ(second->Rotate, 9000);
    EXPECT_EQ(first->Rotate, 0);
    EXPECT_EQ(second->Exif.at("M_MODEL").trimmed(), "Canon EOS 40D");
    // Swapping back restores the file, the rotation and the original bounds.
    ASSERT_TRUE(SwapPictures(*first, *second, kM, 256));
    EXPECT_EQ(first->FileName, a);
    EXPECT_EQ(first->Bounds, firstBounds);
    EXPECT_EQ(first->Rotate, 9000);

    // A grid cell and a photo frame.
    auto *photo = static_cast<TPhoto *>(p.layout.DesignBase.AddChild(CreateElement(kPhoto)));
    photo->KomaWidthMiri = 30;
    photo->KomaHeightMiri = 80;
    auto *frame = static_cast<TMlKomaBaseWW *>(photo->AddChild(CreateElement(kPhotoFrame)));
    frame->Picture = static_cast<TImageWW *>(frame->AddChild(CreateElement(351)));
    LayoutPhoto(*photo, kM);
    EXPECT_FALSE(SwapPair({photo, second})); // an empty frame does not swap
    ASSERT_EQ(PlacePictureFile(*frame->Picture, kPhotos + "Pentax_K10D.jpg", opt, kM), kPlaced);
    // Once its frame holds a photo, the photo element leads to that frame's picture, and the
    // grid's picture area leads to its own.
    pair = SwapPair({photo, GridPictureArea(*p.grid, 1)});
    ASSERT_TRUE(pair);
    ASSERT_TRUE(SwapPictures(*(*pair)[0], *(*pair)[1], kM, 256));
    EXPECT_EQ(frame->Picture->FileName, b);
    EXPECT_EQ(second->FileName, kPhotos + "Pentax_K10D.jpg");
    // Each picture covers its own part.
    EXPECT_TRUE(frame->Picture->Bounds.contains(QRect(QPoint(0, 0), frame->Bounds.size())));
    EXPECT_TRUE(second->Bounds.contains(QRect(QPoint(0, 0), second->Parent()->Bounds.size())));
}
