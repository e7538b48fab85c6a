// Selecting, moving, resizing and dropping with plain mouse events.

#include "test_editing_fixture.h"

#include "core/editing/DropRules.h"
#include "core/editing/ElementGeometry.h"
#include "core/editing/HitTest.h"
#include "platform/Units.h"

using namespace moku;
using namespace moku::test;

namespace {

// One of each container with its parts, and a free label.
struct Composites {
    TControlWW *grid, *title, *cell, *area, *captionBand, *gutter;
    TControl *titleText, *cellPicture, *cellLabel, *captionText;
    TControlWW *sheet, *frame;
    TControl *framePicture, *frameLabel;
    TControlWW *photo, *photoFrame, *photoCaption;
    TControl *photoPicture, *photoLabel, *photoCaptionText;
    TControl *free;
};

Composites Build(EditingFixture &f, TControlWW &base,
                 const std::function<TControl *(TControlWW &, int, const QString &, QRect)> &add)
{
    Composites c{};
    auto ww = [&](TControlWW &p, int k, const char *n, QRect r) {
        return static_cast<TControlWW *>(add(p, k, QString::fromLatin1(n), r));
    };
    c.grid = ww(base, kMlImage, "G", QRect(300, 300, 200, 200));
    c.title = ww(*c.grid, kMlTitle, "GT", QRect(0, 0, 200, 20));
    c.titleText = add(*c.title, kMlTitleLabel, "GTL", QRect(0, 0, 200, 20));
    c.cell = ww(*c.grid, kMlKoma, "GC", QRect(10, 30, 80, 60));
    c.cell->KomaNo = 1;
    c.area = ww(*c.cell, kMlKomaImage, "GA", QRect(2, 2, 76, 56));
    c.area->KomaNo = 1;
    c.cellPicture = add(*c.area, 151, "GP", QRect(-1, -1, 78, 58));
    c.cellLabel = add(*c.area, 152, "GL", QRect(5, 5, 20, 10));
    c.captionBand = ww(*c.grid, kMlCaption, "GCB", QRect(10, 95, 80, 10));
    c.captionBand->KomaNo = 1;
    c.captionText = add(*c.captionBand, kMlCaptionLabel, "GCL", QRect(0, 0, 80, 10));
    c.gutter = ww(*c.grid, kMlGutterH, "GG", QRect(95, 30, 5, 60));
    c.sheet = ww(base, kContact, "S", QRect(550, 300, 200, 100));
    c.frame = ww(*c.sheet, kContactKoma, "SF", QRect(10, 10, 60, 40));
    c.frame->KomaNo = 2;
    c.framePicture = add(*c.frame, 251, "SP", QRect(-1, -1, 62, 42));
    c.frameLabel = add(*c.frame, 252, "SL", QRect(2, 2, 10, 10));
    c.frameLabel->KomaNo = 2;
    c.photo = ww(base, kPhoto, "PH", QRect(50, 300, 120, 120));
    c.photoFrame = ww(*c.photo, kPhotoFrame, "PF", QRect(10, 10, 100, 80));
    c.photoPicture = add(*c.photoFrame, 351, "PP", QRect(-1, -1, 102, 82));
    c.photoLabel = add(*c.photoFrame, 352, "PL", QRect(5, 5, 20, 10));
    c.photoCaption = ww(*c.photo, kPhotoCaption, "PC", QRect(10, 95, 100, 20));
    c.photoCaptionText = add(*c.photoCaption, kPhotoCaptionLabel, "PCL", QRect(0, 0, 100, 20));
    c.free = add(base, kLabel, "FL", QRect(10, 10, 50, 20));
    (void)f;
    return c;
}

class EditingMouse : public EditingFixture {
protected:
    Composites c{};
    void BuildAll()
    {
        c = Build(*this, page.DesignBase, [this](TControlWW &p, int k, const QString &n, QRect r) {
            return Add(p, k, n, r);
        });
    }
};

} // namespace

