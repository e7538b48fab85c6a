// The EXIF reader over small built files: containers, standard tags and
// their text forms, GPS, the end rules and damaged offsets.
#include "ExifTestBuilder.h"

#include "exif/ExifReader.h"
#include "exif/ExifVocabulary.h"

#include <gtest/gtest.h>

using namespace moku;
using namespace moku::test;

namespace {

// Everything one read returns: the status plus the record and title set it filled.
struct Read {
    ExifReadStatus status;
    TExif exif;
    TExifTitle titles;
};

// Reads in-memory bytes under the fixed name "/photos/p.jpg", which FileName is then expected to
// hold.
Read ReadBytes(const QByteArray &file)
{
    Read r;
    r.status = ReadExifBytes(file, QStringLiteral("/photos/p.jpg"), r.exif, r.titles);
    return r;
}

// A TIFF whose IFD0 holds only Make (271) and Model (272); mm selects big-endian byte order. The
// default make "Generic" matches no maker group, so records land in OTHERS.
TiffBuilder Camera(const char *make = "Generic", bool mm = false)
{
    TiffBuilder b(mm);
    b.ifd0 = {Ascii(271, make), Ascii(272, "Model X")};
    return b;
}

// Puts the given tags in the EXIF IFD of a Camera file and wraps the TIFF in a JPEG EXIF segment,
// so one test line checks one tag's text.
Read ReadExifTags(std::vector<Tag> exif, const char *make = "Generic", bool mm = false)
{
    TiffBuilder b = Camera(make, mm);
    b.exif = std::move(exif);
    return ReadBytes(ExifJpeg(b.build()));
}

} // namespace

TEST(ExifReader, JpegWithoutExifIsFalseWithBlankGroup)
{
    // A JPEG holding only a JFIF APP0 segment of length 6: with nothing to read, the record keeps
    // its initial values, a blank group, name and size, and Model at "---".
    const Read r = ReadBytes(Jpeg(QByteArray("\xFF\xE0\x00\x06JFIF", 8)));
    EXPECT_EQ(r.status, ExifReadStatus::NoExif);
    EXPECT_TRUE(r.exif.MakerGroup.isEmpty());
    EXPECT_TRUE(r.exif.FileName.isEmpty());
    EXPECT_TRUE(r.exif.FileSize.isEmpty());
    EXPECT_EQ(r.exif.Model, "---");
}

TEST(ExifReader, XmpBeforeExifYieldsNoExif)
{
    TiffBuilder b = Camera();
    const QByteArray xmp = App1("http://ns.adobe.com/xap/1.0/\0<x/>");
    const QByteArray exif = App1(QByteArray("Exif\0\0", 6) + b.build());
    // Both orders use the same two APP1 segments; only which one comes first decides whether the
    // EXIF block is found.
    EXPECT_EQ(ReadBytes(Jpeg(xmp + exif)).status, ExifReadStatus::NoExif);
    // The EXIF segment first, then XMP: read.
    const Read r = ReadBytes(Jpeg(exif + xmp));
    EXPECT_EQ(r.status, ExifReadStatus::Read);
    EXPECT_EQ(r.exif.Model, "Model X");
}

TEST(ExifReader, FileNameAndSizeWhenHeaderValid)
{
    const Read r = ReadExifTags({Short(0x8827, {100})});
    EXPECT_EQ(r.exif.FileName, "/photos/p.jpg");
    // The small built file rounds to 0.00 in megabytes at two decimals.
    EXPECT_EQ(r.exif.FileSize, "0.00MB");
    EXPECT_EQ(r.exif.MakerGroup, "OTHERS");
    // MakerKey keeps the raw make even though the group falls back to OTHERS.
    EXPECT_EQ(r.exif.MakerKey, "Generic");
}

