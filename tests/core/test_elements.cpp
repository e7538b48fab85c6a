/*
 * Checks the element model: which kind numbers CreateElement accepts and whether each result is
 * windowed, the range predicates on kinds, how NameCounter picks the next free name across the
 * whole tree, and how the tree walks find, collect and delete elements. Each test builds its own
 * TDesignBase and adds children with AddChild, which returns a pointer to the element just added,
 * so the test can set names and fields on it afterwards.
 */
#include "core/Elements.h"

#include <climits>
#include <gtest/gtest.h>

using namespace moku;

TEST(Elements, KindsMakeTheirClassesAndRangesAnswerPredicates)
{
    // Every accepted kind with the IsWindowed answer it must give; the list covers the page-level
    // kinds 1 to 7 and the kinds in the grid, contact and photo ranges.
    const struct { int kind; bool windowed; } cases[] = {
        {1, true}, {2, false}, {3, false}, {4, false}, {5, false}, {6, true}, {7, false},
        {100, true}, {110, true}, {111, false}, {120, true}, {121, false}, {130, true}, {131, true},
        {141, true}, {142, true}, {151, true}, {157, false}, {200, true}, {210, true}, {251, true},
        {300, true}, {310, true}, {320, true}, {321, false}, {352, false}, {356, true},
    };
    for (auto c : cases) {
        auto el = CreateElement(c.kind);
        ASSERT_TRUE(el) << c.kind;
        EXPECT_EQ(el->CtlNo, c.kind);
        EXPECT_EQ(el->IsWindowed(), c.windowed) << c.kind;
    }
    // The gaps between ranges (8, 99, 112, 150, 158, 201, 299, 311) and values past either end
    // give no element, so callers must check the result before using it.
    for (int bad : {0, 8, 99, 112, 150, 158, 201, 299, 311, 400, INT_MIN, INT_MIN + 349, INT_MAX - 1, INT_MAX})
        EXPECT_FALSE(CreateElement(bad)) << bad;
    // As a static_assert these calls run in constant evaluation, where signed overflow would not
    // compile, so FreeKind takes both ends of int and INT_MIN + 349 without overflowing and maps
    // them to 0.
    static_assert(FreeKind(INT_MIN) == 0 && FreeKind(INT_MAX) == 0 && FreeKind(-2147483299) == 0);
    // The kind number alone sets these fields: kind 357 comes out with CBoxType 1 and kind 255 as
    // a line with Yoko off.
    EXPECT_EQ(static_cast<TImageNW &>(*CreateElement(357)).CBoxType, 1);
    EXPECT_FALSE(static_cast<TLineNW &>(*CreateElement(255)).Yoko);
    // 352 is in the photo range, and FreeKind maps it to 2.
    EXPECT_EQ(FreeKind(352), 2);
    EXPECT_TRUE(InPhotoRange(352) && InMlImageRange(131) && InContactRange(210));
    // 200 is a container, but 210 is not, even though it lies in the same contact range.
    EXPECT_TRUE(IsContainer(200) && !IsContainer(210));
    EXPECT_EQ(KindOf(nullptr), 0);
}

TEST(Elements, NameCounterSkipsNamesInUse)
{
    TDesignBase base;
    auto *panel = static_cast<TControlWW *>(base.AddChild(CreateElement(kPanel)));
    panel->Name = "CT000000001";
    auto *inner = panel->AddChild(CreateElement(156));
    inner->Name = "CT000000005"; // deep in the tree still counts
    NameCounter counter;
    counter.SetValue(4);
    // Starting above 4, the counter skips CT000000005 because an element already has that name and
    // returns 6; with true the prefix becomes PT and the count continues to 7.
    EXPECT_EQ(counter.Next(base, false), "CT000000006");
    EXPECT_EQ(counter.Next(base, true), "PT000000007");
    counter.Reset();
    // After Reset the search starts again from the bottom: the panel holds 1, so 2 comes next.
    EXPECT_EQ(counter.Next(base, false), "CT000000002");
    counter.RaiseTo("CT000000042");
    counter.RaiseTo("CT000000003"); // never lowers
    EXPECT_EQ(counter.Value(), 42);
    // A nine-character name gets "00" after its two-letter prefix, giving the eleven-character
    // form; an eleven-character name is returned unchanged.
    EXPECT_EQ(WidenName("CT1234567"), "CT001234567");
    EXPECT_EQ(WidenName("CT0000006"), "CT000000006");
    EXPECT_EQ(WidenName("CT000000001"), "CT000000001");
}

TEST(Elements, WalksFindCollectAndDelete)
{
    TDesignBase base;
    auto *pic = base.AddChild(CreateElement(kPicture));
    pic->Name = "CT000000001";
    auto *grid = static_cast<TControlWW *>(base.AddChild(CreateElement(kMlImage)));
    grid->Name = "CT000000002";
    auto *cell = static_cast<TControlWW *>(grid->AddChild(CreateElement(kMlKoma)));
    cell->Name = "CT000000003";
    auto *inGrid = static_cast<TLabelNW *>(cell->AddChild(CreateElement(152)));
    inGrid->Name = "CT000000004";
    inGrid->ImageCtlName = "CT000000001";
    auto *label = static_cast<TLabelNW *>(base.AddChild(CreateElement(kLabel)));
    label->Name = "CT000000005";
    label->ImageCtlName = "ct000000001";
    auto *line = static_cast<TLineNW *>(base.AddChild(CreateElement(kLineYoko)));
    line->Name = "CT000000006";
    line->ImageCtlName = "CT000000001";

    QStringList order;
    // The walk is depth first in insertion order and enters a container before moving to its next
    // sibling: picture 1, grid 2, cell 3, the label inside it 4, then 5 and 6 back on the page.
    VisitElements(base, [&](TControl &c) { order << c.Name.right(1); });
    EXPECT_EQ(order.join(""), "123456");
    // Lookup by name ignores case and reaches elements nested inside containers.
    EXPECT_EQ(FindByName(base, "ct000000004"), inGrid);
    EXPECT_EQ(FindByName(base, "CT000000099"), nullptr);

    // Elements whose ImageCtlName names a listed element are returned; label 5 matches despite its
    // lower-case link. With false the label inside the grid (4) is left out, and with true it is
    // included.
    EXPECT_EQ(CollectBoundItems(base, {"CT000000001"}, false), (QStringList{"CT000000005", "CT000000006"}));
    EXPECT_EQ(CollectBoundItems(base, {"CT000000001"}, true),
              (QStringList{"CT000000004", "CT000000005", "CT000000006"}));

    DeleteByNames(base, {"CT000000004", "CT000000005"});
    EXPECT_EQ(FindByName(base, "CT000000004"), nullptr);
    EXPECT_EQ(FindByName(base, "CT000000005"), nullptr);
    DeleteByNames(base, {"CT000000002"}); // takes the cell with it
    EXPECT_EQ(FindByName(base, "CT000000003"), nullptr);
    // Only the picture and the line remain on the page.
    EXPECT_EQ(base.Children().size(), 2u);
}