TEST_F(EditingMouse, SelectionModeMapsEveryPartAsTheTableSays)
{
    BuildAll();
    using M = SelectionMode;
    const struct {
        TControl *hit;
        M mode;
        TControl *picked;
    } cases[] = {
        // body mode: any part picks its container; free elements themselves
        {c.titleText, M::Body, c.grid}, {c.cellPicture, M::Body, c.grid}, {c.gutter, M::Body, c.grid},
        {c.grid, M::Body, c.grid}, {c.frameLabel, M::Body, c.sheet}, {c.photoLabel, M::Body, c.photo},
        {c.photoCaptionText, M::Body, c.photo}, {c.free, M::Body, c.free},
        // cell mode
        {c.grid, M::Cell, nullptr}, {c.gutter, M::Cell, nullptr}, {c.title, M::Cell, nullptr},
        {c.cell, M::Cell, c.cell}, {c.area, M::Cell, c.cell}, {c.cellPicture, M::Cell, c.cell},
        {c.cellLabel, M::Cell, c.cell}, {c.captionBand, M::Cell, c.cell}, {c.captionText, M::Cell, c.cell},
        {c.sheet, M::Cell, nullptr}, {c.frame, M::Cell, c.frame}, {c.framePicture, M::Cell, c.frame},
        {c.frameLabel, M::Cell, c.frame}, {c.photo, M::Cell, nullptr}, {c.photoCaption, M::Cell, c.photoCaption},
        {c.photoCaptionText, M::Cell, c.photoCaption}, {c.photoFrame, M::Cell, c.photoFrame},
        {c.photoPicture, M::Cell, c.photoFrame}, {c.photoLabel, M::Cell, c.photoFrame}, {c.free, M::Cell, c.free},
        // part mode
        {c.grid, M::Part, nullptr}, {c.cell, M::Part, nullptr}, {c.area, M::Part, nullptr},
        {c.gutter, M::Part, nullptr}, {c.title, M::Part, nullptr}, {c.captionBand, M::Part, nullptr},
        {c.titleText, M::Part, c.titleText}, {c.captionText, M::Part, c.captionText},
        {c.cellPicture, M::Part, c.cellPicture}, {c.cellLabel, M::Part, c.cellLabel},
        {c.sheet, M::Part, nullptr}, {c.frame, M::Part, nullptr}, {c.framePicture, M::Part, c.framePicture},
        {c.photo, M::Part, nullptr}, {c.photoFrame, M::Part, nullptr}, {c.photoCaption, M::Part, nullptr},
        {c.photoCaptionText, M::Part, c.photoCaptionText}, {c.photoPicture, M::Part, c.photoPicture},
        {c.photoLabel, M::Part, c.photoLabel}, {c.free, M::Part, c.free},
    };
    for (const auto &t : cases)
        EXPECT_EQ(PickTarget(t.hit, t.mode), t.picked)
            << t.hit->Name.toStdString() << " mode " << static_cast<int>(t.mode);
}

TEST_F(EditingMouse, HitTestTakesTheTopmostVisibleElementAndRespectsClipping)
{
    BuildAll();
    // Grid cell picture sits over the picture area; the label over both.
    EXPECT_EQ(ElementAt(page.DesignBase, QPoint(300 + 10 + 2 + 7, 300 + 30 + 2 + 7)), c.cellLabel);
    EXPECT_EQ(ElementAt(page.DesignBase, QPoint(300 + 10 + 2 + 50, 300 + 30 + 2 + 40)), c.cellPicture);
    // The picture overhangs its area by a pixel, but the area clips it: at
    // the cell's frame the cell itself is hit.
    EXPECT_EQ(ElementAt(page.DesignBase, QPoint(300 + 10 + 1, 300 + 30 + 1)), c.cell);
    EXPECT_EQ(ElementAt(page.DesignBase, QPoint(5, 5)), nullptr);
    // The later sibling is on top; a hidden one is skipped.
    auto *under = Add(kLabel, "U", QRect(10, 10, 50, 20));
    EXPECT_EQ(ElementAt(page.DesignBase, QPoint(20, 20)), under);
    under->Visible = false;
    EXPECT_EQ(ElementAt(page.DesignBase, QPoint(20, 20)), c.free);
}

