#include "elements/picture/Picture.h"
#include "elements/picture/PictureExif.h"
#include "core/LayoutFile.h"
#include "elements/palette/PaletteFactory.h"
#include "elements/photo/PhotoLayout.h"
#include "imaging/ImagingEngine.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// A photo whose four quadrants have distinct colours: red top-left, green
// top-right, blue bottom-left, yellow bottom-right.
QString WriteQuadrants(const QTemporaryDir &dir, const char *name, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
    p.end();
    const QString path = dir.filePath(name);
    img.save(path, "JPEG", 95);
    return path;
}

bool Near(QRgb a, QColor b) { return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 && std::abs(qBlue(a) - b.blue()) < 40; }

const DesignMetrics kM{96, QPoint(0, 0)};

} // namespace

TEST(Picture, WorkingSizeTakesTheLongerSideToTheSetting)
{
    EXPECT_EQ(WorkingSize(640, 480, 4096), QSize(4096, 3072));
    EXPECT_EQ(WorkingSize(3000, 4000, 4096), QSize(3072, 4096));
    EXPECT_EQ(WorkingSize(1000, 1000, 1024), QSize(1024, 1024));
    EXPECT_EQ(WorkingSize(0, 10, 1024), QSize());
}

TEST(Picture, RotationBookkeepingFollowsMirrorsAndTurns)
{
    const struct { int rotate; bool x, y; int angle; bool lr, tb; int wantRotate; bool wantX, wantY; } cases[] = {
        {9000, false, false, 0, true, false, 27000, true, false},   // mirror a turned picture
        {18000, true, true, 18000, false, false, 0, true, true},    // 36000 wraps to 0, both mirrors stay
        {0, true, true, 18000, false, false, 0, false, false},      // 180 with both mirrors is nothing
        {27000, false, false, 27000, false, false, 18000, false, false},
        {0, false, false, 0, false, true, 0, false, true},          // mirror at 0 keeps 0
        {-27000, false, false, -27000, false, false, -18000, false, false},
    };
    for (const auto &c : cases) {
        TImageWW pic;
        pic.Rotate = c.rotate;
        pic.TurnX = c.x;
        pic.TurnY = c.y;
        AccumulateRotation(pic, c.angle, c.lr, c.tb);
        EXPECT_EQ(pic.Rotate, c.wantRotate) << c.rotate << "+" << c.angle;
        EXPECT_EQ(pic.TurnX, c.wantX) << c.rotate << "+" << c.angle;
        EXPECT_EQ(pic.TurnY, c.wantY) << c.rotate << "+" << c.angle;
    }
}

TEST(Picture, PlacingAPortraitPhotoWithAutoRotateTurnsItAndFitsFree)
{
    QTemporaryDir dir;
    const QString path = WriteQuadrants(dir, "tall.jpg", 300, 400);
    TDesignBase base;
    auto *pic = static_cast<TImageWW *>(base.AddChild(CreateElement(kPicture)));
    pic->Bounds = QRect(100, 100, 200, 100);
    PlaceOptions opt;
    opt.autoRotate = true;
    opt.workingSize = 1024;
    ASSERT_EQ(PlacePictureFile(*pic, path, opt, kM), kPlaced);
    EXPECT_EQ(pic->Rotate, 9000);
    EXPECT_EQ(pic->FileName, path);
    IKImageInfo info;
    ASSERT_TRUE(IKGetImageType(pic->hImage, &info));
    EXPECT_EQ(QSize(info.width, info.height), QSize(1024, 768)); // turned: landscape now
    // Longer side 200 kept, aspect 3:4 turned -> 200 x 150 around the centre.
    EXPECT_EQ(pic->Bounds, QRect(100, 75, 200, 150));
    EXPECT_EQ(pic->DisplayImage.size(), QSize(200, 150));
    // Turned counter-clockwise: the photo's top-right (green) is now top-left.
    EXPECT_TRUE(Near(pic->DisplayImage.pixel(10, 10), Qt::green));
    EXPECT_EQ(pic->MAKERNM, "OTHERS"); // a JPEG without EXIF
    EXPECT_DOUBLE_EQ(pic->WidthMiri, 200 / 96.0 * 25.4);

    // Rotating the free 200 x 150 picture by 90 degrees makes it 150 x 200
    // around the same centre.
    ASSERT_TRUE(RotatePicture(*pic, 9000, false, false, kM));
    EXPECT_EQ(pic->Rotate, 18000);
    EXPECT_EQ(pic->Bounds.size(), QSize(150, 200));
    EXPECT_EQ(pic->Bounds.center(), QRect(100, 75, 200, 150).center());

    ClearPicture(*pic, kM);
    EXPECT_EQ(pic->hImage, 0u);
    EXPECT_TRUE(pic->FileName.isEmpty());
    EXPECT_EQ(pic->Rotate, 0);
}

