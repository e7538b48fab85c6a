// Edit commands: alignment, the size dialog, copy and paste, delete,
// stacking, select all, command states and the status read-out.

#include "test_editing_fixture.h"

#include "core/editing/Alignment.h"
#include "core/editing/ElementGeometry.h"
#include "core/editing/StatusText.h"
#include "platform/Units.h"

using namespace moku;
using namespace moku::test;

namespace {

class EditingCommands : public EditingFixture {
protected:
    TControl *a = nullptr, *b = nullptr, *c = nullptr;

    // Three labels: A 40 x 20, B 60 x 30, C 20 x 10; all selected, A current.
    void ThreeLabels()
    {
        a = Add(kLabel, "A", QRect(10, 10, 40, 20));
        b = Add(kLabel, "B", QRect(100, 50, 60, 30));
        c = Add(kLabel, "C", QRect(30, 120, 20, 10));
        engine.SelectOnly(a);
        b->GetFocusFlg = c->GetFocusFlg = true;
    }
    std::vector<QPoint> Positions() const
    {
        return {a->Bounds.topLeft(), b->Bounds.topLeft(), c->Bounds.topLeft()};
    }
};

} // namespace

TEST_F(EditingCommands, AlignmentAndArrangingOnThreeLabels)
{
    using P = std::vector<QPoint>;
    const struct {
        int tag;
        P expected;
    } cases[] = {
        {1, P{{10, 10}, {10, 50}, {10, 120}}},     // left edges
        {2, P{{65, 10}, {55, 50}, {75, 120}}},     // centres on 10 + 150 div 2
        {3, P{{120, 10}, {100, 50}, {140, 120}}},  // right edges at 160
        {4, P{{10, 10}, {70, 10}, {50, 10}}},      // A, C, B butted, then tops
        {5, P{{480, 10}, {470, 50}, {490, 120}}},  // each centred in the 1000-px base
        {6, P{{480, 340}, {470, 335}, {490, 345}}},
        {7, P{{10, 10}, {100, 50}, {70, 120}}},    // C's centre 30 + 100*100/2 div 100
        {11, P{{10, 10}, {100, 10}, {30, 10}}},
        {12, P{{10, 60}, {100, 55}, {30, 65}}},    // centre 10 + 120 div 2
        {13, P{{10, 110}, {100, 100}, {30, 120}}},
        {14, P{{10, 10}, {10, 30}, {10, 60}}},     // A, B, C stacked, then lefts
        {17, P{{10, 10}, {100, 57}, {30, 120}}},   // 20 + 5250 div 100 = 72, top 72 - 15
    };
    for (const auto &t : cases) {
        page.DesignBase.ClearChildren();
        page.Changed = false;
        ThreeLabels();
        engine.Align(t.tag);
        EXPECT_EQ(Positions(), t.expected) << "tag " << t.tag;
        EXPECT_TRUE(page.Changed) << "tag " << t.tag;
        EXPECT_DOUBLE_EQ(b->LeftMiri, PxToMm(b->Bounds.left() + 10, 96)) << "tag " << t.tag;
    }
}

TEST_F(EditingCommands, EqualSpacingNeedsThreeAndLinesAlignByTheirCentreLine)
{
    a = Add(kLabel, "A", QRect(10, 10, 40, 20));
    b = Add(kLabel, "B", QRect(300, 50, 60, 30));
    engine.SelectOnly(a);
    b->GetFocusFlg = true;
    engine.Align(7);
    engine.Align(17);
    EXPECT_EQ(a->Bounds.topLeft(), QPoint(10, 10));
    EXPECT_EQ(b->Bounds.topLeft(), QPoint(300, 50));
    EXPECT_FALSE(page.Changed);

    // A vertical line (band 3 px, centre at x 201) lines its centre up.
    auto *v = Add(kLineTate, "V", QRect(200, 10, 3, 100));
    v->GetFocusFlg = true;
    engine.Align(1);
    EXPECT_EQ(v->Bounds.left(), 9); // centre line at x 10
    EXPECT_DOUBLE_EQ(v->LeftMiri, PxToMm(10 + 10, 96));
    // Ties in equal spacing go by name: Z sits after A although listed first.
    std::vector<TControl *> group;
    page.DesignBase.ClearChildren();
    auto *z = Add(kLabel, "Z", QRect(0, 0, 10, 10));
    auto *first = Add(kLabel, "A", QRect(0, 0, 10, 10));
    auto *last = Add(kLabel, "M", QRect(100, 0, 10, 10));
    EXPECT_TRUE(AlignElements(7, {z, first, last}, QSize(500, 500)));
    EXPECT_EQ(first->Bounds.left(), 0);
    EXPECT_EQ(z->Bounds.left(), 50);
}

