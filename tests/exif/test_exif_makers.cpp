// Maker-note decoders over built maker notes.
#include "ExifTestBuilder.h"

#include "exif/ExifDataFiles.h"
#include "exif/ExifParser.h"
#include "exif/ExifReader.h"
#include "exif/ExifVocabulary.h"
#include "exif/MakerNoteTables.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace moku;
using namespace moku::test;

namespace {

struct Read {
    TExif exif;
    TExifTitle titles;
};

// Wraps the block as a JPEG named p.jpg and reads it. The read status goes unchecked, so tests
// judge only the fields and titles.
Read ReadTiff(const TiffBuilder &b)
{
    Read r;
    ReadExifBytes(ExifJpeg(b.build()), QStringLiteral("p.jpg"), r.exif, r.titles);
    return r;
}

// The Nikon header is followed by a whole TIFF block of its own, so the note's offsets count from
// that inner TIFF header, not from the file's.
QByteArray NikonNote(std::vector<Tag> tags)
{
    TiffBuilder inner;
    inner.ifd0 = std::move(tags);
    return QByteArray("Nikon\0\x02\x10\0\0", 10) + inner.build();
}

// A NIKON D90 photo whose EXIF IFD holds the Flash tag, the maker note, and then any extra EXIF
// tags. Flash 16 has the fired bit clear.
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
    // ISO sits in the second of the two SHORTs, so 0 and 400 give 400.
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
    // Only with flash 9, whose fired bit is set, do the note's flash mode and compensation replace
    // the EXIF values.
    const Read fired = ReadNikon(note, 9);
    EXPECT_EQ(fired.exif.Flash1, "後幕シンクロ");
    EXPECT_EQ(fired.exif.Flash3, "+1.0EV");
}

TEST(NikonMakerNote, LensNameFromRangeAndType)
{
    // The focal range and apertures come as four rationals: 18/1, 55/1, 35/10 and 56/10 give
    // 18-55mm F3.5-5.6. The lens type byte, 6 here and 8 below, adds the G or VR mark.
    const Read r = ReadNikon({Byte(0x0083, {6}), Rational(0x0084, {18, 1, 55, 1, 35, 10, 56, 10})});
    EXPECT_EQ(r.exif.LensName, "18-55mm F3.5-5.6G");
    // Equal ends print once: 50/1 twice gives 50mm, and 14/10 twice gives F1.4.
    const Read prime = ReadNikon({Byte(0x0083, {8}), Rational(0x0084, {50, 1, 50, 1, 14, 10, 14, 10})});
    EXPECT_EQ(prime.exif.LensName, "VR 50mm F1.4");
    // A range of zeros gives the --- placeholder.
    EXPECT_EQ(ReadNikon({Rational(0x0084, {0, 1, 0, 1, 0, 1, 0, 1})}).exif.LensName, "---");
}

TEST(NikonMakerNote, ManualFocusHasNoAfArea)
{
    // The same AF area block reads as an area mode only when focus is not MANUAL.
    const Read r = ReadNikon({Ascii(0x0007, "MANUAL"), Undefined(0x0088, QByteArray("\x01\x00\x00\x00", 4))});
    EXPECT_EQ(r.exif.AfMode, "マニュアル(Ｍ)");
    EXPECT_EQ(r.exif.AfAreaMode, "---");
    const Read af = ReadNikon({Ascii(0x0007, "AF-S"), Undefined(0x0088, QByteArray("\x01\x00\x00\x00", 4))});
    EXPECT_EQ(af.exif.AfAreaMode, "ダイナミックAF");
}

TEST(NikonMakerNote, SceneModeSwitchesTheExposureTitle)
{
    // A known scene name replaces the exposure program and the RT_MD title; an unknown name leaves
    // the program as it is read without the tag.
    const Read r = ReadNikon({Ascii(0x008F, "PORTRAIT")});
    EXPECT_EQ(r.exif.ExposureProgram, "ポートレート");
    EXPECT_EQ(r.titles[TitleSlot::RT_MD], "シーンモード");
    const Read none = ReadNikon({Ascii(0x008F, "UNKNOWN SCENE")});
    EXPECT_EQ(none.exif.ExposureProgram, "プログラムオート");
}