TEST_F(EditingMouse, PlainCtrlAndShiftClicks)
{
    auto *a = Add(kLabel, "A", QRect(10, 10, 40, 20));
    auto *b = Add(kLabel, "B", QRect(100, 10, 40, 20));
    auto *between = Add(kLabel, "M", QRect(60, 12, 20, 10));
    auto *far = Add(kLabel, "F", QRect(10, 300, 40, 20));

    // Shift-click with no anchor selects only that element and anchors it.
    Click(QPoint(110, 15), {.shift = true});
    EXPECT_TRUE(b->GetFocusFlg);
    EXPECT_FALSE(a->GetFocusFlg || between->GetFocusFlg || far->GetFocusFlg);
    EXPECT_EQ(engine.Anchor(), b);
    EXPECT_EQ(engine.Current(), b);

    // Plain click: only A, which becomes current and anchor.
    Click(QPoint(15, 15));
    EXPECT_TRUE(a->GetFocusFlg);
    EXPECT_FALSE(b->GetFocusFlg);
    EXPECT_EQ(engine.Anchor(), a);

    // Shift-click on B: everything crossing the span A..B joins, F does not.
    Click(QPoint(110, 15), {.shift = true});
    EXPECT_TRUE(a->GetFocusFlg && b->GetFocusFlg && between->GetFocusFlg);
    EXPECT_FALSE(far->GetFocusFlg);
    EXPECT_EQ(engine.Current(), b);
    EXPECT_EQ(engine.Anchor(), a);

    // Ctrl-click on a selected element lets it go at button-up; it was
    // current, so nothing is current now.
    engine.MouseDown(QPoint(110, 15), MouseButton::Left, {.ctrl = true});
    EXPECT_TRUE(b->GetFocusFlg);
    engine.MouseUp(QPoint(110, 15), MouseButton::Left, {.ctrl = true});
    EXPECT_FALSE(b->GetFocusFlg);
    EXPECT_EQ(engine.Current(), nullptr);
    // Ctrl-click on an unselected one adds it.
    Click(QPoint(15, 305), {.ctrl = true});
    EXPECT_TRUE(far->GetFocusFlg && a->GetFocusFlg);
    EXPECT_EQ(engine.Current(), far);

    // A click on the empty page drops everything and the anchor, and keeps
    // the snapped point (grid measured from the paper: 10 + 501 = 511 -> 508).
    Click(QPoint(501, 403));
    EXPECT_TRUE(engine.Selection().empty());
    EXPECT_EQ(engine.Anchor(), nullptr);
    EXPECT_EQ(engine.InsertPoint(), QPoint(498, 402));
}

TEST_F(EditingMouse, ElementsThatCannotMoveAreNotPicked)
{
    auto *guide = Add(kLineYoko, "T", QRect(0, 100, 300, 3));
    guide->CanMoveFlg = false;
    guide->Template = true;
    Click(QPoint(50, 101));
    EXPECT_FALSE(guide->GetFocusFlg);
    EXPECT_EQ(engine.Current(), nullptr);
}

TEST_F(EditingMouse, DraggingSnapsToTheGridFromThePaperUnlessAltIsHeld)
{
    // Paper x = 10 + 30 = 40, on the grid.
    auto *a = Add(kLabel, "A", QRect(30, 34, 40, 20));
    const double leftMiri = a->LeftMiri;
    Drag(QPoint(35, 40), QPoint(38, 40)); // 3 px right
    EXPECT_EQ(a->Bounds.topLeft(), QPoint(30, 34));
    EXPECT_DOUBLE_EQ(a->LeftMiri, leftMiri);
    EXPECT_FALSE(page.Changed);

    Drag(QPoint(35, 40), QPoint(38, 40), {.alt = true});
    EXPECT_EQ(a->Bounds.topLeft(), QPoint(33, 34));
    EXPECT_DOUBLE_EQ(a->LeftMiri, PxToMm(43, 96)); // stored from the paper position
    EXPECT_TRUE(page.Changed);

    // From x 33 (paper 43) a 6 px drag lands on paper 48.
    Drag(QPoint(40, 40), QPoint(46, 40));
    EXPECT_EQ(a->Bounds.left(), 38);
    EXPECT_EQ(a->LastPlaced, a->Bounds);
}

