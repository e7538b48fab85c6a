// Real camera photos: the fields a photographer reads, checked against what
// each camera recorded, and damaged files read for what they still hold.
#include "exif/ExifReader.h"
#include "exif/ExifVocabulary.h"

#include <gtest/gtest.h>

using namespace moku;

namespace {

// Root of the photo fixtures under the shared directory; the trailing slash lets each table path
// be appended directly.
const QString kPhotos = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/");

// One photo and the text the reader should give for each field, as UTF-8 literals; "---" is the
// reader's text for a field the photo does not hold, and group is the maker group the reader picks
// from the make.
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

// "*" skips a field.
void Check(const char *want, const QString &got, const char *what)
{
    // Comparing byte views matches the literal "*" exactly, so an expected text that only starts
    // with an asterisk is still checked.
    if (QByteArrayView(want) != QByteArrayView("*")) {
        // The QString becomes a UTF-8 std::string so the Japanese texts compare with the UTF-8
        // literals, and the field name is printed on a mismatch.
        EXPECT_EQ(got.toStdString(), want) << what;
    }
}

} // namespace

TEST(ExifPhotos, FieldsAPhotographerReads)
{
    for (const Expect &x : kPhotosTable) {
        // Every failure inside this iteration is tagged with the photo's path, since all rows
        // share the same checks.
        SCOPED_TRACE(x.file);
        TExif e;
        TExifTitle t;
        // ASSERT leaves the whole test at the first photo that fails to read, so later rows go
        // unchecked; every row, the TIFF included, must read with status Read.
        ASSERT_EQ(ReadExifFile(kPhotos + QLatin1String(x.file), e, t), ExifReadStatus::Read);
        Check(x.group, e.MakerGroup, "group");
        Check(x.model, e.Model, "model");
        Check(x.lens, e.LensName, "lens");
        Check(x.focal, e.FocalLength, "focal length");
        Check(x.fnumber, e.FNumber, "aperture");
        Check(x.shutter, e.ExposureTime, "shutter");
        Check(x.iso, e.Iso, "ISO");
        Check(x.program, e.ExposureProgram, "exposure mode");
        Check(x.metering, e.MeteringMode, "metering");
        Check(x.white, e.WhiteBalance, "white balance");
        Check(x.flash, e.Flash1, "flash");
        // The date comes through ValueOf with the group the reader chose rather than from a record
        // field; a NON_EXIF record is looked up as OTHERS, and the TIFF row expects "---".
        Check(x.date, ValueOf(e, e.MakerGroup == "NON_EXIF" ? "OTHERS" : e.MakerGroup, "DATE"), "date");
        Check(x.latitude, e.GpsLatitude, "latitude");
        Check(x.longitude, e.GpsLongitude, "longitude");
    }
}

// Maker-note items from four photos; the same record and title set are reused for every read, and
// ReadExif reports success as a bool rather than a status.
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
    // A reference of 0, unlike the initial 99, shows the altitude reference was read from the GPS
    // block.
    EXPECT_EQ(e.GpsAltitudeRef, 0);
    EXPECT_EQ(e.GpsTime, "14:27:07");

    ASSERT_TRUE(ReadExif(kPhotos + "jpg/Canon_DIGITAL_IXUS_400.jpg", e, t));
    EXPECT_EQ(e.Quality, "ファイン");
    EXPECT_EQ(e.AfMode, "シングルAF");
    EXPECT_EQ(e.DriveMode, "1枚撮影");
    // This group's title set has no lens-aperture title, just as ValueOf gives an empty value for
    // the same code.
    EXPECT_EQ(TitleOf(t, "CANON", "LZ_FNO"), "");

    ASSERT_TRUE(ReadExif(kPhotos + "jpg/Fujifilm_FinePix_E500.jpg", e, t));
    EXPECT_EQ(e.Quality, "FINE");
    EXPECT_EQ(e.AfMode, "オート");
    EXPECT_EQ(e.Etc1, "ON"); // macro

    ASSERT_TRUE(ReadExif(kPhotos + "jpg/Panasonic_DMC-FZ30.jpg", e, t));
    EXPECT_EQ(e.Quality, "ファイン");
    EXPECT_EQ(e.AfAreaMode, "1点");
    // 100 by 75 is 7,500 pixels, which rounds down to 0M, shown with the 4:3 ratio and both sides.
    EXPECT_EQ(e.ImageSize, "0M 4:3(W: 100 * H: 75)");
}

