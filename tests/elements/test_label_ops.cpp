/*
 * Tests the label editing operations against a design base. The operations covered are switching
 * between vertical and horizontal text about the box centre, growing a box to fit its text,
 * copying format between labels, flipping colours that match the parent, building a new label from
 * stored settings, and the bulk tools that report which labels and owners they changed. The
 * fixture sets a 96 dpi metric with a 10 px design origin, and AddLabel attaches each new label to
 * a parent that then owns it.
 */
#include "elements/label/LabelDraw.h"
#include "elements/label/LabelOps.h"
#include "platform/Settings.h"
#include "platform/Units.h"

#include "common/TestEnv.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace moku;

namespace {

// A design base at 96 dpi whose printable area starts 10 px into the paper.
class LabelOps : public ::testing::Test {
protected:
    // The origin (10,10) is added to pixel bounds when the millimetre fields are written, so paper
    // coordinates sit 10 px right and down of Bounds.
    void SetUp() override
    {
        m.zoomDpi = 96;
        m.designOrigin = QPoint(10, 10);
    }
    // Builds the label, moves ownership into parent and returns the pointer parent now holds, cast
    // back to the label type.
    TLabelNW *AddLabel(TControlWW &parent, const QRect &bounds, const QString &caption = QStringLiteral("テキスト"))
    {
        auto l = std::make_unique<TLabelNW>();
        l->CtlNo = kLabel;
        l->Caption = caption;
        l->Bounds = bounds;
        return static_cast<TLabelNW *>(parent.AddChild(std::move(l)));
    }
    TDesignBase base;
    DesignMetrics m;
};

} // namespace

TEST_F(LabelOps, SwitchingTurnsTheBoxAboutItsCentre)
{
    TLabelNW *l = AddLabel(base, QRect(100, 100, 120, 20));
    // The 120 x 20 box at (100,100) has centre (160,110); turned, it becomes 20 x 120 with
    // top-left (160 - 10, 110 - 60) = (150,50).
    EXPECT_TRUE(SetTateYoko(*l, false, m));
    EXPECT_EQ(l->Bounds, QRect(150, 50, 20, 120));
    EXPECT_FALSE(l->TateYokoKbn);
    // The design origin is added before converting: 150 + 10 = 160 px and 50 + 10 = 60 px.
    EXPECT_DOUBLE_EQ(l->LeftMiri, PxToMm(160, 96)); // paper coordinates
    EXPECT_DOUBLE_EQ(l->TopMiri, PxToMm(60, 96));
    EXPECT_DOUBLE_EQ(l->WidthMiri, PxToMm(20, 96));
    EXPECT_DOUBLE_EQ(l->HeightMiri, PxToMm(120, 96));
    EXPECT_FALSE(SetTateYoko(*l, false, m)); // already vertical
    // Turning back about the same centre (160,110) restores the original rectangle.
    EXPECT_TRUE(SetTateYoko(*l, true, m));
    EXPECT_EQ(l->Bounds, QRect(100, 100, 120, 20));
}

TEST_F(LabelOps, GrowToFitGrowsButNeverShrinks)
{
    // Two paragraphs split by CR LF, so the grown label must lay out as exactly two lines or
    // columns.
    const QString text = QStringLiteral("長いキャプションの文章です\r\n二行目");
    for (bool yoko : {true, false}) {
        SCOPED_TRACE(yoko ? "yoko" : "tate");
        TLabelNW *small = AddLabel(base, QRect(0, 0, 20, 20), text);
        small->TateYokoKbn = yoko;
        small->FSize = 12;
        // The extent is measured before growing; the expected size is 1.2 times it, rounded by
        // Nearest, with the top-left kept.
        const QSizeF ext = LabelTextExtent(*small, 96);
        EXPECT_TRUE(GrowToFit(*small, m));
        EXPECT_EQ(small->Bounds.size(), QSize(Nearest(1.2 * ext.width()), Nearest(1.2 * ext.height())));
        EXPECT_EQ(small->Bounds.topLeft(), QPoint(0, 0));
        EXPECT_DOUBLE_EQ(small->WidthMiri, PxToMm(small->Bounds.width(), 96));
        if (yoko)
            EXPECT_GT(small->Bounds.width(), small->Bounds.height());
        else
            EXPECT_GT(small->Bounds.height(), small->Bounds.width());
        // the grown label holds every paragraph on one line (column)
        const LabelCanvas own = LabelCanvas::Own(96, 96);
        EXPECT_EQ((yoko ? LayoutLabelYoko(*small, own) : LayoutLabelTate(*small, own)).lines.size(), 2);

        // A 900 x 900 box is already larger than the text, so GrowToFit reports no change and
        // leaves the bounds alone.
        TLabelNW *big = AddLabel(base, QRect(5, 5, 900, 900), text);
        big->TateYokoKbn = yoko;
        EXPECT_FALSE(GrowToFit(*big, m));
        EXPECT_EQ(big->Bounds, QRect(5, 5, 900, 900));
    }
}