TEST_F(EditingMouse, MovingTheSelectionMovesEveryMemberAndShowsTheGroupExtent)
{
    auto *a = Add(kLabel, "A", QRect(30, 34, 40, 20));
    auto *b = Add(kLabel, "B", QRect(110, 74, 40, 20));
    auto *panel = Add<TControlWW>(kPanel, "P", QRect(202, 202, 100, 100)); // paper (212, 208)
    auto *inner = Add(*panel, kLabel, "I", QRect(10, 10, 20, 10));
    Click(QPoint(35, 40));
    Click(QPoint(115, 80), {.ctrl = true});
    Click(QPoint(250, 250), {.ctrl = true});
    Click(QPoint(215, 215), {.ctrl = true}); // inside the selected panel
    ASSERT_EQ(engine.Selection().size(), 4u);

    engine.MouseDown(QPoint(35, 40), MouseButton::Left, {});
    engine.MouseMove(QPoint(43, 48), true, {});
    EXPECT_FALSE(engine.ResizeGripsShown());
    engine.MouseMove(QPoint(55, 60), true, {});
    engine.MouseUp(QPoint(55, 60), MouseButton::Left, {});
    EXPECT_EQ(a->Bounds.topLeft(), QPoint(50, 54));
    EXPECT_EQ(b->Bounds.topLeft(), QPoint(130, 94));
    EXPECT_EQ(panel->Bounds.topLeft(), QPoint(222, 222));
    EXPECT_EQ(inner->Bounds.topLeft(), QPoint(10, 10)); // moves with its panel only
    EXPECT_FALSE(a->MoveFlg);
    // Extent in paper pixels over everything that moved.
    const GroupExtent &e = host.extent;
    EXPECT_TRUE(e.valid);
    EXPECT_EQ(e.left, 60);
    EXPECT_EQ(e.top, 60);
    EXPECT_EQ(e.right, 332);
    EXPECT_EQ(e.bottom, 328);
    EXPECT_EQ(host.status, engine.CurrentPositionText());
}

TEST_F(EditingMouse, APictureInAPartKeepsCoveringItsFrame)
{
    BuildAll();
    auto *pic = static_cast<TImageWW *>(c.photoPicture);
    pic->DisplayImage = QImage(4, 4, QImage::Format_RGB32);
    engine.SetMode(SelectionMode::Part);
    const QPoint grab = DesignPos(*pic) + QPoint(50, 40);
    Drag(grab, grab + QPoint(20, 9));
    EXPECT_EQ(pic->Bounds.topLeft(), QPoint(0, 0)); // stopped where the frame's edge would show
    Drag(grab, grab + QPoint(-40, -40));
    EXPECT_EQ(pic->Bounds.topLeft(), QPoint(-2, -2)); // 102 wide over 100
    // An empty picture moves freely.
    pic->DisplayImage = QImage();
    Drag(grab, grab + QPoint(-8, 0), {.alt = true});
    EXPECT_EQ(pic->Bounds.left(), -10);
}