TEST(ExifPhotos, XmpOnlyAndNoExifPhotos)
{
    TExif e;
    TExifTitle t;
    // A file with only XMP reads as NoExif and the maker group is left empty.
    EXPECT_EQ(ReadExifFile(kPhotos + "jpg/xmp/no_exif.jpg", e, t), ExifReadStatus::NoExif);
    EXPECT_TRUE(e.MakerGroup.isEmpty());
}

TEST(ExifPhotos, DamagedFilesGiveWhatTheyStillHold)
{
    // Files that broke other EXIF readers. What each one holds was read with
    // exiftool.
    struct Damaged {
        // Expected status and four fields for each damaged file; "*" skips a field as in the photo
        // table.
        const char *file;
        ExifReadStatus status;
        const char *group, *model, *dateTime, *fnumber;
    };
    // Short aliases keep each table row on one line.
    constexpr auto Read = ExifReadStatus::Read, NoExif = ExifReadStatus::NoExif;
    const Damaged cases[] = {
        // A broken XMP segment comes first: no EXIF block, the record keeps its
        // initial values.
        {"jpg/invalid/image00971.jpg", NoExif, "", "---", "", "---"},
        {"jpg/invalid/image01088.jpg", NoExif, "", "---", "", "---"},
        {"jpg/invalid/image01137.jpg", NoExif, "", "---", "", "---"},
        {"jpg/invalid/image01551.jpg", NoExif, "", "---", "", "---"},
        {"jpg/invalid/image01713.jpg", NoExif, "", "---", "", "---"},
        {"jpg/invalid/image01980.jpg", NoExif, "", "---", "", "---"},
        {"jpg/invalid/image02206.jpg", NoExif, "", "---", "", "---"},
        {"jpg/tests/11-tests.jpg", Read, "CANON", "Canon DIGITAL IXUS 40", "2007:09:03 16:03:45", "F2.8"},
        {"jpg/tests/22-canon_tags.jpg", Read, "CANON", "Canon PowerShot SD300", "2007:11:29 16:16:21", "F2.8"},
        {"jpg/tests/28-hex_value.jpg", Read, "CANON", "Canon DIGITAL IXUS 40", "2008:08:21 14:53:03", "F5.6"},
        // No Make or Model, and the EXIF pointer stored as a string.
        {"jpg/tests/30-type_error.jpg", Read, "NON_EXIF", "---", "*", "*"},
        {"jpg/tests/32-lens_data.jpeg", Read, "NIKON", "NIKON D300", "2012:07:14 16:30:12", "F5.6"},
        // Edited after shooting: the maker note is gone.
        {"jpg/tests/33-type_error.jpg", Read, "OTHERS", "Canon PowerShot G9", "2008:05:25 19:31:26", "F5"},
        {"jpg/tests/35-empty.jpg", Read, "OTHERS", "EX-Z750", "2005:07:19 18:25:29", "F4"},
        {"jpg/tests/36-memory_error.jpg", Read, "OTHERS", "EX-M2", "2002:04:21 00:30:33", "F3.2"},
        {"jpg/tests/42_IndexError.jpg", Read, "OLYMPUS", "E-P3", "2014:08:23 13:05:43", "F3.6"},
        {"jpg/tests/45-gps_ifd.jpg", Read, "OTHERS", "Gran Turismo 5", "2012:06:23 06:55:49", "F45"},
        {"jpg/tests/67-0_length_string.jpg", Read, "OTHERS", "SM-G930F", "", "*"},
        {"jpg/tests/87_OSError.jpg", Read, "NIKON", "NIKON D70s", "2005:12:14 14:39:47", "F29"},
    };
    for (const Damaged &c : cases) {
        SCOPED_TRACE(c.file);
        TExif e;
        TExifTitle t;
        // EXPECT rather than ASSERT, so a file's fields are still compared after a wrong status
        // and every file in the table is tried.
        EXPECT_EQ(ReadExifFile(kPhotos + QLatin1String(c.file), e, t), c.status);
        Check(c.group, e.MakerGroup, "group");
        Check(c.model, e.Model, "model");
        // DateTime is compared in its stored colon form, not as a formatted date.
        Check(c.dateTime, e.DateTime, "date and time");
        Check(c.fnumber, e.FNumber, "aperture");
    }
}