TEST(ExifReader, TiffWithoutModelEndsNonExif)
{
    TiffBuilder b;
    b.ifd0 = {Ascii(271, "NIKON CORPORATION")};
    b.exif = {Short(0x8827, {200})};
    TExif e;
    TExifTitle t;
    // Bare TIFF bytes, not a JPEG; with no Model the group ends as NON_EXIF, yet the EXIF IFD is
    // still read, as the ISO of 200 shows.
    EXPECT_EQ(ReadExifBytes(b.build(), "a.tif", e, t), ExifReadStatus::Read);
    EXPECT_EQ(e.MakerGroup, "NON_EXIF");
    EXPECT_EQ(e.Iso, "200");
    EXPECT_EQ(t[TitleSlot::FILENM], "ファイル名");
    EXPECT_TRUE(t[TitleSlot::DATE].isEmpty()); // the NON_EXIF title set
}

TEST(ExifReader, BigEndianTiffReadsTheSame)
{
    TiffBuilder b = Camera("Generic", true);
    // ISO, FNumber 28/10 and ColorSpace 1 written big-endian must give the same texts a
    // little-endian file would.
    b.exif = {Short(0x8827, {400}), Rational(0x829D, {28, 10}), Short(0xA001, {1})};
    TExif e;
    TExifTitle t;
    ASSERT_EQ(ReadExifBytes(b.build(), "a.tif", e, t), ExifReadStatus::Read);
    EXPECT_EQ(e.Iso, "400");
    EXPECT_EQ(e.FNumber, "F2.8");
    EXPECT_EQ(e.ColorSpace, "sRGB");
}

TEST(ExifReader, IsoOrderAndUnknownValue)
{
    // A StandardOutputSensitivity (0x8831) value replaces ISOSpeedRatings (0x8827) unless it is
    // 65535, which is ignored; 65535 alone gives "---".
    EXPECT_EQ(ReadExifTags({Short(0x8827, {100}), Short(0x8831, {200})}).exif.Iso, "200");
    EXPECT_EQ(ReadExifTags({Short(0x8827, {100}), Short(0x8831, {65535})}).exif.Iso, "100");
    EXPECT_EQ(ReadExifTags({Short(0x8827, {65535})}).exif.Iso, "---");
    // RecommendedExposureIndex only for SONY and CANON.
    EXPECT_EQ(ReadExifTags({Short(0x8827, {100}), Long(0x8832, {125})}, "SONY").exif.Iso, "125");
    // Under the default make RecommendedExposureIndex is ignored and ISOSpeedRatings stays.
    EXPECT_EQ(ReadExifTags({Short(0x8827, {100}), Long(0x8832, {125})}).exif.Iso, "100");
}

TEST(ExifReader, FocalLengthTexts)
{
    EXPECT_EQ(ReadExifTags({Rational(0x920A, {50, 1})}).exif.FocalLength, "50mm");
    EXPECT_EQ(ReadExifTags({Rational(0x920A, {45, 10})}).exif.FocalLength, "4.5mm");
    // 0xA405 appends the 35 mm equivalent in brackets after the real length.
    EXPECT_EQ(ReadExifTags({Rational(0x920A, {45, 10}), Short(0xA405, {25})}, "SONY").exif.FocalLength,
              "4.5mm(25mm)");
    // Not appended for makers outside the four.
    EXPECT_EQ(ReadExifTags({Rational(0x920A, {45, 10}), Short(0xA405, {25})}, "Canon").exif.FocalLength,
              "4.5mm");
    // A zero denominator is an absent value, not the end of the walk.
    const Read r = ReadExifTags({Rational(0x920A, {50, 0}), Short(0xA001, {1})});
    EXPECT_EQ(r.exif.FocalLength, "---");
    EXPECT_EQ(r.exif.ColorSpace, "sRGB");
}

