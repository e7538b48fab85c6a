// The printed page's photos are read on worker threads ahead of the walk;
// the page must come out exactly as when each photo is read as it is drawn,
// and a photo that cannot be read still stops the page, named.

#include "imaging/ImagingEngine.h"
#include "imaging/ImagingMessages.h"
#include "output/RenderWalk.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// A photo of one colour with a dark band along its top, so that a turned or
// mirrored copy shows where its top went.
QString WritePhoto(const QTemporaryDir &dir, int i, QColor colour, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QPainter(&img).fillRect(0, 0, w, h / 5, Qt::black);
    const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
    EXPECT_TRUE(img.save(path, "JPEG", 95));
    return path;
}

struct Page {
    TLayout layout;
    std::vector<TImageWW *> pics;
};

// Six photos in a row of 60 x 40 design pixels (screen 96 dpi), each cell
// 15.875 mm wide.
constexpr int kCells = 6;
const QColor kColours[kCells] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};

void MakePage(Page &page, const QTemporaryDir &dir)
{
    for (int i = 0; i < kCells; ++i) {
        auto *pic = static_cast<TImageWW *>(page.layout.DesignBase.AddChild(CreateElement(kPicture)));
        pic->Bounds = QRect(10 + 70 * i, 10, 60, 40);
        pic->WidthMiri = 60 / 96.0 * 25.4;
        pic->FileName = WritePhoto(dir, i, kColours[i], 300 + 40 * i, 200 + 10 * i);
        pic->Rotate = (i % 3 == 1) ? 18000 : 0; // turned upside down
        pic->TurnX = i % 2 == 1;
        page.pics.push_back(pic);
    }
}

QImage Print(TLayout &layout, int threads, RenderState &state)
{
    RenderOptions o;
    o.dpi = 288; // f = 3
    o.Printing = true;
    o.readThreads = threads;
    QImage img(1300, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(qRound(288 / 0.0254));
    img.setDotsPerMeterY(qRound(288 / 0.0254));
    QPainter p(&img);
    PrintForm(p, layout, o, state);
    return img;
}

bool Near(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 &&
           std::abs(qBlue(a) - b.blue()) < 40;
}

// Cell i's centre and the band along its printed top or bottom.
QPoint Centre(int i) { return QPoint(3 * (10 + 70 * i + 30), 3 * 30); }
QPoint NearTop(int i) { return QPoint(3 * (10 + 70 * i + 30), 3 * 10 + 6); }
QPoint NearBottom(int i) { return QPoint(3 * (10 + 70 * i + 30), 3 * 50 - 6); }

} // namespace

TEST(PrintCopies, ReadAheadPageEqualsTheOneReadAsDrawn)
{
    QTemporaryDir dir;
    Page page;
    MakePage(page, dir);
    const std::size_t handles = HandleTable::Instance().Count();

    RenderState sequential;
    const QImage one = Print(page.layout, 0, sequential);
    ASSERT_FALSE(sequential.PrintAborted) << qPrintable(sequential.abortCode);
    for (int threads : {1, 2, 4}) {
        RenderState ahead;
        const QImage many = Print(page.layout, threads, ahead);
        ASSERT_FALSE(ahead.PrintAborted);
        EXPECT_TRUE(many == one) << threads << " threads";
    }
    // Each cell holds its own photo, the right way up.
    for (int i = 0; i < kCells; ++i) {
        EXPECT_TRUE(Near(one.pixel(Centre(i)), kColours[i])) << i;
        const bool turned = i % 3 == 1;
        EXPECT_TRUE(Near(one.pixel(turned ? NearBottom(i) : NearTop(i)), Qt::black)) << i;
        EXPECT_TRUE(Near(one.pixel(turned ? NearTop(i) : NearBottom(i)), kColours[i])) << i;
    }
    EXPECT_EQ(HandleTable::Instance().Count(), handles);
}

TEST(PrintCopies, APhotoThatCannotBeReadStopsThePageAndIsNamed)
{
    QTemporaryDir dir;
    Page page;
    MakePage(page, dir);
    const QString broken = page.pics[2]->FileName;
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a picture at all, only words");
    f.close();
    const std::size_t handles = HandleTable::Instance().Count();

    for (int threads : {0, 2}) {
        RenderState state;
        const QImage img = Print(page.layout, threads, state);
        EXPECT_TRUE(state.PrintAborted);
        EXPECT_EQ(state.abortPhoto, broken);
        EXPECT_EQ(state.abortCode, ImagingMessageCode(kIKBadFile));
        EXPECT_TRUE(Near(img.pixel(Centre(1)), kColours[1])); // drawn before it
        EXPECT_EQ(img.pixel(Centre(3)), qRgb(255, 255, 255)); // nothing after it
        // Copies the workers read ahead of the failure are freed with the walk.
        EXPECT_EQ(HandleTable::Instance().Count(), handles) << threads << " threads";
    }
}
