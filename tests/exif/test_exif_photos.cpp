// Real camera photos: the fields a photographer reads, checked against what
// each camera recorded, and damaged files that must read without harm.
#include "exif/ExifReader.h"
#include "exif/ExifVocabulary.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

using namespace moku;

namespace {

const QString kPhotos = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/");

struct Expect {
    const char *file;
    const char *group, *model, *lens, *focal, *fnumber, *shutter, *iso, *program, *metering,
        *white, *flash, *date, *latitude, *longitude;
};

// "*" skips a field.
const Expect kPhotosTable[] = {
    {"jpg/Canon_PowerShot_S40.jpg", "CANON", "Canon PowerShot S40", "7.1 - 21.3mm", "21.3mm", "F4.9",
     "1/500秒", "*", "プログラムAE", "中央部重点平均測光", "オート", "*", "2003年12月14日", "---", "---"},
    {"jpg/Canon_DIGITAL_IXUS_400.jpg", "CANON", "Canon DIGITAL IXUS 400", "7.4 - 22.2mm", "15.4mm", "F10",
     "1/200秒", "*", "全自動", "評価測光", "オート", "*", "2004年8月27日", "---", "---"},
    {"jpg/Nikon_COOLPIX_P1.jpg", "NIKON", "COOLPIX P1", "---", "7.5mm(36mm)", "F6", "1/218.7秒", "50",
     "プログラムオート(P)", "マルチパターン測光", "オート", "オート(発光なし)", "2008年3月7日", "---", "---"},
    {"jpg/gps/DSCN0021.jpg", "NIKON", "COOLPIX P6000", "---", "16.6mm(77mm)", "F4.7", "1/95.7秒", "64",
     "プログラムオート(P)", "マルチパターン測光", "オート", "発光禁止", "2008年10月22日",
     "北緯 43°28.025' (43°28'1.5\")", "東経 11°53.072' (11°53'4.3\")"},
    {"jpg/Pentax_K10D.jpg", "OTHERS", "PENTAX K10D", "---", "90mm", "F11", "1/180秒", "200", "絞り優先AE",
     "分割測光", "---", "発光禁止", "2008年5月4日", "---", "---"},
    {"jpg/Sony_HDR-HC3.jpg", "OTHERS", "HDR-HC3", "---", "5.1mm", "F4", "1/60秒", "---", "プログラムオート",
     "マルチ", "オート", "強制発光", "2007年6月15日", "---", "---"},
    {"jpg/Panasonic_DMC-FZ30.jpg", "PANASONIC", "DMC-FZ30", "---", "14.1mm(82mm)", "F3.2", "1/30秒", "100",
     "プログラムAE", "マルチ測光", "オート", "強制発光", "2008年7月16日", "---", "---"},
    {"jpg/corrupted.jpg", "OLYMPUS", "u1020,S1020", "---", "6.6mm", "F3.5", "1/250秒", "80",
     "クリエイティブプログラム", "ESP測光", "オート", "発光禁止", "2015年9月8日", "---", "---"},
    {"jpg/Fujifilm_FinePix_E500.jpg", "FUJIFILM", "FinePix E500", "---", "4.7mm", "F2.9", "1/80秒", "100",
     "プログラムAE", "分割測光", "オート", "発光禁止", "2006年8月17日", "---", "---"},
    {"jpg/exif-org/fujifilm-finepix40i.jpg", "FUJIFILM", "FinePix40i", "---", "8.7mm", "F2.8", "---", "200",
     "プログラムAE", "分割測光", "オート", "強制発光", "2000年8月4日", "---", "---"},
    {"jpg/Ricoh_Caplio_RR330.jpg", "OTHERS", "RR330", "---", "---", "F2.88", "1/33秒", "100", "---", "---",
     "---", "発光禁止", "2004年8月31日", "---", "---"},
    {"tiff/Arbitro.tiff", "NON_EXIF", "---", "---", "---", "---", "---", "---", "---", "---", "---", "---",
     "---", "---", "---"},
};

} // namespace

