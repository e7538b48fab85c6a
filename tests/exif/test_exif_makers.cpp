// Maker-note decoders over built maker notes.
#include "ExifTestBuilder.h"

#include "exif/ExifDataFiles.h"
#include "exif/ExifReader.h"
#include "exif/ExifVocabulary.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace moku;
using namespace moku::test;

namespace {

struct Read {
    TExif exif;
    TExifTitle titles;
};

Read ReadTiff(const TiffBuilder &b)
{
    Read r;
    ReadExifBytes(ExifJpeg(b.build()), QStringLiteral("p.jpg"), r.exif, r.titles);
    return r;
}

QByteArray NikonNote(std::vector<Tag> tags)
{
    TiffBuilder inner;
    inner.ifd0 = std::move(tags);
    return QByteArray("Nikon\0\x02\x10\0\0", 10) + inner.build();
}

Read ReadNikon(std::vector<Tag> noteTags, int64_t flash = 16, std::vector<Tag> more = {})
{
    TiffBuilder b;
    b.ifd0 = {Ascii(271, "NIKON CORPORATION"), Ascii(272, "NIKON D90")};
    b.exif = {Short(0x9209, {flash}), Undefined(0x927C, NikonNote(std::move(noteTags)))};
    b.exif.insert(b.exif.end(), more.begin(), more.end());
    return ReadTiff(b);
}

} // namespace

TEST(NikonMakerNote, HeaderRecognisedAndGroupTitlesLoaded)
{
    const Read r = ReadNikon({Ascii(0x0004, "FINE"), Ascii(0x0007, "AF-S"), Short(0x0002, {0, 400})});
    EXPECT_EQ(r.exif.MakerGroup, "NIKON");
    EXPECT_EQ(r.exif.Quality, "FINE");
    EXPECT_EQ(r.exif.AfMode, "AF-S");
    EXPECT_EQ(r.exif.Iso, "400");
    EXPECT_EQ(TitleOf(r.titles, r.exif.MakerGroup, "FLASH_1"), "フラッシュモード");
    EXPECT_EQ(TitleOf(r.titles, r.exif.MakerGroup, "PICTSTYLE_1"), "ﾋﾟｸﾁｬｰｺﾝﾄﾛｰﾙ");
    EXPECT_EQ(TitleOf(r.titles, r.exif.MakerGroup, "ETC_1"), "調色");
}

TEST(NikonMakerNote, FlashItemsOnlyWhenTheFlashFired)
{
    const std::vector<Tag> note = {Ascii(0x0008, "REAR"), Undefined(0x0012, QByteArray("\x06\x01\x06\x00", 4))};
    const Read off = ReadNikon(note, 16);
    EXPECT_EQ(off.exif.Flash1, "発光禁止"); // the EXIF Flash label stays
    EXPECT_EQ(off.exif.Flash3, "---");
    const Read fired = ReadNikon(note, 9);
    EXPECT_EQ(fired.exif.Flash1, "後幕シンクロ");
    EXPECT_EQ(fired.exif.Flash3, "+1.0EV");
}

TEST(NikonMakerNote, LensNameFromRangeAndType)
{
    const Read r = ReadNikon({Byte(0x0083, {6}), Rational(0x0084, {18, 1, 55, 1, 35, 10, 56, 10})});
    EXPECT_EQ(r.exif.LensName, "18-55mm F3.5-5.6G");
    const Read prime = ReadNikon({Byte(0x0083, {8}), Rational(0x0084, {50, 1, 50, 1, 14, 10, 14, 10})});
    EXPECT_EQ(prime.exif.LensName, "VR 50mm F1.4");
    EXPECT_EQ(ReadNikon({Rational(0x0084, {0, 1, 0, 1, 0, 1, 0, 1})}).exif.LensName, "---");
}

TEST(NikonMakerNote, ManualFocusHasNoAfArea)
{
    const Read r = ReadNikon({Ascii(0x0007, "MANUAL"), Undefined(0x0088, QByteArray("\x01\x00\x00\x00", 4))});
    EXPECT_EQ(r.exif.AfMode, "マニュアル(Ｍ)");
    EXPECT_EQ(r.exif.AfAreaMode, "---");
    const Read af = ReadNikon({Ascii(0x0007, "AF-S"), Undefined(0x0088, QByteArray("\x01\x00\x00\x00", 4))});
    EXPECT_EQ(af.exif.AfAreaMode, "ダイナミックAF");
}