TEST_F(EditingMouse, CellModeDragsMoveWhatTheCellHolds)
{
    BuildAll();
    auto *pic = static_cast<TImageWW *>(c.cellPicture);
    pic->DisplayImage = QImage(4, 4, QImage::Format_RGB32);
    engine.SetMode(SelectionMode::Cell);
    const QRect cell = c.cell->Bounds, area = c.area->Bounds;
    const QRect label = c.cellLabel->Bounds, caption = c.captionText->Bounds;
    // A drag on the cell's caption band picks the cell; the cell stays where
    // its grid put it, and the picture inside moves, still covering its area.
    const QPoint grab = DesignPos(*c.captionBand) + QPoint(40, 5);
    Drag(grab, grab + QPoint(1, 1), {.alt = true});
    EXPECT_TRUE(c.cell->GetFocusFlg);
    EXPECT_EQ(c.cell->Bounds, cell);
    EXPECT_EQ(c.area->Bounds, area);
    EXPECT_EQ(pic->Bounds.topLeft(), QPoint(0, 0));
    EXPECT_EQ(c.cellLabel->Bounds, label.translated(1, 1)); // other things in the area go along
    EXPECT_EQ(c.captionText->Bounds, caption);             // the band is not the cell's child
    Drag(grab, grab + QPoint(30, 30), {.alt = true});
    EXPECT_EQ(pic->Bounds.topLeft(), QPoint(0, 0)); // stopped where the area's edge would show
    EXPECT_TRUE(page.Changed);
    // In a photo the caption band passes the move on to its text.
    const QRect text = c.photoCaptionText->Bounds;
    const QPoint onCaption = DesignPos(*c.photoCaptionText) + QPoint(10, 5);
    Drag(onCaption, onCaption + QPoint(3, 2), {.alt = true});
    EXPECT_EQ(c.photoCaptionText->Bounds, text.translated(3, 2));
}

TEST_F(EditingMouse, ResizeGripsKeepEachKindsMinimumSize)
{
    const struct {
        int kind;
        int scale;
        QSize min;
    } cases[] = {
        {kLabel, 100, {10, 10}}, {kCalendar, 100, {70, 20}}, {kBox, 100, {20, 20}},
        {kPanel, 100, {25, 25}}, {kMlImage, 100, {25, 25}},  {kPicture, 100, {10, 10}},
        {kCalendar, 50, {35, 10}}, {kPanel, 125, {31, 31}}, {352, 100, {10, 10}},
    };
    for (const auto &t : cases) {
        page.DesignBase.ClearChildren();
        page.DesignScale = t.scale;
        auto *el = Add(t.kind, "E", QRect(100, 100, 200, 150));
        Click(QPoint(150, 150));
        ASSERT_TRUE(engine.ResizeGripsShown()) << t.kind;
        // Drag the bottom edge (grip 4) far above the top, then the right
        // edge (grip 2) far left of the left edge.
        const auto grips = engine.ResizeGrips();
        Drag(grips[4].center(), grips[4].center() + QPoint(0, -400));
        Drag(engine.ResizeGrips()[2].center(), engine.ResizeGrips()[2].center() + QPoint(-400, 0));
        EXPECT_EQ(el->Bounds, QRect(QPoint(100, 100), t.min)) << t.kind << " at " << t.scale;
        EXPECT_DOUBLE_EQ(el->WidthMiri, PxToMm(t.min.width(), 96));
    }
}