TEST(ExifPhotos, FieldsAPhotographerReads)
{
    for (const Expect &x : kPhotosTable) {
        SCOPED_TRACE(x.file);
        TExif e;
        TExifTitle t;
        ASSERT_EQ(ReadExifFile(kPhotos + QLatin1String(x.file), e, t), ExifReadStatus::Read);
        const auto check = [&](const char *want, const QString &got, const char *what) {
            if (QByteArrayView(want) != QByteArrayView("*"))
                EXPECT_EQ(got, QString::fromUtf8(want)) << what;
        };
        check(x.group, e.MakerGroup, "group");
        check(x.model, e.Model, "model");
        check(x.lens, e.LensName, "lens");
        check(x.focal, e.FocalLength, "focal length");
        check(x.fnumber, e.FNumber, "aperture");
        check(x.shutter, e.ExposureTime, "shutter");
        check(x.iso, e.Iso, "ISO");
        check(x.program, e.ExposureProgram, "exposure mode");
        check(x.metering, e.MeteringMode, "metering");
        check(x.white, e.WhiteBalance, "white balance");
        check(x.flash, e.Flash1, "flash");
        check(x.date, ValueOf(e, e.MakerGroup == "NON_EXIF" ? "OTHERS" : e.MakerGroup, "DATE"), "date");
        check(x.latitude, e.GpsLatitude, "latitude");
        check(x.longitude, e.GpsLongitude, "longitude");
    }
}

TEST(ExifPhotos, MakerItemsOfRealNotes)
{
    TExif e;
    TExifTitle t;
    ASSERT_TRUE(ReadExif(kPhotos + "jpg/gps/DSCN0010.jpg", e, t));
    EXPECT_EQ(e.Quality, "FINE");
    EXPECT_EQ(e.AfMode, "AF-S");
    EXPECT_EQ(e.AfAreaMode, "シングルポイントAF");
    EXPECT_EQ(e.ActiveD, "しない");
    EXPECT_EQ(e.PictStyle1, "スタンダード");
    EXPECT_EQ(e.PictureStyleKind, "PICTURECONTROL");
    EXPECT_EQ(e.GpsAltitudeRef, 0);
    EXPECT_EQ(e.GpsTime, "14:27:07");

    ASSERT_TRUE(ReadExif(kPhotos + "jpg/Canon_DIGITAL_IXUS_400.jpg", e, t));
    EXPECT_EQ(e.Quality, "ファイン");
    EXPECT_EQ(e.AfMode, "シングルAF");
    EXPECT_EQ(e.DriveMode, "1枚撮影");
    EXPECT_EQ(TitleOf(t, "CANON", "LZ_FNO"), "");

    ASSERT_TRUE(ReadExif(kPhotos + "jpg/Fujifilm_FinePix_E500.jpg", e, t));
    EXPECT_EQ(e.Quality, "FINE");
    EXPECT_EQ(e.AfMode, "オート");
    EXPECT_EQ(e.Etc1, "ON"); // macro

    ASSERT_TRUE(ReadExif(kPhotos + "jpg/Panasonic_DMC-FZ30.jpg", e, t));
    EXPECT_EQ(e.Quality, "ファイン");
    EXPECT_EQ(e.AfAreaMode, "1点");
    EXPECT_EQ(e.ImageSize, "0M 4:3(W: 100 * H: 75)");
}

TEST(ExifPhotos, XmpOnlyAndNoExifPhotos)
{
    TExif e;
    TExifTitle t;
    EXPECT_EQ(ReadExifFile(kPhotos + "jpg/xmp/no_exif.jpg", e, t), ExifReadStatus::NoExif);
    EXPECT_TRUE(e.MakerGroup.isEmpty());
}

TEST(ExifPhotos, DamagedAndOddFilesReadWithoutHarm)
{
    int seen = 0;
    for (const char *dir : {"jpg/invalid", "jpg/tests", "jpg", "jpg/exif-org", "jpg/mobile", "jpg/hdr", "tiff"}) {
        QDirIterator it(kPhotos + QLatin1String(dir), {"*.jpg", "*.jpeg", "*.tiff", "*.tif"}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            TExif e;
            TExifTitle t;
            const ExifReadStatus s = ReadExifFile(path, e, t);
            EXPECT_NE(s, ExifReadStatus::CannotOpen) << path.toStdString();
            if (s == ExifReadStatus::Read)
                EXPECT_FALSE(e.MakerGroup.isEmpty()) << path.toStdString();
            ++seen;
        }
    }
    EXPECT_GT(seen, 20);
}