TEST(NikonMakerNote, SceneModeSwitchesTheExposureTitle)
{
    const Read r = ReadNikon({Ascii(0x008F, "PORTRAIT")});
    EXPECT_EQ(r.exif.ExposureProgram, "ポートレート");
    EXPECT_EQ(r.titles[TitleSlot::RT_MD], "シーンモード");
    const Read none = ReadNikon({Ascii(0x008F, "UNKNOWN SCENE")});
    EXPECT_EQ(none.exif.ExposureProgram, "プログラムオート");
}

TEST(NikonMakerNote, BlackAndWhiteColourModeBecomesTheColourSpace)
{
    const Read r = ReadNikon({Ascii(0x0003, "B & W"), Ascii(0x008D, "MODE2")}, 16, {Short(0xA001, {1})});
    EXPECT_EQ(r.exif.PictStyle2, "白黒");
    EXPECT_EQ(r.exif.ColorSpace, "白黒");
    const Read colour = ReadNikon({Ascii(0x0003, "COLOR"), Ascii(0x008D, "MODE2")}, 16, {Short(0xA001, {1})});
    EXPECT_EQ(colour.exif.PictStyle2, "モードⅡ(Adobe RGB)");
    EXPECT_EQ(colour.exif.ColorSpace, "sRGB");
}

TEST(NikonMakerNote, ActiveDLightingVrAndPictureControl)
{
    QByteArray pc(58, '\0');
    pc.replace(0, 4, "0100");
    pc.replace(4, 8, "STANDARD");
    pc[49] = char(129);  // quick adjust +1
    pc[50] = char(131);  // sharpening 3
    pc[55] = char(129);  // filter Yellow
    const Read r = ReadNikon({Short(0x0022, {3}), Undefined(0x001F, QByteArray("0100\x01\x00\x00\x00", 8)),
                              Undefined(0x0023, pc), Ascii(0x00AC, "VR-OFF ")});
    EXPECT_EQ(r.exif.ActiveD, "標準");
    EXPECT_EQ(r.exif.Vr, "OFF"); // the VR text comes after the block
    EXPECT_EQ(r.exif.PictStyle1, "スタンダード");
    EXPECT_EQ(r.exif.PictStyle2, "+1");
    EXPECT_EQ(r.exif.PictStyle6, "3");
    EXPECT_EQ(r.exif.PictStyle8, "Yellow");
    EXPECT_EQ(r.exif.PictureStyleKind, "PICTURECONTROL");
    EXPECT_EQ(ReadNikon({Short(0x0022, {0xFFFF})}).exif.ActiveD, "オート");
}

TEST(MakerNotes, IslMakerNoteIsNeverDecoded)
{
    TiffBuilder b;
    b.ifd0 = {Ascii(271, "NIKON"), Ascii(272, "E5000")};
    TiffBuilder inner;
    inner.ifd0 = {Ascii(0x0004, "FINE")};
    b.exif = {Undefined(0x927C, QByteArray("ISLMAKERNOTE000\0", 16) + inner.build())};
    const Read r = ReadTiff(b);
    EXPECT_EQ(r.exif.MakerGroup, "OTHERS");
    EXPECT_EQ(r.exif.Quality, "---");
    EXPECT_EQ(r.titles[TitleSlot::FLASH_1], "フラッシュ");
}

TEST(MakerNotes, UnknownHeaderLeavesOthers)
{
    TiffBuilder b;
    b.ifd0 = {Ascii(271, "SONY"), Ascii(272, "DSC-X")};
    b.exif = {Short(0x8827, {100}), Undefined(0x927C, QByteArray("SOMETHING ELSE\0\0", 16))};
    const Read r = ReadTiff(b);
    EXPECT_EQ(r.exif.MakerGroup, "OTHERS");
    EXPECT_EQ(r.exif.Iso, "100");
}

