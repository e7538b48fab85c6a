/*
 * Tests the contact sheet: its strip geometry at 96 dpi, the sheet a SheetPage builds, filling
 * frames from files on disk, saving and reading back layouts, frame numbering near the int limit,
 * and swapping photos between frames. Frames are reached through ContactFrames or
 * SheetPage::Frame. A change to a frame's aspect or picture shows in Bounds only after
 * LayoutContact or FrameFollowsPicture has laid the strip out again, so each test calls one of
 * them before it checks. Photos are flat-coloured JPEGs in a temporary directory, so only their
 * proportions shape the frames.
 */
#include "core/LayoutFile.h"
#include "elements/ContactFixture.h"
#include "elements/contact/ContactDraw.h"
#include "elements/contact/ContactGeometry.h"
#include "elements/contact/ContactSheet.h"
#include "elements/picture/Picture.h"
#include "elements/picture/PictureSwap.h"
#include "platform/Cp932.h"
#include "platform/Units.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku;
using moku::test::SheetPage;

namespace {

// The same metrics the fixture lays out with, so relayouts here give the same pixels.
const DesignMetrics kM{96, QPoint(0, 0)};

// Only the proportions matter to the tests: 600 x 400 is a 1.5 landscape and 300 x 400 a 4:3
// portrait.
QString WritePhoto(const QTemporaryDir &dir, const char *name, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(40, 160, 60));
    const QString path = dir.filePath(name);
    img.save(path, "JPEG", 90);
    return path;
}

} // namespace

TEST(ContactGeometry, ThirtyMillimetresAtScreenResolution)
{
    // 30 mm at 96 dpi is 113.39 px, kept as 113.
    const int hf = MmToPx(30, 96);
    const ContactGeometry geo = ComputeContactGeometry(hf, std::vector<double>(6, 1.5));
    EXPECT_EQ(hf, 113);
    // 79.1 and 8.475 equal 0.7 and 0.075 of 113.
    EXPECT_NEAR(geo.g, 79.1, 1e-9);
    EXPECT_NEAR(geo.u, 8.475, 1e-9);
    EXPECT_EQ(geo.s, 2);
    // Each frame takes 1.5 g plus s on both sides: 6 x (118.65 + 4) = 735.9.
    EXPECT_NEAR(geo.length, 6 * (1.5 * geo.g + 2 * geo.s), 1e-9);
    // Holes from a 3:2 frame of 118.65: 6 wide, pitch 15, first at 4.
    EXPECT_EQ(geo.holeW, 6);
    EXPECT_EQ(geo.Pitch(), 15);
    EXPECT_EQ(geo.holeRadius, 1);
    EXPECT_EQ(geo.firstHole, 4);
    // 0.8 u is 6.78, so the bottom row ends at 106.22 of the 113 px strip.
    EXPECT_NEAR(geo.BottomRowY() + geo.u, geo.Hf - 0.8 * geo.u, 1e-9); // rows mirror each other
    // A tiny strip still has spacing and holes of a pixel.
    const ContactGeometry tiny = ComputeContactGeometry(3, {1.5});
    EXPECT_EQ(tiny.s, 1);
    EXPECT_GE(tiny.holeW, 1);
    EXPECT_GE(tiny.Pitch(), 2);
}