TEST_F(LabelOps, CopyFormatTakesTextStyleAndDirection)
{
    TLabelNW *from = AddLabel(base, QRect(0, 0, 200, 40), QStringLiteral("見本"));
    from->FontName = QStringLiteral("ＭＳ 明朝");
    from->FSize = 14;
    from->fsBold = true;
    from->FontColor = 0x0000FF;
    from->UnderLine = true;
    from->UnderlineColor = 0x00FF00;
    from->Transparent = false;
    from->BackColor = 0x123456;
    from->Alignment = 1;
    from->Layout = 2;
    from->Gyoukan = 3;
    from->Format = 2;
    from->TateYokoKbn = false;
    // The target starts horizontal at 120 x 20, so taking the source's vertical direction turns it
    // about its centre to (150,50), as in the first test.
    TLabelNW *to = AddLabel(base, QRect(100, 100, 120, 20));
    to->ImageCtlName = QStringLiteral("CT000000001"); // links are not format
    CopyLabelFormat(*from, *to, m);
    EXPECT_EQ(to->Caption, from->Caption);
    EXPECT_EQ(to->FontName, from->FontName);
    EXPECT_EQ(to->FSize, 14);
    EXPECT_TRUE(to->fsBold);
    EXPECT_EQ(to->FontColor, 0x0000FF);
    EXPECT_TRUE(to->UnderLine);
    EXPECT_EQ(to->UnderlineColor, 0x00FF00);
    EXPECT_FALSE(to->Transparent);
    EXPECT_EQ(to->BackColor, 0x123456);
    EXPECT_EQ(to->Alignment, 1);
    EXPECT_EQ(to->Layout, 2);
    EXPECT_EQ(to->Gyoukan, 3);
    EXPECT_EQ(to->Format, 2);
    EXPECT_FALSE(to->TateYokoKbn);
    EXPECT_EQ(to->Bounds.topLeft(), QPoint(150, 50)); // turned about its centre
    EXPECT_EQ(to->ImageCtlName, QStringLiteral("CT000000001"));
}

TEST_F(LabelOps, DroppedOnASameColouredParentTheColoursFlip)
{
    // Each case gives the parent, font and underline colours, the colours expected afterwards and
    // whether a change is reported; in the table black and white swap, the underline swapping only
    // where it too equals the parent, and red is left as it is.
    struct Case { TColor parent, font, line; TColor wantFont, wantLine; bool changed; } cases[] = {
        {0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0x000000, true},  // white on white
        {0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, true},  // black on black, line too
        {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, false}, // red stays red
        {0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x000000, false}, // differs: nothing
    };
    for (const auto &c : cases) {
        TPaintBoxWW panel;
        panel.Color = c.parent;
        TLabelNW l;
        l.FontColor = c.font;
        l.UnderlineColor = c.line;
        EXPECT_EQ(FlipColoursForParent(l, &panel), c.changed);
        EXPECT_EQ(l.FontColor, c.wantFont);
        EXPECT_EQ(l.UnderlineColor, c.wantLine);
    }
    TLabelNW l;
    l.FontColor = 0xFFFFFF;
    EXPECT_FALSE(FlipColoursForParent(l, &base)); // the page itself is not a windowed element
    // A null parent is accepted and changes nothing.
    EXPECT_FALSE(FlipColoursForParent(l, nullptr));
    EXPECT_EQ(l.FontColor, 0xFFFFFF);
}