TEST(Picture, APictureInACellCoversItsPartAndFailuresKeepTheOldPicture)
{
    QTemporaryDir dir;
    const QString path = WriteQuadrants(dir, "wide.jpg", 400, 300);
    TDesignBase base;
    auto *cell = static_cast<TMlKomaBaseWW *>(base.AddChild(CreateElement(kMlKomaImage)));
    cell->Bounds = QRect(0, 0, 100, 100);
    auto *pic = static_cast<TImageWW *>(cell->AddChild(CreateElement(151)));
    cell->Picture = pic;
    PlaceOptions opt;
    opt.workingSize = 1024;
    ASSERT_EQ(PlacePictureFile(*pic, path, opt, kM), kPlaced);
    // f = 0.75 < 1: height 102, width round(102 / 0.75) = 136, centred.
    EXPECT_EQ(pic->Bounds, QRect(-18, -1, 136, 102));
    const IKHandle before = pic->hImage;

    const struct { const char *name; QByteArray bytes; int result; } bad[] = {
        {"missing.jpg", QByteArray(), kPlaceLoadFailed},
        {"text.jpg", QByteArray("this is not a picture"), kPlaceLoadFailed},
        {"cut.jpg", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), kPlaceLoadFailed},
    };
    for (const auto &b : bad) {
        const QString p = dir.filePath(b.name);
        if (!b.bytes.isEmpty()) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(b.bytes);
        }
        PlaceFailure why;
        EXPECT_EQ(PlacePictureFile(*pic, p, opt, kM, &why), b.result) << b.name;
        EXPECT_EQ(pic->hImage, before) << b.name;
        EXPECT_EQ(pic->FileName, path) << b.name;
    }
    // Taking the picture out forgets it as the cell's picture.
    auto gone = cell->TakeChild(pic);
    EXPECT_EQ(cell->Picture, nullptr);
}

TEST(Picture, OutputDrawsTheScreenCopyOrTheFileReadAgain)
{
    QTemporaryDir dir;
    const QString path = WriteQuadrants(dir, "wide.jpg", 400, 300);
    TDesignBase base;
    auto *pic = static_cast<TImageWW *>(base.AddChild(CreateElement(kPicture)));
    pic->Bounds = QRect(0, 0, 80, 60);
    PlaceOptions opt;
    opt.workingSize = 1024;
    ASSERT_EQ(PlacePictureFile(*pic, path, opt, kM), kPlaced);
    pic->TurnX = true; // print mirrored, as the screen copy would be

    QImage out(600, 600, QImage::Format_RGB32);
    out.fill(Qt::white);
    out.setDotsPerMeterX(600 / 0.0254);
    out.setDotsPerMeterY(600 / 0.0254);
    QPainter p(&out);
    EXPECT_TRUE(DrawWorkingCopy(p, *pic, QRect(0, 0, 200, 150)));
    const IKHandle copy = LoadPrintCopy(PrintSourceOf(*pic, 400));
    ASSERT_NE(copy, 0u);
    EXPECT_TRUE(DrawPrintCopy(p, copy, QRect(300, 300, 200, 150), 600));
    IKFreeMemory(copy);
    p.end();
    EXPECT_TRUE(Near(out.pixel(20, 20), Qt::red));
    EXPECT_TRUE(Near(out.pixel(320, 320), Qt::green)); // mirrored left-right
    EXPECT_TRUE(Near(out.pixel(480, 430), Qt::blue));

    pic->FileName = dir.filePath("gone.jpg");
    EXPECT_EQ(LoadPrintCopy(PrintSourceOf(*pic, 100)), 0u);
    EXPECT_EQ(IKGetErrorStatus(), kIKFileNotFound);
}