TEST(CanonMakerNote, CameraSettingsAndNoMaxAperture)
{
    // The note's IFD holds one camera-settings array; its offset counts from
    // the TIFF header, so the note is built after its place is known.
    const auto note = [](uint32_t notePos) {
        std::vector<uint16_t> cs(49, 0);
        cs[0] = 98;
        cs[3] = 3;   // quality: fine
        cs[7] = 0;   // one-shot AF
        cs[17] = 3;  // evaluative
        cs[20] = 1;  // program AE
        cs[23] = 55; cs[24] = 18; cs[25] = 1;
        QByteArray b;
        const auto put16 = [&](uint16_t v) { b.append(char(v & 0xFF)); b.append(char(v >> 8)); };
        const auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
        put16(1);
        put16(0x0001); put16(3); put32(49); put32(notePos + 2 + 12 + 4);
        put32(0);
        for (uint16_t v : cs) put16(v);
        return b;
    };
    TiffBuilder b;
    b.ifd0 = {Ascii(271, "Canon"), Ascii(272, "Canon EOS Test")};
    b.exif = {Rational(0x9205, {3, 1}), Short(0x9209, {16}), Undefined(0x927C, note(0))};
    QByteArray tiff = b.build();
    const qsizetype pos = tiff.indexOf(note(0));
    ASSERT_GT(pos, 0);
    b.exif.back() = Undefined(0x927C, note(uint32_t(pos)));
    tiff = b.build();
    TExif e;
    TExifTitle t;
    ReadExifBytes(ExifJpeg(tiff), "c.jpg", e, t);
    EXPECT_EQ(e.MakerGroup, "CANON");
    EXPECT_EQ(e.Quality, "ファイン");
    EXPECT_EQ(e.AfMode, "ワンショットAF");
    EXPECT_EQ(e.MeteringMode, "評価測光");
    EXPECT_EQ(e.ExposureProgram, "プログラムAE");
    EXPECT_EQ(e.LensName, "18 - 55mm");
    EXPECT_EQ(e.Flash1, "非発光(発光禁止)");
    EXPECT_EQ(e.MaxAperture, "F2.8");            // read, but not offered
    EXPECT_EQ(ValueOf(e, e.MakerGroup, "LZ_FNO"), "");
    EXPECT_EQ(TitleOf(t, e.MakerGroup, "LZ_FNO"), "");
    EXPECT_EQ(TitleOf(t, e.MakerGroup, "PICTSTYLE_4"), "色の濃さ");
    EXPECT_EQ(TitleOf(t, e.MakerGroup, "BODY_NO"), "カメラBody No.");
}

TEST(FujifilmMakerNote, LittleEndianNoteInsideABigEndianFile)
{
    // "FUJIFILM", the IFD offset, then an IFD whose offsets count from the
    // note's start, always little-endian.
    QByteArray note("FUJIFILM\x0C\0\0\0", 12);
    const auto put16 = [&](uint16_t v) { note.append(char(v & 0xFF)); note.append(char(v >> 8)); };
    const auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
    put16(3);
    put16(0x1000); put16(2); put32(7); put32(12 + 2 + 36 + 4);
    put16(0x1021); put16(3); put32(1); put32(1);
    put16(0x1020); put16(3); put32(1); put32(1);
    put32(0);
    note.append("NORMAL\0", 7);
    TiffBuilder b(true);
    b.ifd0 = {Ascii(271, "FUJIFILM"), Ascii(272, "FinePix X")};
    b.exif = {Undefined(0x927C, note)};
    const Read r = ReadTiff(b);
    EXPECT_EQ(r.exif.MakerGroup, "FUJIFILM");
    EXPECT_EQ(r.exif.Quality, "NORMAL");
    EXPECT_EQ(r.exif.AfMode, "マニュアル");
    EXPECT_EQ(r.exif.Etc1, "ON");
    // FUJIFILM offers VR, FPNR and DRIVE_MD with empty titles.
    for (const char *code : {"VR", "FPNR", "DRIVE_MD"}) {
        EXPECT_TRUE(GroupOffersCode("FUJIFILM", code)) << code;
        EXPECT_EQ(TitleOf(r.titles, "FUJIFILM", code), "") << code;
    }
    EXPECT_EQ(TitleOf(r.titles, "FUJIFILM", "ETC_2"), "顔キレイナビ");
}

namespace {

// A little-endian IFD whose values all sit in their value fields.
struct Inline {
    uint16_t tag, type;
    uint32_t count, value;
};

QByteArray InlineIfd(std::initializer_list<Inline> entries)
{
    QByteArray b;
    const auto put16 = [&](uint32_t v) { b.append(char(v & 0xFF)); b.append(char((v >> 8) & 0xFF)); };
    const auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
    put16(uint32_t(entries.size()));
    for (const Inline &e : entries) {
        put16(e.tag); put16(e.type); put32(e.count); put32(e.value);
    }
    put32(0);
    return b;
}

Read ReadNote(const char *make, const QByteArray &note)
{
    TiffBuilder b;
    b.ifd0 = {Ascii(271, make), Ascii(272, "Model")};
    b.exif = {Undefined(0x927C, note)};
    return ReadTiff(b);
}

} // namespace