TEST(NikonMakerNote, BlackAndWhiteColourModeBecomesTheColourSpace)
{
    // 0xA001 is the EXIF ColorSpace tag. Its value 1 reads as sRGB unless the colour mode is B &
    // W.
    const Read r = ReadNikon({Ascii(0x0003, "B & W"), Ascii(0x008D, "MODE2")}, 16, {Short(0xA001, {1})});
    EXPECT_EQ(r.exif.PictStyle2, "白黒");
    EXPECT_EQ(r.exif.ColorSpace, "白黒");
    const Read colour = ReadNikon({Ascii(0x0003, "COLOR"), Ascii(0x008D, "MODE2")}, 16, {Short(0xA001, {1})});
    EXPECT_EQ(colour.exif.PictStyle2, "モードⅡ(Adobe RGB)");
    EXPECT_EQ(colour.exif.ColorSpace, "sRGB");
}

TEST(NikonMakerNote, ActiveDLightingVrAndPictureControl)
{
    // The block is 58 bytes: version text at 0 and name at 4. Adjustment bytes read as the value
    // minus 128, so 129 gives +1 and 131 gives 3.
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
    // 0xFFFF in tag 0x0022 reads as auto.
    EXPECT_EQ(ReadNikon({Short(0x0022, {0xFFFF})}).exif.ActiveD, "オート");
}

TEST(MakerNotes, IslMakerNoteIsNeverDecoded)
{
    TiffBuilder b;
    b.ifd0 = {Ascii(271, "NIKON"), Ascii(272, "E5000")};
    TiffBuilder inner;
    inner.ifd0 = {Ascii(0x0004, "FINE")};
    // The inner note holds a Quality tag, which would show up if the ISL note were decoded.
    b.exif = {Undefined(0x927C, QByteArray("ISLMAKERNOTE000\0", 16) + inner.build())};
    const Read r = ReadTiff(b);
    EXPECT_EQ(r.exif.MakerGroup, "OTHERS");
    EXPECT_EQ(r.exif.Quality, "---");
    // FLASH_1 keeps the generic title because the group stays OTHERS.
    EXPECT_EQ(r.titles[TitleSlot::FLASH_1], "フラッシュ");
}

TEST(MakerNotes, UnknownHeaderLeavesOthers)
{
    TiffBuilder b;
    b.ifd0 = {Ascii(271, "SONY"), Ascii(272, "DSC-X")};
    // The header matches no route, yet ISO from EXIF tag 0x8827 is still read.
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
        // 49 camera-setting SHORTs. Indexes 23 to 25 give long focal length 55, short 18 and unit
        // 1, read as 18 - 55mm.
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
        // One entry and then the next-IFD link, so the array starts at notePos + 18, right after
        // the IFD.
        put16(0x0001); put16(3); put32(49); put32(notePos + 2 + 12 + 4);
        put32(0);
        for (uint16_t v : cs) put16(v);
        return b;
    };
    TiffBuilder b;
    b.ifd0 = {Ascii(271, "Canon"), Ascii(272, "Canon EOS Test")};
    // 0x9205 is the EXIF MaxApertureValue in APEX units: 3 gives the square root of 2 to the third
    // power, about 2.83, shown as F2.8.
    b.exif = {Rational(0x9205, {3, 1}), Short(0x9209, {16}), Undefined(0x927C, note(0))};
    QByteArray tiff = b.build();
    // The note is first built for position 0 to find where build() places it. The rebuild keeps
    // the same length, so that place does not move.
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
    // CANON reads the max aperture but offers no LZ_FNO item, so both its value and its title are
    // empty.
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
    // Three entries make the IFD 2 + 36 + 4 = 42 bytes from offset 12, so the seven quality bytes
    // start at 54, counted from the note's start.
    put16(0x1000); put16(2); put32(7); put32(12 + 2 + 36 + 4);
    // SHORT values sit in the first two bytes of the value field, little-endian, whatever order
    // the file uses.
    put16(0x1021); put16(3); put32(1); put32(1);
    put16(0x1020); put16(3); put32(1); put32(1);
    put32(0);
    note.append("NORMAL\0", 7);
    // The outer TIFF is big-endian, so the reader must not let the note follow the file's byte
    // order.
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
    // value goes into the entry's four-byte field as it is, so SHORTs and bytes must already be
    // packed little-endian.
    uint16_t tag, type;
    uint32_t count, value;
};

// Writes the count, the entries and a zero next-IFD link, with no data area, so every value must
// fit in four bytes.
QByteArray InlineIfd(const std::vector<Inline> &entries)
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