TEST_F(EditingCommands, SizeDialogRules)
{
    ThreeLabels();
    auto sizes = [&] {
        return std::vector<QSize>{a->Bounds.size(), b->Bounds.size(), c->Bounds.size()};
    };
    using S = SizeOption;
    engine.ApplySize({S::Minimum, S::Minimum, {}, {}});
    EXPECT_EQ(sizes(), (std::vector<QSize>{{20, 10}, {20, 10}, {20, 10}}));
    EXPECT_DOUBLE_EQ(b->WidthMiri, PxToMm(20, 96));

    page.DesignBase.ClearChildren();
    ThreeLabels();
    engine.ApplySize({S::Maximum, S::None, {}, {}});
    EXPECT_EQ(sizes(), (std::vector<QSize>{{60, 20}, {60, 30}, {60, 10}}));

    // A value with an empty field beeps; a value with min/max on the other
    // axis does nothing; no option does nothing.
    engine.ApplySize({S::Value, S::None, QString(), {}});
    EXPECT_EQ(host.beeps, 1);
    engine.ApplySize({S::Value, S::Maximum, QStringLiteral("50"), {}});
    engine.ApplySize({S::None, S::None, QStringLiteral("50"), QStringLiteral("50")});
    EXPECT_EQ(sizes(), (std::vector<QSize>{{60, 20}, {60, 30}, {60, 10}}));

    // Values are millimetres; sizes never go below the kind's minimum.
    engine.ApplySize({S::Value, S::Value, QStringLiteral("25.4"), QStringLiteral("0")});
    EXPECT_EQ(sizes(), (std::vector<QSize>{{96, 10}, {96, 10}, {96, 10}}));

    // A contact sheet ignores the width when both axes are set; a
    // horizontal line keeps its band.
    page.DesignBase.ClearChildren();
    auto *sheet = Add(kContact, "S", QRect(0, 0, 300, 100));
    auto *line = Add(kLineYoko, "L", QRect(0, 200, 200, 3));
    engine.SelectOnly(sheet);
    line->GetFocusFlg = true;
    engine.ApplySize({S::Value, S::Value, QStringLiteral("50.8"), QStringLiteral("25.4")});
    EXPECT_EQ(sheet->Bounds.size(), QSize(300, 96));
    EXPECT_EQ(line->Bounds.size(), QSize(192, 3));
}

TEST_F(EditingCommands, PastesStepFromTheInsertPointAndRestartOnCopy)
{
    a = Add(kLabel, "CT000000001", QRect(40, 40, 40, 20));
    b = Add(kLabel, "CT000000002", QRect(100, 70, 30, 10));
    page.Counter.SetValue(2);
    engine.SelectOnly(a);
    b->GetFocusFlg = true;
    ASSERT_TRUE(engine.Copy());
    EXPECT_TRUE(engine.ComputeMenuState().paste);

    // The insert point: paper (211, 109) snaps to (208, 108).
    Click(QPoint(201, 103));
    ASSERT_EQ(engine.InsertPoint(), QPoint(198, 102));
    std::vector<QPoint> firsts;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(engine.Paste());
        ASSERT_EQ(host.pasted.size(), 2u);
        firsts.push_back(host.pasted[0]->Bounds.topLeft());
        // The group keeps its shape.
        EXPECT_EQ(host.pasted[1]->Bounds.topLeft() - host.pasted[0]->Bounds.topLeft(), QPoint(60, 30));
        EXPECT_EQ(engine.Selection(), host.pasted);
    }
    EXPECT_EQ(firsts, (std::vector<QPoint>{{198, 102}, {203, 107}, {208, 112}}));
    EXPECT_EQ(host.pasted[0]->Name, "CT000000007");
    EXPECT_DOUBLE_EQ(host.pasted[0]->LeftMiri, PxToMm(208 + 10, 96));
    EXPECT_EQ(page.DesignBase.Children().size(), 8u);

    // Copy restarts the counter, and so does a click on the empty page.
    engine.SelectOnly(a);
    ASSERT_TRUE(engine.Copy());
    EXPECT_EQ(engine.Clipboard().PasteCounter(), 0);
    ASSERT_TRUE(engine.Paste());
    EXPECT_EQ(host.pasted[0]->Bounds.topLeft(), QPoint(198, 102));
    engine.Paste();
    Click(QPoint(601, 403)); // empty page: paper (611, 409) -> (608, 408)
    engine.Paste();
    EXPECT_EQ(host.pasted[0]->Bounds.topLeft(), QPoint(598, 402));
}