TEST(Picture, ShootingInformationRowsFollowTheMakerGroup)
{
    TDesignBase base;
    auto *photo = static_cast<TPhoto *>(base.AddChild(CreateElement(kPhoto)));
    auto *frame = static_cast<TMlKomaBaseWW *>(photo->AddChild(CreateElement(kPhotoFrame)));
    auto *pic = static_cast<TImageWW *>(frame->AddChild(CreateElement(351)));
    frame->Picture = pic;
    EXPECT_TRUE(PictureExifRows(*pic).empty()); // no photo, no rows
    EXPECT_EQ(PictureOf(photo), pic);
    EXPECT_EQ(PictureOf(frame), pic);
    EXPECT_EQ(PictureOf(nullptr), nullptr);

    PlaceOptions opt;
    opt.workingSize = 1024;
    ASSERT_EQ(PlacePictureFile(*pic, QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/Nikon_D70.jpg"), opt, kM),
              kPlaced);
    const std::vector<ExifRow> rows = PictureExifRows(*pic);
    ASSERT_FALSE(rows.empty());
    auto value = [&](const char *code) {
        for (const ExifRow &r : rows)
            if (r.code == QLatin1String(code))
                return r.value;
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(value("M_MODEL"), "NIKON D70");
    EXPECT_EQ(value("SYTR"), QStringLiteral("1/200秒"));
    EXPECT_EQ(value("ISO"), "200");
    EXPECT_EQ(value("DATE"), QStringLiteral("2008年3月15日"));
    EXPECT_EQ(rows.front().code, "FILENM");
    EXPECT_EQ(rows.front().value, "Nikon_D70.jpg"); // bare name unless the setting asks for the path
}

TEST(Picture, AFreePictureOfAnOlderFileBecomesAPhotoInPlace)
{
    TLayout old;
    auto *pic = static_cast<TImageWW *>(old.DesignBase.AddChild(CreateElement(kPicture)));
    pic->Name = "CT000000007";
    pic->LeftMiri = 30;
    pic->TopMiri = 40;
    pic->WidthMiri = 60;
    pic->HeightMiri = 45;
    pic->FileName = "/photos/old.jpg";
    auto *label = static_cast<TLabelNW *>(old.DesignBase.AddChild(CreateElement(kLabel)));
    label->Name = "PT000000009"; // a later name the new photo must not take
    label->ImageCtlName = "CT000000007";

    LayoutContext ctx;
    ctx.design = kM;
    ctx.pictureToPhoto = [](TLayout &l, TImageWW &p) { PictureToPhoto(l, p, kM); };
    LayoutError err;
    auto back = ReadLayoutBytes(WriteLayoutBytes(old, LayoutContext{}), ctx, &err);
    ASSERT_TRUE(back);
    auto *photo = dynamic_cast<TPhoto *>(back->DesignBase.Children().back().get());
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->Name, "PT000000010");
    EXPECT_NEAR(photo->LeftMiri, 30, 0.2); // the same place, stored anew from pixels
    EXPECT_NEAR(photo->TopMiri, 40, 0.2);
    EXPECT_NEAR(photo->WidthMiri, 60, 0.2);
    TImageWW *moved = PhotoPicture(*photo);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->Name, "CT000000007");
    EXPECT_EQ(moved->CtlNo, 351);
    EXPECT_EQ(moved->MlImageOya, photo);
    EXPECT_EQ(moved->FileName, "/photos/old.jpg");
    EXPECT_EQ(FindByName(back->DesignBase, "CT000000007"), moved);
}