TEST_F(EditingMouse, GripsFollowTheElementKindAndEdgesIgnoreMovesAlongThem)
{
    auto *line = Add(kLineYoko, "L", QRect(100, 99, 200, 3));
    Click(QPoint(150, 100));
    auto grips = engine.ResizeGrips();
    for (int n : {1, 3, 4, 5, 7, 8})
        EXPECT_TRUE(grips[n].isEmpty()) << n;
    // The left end: lines change only their length; 10 px at least.
    Drag(grips[6].center(), grips[6].center() + QPoint(300, 50));
    EXPECT_EQ(line->Bounds, QRect(290, 99, 10, 3));

    auto *label = Add(kLabel, "A", QRect(400, 400, 100, 50));
    Click(QPoint(450, 420));
    grips = engine.ResizeGrips();
    for (int n = 1; n <= 8; ++n)
        EXPECT_FALSE(grips[n].isEmpty()) << n;
    // The right edge ignores a vertical move; the top-left corner moves both.
    const QPoint g2 = grips[2].center();
    engine.MouseDown(g2, MouseButton::Left, {});
    engine.MouseMove(g2 + QPoint(0, 30), true, {});
    EXPECT_EQ(label->Bounds, QRect(400, 400, 100, 50));
    engine.MouseMove(g2 + QPoint(13, 30), true, {});
    engine.MouseUp(g2 + QPoint(13, 30), MouseButton::Left, {});
    EXPECT_EQ(label->Bounds, QRect(400, 400, 113, 50)); // no grid while resizing
    EXPECT_TRUE(host.status.startsWith(QStringLiteral("    [ 113 ,  50 ]    幅 = ")));
    Drag(engine.ResizeGrips()[7].center(), engine.ResizeGrips()[7].center() + QPoint(-5, 7));
    EXPECT_EQ(label->Bounds, QRect(395, 407, 118, 43));

    // A picture offers the edges only; two selected elements show no grips.
    auto *pic = Add(kPicture, "P", QRect(600, 100, 50, 50));
    Click(QPoint(620, 120));
    grips = engine.ResizeGrips();
    EXPECT_TRUE(grips[1].isEmpty() && grips[3].isEmpty() && !grips[2].isEmpty());
    Click(QPoint(450, 420), {.ctrl = true});
    EXPECT_FALSE(engine.ResizeGripsShown());
    (void)pic;
}

TEST_F(EditingMouse, DropAcceptanceByTargetKind)
{
    BuildAll();
    auto *emptyArea = Add<TMlKomaBaseWW>(*c.cell, kMlKomaImage, "EA", QRect(0, 0, 5, 5));
    auto *fullArea = static_cast<TMlKomaBaseWW *>(c.area);
    fullArea->Picture = static_cast<TImageWW *>(c.cellPicture);
    auto *emptyFrame = Add<TMlKomaBaseWW>(*c.sheet, kContactKoma, "EF", QRect(100, 10, 60, 40));
    auto *panel = Add(kPanel, "PN", QRect(0, 600, 50, 50));
    using D = DragSource;
    const struct {
        const TControl *hit;
        D source;
        bool accepted;
    } cases[] = {
        {nullptr, D::BBtnLabel, true},        {nullptr, D::BBtnMlImage, true},
        {nullptr, D::BBtnImage, true},        {nullptr, D::Other, false},
        {emptyArea, D::BBtnLabel, true},      {emptyArea, D::BBtnImage, true},
        {emptyArea, D::BBtnMlImage, false},   {fullArea, D::BBtnLabel, false},
        {emptyFrame, D::BBtnImage, true},     {emptyFrame, D::BBtnContact, false},
        {c.grid, D::BBtnLabel, false},        {c.cell, D::BBtnLabel, false},
        {c.gutter, D::BBtnPanel, false},      {c.sheet, D::BBtnLabel, false},
        {c.photo, D::BBtnLabel, false},       {c.photoFrame, D::BBtnLabel, false},
        {c.photoPicture, D::BBtnLabel, true}, {c.photoPicture, D::BBtnImage, false},
        {c.photoCaption, D::BBtnLabel, true}, {c.cellLabel, D::BBtnLineYoko, true},
        {panel, D::BBtnImage, true},          {panel, D::BBtnMlImage, true},
        {c.photoLabel, D::BBtnContact, false}, {c.free, D::BBtnCalendar, true},
    };
    for (const auto &t : cases)
        EXPECT_EQ(DropAccepted(t.source, t.hit, nullptr), t.accepted)
            << (t.hit ? t.hit->Name.toStdString() : "page") << " source " << static_cast<int>(t.source);

    // EXIF tools: the page, the shown picture and its container's other
    // parts, never the caption parts nor another container.
    const TControl *shown = c.photoPicture;
    EXPECT_TRUE(DropAccepted(D::BBtnExif, nullptr, shown));
    EXPECT_TRUE(DropAccepted(D::LblExif, shown, shown));
    EXPECT_TRUE(DropAccepted(D::BBtnExif, c.photoFrame, shown));
    EXPECT_TRUE(DropAccepted(D::BBtnExif, c.photo, shown));
    EXPECT_FALSE(DropAccepted(D::BBtnExif, c.photoCaption, shown));
    EXPECT_FALSE(DropAccepted(D::BBtnExif, c.photoCaptionText, shown));
    EXPECT_FALSE(DropAccepted(D::BBtnExif, c.grid, shown));
    EXPECT_FALSE(DropAccepted(D::BBtnExif, c.free, shown));
}