TEST_F(EditingCommands, PasteTargetsRederiveKindsAndRefuseCells)
{
    auto *photo = Add<TControlWW>(kPhoto, "PH", QRect(300, 300, 120, 120));
    auto *frame = Add<TControlWW>(*photo, kPhotoFrame, "PF", QRect(10, 10, 100, 80));
    auto *inPhoto = Add(*frame, 352, "PL", QRect(5, 5, 20, 10));
    auto *grid = Add<TControlWW>(kMlImage, "G", QRect(0, 300, 200, 200));
    auto *cell = Add<TControlWW>(*grid, kMlKoma, "GC", QRect(10, 10, 80, 60));
    a = Add(kLabel, "A", QRect(10, 10, 40, 20));

    // A label from the photo pasted on the page becomes kind 2.
    engine.SetMode(SelectionMode::Part);
    Click(DesignPos(*inPhoto) + QPoint(2, 2));
    ASSERT_EQ(engine.Current(), inPhoto);
    ASSERT_TRUE(engine.Copy());
    Click(QPoint(600, 20));
    ASSERT_TRUE(engine.Paste());
    EXPECT_EQ(host.pasted[0]->CtlNo, kLabel);
    EXPECT_EQ(host.pasted[0]->MlImageOya, nullptr);

    // The page label pasted after a click into the photo lands in its frame.
    engine.SetMode(SelectionMode::Body);
    engine.SelectOnly(a);
    engine.Copy();
    engine.SetMode(SelectionMode::Part);
    Click(DesignPos(*inPhoto) + QPoint(2, 2));
    ASSERT_TRUE(engine.Paste());
    EXPECT_EQ(host.pasted[0]->Parent(), frame);
    EXPECT_EQ(host.pasted[0]->CtlNo, 352);
    EXPECT_EQ(host.pasted[0]->MlImageOya, photo);

    // A click on a multi-image cell makes it the target: refused with E053.
    engine.SetMode(SelectionMode::Cell);
    Click(DesignPos(*cell) + QPoint(2, 2));
    const size_t before = cell->Children().size();
    EXPECT_FALSE(engine.Paste());
    EXPECT_EQ(host.information, QStringList{"E053"});
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(cell->Children().size(), before);
    // Copy in cell mode only beeps.
    EXPECT_FALSE(engine.Copy());
    EXPECT_EQ(host.beeps, 2);
}