TEST_F(LabelOps, NewLabelTakesTheSettings)
{
    const moku::test::PrivateUser user;
    // Every Write must succeed, or the expectations below would check values that were never
    // stored.
    ASSERT_TRUE(Settings::Label::FontName.Write(QStringLiteral("ＭＳ 明朝")));
    ASSERT_TRUE(Settings::Label::FontSize.Write(16));
    ASSERT_TRUE(Settings::Label::FontColor.Write(0x00FF00));
    ASSERT_TRUE(Settings::Label::BackColor.Write(0x00FFFF));
    ASSERT_TRUE(Settings::Label::Transparent.Write(false));
    ASSERT_TRUE(Settings::Label::Alignment.Write(1));
    ASSERT_TRUE(Settings::Label::Layout.Write(2));
    ASSERT_TRUE(Settings::Exif::ULine.Write(true));
    ASSERT_TRUE(Settings::Exif::ULineColor.Write(0x0000FF));
    // NewLabel reads font, colours, alignment and layout from the label settings and the underline
    // from the EXIF settings.
    const auto l = NewLabel(125);
    // The tool defaults follow the stored font name and size but, as checked below, keep alignment
    // 0 and transparency on although 1 and false were written.
    const auto d = CurrentLabelToolDefaults();

    EXPECT_EQ(l->CtlNo, kLabel);
    EXPECT_EQ(l->FontName, QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(l->FSize, 16);
    EXPECT_EQ(l->FontColor, 0x00FF00);
    EXPECT_EQ(l->BackColor, 0x00FFFF);
    EXPECT_FALSE(l->Transparent);
    EXPECT_EQ(l->Alignment, 1);
    EXPECT_EQ(l->Layout, 2);
    EXPECT_TRUE(l->UnderLine);
    EXPECT_EQ(l->UnderlineColor, 0x0000FF);
    EXPECT_TRUE(l->TateYokoKbn);
    EXPECT_TRUE(l->WordWrap);
    EXPECT_FALSE(l->fsBold || l->fsItalic || l->fsStrikeOut);
    EXPECT_TRUE(l->PrintFlg && l->CanMoveFlg && l->ScaleFlg && l->FrameKbn);
    EXPECT_EQ(l->Bounds.size(), QSize(150, 25)); // 120 x 20 at 125 %
    EXPECT_EQ(d.fontName, QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(d.fontSize, 16);
    EXPECT_EQ(d.alignment, 0);
    EXPECT_TRUE(d.transparent);
}

TEST_F(LabelOps, ToolsReportWhatTheyChanged)
{
    // A grid holds a band, and the band holds a caption label; both band and caption point back to
    // the grid through MlImageOya, and the grid is reported as the owner of the caption's change.
    auto grid = std::make_unique<TMlImageWW>();
    grid->CtlNo = kMlImage;
    TMlImageWW *g = static_cast<TMlImageWW *>(base.AddChild(std::move(grid)));
    auto band = std::make_unique<TMlKomaBaseWW>();
    band->CtlNo = kMlCaption;
    band->MlImageOya = g;
    TMlKomaBaseWW *b = static_cast<TMlKomaBaseWW *>(g->AddChild(std::move(band)));
    TLabelNW *caption = AddLabel(*b, QRect(0, 0, 100, 20));
    caption->CtlNo = kMlCaptionLabel;
    caption->MlImageOya = g;
    TLabelNW *plain = AddLabel(base, QRect(0, 0, 100, 20));
    TLabelNW *exif = AddLabel(base, QRect(0, 0, 100, 20));
    // A non-zero ItemCord together with CanMoveFlg false gives a label that the spacing and
    // transparency tools pass over.
    exif->ItemCord = 5;
    exif->CanMoveFlg = false;

    const std::vector<TLabelNW *> all = {caption, plain, exif};
    auto r = SetLabelsGyoukan(all, 4); // EXIF labels keep their spacing
    EXPECT_EQ(r.changed, (std::vector<TLabelNW *>{caption, plain}));
    EXPECT_EQ(r.owners, (std::vector<TControlWW *>{g}));
    EXPECT_TRUE(g->ChangeFlg);
    EXPECT_TRUE(caption->ChangeFlg);
    EXPECT_FALSE(exif->ChangeFlg);
    EXPECT_EQ(exif->Gyoukan, 0);
    EXPECT_TRUE(SetLabelsGyoukan(all, 4).changed.empty()); // same value: nothing to mark
    // 99 still counts as a change, but the stored spacing is clamped to 20.
    EXPECT_EQ(SetLabelsGyoukan({plain}, 99).changed.size(), 1u);
    EXPECT_EQ(plain->Gyoukan, 20);

    r = SetLabelsTransparent(all, false); // only labels the user may move
    EXPECT_EQ(r.changed, (std::vector<TLabelNW *>{caption, plain}));
    EXPECT_TRUE(exif->Transparent);

    r = SetLabelsAlignment(all, 1); // right (the model starts centred)
    EXPECT_EQ(r.changed.size(), 3u);
    r = SetLabelsFontSize({plain}, 36, m); // grows the label
    EXPECT_EQ(plain->FSize, 36);
    // At size 36 the text no longer fits 20 px, so the tool also grows the label's height.
    EXPECT_GT(plain->Bounds.height(), 20);
    r = SetLabelsTateYoko({plain}, false, m);
    EXPECT_FALSE(plain->TateYokoKbn);
    EXPECT_EQ(r.changed.size(), 1u);

    // An empty selection sets nothingApplies and reports no page change.
    r = SetLabelsBold({}, true, m);
    EXPECT_TRUE(r.nothingApplies);
    EXPECT_FALSE(r.PageChanged());
}

TEST_F(LabelOps, ExifOneLineMarker)
{
    TLabelNW l;
    // An empty ExifItem carries no one-line marker, while this value holding MULCHEXIF and
    // ~^-separated items is read as one-line.
    EXPECT_FALSE(GetExifIs1Gyou(l));
    l.ExifItem = QStringLiteral("MULCHEXIF~^DATE~^TIME");
    EXPECT_TRUE(GetExifIs1Gyou(l));
}