TEST(OtherMakerNotes, SonyPentaxPanasonicOlympus)
{
    const Read sony = ReadNote("SONY", QByteArray("SONY DSC \0\0\0", 12)
        + InlineIfd({{0x0102, 4, 1, 2}, {0x0112, 9, 1, 2}, {0x0115, 4, 1, 16}, {0xB026, 4, 1, 1},
                     {0xB029, 4, 1, 1}}));
    EXPECT_EQ(sony.exif.MakerGroup, "SONY");
    EXPECT_EQ(sony.exif.Quality, "ファイン");
    EXPECT_EQ(sony.exif.WhiteBalance, "太陽光(+2)");
    EXPECT_EQ(sony.exif.Vr, "入");
    EXPECT_EQ(sony.exif.PictStyle1, "ビビッド");

    const Read pentax = ReadNote("PENTAX Corporation", QByteArray("AOC\0II", 6)
        + InlineIfd({{0x0008, 3, 1, 2}, {0x0019, 3, 1, 1}, {0x0034, 1, 4, 0x00000100}, {0x0018, 3, 1, 3}}));
    EXPECT_EQ(pentax.exif.MakerGroup, "PENTAX");
    EXPECT_EQ(pentax.exif.Quality, "★★★(最高画質)");
    EXPECT_EQ(pentax.exif.WhiteBalance, "太陽光");
    EXPECT_EQ(pentax.exif.DriveMode, "セルフタイマー(12秒)");
    EXPECT_EQ(pentax.exif.Etc1, "1.0EV");
    EXPECT_EQ(TitleOf(pentax.titles, "PENTAX", "BLAKET"), "ﾌﾞﾗｹｯﾄ");

    const Read pana = ReadNote("Panasonic", QByteArray("Panasonic\0\0\0", 12)
        + InlineIfd({{0x0001, 3, 1, 2}, {0x0003, 3, 1, 2}, {0x001A, 3, 1, 2}, {0x0079, 3, 1, 2}}));
    EXPECT_EQ(pana.exif.MakerGroup, "PANASONIC");
    EXPECT_EQ(pana.exif.Quality, "ファイン");
    EXPECT_EQ(pana.exif.WhiteBalance, "晴天");
    EXPECT_EQ(pana.exif.Vr, "ON(モード1)");
    EXPECT_EQ(pana.exif.ActiveD, "標準");
    EXPECT_EQ(pana.titles[TitleSlot::ACTIV_D], "iDﾚﾝｼﾞｺﾝﾄﾛｰﾙ");

    // New form: camera settings in a sub-IFD, offsets from the note's start.
    const QByteArray main = InlineIfd({{0x2020, 13, 1, 12 + 2 + 12 + 4}});
    const QByteArray settings = InlineIfd({{0x0604, 4, 1, 2}, {0x0529, 3, 1, 2}, {0x0500, 3, 1, 18}});
    const Read oly = ReadNote("OLYMPUS IMAGING CORP.", QByteArray("OLYMPUS\0II\x03\0", 12) + main + settings);
    EXPECT_EQ(oly.exif.MakerGroup, "OLYMPUS");
    EXPECT_EQ(oly.exif.Vr, "ON(モード2)");
    EXPECT_EQ(oly.exif.PictStyle1, "ポップアート");
    EXPECT_EQ(oly.exif.WhiteBalance, "晴天(5300K)");
    EXPECT_EQ(oly.titles[TitleSlot::PICTSTYLE_1], "アートフィルター");

    // CASIO and RICOH notes are recognised but show nothing of their own.
    const Read casio = ReadNote("CASIO COMPUTER CO.,LTD.", QByteArray("QVC\0\0\0", 6) + InlineIfd({{0x0008, 3, 1, 2}}));
    EXPECT_EQ(casio.exif.MakerGroup, "OTHERS");
    EXPECT_EQ(casio.exif.Quality, "---");
}

TEST(NikonMakerNote, FinishSettingAndPictureControlTitles)
{
    const Read finish = ReadNikon({Ascii(0x00A9, "VIVID")});
    EXPECT_EQ(finish.exif.PictureStyleKind, "SIAGARI");
    EXPECT_EQ(finish.exif.PictStyle1, "鮮やか");
    EXPECT_EQ(finish.titles[TitleSlot::PICTSTYLE_1], "仕上がり設定");
    EXPECT_TRUE(finish.titles[TitleSlot::PICTSTYLE_7].isEmpty());

    // Compact cameras carry the picture control after the finish tag.
    QByteArray pc(58, '\0');
    pc.replace(0, 4, "0100");
    pc.replace(4, 7, "NEUTRAL");
    const Read both = ReadNikon({Ascii(0x00A9, "NORMAL"), Undefined(0x00BD, pc)});
    EXPECT_EQ(both.exif.PictureStyleKind, "PICTURECONTROL");
    EXPECT_EQ(both.exif.PictStyle1, "ニュートラル");
    EXPECT_EQ(both.titles[TitleSlot::PICTSTYLE_1], "ﾋﾟｸﾁｬｰｺﾝﾄﾛｰﾙ");
    EXPECT_EQ(both.titles[TitleSlot::ETC_1], "調色");
}
