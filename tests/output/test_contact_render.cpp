#include "core/Layout.h"
#include "elements/ContactFixture.h"
#include "elements/contact/ContactDraw.h"
#include "elements/contact/ContactGeometry.h"
#include "elements/contact/ContactSheet.h"
#include "output/RenderWalk.h"
#include "platform/Units.h"
#include "common/TestPictures.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace moku;
using moku::test::SheetPage;

namespace {

// The sheet alone at dpi (the walk, as printed but with screen copies).
QImage Render(SheetPage &page, int dpi)
{
    const double f = dpi / 96.0;
    QImage img(Nearest((page.sheet->Bounds.right() + 40) * f), Nearest((page.sheet->Bounds.bottom() + 40) * f),
               QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    RenderOptions o;
    o.dpi = dpi;
    o.RenderAll = true;
    RenderState state;
    PrintForm(p, page.layout, o, state);
    return img;
}

bool IsWhite(QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; }
bool IsInk(QRgb c) { return qRed(c) > 200 && qGreen(c) > 120 && qBlue(c) < 80; } // 0x00D0FF: orange-yellow

// Left edges of the white runs along a row inside [x0, x1).
std::vector<int> WhiteRuns(const QImage &img, int y, int x0, int x1)
{
    std::vector<int> runs;
    bool in = false;
    for (int x = x0; x < x1; ++x) {
        const bool w = IsWhite(img.pixel(x, y));
        if (w && !in)
            runs.push_back(x);
        in = w;
    }
    return runs;
}

int InkIn(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += IsInk(img.pixel(x, y));
    return n;
}

} // namespace

TEST(ContactDraw, PerforationsNumbersAndFilmNameOnA600DpiRender)
{
    SheetPage page;
    const QImage screen = Render(page, 96);
    const QImage paper = Render(page, 600);
    const double f = 600 / 96.0;
    const QRect s = page.sheet->Bounds;
    const QRect strip(Nearest(s.left() * f), Nearest(s.top() * f), Nearest(s.width() * f), Nearest(s.height() * f));
    // The design geometry, which paper shows scaled.
    const ContactGeometry geo = ComputeContactGeometry(s.height(), std::vector<double>(6, 1.5));
    const auto P = [&](double designPx) { return designPx * f; };

    // Holes in both rows, as many as start inside the strip, at the pitch;
    // the screen shows the same holes unscaled.
    for (double rowY : {geo.TopRowY(), geo.BottomRowY()}) {
        const std::vector<int> runs =
            WhiteRuns(paper, strip.top() + Nearest(P(rowY + geo.u / 2)), strip.left() + 6, strip.right() - 6);
        const std::vector<int> shown = WhiteRuns(screen, s.top() + Nearest(rowY + geo.u / 2), s.left() + 1, s.right() - 1);
        ASSERT_EQ(runs.size(), geo.HoleLefts().size());
        ASSERT_EQ(shown.size(), runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_NEAR(runs[i] - strip.left(), P(geo.HoleLefts()[i]), 2);
            EXPECT_NEAR(shown[i] - s.left(), geo.HoleLefts()[i], 1);
        }
    }

    // Number "1" at the 4th hole, in the top edge band; the film name four
    // pitches further left; nothing over the frames.
    const int x4 = strip.left() + Nearest(P(geo.HoleLefts()[3] - geo.holeGap / 2.0));
    const QRect topBand(x4 - Nearest(P(2 * geo.Pitch())), strip.top() + 1, Nearest(P(4 * geo.Pitch())),
                        Nearest(P(2 * geo.u)) - 1);
    EXPECT_GT(InkIn(paper, topBand), 20);
    const QRect band(strip.left(), strip.top() + Nearest(P(2 * geo.u)) + 2, strip.width(), Nearest(P(geo.g)) - 4);
    EXPECT_EQ(InkIn(paper, band), 0);
    EXPECT_EQ(page.sheet->EndKomaNo, 1 + (int(geo.HoleLefts().size()) - 4) / 8);

    // The first name falls off the strip's left end; the second sits four
    // pitches before the number at the 12th hole.
    const int name2 = strip.left() + Nearest(P(geo.HoleLefts()[11] - geo.holeGap / 2.0 - 4 * geo.Pitch()));
    const QRect nameArea(name2 - Nearest(P(geo.Pitch())), strip.top() + 1, Nearest(P(2 * geo.Pitch())),
                         topBand.height());
    const QRect bottomBand(strip.left() + 1, strip.top() + Nearest(P(2 * geo.u + geo.g)) + 1, strip.width() - 2,
                           Nearest(P(2 * geo.u)) - 2);
    const struct { int mode; bool top, bottom; } modes[] = {
        {0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m.mode);
        page.sheet->InjiMode = m.mode;
        const QImage img = Render(page, 600);
        moku::test::SaveTestPicture(img, QStringLiteral("contact_inji%1.png").arg(m.mode));
        EXPECT_EQ(InkIn(img, topBand) > 0, m.top);
        EXPECT_EQ(InkIn(img, nameArea) > 0, m.top); // the film name
        EXPECT_EQ(InkIn(img, bottomBand) > 0, m.bottom);
    }

    // One number per frame, centred over each frame.
    page.sheet->InjiMode = kInjiTop;
    page.sheet->KomaKankaku = false;
    page.sheet->FilmName.clear();
    const QImage perFrame = Render(page, 600);
    for (size_t i = 0; i < geo.frames.size(); ++i) {
        const int cx = strip.left() + Nearest(P(geo.frames[i].center().x()));
        const int half = Nearest(P(geo.Pitch()));
        EXPECT_GT(InkIn(perFrame, QRect(cx - half, strip.top() + 1, 2 * half, Nearest(P(2 * geo.u)))), 10) << i;
        // ... and nowhere else along the top band between frames.
        const int gap = strip.left() + Nearest(P(geo.frames[i].right() + geo.s));
        EXPECT_EQ(InkIn(perFrame, QRect(gap - 3, strip.top() + 1, 6, Nearest(P(2 * geo.u)))), 0) << i;
    }
    EXPECT_EQ(page.sheet->EndKomaNo, 6);
    moku::test::SaveTestPicture(perFrame, "contact_per_frame.png");
}