// A photo with the given Make, a fixed Model, and the note as its only EXIF tag.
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
    // Sony's IFD follows a 12-byte header. Type 9 is SLONG, so 0x0112 carries a signed value.
    const Read sony = ReadNote("SONY", QByteArray("SONY DSC \0\0\0", 12)
        + InlineIfd({{0x0102, 4, 1, 2}, {0x0112, 9, 1, 2}, {0x0115, 4, 1, 16}, {0xB026, 4, 1, 1},
                     {0xB029, 4, 1, 1}}));
    EXPECT_EQ(sony.exif.MakerGroup, "SONY");
    EXPECT_EQ(sony.exif.Quality, "ファイン");
    EXPECT_EQ(sony.exif.WhiteBalance, "太陽光(+2)");
    EXPECT_EQ(sony.exif.Vr, "入");
    EXPECT_EQ(sony.exif.PictStyle1, "ビビッド");

    // Pentax's IFD follows the six-byte AOC header. 0x0034 packs four BYTEs little-endian into one
    // value, giving 00 01 00 00.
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
    // Type 13 in the main IFD marks an IFD pointer. Its value, 12 + 2 + 12 + 4 = 30, is where
    // settings starts: after the 12-byte header and the one-entry main IFD.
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
    // The finish-setting tag alone makes the kind SIAGARI and leaves PICTSTYLE_7 without a title.
    EXPECT_EQ(finish.exif.PictureStyleKind, "SIAGARI");
    EXPECT_EQ(finish.exif.PictStyle1, "鮮やか");
    EXPECT_EQ(finish.titles[TitleSlot::PICTSTYLE_1], "仕上がり設定");
    EXPECT_TRUE(finish.titles[TitleSlot::PICTSTYLE_7].isEmpty());

    // Compact cameras carry the picture control after the finish tag.
    QByteArray pc(58, '\0');
    pc.replace(0, 4, "0100");
    pc.replace(4, 7, "NEUTRAL");
    // With both tags the picture control wins: the kind and titles switch to it, and the name is
    // read from byte 4.
    const Read both = ReadNikon({Ascii(0x00A9, "NORMAL"), Undefined(0x00BD, pc)});
    EXPECT_EQ(both.exif.PictureStyleKind, "PICTURECONTROL");
    EXPECT_EQ(both.exif.PictStyle1, "ニュートラル");
    EXPECT_EQ(both.titles[TitleSlot::PICTSTYLE_1], "ﾋﾟｸﾁｬｰｺﾝﾄﾛｰﾙ");
    EXPECT_EQ(both.titles[TitleSlot::ETC_1], "調色");
}

// --- the routing and tag tables, row by row ---------------------------------

