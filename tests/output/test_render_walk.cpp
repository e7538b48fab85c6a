/*
 * Checks the render walk that PrintForm drives: how design rectangles become device pixels, which
 * elements preview, printing and capture draw, clipping of children to their parents, the
 * page-colour fill, a photo failure that stops a printed page, and the shadow offset. Add builds
 * an element by kind and hangs it under a parent with design bounds. Render paints one page onto a
 * white image, passing the caller's RenderState when given so aborts can be inspected, or a
 * throwaway one otherwise.
 */
#include "output/RenderWalk.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// T must match what kind creates; the static_cast does not check it.
template <class T>
T *Add(TControlWW &parent, int kind, QRect bounds)
{
    auto *el = static_cast<T *>(parent.AddChild(CreateElement(kind)));
    el->Bounds = bounds;
    return el;
}

QImage Render(TLayout &page, RenderOptions o, RenderState *state = nullptr, QSize size = {600, 400})
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    RenderState local;
    PrintForm(p, page, o, state ? *state : local);
    return img;
}

// Element colours keep blue in the high byte: Color 0xFF0000 renders as kBlue and 0x0000FF as
// kRed.
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kWhiteRgb = qRgb(255, 255, 255);

} // namespace

TEST(RenderWalk, TargetRectanglesScaleAndNeverVanish)
{
    TDesignBase base;
    auto *panel = Add<TPaintBoxWW>(base, kPanel, QRect(10, 20, 30, 0));
    // Scaling (10, 20, 30, 0) by 2 gives (20, 40, 60, 0), and the empty height is raised to one
    // pixel.
    EXPECT_EQ(TargetRect(*panel, 2.0), QRect(20, 40, 60, 1)); // zero height -> one pixel
    auto *inner = Add<TPaintBoxWW>(*panel, 156, QRect(5, 5, 0, 7));
    // The child's (5, 5) is added to the panel's (10, 20), giving (15, 25) x 2 = (30, 50); width 0
    // becomes 1 and height 7 becomes 14.
    EXPECT_EQ(TargetRect(*inner, 2.0), QRect(30, 50, 1, 14)); // parent's corner added
    RenderOptions o;
    o.dpi = 600;
    // 600 dpi over 96 gives 6.25; at designScale 125 that becomes 6.25 x 100 / 125 = 5.0.
    EXPECT_DOUBLE_EQ(RenderScale(o), 6.25);
    o.designScale = 125;
    EXPECT_DOUBLE_EQ(RenderScale(o), 5.0);
}

TEST(RenderWalk, PrintFlagDecidesPaperAndPreviewButNotCaptures)
{
    TLayout page;
    auto *printed = Add<TPaintBoxWW>(page.DesignBase, kPanel, QRect(0, 0, 50, 50));
    printed->Color = 0xFF0000; // blue
    auto *guide = Add<TPaintBoxWW>(page.DesignBase, kPanel, QRect(100, 0, 50, 50));
    guide->Color = 0x0000FF; // red
    guide->PrintFlg = false;
    auto *hidden = Add<TPaintBoxWW>(page.DesignBase, kPanel, QRect(200, 0, 50, 50));
    hidden->Visible = false;

    RenderOptions preview;
    QImage img = Render(page, preview);
    EXPECT_EQ(img.pixel(25, 25), kBlue);
    EXPECT_EQ(img.pixel(125, 25), kWhiteRgb);
    EXPECT_EQ(img.pixel(225, 25), kWhiteRgb);

    RenderOptions capture;
    capture.RenderAll = true;
    // A capture also draws elements whose PrintFlg is off.
    img = Render(page, capture);
    EXPECT_EQ(img.pixel(125, 25), kRed);
    EXPECT_EQ(img.pixel(225, 25), kWhiteRgb); // hidden by orientation: never drawn
}

TEST(RenderWalk, ChildrenAreClippedToTheirParentAndScaledWithIt)
{
    TLayout page;
    auto *panel = Add<TPaintBoxWW>(page.DesignBase, kPanel, QRect(10, 10, 40, 40));
    panel->Color = 0xFF0000;
    auto *inner = Add<TPaintBoxWW>(*panel, 156, QRect(30, 30, 40, 40)); // sticks out
    inner->Color = 0x0000FF;
    RenderOptions o;
    o.dpi = 192; // f = 2
    const QImage img = Render(page, o);
    // At f = 2 the panel covers pixels 20 to 99; the child starts at design (40, 40), pixel 80,
    // and would reach 159 but is cut at 100.
    EXPECT_EQ(img.pixel(21, 21), kBlue);
    EXPECT_EQ(img.pixel(85, 85), kRed);   // inner inside the panel
    EXPECT_EQ(img.pixel(99, 99), kRed);
    EXPECT_EQ(img.pixel(100, 100), kWhiteRgb); // clipped at the panel's edge
    EXPECT_EQ(img.pixel(120, 120), kWhiteRgb);
}