TEST_F(EditingCommands, ACopiedPhotoPastedRightAfterItsClickIsDuplicatedBesideIt)
{
    // Clicking a photo makes a part of it the paste target; a photo cannot
    // go inside a photo, so the copy goes beside it, on the page.
    auto *photo = Add<TControlWW>(kPhoto, "PT000000001", QRect(300, 300, 120, 120));
    auto *frame = Add<TControlWW>(*photo, kPhotoFrame, "PT000000002", QRect(10, 10, 100, 80));
    auto *panel = Add<TControlWW>(kPanel, "CT000000003", QRect(600, 100, 300, 300));
    auto *inPanel = Add<TControlWW>(*panel, kPhoto, "PT000000004", QRect(20, 20, 100, 100));
    page.Counter.SetValue(4);
    for (auto [clicked, holder] : {std::pair<TControl *, TControlWW *>{frame, &page.DesignBase}, {inPanel, panel}}) {
        host.information.clear();
        Click(DesignPos(*clicked) + QPoint(3, 3));
        ASSERT_TRUE(engine.Copy());
        ASSERT_TRUE(engine.Paste()) << clicked->Name.toStdString();
        EXPECT_TRUE(host.information.isEmpty());
        ASSERT_EQ(host.pasted.size(), 1u);
        const TControl *copy = host.pasted[0];
        EXPECT_EQ(copy->CtlNo, kPhoto);
        EXPECT_EQ(copy->Parent(), holder);
        // Stepped down and right from the original, one step per paste.
        const QPoint original = DesignPos(*ContainerOf(clicked));
        EXPECT_EQ(DesignPos(*copy), original + QPoint(kPasteStep, kPasteStep));
        ASSERT_TRUE(engine.Paste());
        EXPECT_EQ(DesignPos(*host.pasted[0]), original + QPoint(2 * kPasteStep, 2 * kPasteStep));
    }
}

TEST_F(EditingCommands, PastedLabelsFollowTheirPastedPicture)
{
    auto *panel = Add<TControlWW>(kPanel, "CT000000001", QRect(10, 10, 200, 200));
    auto *pic = Add<TImageWW>(*panel, kPicture, "CT000000002", QRect(0, 0, 50, 50));
    auto *label = Add<TLabelNW>(*panel, kLabel, "CT000000003", QRect(0, 60, 50, 20));
    label->ImageCtlName = pic->Name;
    page.Counter.SetValue(3);
    engine.SelectOnly(panel);
    engine.Copy();
    engine.Paste();
    auto *copy = static_cast<TControlWW *>(host.pasted.at(0));
    ASSERT_EQ(copy->Children().size(), 2u);
    const QString newPicture = copy->Children()[0]->Name;
    EXPECT_NE(newPicture, pic->Name);
    EXPECT_EQ(static_cast<TLabelNW &>(*copy->Children()[1]).ImageCtlName, newPicture);
    EXPECT_EQ(label->ImageCtlName, pic->Name); // the original is untouched
}

TEST_F(EditingCommands, DeleteTakesBoundLabelsAndLinesAlong)
{
    auto *pic = Add(kPicture, "P", QRect(10, 10, 100, 100));
    auto *bound = Add<TLabelNW>(kLabel, "BL", QRect(10, 120, 50, 20));
    bound->ImageCtlName = "P";
    auto *line = Add<TLineNW>(kLineYoko, "LN", QRect(10, 150, 100, 3));
    line->ImageCtlName = "P";
    auto *other = Add(kLabel, "OL", QRect(200, 10, 50, 20));
    // A photo whose picture has a label inside the photo and one on the page.
    auto *photo = Add<TControlWW>(kPhoto, "PH", QRect(300, 300, 120, 120));
    auto *frame = Add<TControlWW>(*photo, kPhotoFrame, "PF", QRect(10, 10, 100, 80));
    Add(*frame, 351, "PP", QRect(0, 0, 100, 80));
    auto *exif = Add<TLabelNW>(kLabel, "EX", QRect(300, 450, 50, 20));
    exif->ImageCtlName = "PP";

    engine.SelectOnly(pic);
    photo->GetFocusFlg = true;
    engine.DeleteSelection();
    QStringList left;
    for (const auto &ch : page.DesignBase.Children())
        left << ch->Name;
    EXPECT_EQ(left, QStringList{"OL"});
    EXPECT_EQ(engine.Current(), nullptr);
    EXPECT_TRUE(page.Changed);
    EXPECT_EQ(host.exifCleared, 1);
    (void)other;

    // Cut = copy + delete.
    engine.SelectOnly(page.DesignBase.Children()[0].get());
    EXPECT_TRUE(engine.Cut());
    EXPECT_TRUE(page.DesignBase.Children().empty());
    EXPECT_EQ(engine.Clipboard().Records().size(), 1u);
}