namespace {

// A little-endian entry whose value fits its value field.
Inline ToInline(const Tag &t)
{
    // Packs the value little-endian into the four-byte field; Short {2} gives 02 00 and the value
    // 2.
    QByteArray v;
    switch (t.type) {
    case 2: v = t.bytes + QByteArray(1, '\0'); break;
    case 7: v = t.bytes; break;
    case 3: case 8:
        for (int64_t n : t.nums) { v.append(char(n & 0xFF)); v.append(char((n >> 8) & 0xFF)); }
        break;
    default:
        for (int64_t n : t.nums)
            for (int i = 0; i < 4; ++i) v.append(char((n >> (8 * i)) & 0xFF));
        break;
    }
    // A value over four bytes cannot be inline, so the test records a failure and keeps only the
    // first four bytes.
    EXPECT_LE(v.size(), 4) << "tag " << t.tag;
    uint32_t value = 0;
    for (qsizetype i = 0; i < v.size() && i < 4; ++i)
        value |= uint32_t(quint8(v[i])) << (8 * i);
    // The count comes from Tag::count, so a two-character ASCII entry has count 3.
    return {t.tag, t.type, t.count(), value};
}

// A photo whose maker note holds `tag` in the IFD that `table` describes.
Read ReadRow(const MakerTagTable &table, const Tag &tag)
{
    // Tables are told apart by name. NIKON goes through the full TIFF-in-note builder; every other
    // maker gets the entry inline after its header.
    const QString maker = QLatin1String(table.name);
    if (maker == "NIKON")
        return ReadNikon({tag});
    const QByteArray ifd = InlineIfd({ToInline(tag)});
    if (maker == "PENTAX")
        return ReadNote("PENTAX Corporation", QByteArray("AOC\0II", 6) + ifd);
    if (maker == "SONY")
        return ReadNote("SONY", QByteArray("SONY DSC \0\0\0", 12) + ifd);
    if (maker == "PANASONIC")
        return ReadNote("Panasonic", QByteArray("Panasonic\0\0\0", 12) + ifd);
    if (maker == "FUJIFILM")
        return ReadNote("FUJIFILM", QByteArray("FUJIFILM\x0C\0\0\0", 12) + ifd);
    if (maker == "OLYMPUS") {
        const QByteArray head("OLYMPUS\0II\x03\0", 12);
        // Olympus rows with subIfd 0 sit in the main IFD. All others sit in the sub-IFD that the
        // main IFD's single entry points to at byte 30.
        if (table.subIfd == 0)
            return ReadNote("OLYMPUS IMAGING CORP.", head + ifd);
        return ReadNote("OLYMPUS IMAGING CORP.",
                        head + InlineIfd({{table.subIfd, 13, 1, 12 + 2 + 12 + 4}}) + ifd);
    }
    // A table without a builder fails the test and gets an empty Read.
    ADD_FAILURE() << "no note builder for " << table.name;
    return {};
}

// The entry that carries `raw` in the way `row` reads its value.
Tag EntryFor(const MakerTagRow &row, int64_t raw, const QString &text)
{
    switch (row.value) {
    case MakerValue::Signed16: return SShort(row.tag, {raw});
    // Signed32 has no helper, so the entry is built with SLONG type 9 directly.
    case MakerValue::Signed32: return {row.tag, 9, {raw}, {}};
    case MakerValue::Byte: {
        // The block has at least four bytes and reaches row.at, which holds raw; with at 1 it
        // reads 00 raw 00 00.
        QByteArray b(std::max(4, row.at + 1), '\0');
        b[row.at] = char(raw);
        return Undefined(row.tag, b);
    }
    // Upper and Text rows carry the label key's text, not a number.
    case MakerValue::Upper: case MakerValue::Text: return Ascii(row.tag, text.toLatin1());
    default: return Short(row.tag, {raw});
    }
}

// Raw values of a label key the row can carry; nullopt when it cannot.
std::optional<int64_t> RawOfKey(const MakerTagRow &row, const QString &key)
{
    bool ok = false;
    // Hex4 keys are read in base 16, so key 1A gives 26; all other keys are read in base 10.
    const int64_t v = row.value == MakerValue::Hex4 ? key.toLongLong(&ok, 16) : key.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Each kind accepts only what its entry can hold, so -1 fits Signed16 but not Number. Kinds
    // not listed take no numeric key.
    switch (row.value) {
    case MakerValue::Number: case MakerValue::Hex4: return v >= 0 && v <= 0xFFFF ? std::optional(v) : std::nullopt;
    case MakerValue::Signed16: return v >= -32768 && v <= 32767 ? std::optional(v) : std::nullopt;
    case MakerValue::Signed32: return v >= INT32_MIN && v <= INT32_MAX ? std::optional(v) : std::nullopt;
    case MakerValue::Byte: return v >= 0 && v <= 255 ? std::optional(v) : std::nullopt;
    case MakerValue::LowBit: return v == 0 || v == 1 ? std::optional(v) : std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace

TEST(MakerRoutes, EveryRowRecognisesItsNote)
{
    for (const auto &r : ExifParser::MakerRoutes()) {
        // A route without a header is tried with arbitrary text, so only the maker name can pick
        // it.
        const QByteArray header = r.header ? QByteArray(r.header) : QByteArray("ANY TEXT");
        // Camera spelling of the maker, and the note's text in mixed case.
        const QByteArray make = QByteArray(r.makerKey).toLower() + " Corp.";
        // The first letter is kept and the rest lowered, so OLYMPUS becomes Olympus; 40 zero bytes
        // follow.
        QByteArray note = header.left(1) + header.mid(1).toLower() + QByteArray(40, '\0');
        const Read read = ReadNote(make.constData(), note);
        EXPECT_EQ(read.exif.MakerGroup, r.group) << r.makerKey << " / " << header.constData();
    }
}

TEST(MakerTagTables, EveryRowDecodesItsValues)
{
    // Label texts per section from the current data files; each row's table names its section.
    const auto labels = LabelIndexOf(*CurrentExifDataFiles());
    for (const MakerTagTable *table : MakerTagTables()) {
        for (const MakerTagRow &row : table->rows) {
            SCOPED_TRACE(QStringLiteral("%1 %2 tag %3").arg(table->name).arg(table->subIfd, 0, 16)
                             .arg(row.tag, 4, 16, QChar(u'0')).toStdString());
            std::vector<std::pair<Tag, QString>> cases; // entry, expected field text
            if (row.table) {
                const auto *section = labels->section(QLatin1String(row.table));
                ASSERT_NE(section, nullptr) << row.table;
                for (auto it = section->begin(); it != section->end(); ++it) {
                    // Upper rows take the key text itself. Other rows take the key as a number,
                    // and keys that do not fit the row's kind are skipped.
                    if (row.value == MakerValue::Upper)
                        cases.emplace_back(EntryFor(row, 0, it.key()), it.value());
                    else if (const auto raw = RawOfKey(row, it.key()))
                        cases.emplace_back(EntryFor(row, *raw, {}), it.value());
                }
            } else if (row.value == MakerValue::Text) {
                cases = {{EntryFor(row, 0, "ABC"), "ABC"}};
            } else if (row.value == MakerValue::OnOff) {
                // OnOff reads zero as OFF and 5 as ON.
                cases = {{EntryFor(row, 0, {}), "OFF"}, {EntryFor(row, 5, {}), "ON"}};
            } else {
                // Other rows print the number signed: -2 stays -2, and 3 gets a plus sign.
                cases = {{EntryFor(row, -2, {}), "-2"}, {EntryFor(row, 3, {}), "+3"}};
            }
            // Catches a row whose label section has no key of the row's kind.
            ASSERT_FALSE(cases.empty()) << "no label of " << row.table << " fits the row";
            for (const auto &[entry, expected] : cases) {
                const Read r = ReadRow(*table, entry);
                EXPECT_EQ(r.exif.MakerGroup, table->name);
                // row.field is a member pointer into TExif that names the field the row fills.
                EXPECT_EQ(r.exif.*(row.field), expected);
            }
        }
    }
}

// --- mends ---------------------------------------------------------------------

TEST(NikonMakerNote, AfInformation2AloneGivesTheAfArea)
{
    const QByteArray af2("0100\x00\x03\x00\x00", 8); // phase detect, group dynamic
    // AF info 2 alone gives the area mode when focus is not MANUAL.
    EXPECT_EQ(ReadNikon({Ascii(0x0007, "AF-S"), Undefined(0x00B7, af2)}).exif.AfAreaMode, "グループダイナミックAF");
    EXPECT_EQ(ReadNikon({Ascii(0x0007, "MANUAL"), Undefined(0x00B7, af2)}).exif.AfAreaMode, "---");
    const Read both = ReadNikon({Ascii(0x0007, "MANUAL"), Undefined(0x0088, QByteArray("\x01\0\0\0", 4)),
                                 Undefined(0x00B7, af2)});
    // MANUAL still gives --- when both AF blocks are present.
    EXPECT_EQ(both.exif.AfAreaMode, "---");
}

TEST(OlympusMakerNote, EPortraitFromThePictureMode)
{
    // sub names the sub-IFD, 0x2020 or 0x2031, and tag names its mode entry; the sub-IFD sits at
    // byte 30 of the note.
    const auto read = [](uint16_t sub, uint16_t tag, uint32_t mode) {
        return ReadNote("OLYMPUS IMAGING CORP.", QByteArray("OLYMPUS\0II\x03\0", 12)
                        + InlineIfd({{sub, 13, 1, 12 + 2 + 12 + 4}}) + InlineIfd({{tag, 3, 1, mode}}));
    };
    // Mode 6 turns the portrait setting ON in both sub-IFDs. Other modes give OFF, and mode 1 also
    // names Vivid.
    EXPECT_EQ(read(0x2020, 0x0520, 6).exif.PictStyle3, "ON");
    const Read vivid = read(0x2020, 0x0520, 1);
    EXPECT_EQ(vivid.exif.PictStyle3, "OFF");
    EXPECT_EQ(vivid.exif.PictStyle2, "Vivid");
    EXPECT_EQ(read(0x2031, 0x010D, 6).exif.PictStyle3, "ON");
    EXPECT_EQ(read(0x2031, 0x010D, 2).exif.PictStyle3, "OFF");
}

TEST(FujifilmMakerNote, NoAfAreaWithManualFocus)
{
    const auto read = [](uint32_t focus, uint32_t area) {
        return ReadNote("FUJIFILM", QByteArray("FUJIFILM\x0C\0\0\0", 12)
                        + InlineIfd({{0x1021, 3, 1, focus}, {0x1022, 3, 1, area}}));
    };
    // Focus 0 with area 256 gives an area. Manual focus 1, or area 0, gives ---.
    EXPECT_EQ(read(0, 256).exif.AfAreaMode, "ゾーン");
    EXPECT_EQ(read(1, 256).exif.AfAreaMode, "---");
    EXPECT_EQ(read(0, 0).exif.AfAreaMode, "---");
}

namespace {

// A CANON note with camera settings and shot information, whose value
// offsets were written for a note at `writtenAt` (from the TIFF header).
QByteArray CanonNote(uint32_t writtenAt, const std::vector<uint16_t> &cs, const std::vector<uint16_t> &si)
{
    QByteArray b;
    const auto put16 = [&](uint16_t v) { b.append(char(v & 0xFF)); b.append(char(v >> 8)); };
    const auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
    // Values start right after the two-entry IFD, at writtenAt + 2 + 24 + 4. Shot info follows the
    // settings, so 49 settings put it 98 bytes later.
    const uint32_t data = writtenAt + 2 + 2 * 12 + 4;
    put16(2);
    put16(0x0001); put16(3); put32(uint32_t(cs.size())); put32(data);
    put16(0x0004); put16(3); put32(uint32_t(si.size())); put32(data + 2 * uint32_t(cs.size()));
    put32(0);
    for (uint16_t v : cs) put16(v);
    for (uint16_t v : si) put16(v);
    return b;
}

// A CANON photo whose note sits `shift` bytes before the place its offsets
// were written for, as editing software that moves the note leaves it.
TExif ReadCanon(int64_t flash, const std::vector<uint16_t> &cs, const std::vector<uint16_t> &si,
                int shift = 0)
{
    TiffBuilder b;
    b.ifd0 = {Ascii(271, "Canon"), Ascii(272, "Canon EOS Test")};
    b.exif = {Short(0x9209, {flash}), Undefined(0x927C, CanonNote(0, cs, si))};
    // The same two-pass layout as the camera-settings test; the note's length does not change with
    // its offsets.
    const qsizetype pos = b.build().indexOf(CanonNote(0, cs, si));
    // With shift above zero the offsets point past the data's real place; below zero they point
    // before it.
    b.exif.back() = Undefined(0x927C, CanonNote(uint32_t(pos + shift), cs, si));
    TExif e;
    TExifTitle t;
    ReadExifBytes(ExifJpeg(b.build()), "c.jpg", e, t);
    return e;
}

std::vector<uint16_t> CanonSettings()
{
    std::vector<uint16_t> cs(49, 0);
    cs[0] = 98;
    cs[3] = 3;       // quality: fine
    cs[29] = 0x4080; // external flash, second-curtain sync
    return cs;
}

std::vector<uint16_t> CanonShotInfo()
{
    std::vector<uint16_t> si(34, 0);
    si[15] = 12; // flash compensation +1/3
    return si;
}

} // namespace

TEST(CanonMakerNote, FlashDetailsOnlyForTheCompulsoryFlash)
{
    const TExif fired = ReadCanon(9, CanonSettings(), CanonShotInfo());
    EXPECT_EQ(fired.Flash2, "外部ストロボ");
    EXPECT_EQ(fired.Flash3, "+1/3");
    EXPECT_EQ(fired.Flash4, "後幕シンクロ");
    // Only flash 9 gives flash details; 1, 13 and 25 each give ---.
    for (int64_t other : {1, 13, 25}) {
        const TExif e = ReadCanon(other, CanonSettings(), CanonShotInfo());
        EXPECT_EQ(e.Flash2, "---") << other;
        EXPECT_EQ(e.Flash3, "---") << other;
        EXPECT_EQ(e.Flash4, "---") << other;
    }
}

TEST(CanonMakerNote, NoteMovedByEditingSoftwareStillDecodes)
{
    // Offsets that point 40 bytes before the data, 64 bytes past it, or 100000 past it must all
    // still decode.
    for (int shift : {-40, 64, 100000}) {
        const TExif e = ReadCanon(16, CanonSettings(), CanonShotInfo(), shift);
        EXPECT_EQ(e.MakerGroup, "CANON") << shift;
        EXPECT_EQ(e.Quality, "ファイン") << shift;
    }
    // The note at its true place decodes too.
    EXPECT_EQ(ReadCanon(16, CanonSettings(), CanonShotInfo()).Quality, "ファイン");
}