TEST(ContactSheet, NewSheetTakesTheSettingsAndLaysItsFramesAlongTheBand)
{
    SheetPage page;
    TContactWW &s = *page.sheet;
    EXPECT_EQ(s.KomaCnt, 6);
    EXPECT_EQ(s.BaseColor, 0);
    EXPECT_EQ(s.Bounds.height(), 113);
    // The strip length of 735.9 rounds to 736 px.
    EXPECT_EQ(s.Bounds.width(), Nearest(6 * (1.5 * 79.1 + 4)));
    const auto frames = ContactFrames(s);
    ASSERT_EQ(frames.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i]->KomaNo, i + 1);
        EXPECT_EQ(frames[i]->Aspect, kAspectAuto);
        // Frames start 2 u = 16.95 px, rounded to 17, below the strip's top.
        EXPECT_EQ(frames[i]->Bounds.top(), Nearest(2 * 8.475));
        // Each frame sits s = 2 px into its own 122.65 px slot, e.g. the second at 124.65, rounded
        // to 125.
        EXPECT_EQ(frames[i]->Bounds.left(), Nearest(i * (1.5 * 79.1 + 4) + 2));
        ASSERT_TRUE(frames[i]->Picture);
        EXPECT_EQ(frames[i]->Picture->CtlNo, 251);
        // MlImageOya of each frame's picture points back to the sheet.
        EXPECT_EQ(frames[i]->Picture->MlImageOya, &s);
    }
    EXPECT_NEAR(s.WidthMiri, PxToMm(s.Bounds.width(), 96), 1e-9);

    // Fixed aspects widen or narrow their frame; the strip follows.
    const struct { int code; double ratio; } aspects[] = {{10, 1.5}, {11, 1.33}, {12, 1.0}, {13, 1.25},
                                                          {14, 1.16}, {15, 1.77}, {16, 2.7}};
    for (const auto &a : aspects) {
        SetFrameAspect(page.Frame(0), a.code);
        ASSERT_TRUE(LayoutContact(s, kM));
        // The width is the rounded right edge less the left 2, e.g. code 12: 2 + 79.1 = 81.1,
        // rounded to 81, minus 2 gives 79.
        EXPECT_EQ(page.Frame(0).Bounds.width(), Nearest(2 + a.ratio * 79.1) - 2) << a.code;
    }
    SetFrameAspect(page.Frame(0), 42); // unknown codes change nothing
    // 16 is the last code the loop set, and it is still in place.
    EXPECT_EQ(page.Frame(0).Aspect, 16);

    // Asking for 25 frames gives 20, and asking for 0 gives 1; no naming function is passed when
    // the count only shrinks.
    SetFrameCount(s, 25, [&](bool p) { return page.layout.NewName(p); });
    EXPECT_EQ(ContactFrames(s).size(), 20u);
    SetFrameCount(s, 0, {});
    EXPECT_EQ(ContactFrames(s).size(), 1u);
    ASSERT_TRUE(LayoutContact(s, kM));
    s.HeightMiri = 0;
    EXPECT_FALSE(LayoutContact(s, kM)); // E051 for the caller
}