TEST_F(EditingMouse, DropCreatesNamedMeasuredElementsWithKindsFromTheTarget)
{
    BuildAll();
    page.Counter.SetValue(4);
    Add(kLabel, "CT000000005", QRect(900, 600, 10, 10));

    // On the page: snapped from the paper, fresh name, body mode.
    TControl *label = engine.Drop(DragSource::BBtnLabel, QPoint(403, 101));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Name, "CT000000006");
    EXPECT_EQ(label->CtlNo, kLabel);
    EXPECT_EQ(label->Bounds.topLeft(), QPoint(402, 98)); // paper (412, 104)
    EXPECT_DOUBLE_EQ(label->LeftMiri, PxToMm(412, 96));
    EXPECT_TRUE(label->CanMoveFlg && label->PrintFlg && label->TateVisible && label->YokoVisible);
    EXPECT_FALSE(label->Template);
    EXPECT_EQ(engine.Current(), label);
    EXPECT_EQ(engine.Selection(), std::vector<TControl *>{label});
    EXPECT_EQ(engine.Mode(), SelectionMode::Body);
    EXPECT_TRUE(page.Changed);

    // Onto the photo's picture: parented to the photo frame, kind 352.
    const QPoint onPhoto = DesignPos(*c.photoPicture) + QPoint(30, 30);
    TControl *inPhoto = engine.Drop(DragSource::BBtnLabel, onPhoto);
    ASSERT_TRUE(inPhoto);
    EXPECT_EQ(inPhoto->Parent(), c.photoFrame);
    EXPECT_EQ(inPhoto->CtlNo, 352);
    EXPECT_EQ(inPhoto->MlImageOya, c.photo);
    EXPECT_DOUBLE_EQ(inPhoto->LeftMiri, PxToMm(inPhoto->Bounds.left(), 96)); // parent pixels
    EXPECT_EQ(engine.Mode(), SelectionMode::Part);

    // The photo tool on an empty contact frame makes its picture (251).
    auto *emptyFrame = Add<TMlKomaBaseWW>(*c.sheet, kContactKoma, "EF", QRect(100, 10, 60, 40));
    emptyFrame->KomaNo = 3;
    TControl *pic = engine.Drop(DragSource::BBtnImage, DesignPos(*emptyFrame) + QPoint(5, 5));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->CtlNo, 251);
    EXPECT_EQ(pic->KomaNo, 3);
    EXPECT_EQ(emptyFrame->Picture, pic);
    // ... and on the page a photo named "PT".
    TControl *photo = engine.Drop(DragSource::BBtnImage, QPoint(700, 500));
    ASSERT_TRUE(photo);
    EXPECT_TRUE(photo->Name.startsWith("PT"));

    // Refused: a beep and nothing made.
    const int made = factory.created;
    EXPECT_EQ(engine.Drop(DragSource::BBtnLabel, DesignPos(*c.grid) + QPoint(1, 25)), nullptr);
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(factory.created, made);

    // EXIF labels: the page takes the drop, but with no photo to describe
    // nothing is made, and that too is a beep, not a silent no-op.
    page.Changed = false;
    for (DragSource exif : {DragSource::BBtnExif, DragSource::LblExif})
        EXPECT_EQ(engine.Drop(exif, QPoint(700, 20)), nullptr);
    EXPECT_EQ(host.beeps, 3);
    EXPECT_FALSE(page.Changed);
}