TEST(RenderWalk, ColouredPagesAreFilledBeyondTheirEdge)
{
    TLayout page;
    page.DesignBase.Bounds = QRect(0, 0, 100, 50);
    page.DesignBase.BackColor = 0x00FF00;
    RenderOptions o;
    // With default options one design pixel is one device pixel, so the 100 x 50 page plus its
    // 100-pixel fill ends at (199, 149).
    QImage img = Render(page, o);
    EXPECT_EQ(img.pixel(199, 149), qRgb(0, 255, 0)); // 100 px beyond on both sides
    EXPECT_EQ(img.pixel(200, 150), kWhiteRgb);
    page.DesignBase.BackColor = 0xFFFFFF;
    // Painting a white page over black leaves the black, showing that no fill is drawn.
    img.fill(Qt::black);
    QPainter p(&img);
    RenderState s;
    PrintForm(p, page, o, s);
    p.end();
    EXPECT_EQ(img.pixel(10, 10), qRgb(0, 0, 0)); // white pages get no fill
}

TEST(RenderWalk, AMissingPhotoAbortsThePrintedPage)
{
    TLayout page;
    auto *pic = Add<TImageWW>(page.DesignBase, kPicture, QRect(0, 0, 50, 50));
    pic->FileName = "/nonexistent/photo.jpg";
    pic->WidthMiri = 13;
    auto *after = Add<TPaintBoxWW>(page.DesignBase, kPanel, QRect(100, 0, 50, 50));
    after->Color = 0xFF0000;

    RenderOptions preview; // preview: no screen copy, a white box, the walk goes on
    QImage img = Render(page, preview);
    EXPECT_EQ(img.pixel(125, 25), kBlue);

    RenderOptions paper;
    paper.Printing = true;
    QString asked;
    // The hook reports the photo as unreachable and records which path it was asked about.
    paper.ensureReachable = [&](const QString &path) { asked = path; return false; };
    RenderState state;
    img = Render(page, paper, &state);
    EXPECT_TRUE(state.PrintAborted);
    EXPECT_EQ(asked, "/nonexistent/photo.jpg");
    EXPECT_EQ(img.pixel(125, 25), kWhiteRgb); // nothing after the failure
}

TEST(RenderWalk, AShadowFallsOneMillimetreDownAndRightOnScreenAndPaper)
{
    TLayout page;
    auto *panel = Add<TPaintBoxWW>(page.DesignBase, kPanel, QRect(10, 10, 40, 40));
    panel->Color = 0xFF0000;
    auto *plain = Add<TPaintBoxWW>(page.DesignBase, kPanel, QRect(100, 10, 40, 40));
    plain->Color = 0xFF0000;
    panel->Shadow = true;
    for (const int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        RenderOptions o;
        o.dpi = dpi;
        for (const bool design : {true, false}) {
            o.Design = design;
            const double f = RenderScale(o);
            const QImage img = Render(page, o, nullptr, QSize(int(200 * f), int(80 * f)));
            // mm is the number of device pixels in one millimetre: qRound(96 / 25.4) = 4 and
            // qRound(300 / 25.4) = 12.
            const int mm = qRound(dpi / 25.4);
            const QRect t = TargetRect(*panel, f);
            EXPECT_EQ(img.pixel(t.center()), kBlue);
            // Below and right of the element's corner: the shadow's grey.
            EXPECT_EQ(img.pixel(t.right() + mm, t.bottom() + mm), qRgb(128, 128, 128));
            EXPECT_EQ(img.pixel(t.right() + mm + 1, t.bottom() + mm + 1), kWhiteRgb);
            EXPECT_EQ(img.pixel(t.left() + mm - 1, t.bottom() + mm), kWhiteRgb); // not left of its offset
            const QRect u = TargetRect(*plain, f);
            EXPECT_EQ(img.pixel(u.right() + mm, u.bottom() + mm), kWhiteRgb); // no shadow asked for
        }
    }
}