TEST(ContactSheet, FillingTurnsPortraitsSkipsUnsupportedFilesAndHandsBackThePosition)
{
    QTemporaryDir dir;
    const QString land = WritePhoto(dir, "a.jpg", 600, 400);
    const QString port = WritePhoto(dir, "b.jpg", 300, 400);
    const QString gif = dir.filePath("c.gif"); // a picture kind the engine does not read
    QFile g(gif);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(QByteArray("GIF89a\x28\0\x1e\0\0\0\0", 13) + QByteArray(64, '\0'));
    g.close();
    // Text under a .jpg name, so the extension alone cannot make a file loadable.
    const QString text = dir.filePath("d.jpg");
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("not a picture at all, just words");
    t.close();

    for (bool rotate : {true, false}) {
        SCOPED_TRACE(rotate);
        SheetPage page(3);
        PlaceOptions opt;
        opt.autoRotate = rotate;
        opt.workingSize = 1024;
        PlaceFileFailure stop;
        // Filling starts at the second frame with five files from list position 0. The GIF is
        // passed over without using a frame and the portrait takes the third frame; with no frames
        // left, 3 is the list index of the first file not placed.
        const int pos = FillContact(*page.sheet, page.Frame(1), {land, gif, port, land, land}, 0, opt, kM,
                                    [&](bool p) { return page.layout.NewName(p); }, &stop);
        EXPECT_EQ(pos, 3); // frames 2 and 3 filled, the rest does not fit
        EXPECT_EQ(stop.result, kPlaced);
        // The first frame lies before the start frame, so it stays empty.
        EXPECT_TRUE(page.Frame(0).Picture->FileName.isEmpty());
        EXPECT_EQ(page.Frame(1).Picture->FileName, land);
        EXPECT_EQ(page.Frame(2).Picture->FileName, port); // the unsupported file left no empty frame
        TImageWW &p = *page.Frame(2).Picture;
        EXPECT_EQ(p.Rotate, rotate ? 9000 : 0);
        // Auto frames follow the photo (longer to shorter side) either way.
        EXPECT_NEAR(FrameRatio(page.Frame(2)), 4.0 / 3, 1e-3);
        EXPECT_NEAR(FrameRatio(page.Frame(1)), 1.5, 3e-3); // as the working copy's pixels give it
        // Turned, the portrait lies in landscape; kept, it stands upright.
        const double a = PictureAspect(p);
        EXPECT_EQ(a < 1, rotate);
        // The empty first frame keeps 1.5: (1.5 + 1.5 + 4/3) x 79.1 + 12 = 354.77, rounded to 355.
        EXPECT_EQ(page.sheet->Bounds.width(), Nearest((1.5 + 1.5 + 4.0 / 3) * 79.1 + 3 * 4));

        // Clearing resets the Auto frame to 1.5 and lays the strip out again.
        const int before = page.sheet->Bounds.width();
        ClearPicture(p, kM);
        // FrameFollowsPicture is what lays the strip out again after the clear; the result is 3 x
        // 122.65 = 367.95, rounded to 368, which is wider than 355.
        FrameFollowsPicture(p, kM);
        EXPECT_DOUBLE_EQ(FrameRatio(page.Frame(2)), 1.5);
        EXPECT_EQ(page.sheet->Bounds.width(), Nearest(3 * (1.5 * 79.1 + 4)));
        EXPECT_GT(page.sheet->Bounds.width(), before);
    }

    // A file that cannot be read, or a missing one, stops the filling there.
    for (const QString &bad : {text, dir.filePath("missing.jpg")}) {
        SheetPage page(3);
        PlaceFileFailure stop;
        // Only the first file is placed; the bad second file stops the filling and is reported
        // through stop, so the third is never tried.
        const int pos = FillContact(*page.sheet, page.Frame(0), {land, bad, land}, 0, PlaceOptions{}, kM, {}, &stop);
        EXPECT_EQ(pos, 1);
        EXPECT_EQ(stop.result, kPlaceLoadFailed);
        EXPECT_EQ(stop.path, bad);
        EXPECT_TRUE(page.Frame(1).Picture->FileName.isEmpty());
    }
}

TEST(ContactSheet, SavedAndReopenedGivesTheSameBody)
{
    SheetPage page(4);
    TContactWW &s = *page.sheet;
    // Several settings are moved off their defaults, and two frames get fixed aspects, so the
    // round trip has something to carry.
    s.FilmType = 2;
    s.InjiMode = 2;
    s.KomaWakuPrint = false;
    s.KomaKankaku = false;
    s.StartKomaNo = 123;
    s.StartParfolationNo = 6;
    s.KomaColor = 0x123456;
    SetFrameAspect(page.Frame(1), 16);
    SetFrameAspect(page.Frame(2), 12);
    ASSERT_TRUE(LayoutContact(s, kM));
    LayoutContext ctx;
    ctx.design = kM;
    ctx.programDir = "/opt/mokuranta";
    const QString body = WriteLayoutBody(page.layout, ctx, nullptr).Str();
    EXPECT_TRUE(body.contains("Aspect=16"));
    LayoutError err;
    // The body is written as bytes, read back, and the sheet is found again by its name.
    auto back = ReadLayoutBytes(WriteLayoutBytes(page.layout, ctx), ctx, &err);
    ASSERT_TRUE(back) << err.code.toStdString();
    auto *sheet = dynamic_cast<TContactWW *>(FindByName(back->DesignBase, s.Name));
    ASSERT_TRUE(sheet);
    // The sheet that was read back has to be laid out before its Bounds can be compared.
    ASSERT_TRUE(LayoutContact(*sheet, kM));
    EXPECT_EQ(sheet->Bounds, s.Bounds);
    EXPECT_EQ(WriteLayoutBody(*back, ctx, nullptr).Str().toStdString(), body.toStdString());
}