TEST_F(EditingCommands, FrontBackSelectAllAndMenuState)
{
    MenuState empty = engine.ComputeMenuState();
    EXPECT_FALSE(empty.selectAll || empty.copy || empty.paste || empty.del || empty.cut);

    ThreeLabels();
    auto *fixed = Add(kLabel, "T", QRect(500, 500, 10, 10));
    fixed->CanMoveFlg = false;
    auto order = [&] {
        QStringList names;
        for (const auto &ch : page.DesignBase.Children())
            names << ch->Name;
        return names;
    };
    engine.SelectOnly(a);
    engine.BringToFront();
    EXPECT_EQ(order(), (QStringList{"B", "C", "T", "A"}));
    c->GetFocusFlg = true;
    engine.SendToBack();
    EXPECT_EQ(order(), (QStringList{"C", "A", "B", "T"}));

    engine.DeselectAll();
    engine.SelectAll();
    EXPECT_EQ(engine.Selection().size(), 3u); // the fixed one is skipped
    MenuState s = engine.ComputeMenuState();
    EXPECT_TRUE(s.selectAll && s.copy && s.cut && s.del && s.alignHorizontal && s.size && !s.paste);
    engine.SetMode(SelectionMode::Cell);
    EXPECT_FALSE(engine.ComputeMenuState().copy);

    // Cell mode: every cell of the current cell's grid; restacking inside a
    // part keeps the part's picture.
    page.DesignBase.ClearChildren();
    auto *grid = Add<TControlWW>(kMlImage, "G", QRect(0, 0, 300, 100));
    auto *c1 = Add<TMlKomaBaseWW>(*grid, kMlKoma, "C1", QRect(0, 0, 100, 100));
    auto *c2 = Add<TMlKomaBaseWW>(*grid, kMlKoma, "C2", QRect(100, 0, 100, 100));
    Add(*grid, kMlCaption, "CB", QRect(200, 0, 100, 10));
    engine.SelectOnly(c1);
    engine.SelectAll();
    EXPECT_EQ(engine.Selection(), (std::vector<TControl *>{c1, c2}));

    auto *pic = Add<TImageWW>(*c2, 151, "P", QRect(0, 0, 100, 100));
    auto *lbl = Add(*c2, 152, "L", QRect(0, 0, 10, 10));
    c2->Picture = pic;
    engine.SetMode(SelectionMode::Part);
    engine.SelectOnly(lbl);
    engine.SendToBack();
    EXPECT_EQ(c2->Children().front().get(), lbl);
    EXPECT_EQ(c2->Picture, pic);
}

TEST_F(EditingCommands, StatusTexts)
{
    const struct {
        double mm;
        const char *text;
    } numbers[] = {
        {0, "0.00"},       {0.125, "0.13"},       {1.005, "1.00"}, {10.005, "10.01"}, {10.0541666, "10.05"},
        {1234.5, "1,234.50"}, {999.995, "1,000.00"}, {-3.14159, "-3.14"}, {1234567.891, "1,234,567.89"},
    };
    for (const auto &n : numbers)
        EXPECT_EQ(FormatMiri(n.mm), QString::fromLatin1(n.text)) << n.mm;

    auto *label = Add(kLabel, "A", QRect(28, 32, 120, 20)); // paper (38, 38)
    EXPECT_EQ(PositionText(*label, metrics),
              QStringLiteral("    [ 38 ,  38 ]    左 = 10.05mm    上 = 10.05mm"));
    EXPECT_EQ(SizeText(*label, metrics), QStringLiteral("    [ 120 ,  20 ]    幅 = 31.75mm    高さ = 5.29mm"));
    EXPECT_EQ(ShortPositionText(*label, metrics), QStringLiteral(" 左 = 38  上 = 38"));
    EXPECT_EQ(ShortSizeText(*label), QStringLiteral("  幅 = 120 高さ = 20"));
    // A horizontal line reads its centre line; a nested element its parent's pixels.
    auto *line = Add(kLineYoko, "L", QRect(0, 100, 200, 3));
    EXPECT_EQ(StatusPosition(*line, metrics), QPoint(10, 107));
    auto *panel = Add<TControlWW>(kPanel, "P", QRect(300, 300, 100, 100));
    auto *inner = Add(*panel, kLabel, "I", QRect(7, 9, 10, 10));
    EXPECT_EQ(StatusPosition(*inner, metrics), QPoint(7, 9));
}