namespace {

// The quadrant photo stored as 400 x 300 pixels with an orientation tag of 6:
// the camera was held upright, so the photo is meant to be seen turned a
// quarter clockwise (300 x 400, the stored left column along its top).
QString WriteTurnedQuadrants(const QTemporaryDir &dir)
{
    const QString plain = WriteQuadrants(dir, "plain.jpg", 400, 300);
    QFile f(plain);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray jpeg = f.readAll();
    // "Exif" APP1: little-endian TIFF block, IFD0 holding Orientation = 6.
    const QByteArray tiff("II*\0\x08\0\0\0"
                          "\x01\0"
                          "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0"
                          "\0\0\0\0",
                          26);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF)).append(payload);
    const QString path = dir.filePath("turned.jpg");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(jpeg.left(2) + app1 + jpeg.mid(2));
    return path;
}

} // namespace

// New pictures turn against the photo as the camera meant it; pictures of
// older files, which carry no "Upright" mark, keep turning against the
// stored pixels, so their pages print as they always did.
TEST(Picture, TurnsApplyToTheUprightPhotoExceptInOlderLayouts)
{
    QTemporaryDir dir;
    const QString path = WriteTurnedQuadrants(dir);
    TDesignBase base;
    auto *pic = static_cast<TImageWW *>(base.AddChild(CreateElement(kPicture)));
    pic->Bounds = QRect(0, 0, 80, 60);
    PlaceOptions opt;
    opt.workingSize = 1024;
    ASSERT_EQ(PlacePictureFile(*pic, path, opt, kM), kPlaced);
    EXPECT_TRUE(pic->Upright);
    EXPECT_NEAR(PictureAspect(*pic), 400.0 / 300, 0.02); // portrait, as shot

    auto printed = [&](const TImageWW &p) {
        QImage out(300, 400, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter painter(&out);
        const IKHandle copy = LoadPrintCopy(PrintSourceOf(p, 400));
        EXPECT_NE(copy, 0u) << IKGetErrorStatus();
        EXPECT_TRUE(copy && DrawPrintCopy(painter, copy, QRect(0, 0, 300, 400), 96));
        IKFreeMemory(copy);
        return out;
    };
    // Upright: the stored left half (red over blue) runs along the top.
    QImage up = printed(*pic);
    EXPECT_TRUE(Near(up.pixel(40, 40), Qt::blue));
    EXPECT_TRUE(Near(up.pixel(260, 40), Qt::red));

    // The mark goes into the file and comes back; without it the stored
    // pixels are what Rotate turns.
    const auto layout = std::make_unique<TLayout>();
    auto *saved = static_cast<TImageWW *>(layout->DesignBase.AddChild(CreateElement(kPicture)));
    saved->FileName = path;
    LayoutContext ctx;
    const QString file = dir.filePath("page.cp2");
    ASSERT_TRUE(WriteLayoutFile(*layout, file, ctx, true, nullptr));
    auto reread = ReadLayoutFile(file, ctx, nullptr);
    ASSERT_TRUE(reread);
    TImageWW *back = nullptr;
    VisitElements(reread->DesignBase, [&](TControl &el) { back = back ? back : dynamic_cast<TImageWW *>(&el); });
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Upright);

    TImageWW older;
    older.FileName = path;
    older.Upright = false;
    older.Rotate = 27000; // turned a quarter clockwise by hand, as older pages did
    QImage old = printed(older);
    EXPECT_TRUE(Near(old.pixel(40, 40), Qt::blue));
    EXPECT_TRUE(Near(old.pixel(260, 40), Qt::red));
}
