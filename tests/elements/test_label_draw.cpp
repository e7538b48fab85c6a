/*
 * Draws labels (TLabelNW) through LabelTextOut or PaintLabel into white pictures or a PDF, then
 * checks where the ink lands: placement, clipping, line breaks, spacing, vertical text and font
 * styles. LabelCanvas::Own draws in design pixels at 96 dpi. LabelCanvas::Output scales design
 * pixels to a device rectangle at a given dpi; at 600 dpi, 60 design pixels become 375. Several
 * tests lay a label out directly with LayoutLabelYoko or LayoutLabelTate and then look for the
 * returned lines, origins and pitch in the rendered picture. Ink is any pixel darker than gray
 * 160, and the helpers reduce it to boxes, bands, counts and runs.
 */
#include "common/TestPictures.h"
#include "elements/label/LabelDraw.h"
#include "elements/label/LabelShaper.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace moku;
using moku::test::SaveTestPicture;

namespace {

// An empty fixture that only groups the drawing tests under one name.
class LabelDraw : public ::testing::Test {
protected:
};

// Builds a plain label: alignment and layout 0 (left and top), 10-point face, no frame. yoko true
// gives horizontal text, false gives vertical columns.
std::unique_ptr<TLabelNW> MakeLabel(const QString &caption, int w, int h, bool yoko = true)
{
    auto l = std::make_unique<TLabelNW>();
    l->CtlNo = kLabel;
    l->Caption = caption;
    l->FontName = QStringLiteral("ＭＳ Ｐゴシック");
    l->Bounds = QRect(0, 0, w, h);
    l->TateYokoKbn = yoko;
    l->Layout = 0;
    l->Alignment = 0;
    l->FSize = 10;
    l->FrameKbn = false;
    return l;
}

// The label on its own surface at 96 dpi, placed `margin` pixels into a
// white picture so that anything drawn outside it shows.
QImage RenderOwn(TLabelNW &l, int margin = 16)
{
    QImage img(l.Bounds.width() + 2 * margin, l.Bounds.height() + 2 * margin, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.translate(margin, margin);
    // Own(96, 96) draws in design pixels, so the picture is the label size plus the margin on each
    // side.
    LabelTextOut(l, p, LabelCanvas::Own(96, 96));
    return img;
}

// The label on an output surface at `dpi`, its rectangle scaled from the
// design pixels, `margin` device pixels into a white picture.
QImage RenderOutput(TLabelNW &l, int dpi, int margin = 40)
{
    // Design pixels are scaled to device pixels, e.g. 60 design pixels at 600 dpi give qRound(60 *
    // 6.25) = 375.
    const double f = dpi / 96.0;
    const QRect r(margin, margin, qRound(l.Bounds.width() * f), qRound(l.Bounds.height() * f));
    QImage img(r.width() + 2 * margin, r.height() + 2 * margin, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    LabelTextOut(l, p, LabelCanvas::Output(r, dpi, 96, 96));
    return img;
}

// A gray threshold, rather than pure black, lets the red underline and antialiased edges count as
// ink. The light 0xE0FFFF background does not count.
bool Ink(QRgb px) { return qGray(px) < 160; }

// Bounding box of the ink inside `area` (an empty rect when there is none).
QRect InkBox(const QImage &img, QRect area = {})
{
    // A default QRect is null, so passing no area means the whole picture. The area is then
    // clipped to the picture, so callers may pass rectangles that reach outside it.
    if (area.isNull())
        area = img.rect();
    area &= img.rect();
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Ink(img.pixel(x, y))) {
                l = std::min(l, x), r = std::max(r, x);
                t = std::min(t, y), b = std::max(b, y);
            }
    // The two-corner constructor is inclusive, so a single inked pixel gives a box of width and
    // height 1.
    return l == INT_MAX ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// Runs of rows (or columns) that hold ink: [first, last] pairs.
std::vector<std::pair<int, int>> InkBands(const QImage &img, bool rows)
{
    std::vector<std::pair<int, int>> bands;
    const int n = rows ? img.height() : img.width();
    const int m = rows ? img.width() : img.height();
    int start = -1;
    // The loop runs once past the end, and at i == n nothing is scanned. That closes and records a
    // band touching the last row or column.
    for (int i = 0; i <= n; ++i) {
        bool any = false;
        // The !any condition stops the scan at the first ink found in this row or column.
        for (int j = 0; i < n && j < m && !any; ++j)
            any = Ink(rows ? img.pixel(j, i) : img.pixel(i, j));
        if (any && start < 0)
            start = i;
        if (!any && start >= 0) {
            bands.push_back({start, i - 1});
            start = -1;
        }
    }
    return bands;
}

int InkCount(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += Ink(img.pixel(x, y));
    return n;
}

// The longest unbroken run of ink along row y.
int LongestInkRun(const QImage &img, int y)
{
    int best = 0, run = 0;
    for (int x = 0; x < img.width(); ++x) {
        // Any pixel without ink resets the run, so only contiguous ink counts.
        run = Ink(img.pixel(x, y)) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

} // namespace

TEST_F(LabelDraw, EmptyCaptionDrawsOnlyBackgroundFrameAndUnderline)
{
    auto l = MakeLabel(QString(), 120, 20);
    l->Transparent = false;
    // Colours keep red in the lowest byte, as the red underline 0x0000FF below shows.
    l->BackColor = 0x00FFFF; // yellow
    l->UnderLine = true;
    l->UnderlineColor = 0x0000FF; // red
    l->FrameKbn = true;
    // PaintLabel draws in the label's own pixels with no margin, so the frame lands on the
    // picture's outermost rows and columns.
    QImage img(120, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        PaintLabel(*l, p, 96, 96);
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x) {
            const QRgb px = img.pixel(x, y);
            // The frame is tested first, so at row 18 the two frame columns stay black rather than
            // red.
            if (x == 0 || x == 119 || y == 0 || y == 19)
                EXPECT_EQ(px, qRgb(0, 0, 0)) << x << "," << y;
            else if (y == 18)
                EXPECT_EQ(px, qRgb(255, 0, 0)) << x << "," << y; // underline 2 px above the bottom edge
            else
                EXPECT_EQ(px, qRgb(255, 255, 0)) << x << "," << y;
        }
    EXPECT_TRUE(l->LongString.isEmpty());
}

TEST_F(LabelDraw, UnderlineAndSideLineOnEachSurface)
{
    // In vertical text the line runs down the left side instead of along the bottom, one pixel in
    // from the left edge.
    for (bool yoko : {true, false}) {
        auto l = MakeLabel(QString(), yoko ? 60 : 20, yoko ? 20 : 60, yoko);
        l->UnderLine = true;
        const QImage own = RenderOwn(*l);
        const QRect ownBox = InkBox(own);
        // own surface: one pixel, inside the label
        if (yoko)
            EXPECT_EQ(ownBox, QRect(16, 16 + 18, 60, 1));
        else
            EXPECT_EQ(ownBox, QRect(16 + 1, 16, 1, 60));
        // paper at 600 dpi: 0.5 mm (12 px) centred on the edge, the half
        // inside the label shows
        const QImage out = RenderOutput(*l, 600);
        // At 600 dpi the label is 375 by 125 device pixels. A 12-pixel line centred on the edge
        // leaves 6 pixels inside: rows 119 to 124 across, or columns 0 to 5 down.
        const QRect outBox = InkBox(out);
        if (yoko)
            EXPECT_EQ(outBox, QRect(40, 40 + 125 - 6, 375, 6));
        else
            EXPECT_EQ(outBox, QRect(40, 40, 6, 375));
    }
}

TEST_F(LabelDraw, EmptyParagraphKeepsAFullLine)
{
    // Captions break on CRLF, and the empty middle paragraph still becomes a line of its own.
    auto l = MakeLabel(QStringLiteral("ab\r\n\r\ncd"), 100, 80);
    const LabelLayoutInfo info = LayoutLabelYoko(*l, LabelCanvas::Own(96, 96));
    ASSERT_EQ(info.lines, QStringList({"ab", "", "cd"}));
    const int h = info.pitch;
    ASSERT_GT(h, 8);
    // With no margin, band rows map straight onto label rows, where the text starts 2 pixels down.
    const QImage img = RenderOwn(*l, 0);
    const auto bands = InkBands(img, true);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_GE(bands[0].first, 2);
    EXPECT_LT(bands[0].second, 2 + h);
    EXPECT_GE(bands[1].first, 2 + 2 * h); // the middle line takes its full height
    EXPECT_LT(bands[1].second, 2 + 3 * h);
    EXPECT_EQ(l->LongString, QStringLiteral("ab")); // the first of equals ("cd" is not wider)
}

TEST_F(LabelDraw, NarrowerThanOneCharacterBreaksAfterEveryCharacterAndStaysClipped)
{
    for (bool yoko : {true, false}) {
        SCOPED_TRACE(yoko ? "yoko" : "tate");
        auto l = MakeLabel(QStringLiteral("あい𠀋う"), yoko ? 6 : 60, yoko ? 60 : 6, yoko); // with a surrogate pair
        // Each character is wider than the 6-pixel side, so every character gets its own line. 𠀋
        // is two UTF-16 units but still one line.
        const LabelLayoutInfo info =
            yoko ? LayoutLabelYoko(*l, LabelCanvas::Own(96, 96)) : LayoutLabelTate(*l, LabelCanvas::Own(96, 96));
        EXPECT_EQ(info.lines, QStringList({"あ", "い", "𠀋", "う"}));
        const int margin = 16;
        const QImage img = RenderOwn(*l, margin);
        const QRect box = InkBox(img);
        ASSERT_FALSE(box.isNull());
        // Ink must stay inside the label rectangle even though no character fits in it.
        EXPECT_TRUE(QRect(margin, margin, l->Bounds.width(), l->Bounds.height()).contains(box)) << box.x() << ","
                                                                                                  << box.y();
    }
}

TEST_F(LabelDraw, PrintBreaksWhereTheScreenDid)
{
    const QString captions[] = {
        QStringLiteral("春の小川はさらさら行くよ、岸のすみれやれんげの花に。"),
        QStringLiteral("Mokuranta prints photos: ABC-123 と日本語の混ざった文"),
        QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiWWWWWWWWWWWWW\r\n\r\nｶﾀｶﾅ半角ｶﾅ"),
    };
    for (bool yoko : {true, false})
        for (const QString &caption : captions)
            for (int size : {71, 97, 143})
                for (int fsize : {8, 11, 20}) {
                    auto l = MakeLabel(caption, yoko ? size : 60, yoko ? 60 : size, yoko);
                    l->FSize = fsize;
                    auto layout = [&](const LabelCanvas &c) {
                        return yoko ? LayoutLabelYoko(*l, c) : LayoutLabelTate(*l, c);
                    };
                    // The 96-dpi screen breaks are the reference, and each output resolution must
                    // give the same lines.
                    const QStringList screen = layout(LabelCanvas::Own(96, 96)).lines;
                    // At least two lines are required, so that every case actually contains a
                    // break.
                    ASSERT_GT(screen.size(), 1);
                    for (int dpi : {300, 360, 600, 1200}) {
                        const double f = dpi / 96.0;
                        // The rectangle is scaled as RenderOutput does, e.g. 71 design pixels at
                        // 300 dpi give qRound(221.875) = 222.
                        const QRect r(0, 0, qRound(l->Bounds.width() * f), qRound(l->Bounds.height() * f));
                        EXPECT_EQ(layout(LabelCanvas::Output(r, dpi, 96, 96)).lines, screen)
                            << (yoko ? "yoko " : "tate ") << size << " " << fsize << "pt " << dpi;
                    }
                }
}

TEST_F(LabelDraw, OutputRefreshesTheLongestLineFirst)
{
    auto l = MakeLabel(QStringLiteral("あいうえおかきくけこさしすせそ"), 80, 60);
    l->LongString = QStringLiteral("あ"); // stale: would break after every character
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // 333 by 250 are 80 by 60 design pixels at 400 dpi. The output path must refresh LongString
    // before breaking, so the row bands then match the screen's line count.
    LabelTextOut(*l, p, LabelCanvas::Output(QRect(0, 0, 333, 250), 400, 96, 96));
    p.end();
    const QStringList screen = LayoutLabelYoko(*l, LabelCanvas::Own(96, 96)).lines;
    EXPECT_EQ(InkBands(img, true).size(), size_t(screen.size()));
    EXPECT_GT(l->LongString.size(), 1);
}

TEST_F(LabelDraw, CentredOverflowStartsAboveTheTopAndIsClipped)
{
    auto l = MakeLabel(QStringLiteral("一\r\n二\r\n三\r\n四\r\n五"), 40, 20);
    l->Layout = 1;
    const LabelLayoutInfo info = LayoutLabelYoko(*l, LabelCanvas::Own(96, 96));
    // Layout 1 centres vertically with (20 - 5 * pitch) / 2. That is negative once five lines are
    // taller than 20 pixels, so drawing has to clip the part above the top.
    EXPECT_EQ(info.origins[0].y(), (20 - 5 * info.pitch) / 2);
    EXPECT_LT(info.origins[0].y(), 0);
    const int margin = 16;
    const QImage img = RenderOwn(*l, margin);
    const QRect box = InkBox(img);
    ASSERT_FALSE(box.isNull());
    EXPECT_TRUE(QRect(margin, margin, 40, 20).contains(box));
    SaveTestPicture(img, "label_centred_overflow.png");
}

TEST_F(LabelDraw, LineSpacingIsHalfMillimetreStepsRoundedFirst)
{
    // 600 dpi: 0.5 mm = 11.81 px, rounded to 12 before it is multiplied.
    auto l = MakeLabel(QStringLiteral("阿\r\n阿"), 100, 100);
    // Gyoukan counts half-millimetre steps. At 600 dpi one step rounds to 12 pixels, so 4 steps
    // give 48 rather than qRound(4 * 11.81) = 47.
    l->Gyoukan = 4;
    const QRect r(0, 0, 625, 625);
    const LabelLayoutInfo info = LayoutLabelYoko(*l, LabelCanvas::Output(r, 600, 96, 96));
    EXPECT_EQ(info.margin, 12);
    EXPECT_EQ(info.spacing, 48);
    EXPECT_EQ(info.origins[1].y() - info.origins[0].y(), info.pitch + 48);

    // Only the second line moves with the spacing, by 48 device pixels; the first stays put.
    const auto bands4 = InkBands(RenderOutput(*l, 600), true);
    l->Gyoukan = 0;
    const auto bands0 = InkBands(RenderOutput(*l, 600), true);
    ASSERT_EQ(bands4.size(), 2u);
    ASSERT_EQ(bands0.size(), 2u);
    EXPECT_EQ(bands4[0].first, bands0[0].first);
    EXPECT_EQ(bands4[1].first - bands0[1].first, 48);
}

TEST_F(LabelDraw, AlignmentAndLayoutOffsets)
{
    // Alignment 0, 1, 2 mean left, right, centre; layout 0, 1, 2 mean top, middle, bottom. The
    // 2-pixel inset applies only at an edge, not when centred, and the odd sizes expose the
    // integer division.
    struct Case { int alignment, layout; } cases[] = {{0, 0}, {1, 2}, {2, 1}};
    for (auto c : cases) {
        auto l = MakeLabel(QStringLiteral("あいう"), 101, 41);
        l->Alignment = c.alignment;
        l->Layout = c.layout;
        const LabelLayoutInfo info = LayoutLabelYoko(*l, LabelCanvas::Own(96, 96));
        const int tw = qRound(info.lengths[0]);
        const int x = c.alignment == 0 ? 2 : c.alignment == 1 ? 101 - tw - 2 : (101 - tw) / 2;
        const int y = c.layout == 0 ? 2 : c.layout == 2 ? 41 - info.pitch - 2 : (41 - info.pitch) / 2;
        EXPECT_EQ(info.origins[0], QPoint(x, y)) << c.alignment << " " << c.layout;
    }
}

TEST_F(LabelDraw, VerticalColumnsRunDownwardsRightToLeft)
{
    auto l = MakeLabel(QStringLiteral("あいう\r\nか"), 100, 100, false);
    l->Alignment = 1; // right
    const LabelLayoutInfo info = LayoutLabelTate(*l, LabelCanvas::Own(96, 96));
    ASSERT_EQ(info.lines, QStringList({"あいう", "か"}));
    // In vertical text the origin x is a column's right edge. The first column starts 2 pixels in
    // from the right, and the next one pitch further left.
    EXPECT_EQ(info.origins[0].x(), 100 - 2);
    EXPECT_EQ(info.origins[1].x(), 100 - 2 - info.pitch);

    const QImage img = RenderOutput(*l, 384);
    SaveTestPicture(img, "label_tate_columns.png");
    const LabelLayoutInfo out = LayoutLabelTate(*l, LabelCanvas::Output(QRect(40, 40, 400, 400), 384, 96, 96));
    const int c = out.pitch;
    // Each column's cell spans one pitch to the left of its origin. 40 + 2 * 4 is the sheet margin
    // plus the 2-pixel inset scaled by 4 at 384 dpi.
    const QRect right = InkBox(img, QRect(out.origins[0].x() - c, 0, c, img.height()));
    const QRect left = InkBox(img, QRect(out.origins[1].x() - c, 0, c, img.height()));
    ASSERT_FALSE(right.isNull());
    ASSERT_FALSE(left.isNull());
    EXPECT_TRUE(InkBox(img, QRect(0, 0, out.origins[1].x() - c, img.height())).isNull()); // nothing further left
    EXPECT_GT(right.height(), 2.5 * left.height()); // the first (three-character) column is the rightmost
    EXPECT_LT(right.top(), 40 + 2 * 4 + c / 4);      // and runs down from the top
    EXPECT_GT(right.bottom(), 40 + 2 * 4 + 2 * c);
}

TEST_F(LabelDraw, VerticalFormsOfLongVowelMarkAndPunctuation)
{
    // "ー" stands as a vertical bar in vertical text and lies flat in
    // horizontal text.
    auto tate = MakeLabel(QStringLiteral("ー"), 40, 40, false);
    auto yoko = MakeLabel(QStringLiteral("ー"), 40, 40, true);
    const QRect vbar = InkBox(RenderOutput(*tate, 600));
    const QRect hbar = InkBox(RenderOutput(*yoko, 600));
    ASSERT_FALSE(vbar.isNull());
    ASSERT_FALSE(hbar.isNull());
    // A bar more than twice as tall as it is wide counts as upright, and the reverse counts as
    // lying flat.
    EXPECT_GT(vbar.height(), 2 * vbar.width());
    EXPECT_GT(hbar.width(), 2 * hbar.height());

    // "。" sits at the bottom left of its cell across, at the top right of its
    // cell down a column.
    for (bool isYoko : {true, false}) {
        auto l = MakeLabel(QStringLiteral("。"), 40, 40, isYoko);
        l->Alignment = 0;
        // 250 is 40 design pixels at 600 dpi, and the 40-pixel offset matches RenderOutput's
        // default margin, so layout origins line up with the picture.
        const LabelCanvas c = LabelCanvas::Output(QRect(40, 40, 250, 250), 600, 96, 96);
        const LabelLayoutInfo info = isYoko ? LayoutLabelYoko(*l, c) : LayoutLabelTate(*l, c);
        const QRect box = InkBox(RenderOutput(*l, 600));
        ASSERT_FALSE(box.isNull());
        const QPoint o = info.origins[0];
        const int p = info.pitch;
        const QPointF centre = QRectF(box).center();
        if (isYoko) {
            EXPECT_LT(centre.x(), o.x() + p / 2.0);
            EXPECT_GT(centre.y(), o.y() + p / 2.0);
        } else {
            // Vertical cells extend to the left of the origin, so the cell's left edge is the
            // origin minus the pitch.
            const double cellLeft = o.x() - p;
            EXPECT_GT(centre.x(), cellLeft + p / 2.0);
            EXPECT_LT(centre.y(), o.y() + p / 2.0);
        }
    }
}

TEST_F(LabelDraw, HalfWidthTextLiesTurnedClockwiseInVerticalText)
{
    auto tate = MakeLabel(QStringLiteral("ABC"), 40, 80, false);
    auto yoko = MakeLabel(QStringLiteral("ABC"), 80, 40, true);
    const QImage timg = RenderOutput(*tate, 600);
    SaveTestPicture(timg, "label_tate_latin.png");
    const QRect t = InkBox(timg);
    const QRect y = InkBox(RenderOutput(*yoko, 600));
    ASSERT_FALSE(t.isNull());
    EXPECT_GT(t.height(), t.width());
    EXPECT_GT(y.width(), y.height());

    // "L" turned clockwise becomes a bar along the top with a stem down its
    // left side: ink at the bottom left, none at the bottom right.
    auto el = MakeLabel(QStringLiteral("L"), 40, 80, false);
    const QImage limg = RenderOutput(*el, 600);
    const QRect lb = InkBox(limg);
    ASSERT_FALSE(lb.isNull());
    const int w = lb.width(), h = lb.height();
    // These three probes test the turned L: the bottom-left fifth must hold the stem, the
    // bottom-right must be empty, and the top-right must hold the bar.
    EXPECT_TRUE(!InkBox(limg, QRect(lb.left(), lb.bottom() - h / 5, w / 3, h / 5)).isNull());
    EXPECT_TRUE(InkBox(limg, QRect(lb.right() - w / 3, lb.bottom() - h / 5, w / 3, h / 5)).isNull());
    EXPECT_FALSE(InkBox(limg, QRect(lb.right() - w / 3, lb.top(), w / 3, h / 5)).isNull());
}

TEST_F(LabelDraw, ShaperKeepsCharactersWhole)
{
    // A base letter keeps its combining mark (U+3099) or variation selector, and the surrogate
    // pair stays one character.
    EXPECT_EQ(LabelCharacters(QStringLiteral("a𠀋か\u3099葛\U000E0100")),
              QStringList({"a", "𠀋", "か\u3099", "葛\U000E0100"}));
    EXPECT_TRUE(TurnedInVerticalText('A'));
    EXPECT_TRUE(TurnedInVerticalText(0xFF71)); // half-width ｱ
    EXPECT_FALSE(TurnedInVerticalText(0x3042)); // あ
    EXPECT_FALSE(TurnedInVerticalText(0xFF21)); // full-width Ａ
    EXPECT_FALSE(TurnedInVerticalText(0x00D7)); // × is full-width in the Japanese code page
    EXPECT_FALSE(TurnedInVerticalText(0x20B9F)); // 𠮟, outside the code page
}

TEST_F(LabelDraw, DispatcherDrawsLabelsOnly)
{
    TLineNW line;
    line.Bounds = QRect(0, 0, 50, 50);
    QImage img(50, 50, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // A line element passed to the same entry point must leave the picture blank.
    LabelTextOut(line, p, LabelCanvas::Output(QRect(0, 0, 50, 50), 96, 96, 96));
    p.end();
    EXPECT_TRUE(InkBox(img).isNull());
}

TEST_F(LabelDraw, BoldStrikeOutAndBackgroundShowOnTheSheet)
{
    const auto render = [](bool bold, bool strikeOut) {
        auto l = MakeLabel(QStringLiteral("横書きのテスト Mokuranta\r\n太字・斜体・取消線"), 200, 50);
        l->FSize = 12;
        l->fsBold = bold;
        l->fsItalic = true;
        l->fsStrikeOut = strikeOut;
        l->Transparent = false;
        // With red in the low byte this reads as (255, 255, 224), the pixel value checked below.
        l->BackColor = 0xE0FFFF;
        l->Alignment = 2; // centred
        l->Layout = 1;    // middle
        return RenderOutput(*l, 400);
    };
    const QImage plain = render(false, false), bold = render(true, false), struck = render(false, true);
    SaveTestPicture(plain, "label_styles_plain.png");
    SaveTestPicture(bold, "label_styles_bold.png");
    SaveTestPicture(struck, "label_styles_strikeout.png");

    // 200 x 50 design pixels are 833 x 208 at 400 dpi, 40 px into the sheet.
    const QRect label(40, 40, 833, 208);
    // One pixel 3 px inside the label's corner must show the background, and one 3 px outside must
    // stay white.
    EXPECT_EQ(plain.pixel(label.left() + 3, label.top() + 3), qRgb(0xFF, 0xFF, 0xE0));
    EXPECT_EQ(plain.pixel(label.left() - 3, label.top() - 3), qRgb(0xFF, 0xFF, 0xFF));
    const QRect text = InkBox(plain);
    ASSERT_FALSE(text.isNull());
    EXPECT_TRUE(label.contains(text));
    // Alignment 2 with Layout 1 centres the text both ways, within 8 pixels.
    EXPECT_NEAR(text.center().x(), label.center().x(), 8);
    EXPECT_NEAR(text.center().y(), label.center().y(), 8);

    // Bold must add at least 15% more ink than the plain rendering.
    EXPECT_GT(InkCount(bold), 1.15 * InkCount(plain));

    // Struck out, each line has a row of ink across its whole width.
    const auto lines = InkBands(plain, true);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto &[top, bottom] : lines) {
        // The plain picture's bands bound the rows searched in both pictures, so the struck rows
        // are looked for in the same line.
        const int width = InkBox(plain, QRect(0, top, plain.width(), bottom - top + 1)).width();
        int plainRun = 0, struckRun = 0;
        for (int y = top; y <= bottom; ++y) {
            plainRun = std::max(plainRun, LongestInkRun(plain, y));
            struckRun = std::max(struckRun, LongestInkRun(struck, y));
        }
        EXPECT_GT(struckRun, 0.9 * width) << top;
        EXPECT_LT(plainRun, 0.5 * width) << top;
    }
}

TEST_F(LabelDraw, DrawsIntoPdf)
{
    // Vertical glyph runs go through any painter: the PDF page shows the text
    // where a picture of the same label at the same resolution does.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    // 125 by 625 are the 40 by 200 design pixels at 300 dpi, placed 100 pixels into the page.
    const QRect area(100, 100, 125, 625);
    auto l = MakeLabel(QStringLiteral("縦書きー。ABC"), 40, 200, false);
    l->fsBold = true;
    {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        // Zero margins keep page pixels aligned with the picture drawn below at the same
        // resolution.
        writer.setPageMargins(QMarginsF());
        QPainter p(&writer);
        LabelTextOut(*l, p, LabelCanvas::Output(area, 300, 96, 96));
    }
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("/FontFile2")); // the face is embedded

    // The PDF page is turned into a 300-dpi image so it can be compared pixel for pixel with the
    // picture drawn below.
    const QImage page = moku::test::PdfPageToImage(pdf, 300, QStringLiteral("label_pdf"));
    ASSERT_FALSE(page.isNull()) << "pdftoppm failed";
    QImage picture(page.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        LabelTextOut(*l, p, LabelCanvas::Output(area, 300, 96, 96));
    }
    SaveTestPicture(picture, "label_pdf_expected.png");
    const QRect printed = InkBox(page), expected = InkBox(picture);
    ASSERT_FALSE(expected.isNull());
    ASSERT_FALSE(printed.isNull()) << "no text on the PDF page";
    EXPECT_TRUE(area.contains(printed));
    EXPECT_GT(printed.height(), 3 * printed.width()); // one column, top to bottom
    // Each edge of the printed ink must fall within 3 pixels of the matching edge in the picture.
    for (auto [got, want] : {std::pair{printed.left(), expected.left()}, {printed.top(), expected.top()},
                             {printed.right(), expected.right()}, {printed.bottom(), expected.bottom()}})
        EXPECT_NEAR(got, want, 3);
}