TEST(ContactSheet, AStartNumberAtTheEndOfIntNumbersFromTheLargestInBothWays)
{
    SheetPage page(4);
    page.sheet->StartKomaNo = 123;
    LayoutContext ctx;
    ctx.design = kM;
    // The number goes in through the body's text, read as a plain INI layout.
    QString body = WriteLayoutBody(page.layout, ctx, nullptr).Str();
    ASSERT_TRUE(body.contains("StartKomaNo=123"));
    // The largest int is put into the text itself, so reading has to hold it to
    // kContactMaxStartNo.
    body.replace("StartKomaNo=123", "StartKomaNo=2147483647");
    // A section header goes in front of the body and the whole text is converted to CP932 before
    // it is read.
    auto back = ReadLayoutBytes(ToCp932(QStringLiteral("[ZOdoVo]\r\nAPPName=ZOdoVo\r\n") + body), ctx, nullptr);
    ASSERT_TRUE(back);
    auto *sheet = dynamic_cast<TContactWW *>(FindByName(back->DesignBase, page.sheet->Name));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->StartKomaNo, kContactMaxStartNo);
    ASSERT_TRUE(LayoutContact(*sheet, kM));
    for (bool kankaku : {false, true}) {
        sheet->KomaKankaku = kankaku;
        QImage img(sheet->Bounds.size(), QImage::Format_RGB32);
        QPainter p(&img);
        const ContactPrintEnd end = DrawContactSheet(p, *sheet, img.rect(), 96, 1.0);
        // Numbering from the largest start must not wrap below it; with KomaKankaku off, four
        // frames end at start + 3.
        EXPECT_GE(end.EndKomaNo, kContactMaxStartNo) << kankaku;
        if (!kankaku)
            EXPECT_EQ(end.EndKomaNo, kContactMaxStartNo + 3);
    }
}

TEST(ContactSheet, SwappingTwoFramesExchangesPhotosAndAutoShapes)
{
    QTemporaryDir dir;
    const QString land = WritePhoto(dir, "a.jpg", 600, 400);
    const QString port = WritePhoto(dir, "b.jpg", 300, 400);
    SheetPage page(3);
    PlaceOptions opt;
    opt.workingSize = 1024;
    // The landscape goes into the first frame and the portrait into the second; the third frame
    // stays empty.
    FillContact(*page.sheet, page.Frame(0), {land, port}, 0, opt, kM, {});
    SetFrameAspect(page.Frame(2), 12); // a fixed frame is no part of it
    ASSERT_TRUE(LayoutContact(*page.sheet, kM));
    // SwapPair gives the two pictures only when both frames hold a photo.
    const auto pair = SwapPair({&page.Frame(0), &page.Frame(1)});
    ASSERT_TRUE(pair);
    ASSERT_TRUE(SwapPictures(*(*pair)[0], *(*pair)[1], kM, 1024));
    for (TImageWW *pic : *pair)
        FrameFollowsPicture(*pic, kM);
    EXPECT_EQ(page.Frame(0).Picture->FileName, port);
    EXPECT_EQ(page.Frame(1).Picture->FileName, land);
    EXPECT_NEAR(FrameRatio(page.Frame(0)), 4.0 / 3, 3e-3);
    EXPECT_NEAR(FrameRatio(page.Frame(1)), 1.5, 3e-3);
    // The second frame now starts right after the first frame's end plus 2 px of spacing on each
    // side, which shows the strip was laid out again.
    EXPECT_NEAR(page.Frame(1).Bounds.left(), page.Frame(0).Bounds.right() + 1 + 2 * 2, 1); // relaid
    // A frame and an empty frame cannot swap.
    EXPECT_FALSE(SwapPair({&page.Frame(0), &page.Frame(2)}));
}