TEST(ExifReader, ExposureTimeTexts)
{
    // Times under a second print as 1/x with x = d/n to one decimal, dropped when whole: 4/1000
    // gives 1/250 and 3/10 gives 10/3 = 3.33, shown 1/3.3; longer times print the quotient, 15/10
    // giving 1.5.
    const struct { int64_t n, d; const char *text; } cases[] = {
        {1, 3, "1/3秒"}, {10, 1, "10秒"}, {0, 1, "0秒"}, {1, 250, "1/250秒"},
        {4, 1000, "1/250秒"}, {3, 10, "1/3.3秒"}, {15, 10, "1.5秒"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadExifTags({Rational(0x829A, {c.n, c.d})}).exif.ExposureTime, QString::fromUtf8(c.text))
            << c.n << "/" << c.d;
}

TEST(ExifReader, ExposureBiasAndMaxAperture)
{
    // Bias prints to one decimal with a sign only when non-zero: 2/3 = 0.667 gives +0.7, 0 gives
    // 0EV, and a zero denominator gives "---".
    EXPECT_EQ(ReadExifTags({SRational(0x9204, {0, 3})}).exif.ExposureBias, "0EV");
    EXPECT_EQ(ReadExifTags({SRational(0x9204, {2, 3})}).exif.ExposureBias, "+0.7EV");
    EXPECT_EQ(ReadExifTags({SRational(0x9204, {-1, 3})}).exif.ExposureBias, "-0.3EV");
    EXPECT_EQ(ReadExifTags({SRational(0x9204, {1, 0})}).exif.ExposureBias, "---");
    // MaxApertureValue is in APEX units, so 3 becomes F = √2³ ≈ 2.83, printed F2.8, while FNumber
    // 8/1 prints as it is.
    EXPECT_EQ(ReadExifTags({Rational(0x9205, {3, 1})}).exif.MaxAperture, "F2.8");
    EXPECT_EQ(ReadExifTags({Rational(0x829D, {8, 1})}).exif.FNumber, "F8");
}

TEST(ExifReader, LabelsByMaker)
{
    // Standard values for exposure program, metering, light source and flash, each turned into the
    // label the reader's tables give under the default make.
    const Read generic = ReadExifTags({Short(0x8822, {3}), Short(0x9207, {5}), Short(0x9208, {1}),
                                       Short(0x9209, {16})});
    EXPECT_EQ(generic.exif.ExposureProgram, "絞り優先AE");
    EXPECT_EQ(generic.exif.MeteringMode, "分割測光");
    EXPECT_EQ(generic.exif.WhiteBalance, "昼光");
    EXPECT_EQ(generic.exif.Flash1, "発光禁止");
    // An unknown value leaves the field as it was.
    EXPECT_EQ(ReadExifTags({Short(0x8822, {42})}).exif.ExposureProgram, "---");
    // CANON: the number itself when its table has no label.
    EXPECT_EQ(ReadExifTags({Short(0x9209, {73})}, "Canon").exif.Flash1, "73");
}

TEST(ExifReader, ColorSpaceEndRule)
{
    // Only 1 and 65535 get a name; any other value, like 2, and a missing tag both leave the field
    // empty rather than at "---".
    EXPECT_EQ(ReadExifTags({Short(0xA001, {1})}).exif.ColorSpace, "sRGB");
    EXPECT_EQ(ReadExifTags({Short(0xA001, {65535})}).exif.ColorSpace, "Adobe RGB");
    EXPECT_EQ(ReadExifTags({Short(0xA001, {2})}).exif.ColorSpace, "");
    EXPECT_EQ(ReadExifTags({Short(0x8827, {100})}).exif.ColorSpace, ""); // absent
}

TEST(ExifReader, UserComment)
{
    // Each raw UserComment starts with an 8-byte character-code prefix, followed by the text.
    const auto comment = [](const QByteArray &raw) {
        return ReadExifTags({Undefined(0x9286, raw)}).exif.Comment;
    };
    // Trailing spaces and NULs are stripped, so a comment of spaces only reads as empty.
    EXPECT_EQ(comment(QByteArray("ASCII\0\0\0   ", 11)), "");
    EXPECT_EQ(comment(QByteArray("ASCII\0\0\0Hello world \0\0", 23)), "Hello world");
    EXPECT_EQ(comment(QByteArray("ASCII\0\0\0False", 13)), "");
    // An all-zero prefix gives no text, even with bytes after it.
    EXPECT_EQ(comment(QByteArray("\0\0\0\0\0\0\0\0text", 12)), "");
    // The UNICODE prefix is matched in either letter case and the rest read as UTF-16
    // little-endian here: H,0,i,0 gives "Hi".
    EXPECT_EQ(comment(QByteArray("UNICODE\0", 8) + QByteArray("H\0i\0", 4)), "Hi");
    EXPECT_EQ(comment(QByteArray("Unicode\0", 8) + QByteArray("H\0i\0", 4)), "Hi");
}

TEST(ExifReader, PictureSizeTexts)
{
    EXPECT_EQ(ReadExifTags({Long(0xA002, {4000}), Long(0xA003, {3000})}).exif.ImageSize, "(4000*3000)");
    // 4000 × 3000 = 12,000,000 pixels gives 12M, with 4:3 from the sides; the other makes here get
    // the bare (W*H) form.
    EXPECT_EQ(ReadExifTags({Long(0xA002, {4000}), Long(0xA003, {3000})}, "Panasonic").exif.ImageSize,
              "12M 4:3(W: 4000 * H: 3000)");
    EXPECT_EQ(ReadExifTags({Long(0xA002, {3000}), Long(0xA003, {2000})}, "OLYMPUS").exif.ImageSize,
              "(3000*2000)");
}

TEST(ExifReader, GpsTexts)
{
    TiffBuilder b = Camera();
    // Latitude 35°41'1.32" N and longitude 139°30'0" E as degree, minute and second rationals,
    // altitude reference 0 with 35 m, and a time of 5:03:09.
    b.gps = {Ascii(1, "N"), Rational(2, {35, 1, 41, 1, 132, 100}), Ascii(3, "E"),
             Rational(4, {139, 1, 30, 1, 0, 1}), Byte(5, {0}), Rational(6, {35, 1}),
             Rational(7, {5, 1, 3, 1, 9, 1})};
    const Read r = ReadBytes(ExifJpeg(b.build()));
    // Minutes carry the seconds as a fraction, 41 + 1.32/60 = 41.022, and the bracket repeats the
    // seconds to one decimal, 1.3.
    EXPECT_EQ(r.exif.GpsLatitude, "北緯 35°41.022' (35°41'1.3\")");
    EXPECT_EQ(r.exif.GpsLongitude, "東経 139°30.000' (139°30'0.0\")");
    EXPECT_EQ(r.exif.GpsAltitudeRef, 0);
    EXPECT_EQ(r.exif.GpsAltitude, "35m");
    EXPECT_EQ(r.exif.GpsTime, "05:03:09");

    // Below sea level, or no reference at all: no altitude.
    b.gps = {Byte(5, {1}), Rational(6, {35, 1})};
    EXPECT_EQ(ReadBytes(ExifJpeg(b.build())).exif.GpsAltitude, "---");
    b.gps = {Rational(6, {35, 1})};
    const Read none = ReadBytes(ExifJpeg(b.build()));
    EXPECT_EQ(none.exif.GpsAltitude, "---");
    // With no reference tag the reference keeps its initial 99; only reference 0 gives an altitude
    // text.
    EXPECT_EQ(none.exif.GpsAltitudeRef, 99);

    // Big-endian files keep a BYTE reference in its first byte.
    TiffBuilder mm = Camera("Generic", true);
    // In a big-endian file a BYTE value sits in the first of the four value bytes, so the reader
    // must take that byte, not the whole field as a number, to get 1.
    mm.gps = {Byte(5, {1}), Rational(6, {35, 1})};
    const Read below = ReadBytes(ExifJpeg(mm.build()));
    EXPECT_EQ(below.exif.GpsAltitudeRef, 1);
    EXPECT_EQ(below.exif.GpsAltitude, "---");
}

TEST(ExifReader, GpsPositionStoredAsSignedRationals)
{
    // Some phones write the position as SRATIONAL: the same texts.
    TiffBuilder b = Camera();
    b.gps = {Ascii(1, "N"), SRational(2, {35, 1, 41, 1, 132, 100}), Ascii(3, "E"),
             SRational(4, {139, 1, 30, 1, 0, 1})};
    const Read r = ReadBytes(ExifJpeg(b.build()));
    EXPECT_EQ(r.exif.GpsLatitude, "北緯 35°41.022' (35°41'1.3\")");
    EXPECT_EQ(r.exif.GpsLongitude, "東経 139°30.000' (139°30'0.0\")");
}

TEST(ExifReader, OffsetsOutsideTheBufferAreAbsentValues)
{
    // Entries whose data lie by offset beyond the buffer: a RATIONAL, a 20-byte ASCII at
    // 0xFFFFFFF0, where adding the length passes 32 bits, and a 5000-byte UNDEFINED; each must
    // read as absent without stopping the walk.
    const Read r = ReadExifTags({RawOffset(0x829A, 5, 1, 0x7FFFFFF0), RawOffset(0x9003, 2, 20, 0xFFFFFFF0),
                                 RawOffset(0x9286, 7, 5000, 0x100000), Short(0x8827, {800})});
    EXPECT_EQ(r.status, ExifReadStatus::Read);
    EXPECT_EQ(r.exif.ExposureTime, "---");
    // DateTime stays at its empty initial value, unlike the "---" of ExposureTime.
    EXPECT_EQ(r.exif.DateTime, "");
    EXPECT_EQ(r.exif.Iso, "800"); // the walk went on
}

TEST(ExifReader, TruncatedIfdKeepsWhatWasRead)
{
    TiffBuilder b = Camera();
    b.exif = {Short(0x8827, {100}), Short(0xA001, {1})};
    QByteArray tiff = b.build();
    // IFD0 holds Make, Model and the pointer; the EXIF IFD starts right after.
    const int exifIfd = 8 + 2 + 12 * 3 + 4;
    // 50 + 2 + 12 + 6 = 70 keeps the EXIF IFD's count and first entry whole and half of the
    // second.
    tiff.truncate(exifIfd + 2 + 12 + 6); // the second entry is cut
    const Read r = ReadBytes(ExifJpeg(tiff));
    EXPECT_EQ(r.status, ExifReadStatus::Read);
    EXPECT_EQ(r.exif.Iso, "100");
    // The cut ColorSpace entry is dropped and the field stays empty, while the ISO read before it
    // is kept.
    EXPECT_EQ(r.exif.ColorSpace, "");
}

TEST(ExifReader, BrokenIfd0EndsTheRead)
{
    // An 8-byte little-endian header whose IFD0 offset points past its own end.
    QByteArray tiff("II\x2A\0\xF0\xFF\x00\x00", 8); // IFD0 far outside
    TExif e;
    TExifTitle t;
    EXPECT_EQ(ReadExifBytes(ExifJpeg(tiff), "x.jpg", e, t), ExifReadStatus::Read);
    // The read still counts as Read, with the NON_EXIF group since no Model could be found.
    EXPECT_EQ(e.MakerGroup, "NON_EXIF");
}

TEST(ExifReader, NonPhotoBytesAreNotRead)
{
    TExif e;
    TExifTitle t;
    // Neither a GIF signature nor empty bytes are read as a photo, while a path that cannot be
    // opened gives CannotOpen.
    EXPECT_EQ(ReadExifBytes(QByteArray("GIF89a...."), "x.gif", e, t), ExifReadStatus::NoExif);
    EXPECT_EQ(ReadExifBytes(QByteArray(), "x.jpg", e, t), ExifReadStatus::NoExif);
    EXPECT_EQ(ReadExifFile(QStringLiteral("/nonexistent/photo.jpg"), e, t), ExifReadStatus::CannotOpen);
}
