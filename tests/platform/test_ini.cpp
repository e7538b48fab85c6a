/*
 * Tests for the CP932 text conversion, the byte scrambling and the INI reader and writer, each
 * driven through its public functions with text in memory or with a temporary folder. ToCp932 and
 * FromCp932 turn a QString into CP932 bytes and back, and ToCp932Prefix cuts the encoding to a
 * byte limit. Scramble and Unscramble shift each byte by 89 with wraparound. IniFile parses text
 * into sections and keys, reads them as strings, integers, floats or booleans, and writes changes
 * back as CRLF text or as a saved file. The last IniFile tests depend on its lookup index staying
 * in step with the lines after every write, delete and erase.
 */
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/Scramble.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku;

TEST(Cp932, RoundTripsJapaneseAndHalfWidthKana)
{
    const QString text = QStringLiteral("ＭＳ Ｐゴシック ﾕｰｻﾞｰ定義ｻｲｽﾞ 阿～①");
    // The literal mixes full-width letters, half-width kana and kanji, so both single-byte and
    // two-byte codes are produced; the round trip at the end proves none of them is lost.
    const QByteArray sj = ToCp932(text);
    // "Ｍ" is 0x82 0x6C in Shift-JIS; half-width "ﾕ" is the single byte 0xD5.
    EXPECT_EQ(static_cast<unsigned char>(sj[0]), 0x82);
    EXPECT_EQ(static_cast<unsigned char>(sj[1]), 0x6C);
    EXPECT_TRUE(sj.contains('\xD5'));
    EXPECT_EQ(FromCp932(sj), text);
}

TEST(Cp932, UnmappableAndBrokenBytesDoNotLoseTheRest)
{
    // The emoji has no CP932 code, so it becomes a single '?' and the letters on both sides keep
    // their places.
    EXPECT_EQ(ToCp932(QStringLiteral("a😀b")), QByteArray("a?b"));
    // A lead byte with no trail byte at the end, and an invalid pair inside.
    const QString s = FromCp932(QByteArray("ok\x82\xFFz\x82", 6));
    // Only the readable parts are checked: what the broken bytes decode to is left open, and the
    // test only requires that the 'ok' before them and the 'z' between them survive.
    EXPECT_TRUE(s.startsWith(QStringLiteral("ok")));
    EXPECT_TRUE(s.contains(u'z'));
}

TEST(Scramble, AddsAndSubtracts89ModuloByte)
{
    // The length 9 is passed because the data starts with a zero byte, which would otherwise end
    // the literal at once.
    const QByteArray plain("\x00\xA7\xFF[Head]", 9);
    const QByteArray s = Scramble(plain);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 89);
    EXPECT_EQ(static_cast<unsigned char>(s[1]), 0x00); // 0xA7 + 89 wraps
    // 0xFF + 89 = 344, and 344 - 256 = 88.
    EXPECT_EQ(static_cast<unsigned char>(s[2]), 88);
    // Unscramble subtracts 89 with the same wraparound and gives back every byte, the zero
    // included.
    EXPECT_EQ(Unscramble(s), plain);
}

TEST(IniFile, ProfileSemantics)
{
    // Section and key names match without regard to case, blanks around names and values are
    // trimmed, and a value in double quotes keeps its inner blanks while the quotes are removed.
    const IniFile ini = IniFile::FromText(QStringLiteral(
        "[Main]\r\n"
        "  Key = value with blanks \t\r\n"
        "key=second occurrence\r\n"
        "Quoted=\"  kept  \"\r\n"
        "Num= 42 \r\n"
        "Bad=12abc\r\n"
        "Hex=$1F\r\n"
        "F=10.0541666666667\r\n"
        "[main]\r\n"
        "Other=from second section\r\n"
        "[ 空白 ]\r\n"
        "名前=値\r\n"));
    // The lower-case 'key' on the next line matches as well, but the first occurrence is the one
    // read.
    EXPECT_EQ(ini.readString("MAIN", "KEY"), QStringLiteral("value with blanks"));
    EXPECT_EQ(ini.readString("Main", "Quoted"), QStringLiteral("  kept  "));
    EXPECT_EQ(ini.readInteger("Main", "Num", 0), 42);
    // '12abc' is not a whole integer, so the default -7 comes back rather than a partial 12.
    EXPECT_EQ(ini.readInteger("Main", "Bad", -7), -7);
    // A leading '$' marks hexadecimal: $1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.readInteger("Main", "Hex", 0), 31);
    EXPECT_DOUBLE_EQ(ini.readFloat("Main", "F", 0), 10.0541666666667);
    // First matching section wins: the second [main] is never consulted.
    EXPECT_EQ(ini.readString("Main", "Other", "def"), QStringLiteral("def"));
    EXPECT_EQ(ini.readString("空白", "名前"), QStringLiteral("値"));
    // sections() keeps every header as it is written and in file order, including the duplicate
    // that differs only in case; the blanks inside [ 空白 ] are trimmed.
    EXPECT_EQ(ini.sections(), (QStringList{"Main", "main", "空白"}));
    // Any nonzero integer such as 42 reads as true; a missing key gives the default.
    EXPECT_TRUE(ini.readBool("Main", "Num", false));
    EXPECT_FALSE(ini.readBool("Main", "Missing", false));
}

TEST(IniFile, WritingReplacesFirstAndAppendsAtSectionEnd)
{
    IniFile ini = IniFile::FromText(QStringLiteral("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"));
    // The lookup ignores case, so this replaces the value of x=1 in [A] and keeps the stored
    // spelling 'x'.
    ini.writeString("a", "X", "9");
    // A new key goes after the last key of its section, before the blank line that separates [A]
    // from [B].
    ini.writeString("A", "z", "3");
    // A section that does not exist is appended, with its header, at the end of the text.
    ini.writeString("C", "w", "4");
    // Floats are written with 15 significant digits, so 10 / 3 appears as 3.33333333333333.
    ini.writeFloat("C", "f", 10.0 / 3);
    EXPECT_EQ(ini.toText(),
              QStringLiteral("[A]\r\nx=9\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\nf=3.33333333333333\r\n"));
}

// Lookups go through an index built while parsing; every change must leave
// the first remaining occurrence the one that is read.
TEST(IniFile, LookupsFollowWritesAndDeletions)
{
    // Two keys differ only in case, and a second section matches [S] without regard to case, so
    // each read must keep picking the first occurrence that remains.
    IniFile ini = IniFile::FromText(QStringLiteral("[S]\r\nk=first\r\nK=second\r\n\r\n[s]\r\nk=other\r\n"));
    ini.writeString("S", "new", "1");
    EXPECT_EQ(ini.readString("s", "NEW"), QStringLiteral("1"));
    // Only the first 'k' is removed; the 'K' below it then becomes the match.
    ini.deleteKey("S", "k");
    EXPECT_EQ(ini.readString("S", "k"), QStringLiteral("second"));
    ini.writeString("S", "k", "replaced");
    // Writing 'k' now replaces the value of 'K' in place, keeping its spelling and its position.
    EXPECT_EQ(ini.keys("S"), (QStringList{"K", "new"}));
    EXPECT_EQ(ini.readString("S", "k"), QStringLiteral("replaced"));
    // The name matches [S] first without regard to case, so that section is erased and the later
    // [s], which holds k=other, becomes the one read.
    ini.eraseSection("s");
    EXPECT_EQ(ini.readString("S", "k"), QStringLiteral("other"));
    const IniFile copy = ini; // the index holds positions, not pointers
    ini.clear();
    // The copy still finds k=other after the original has been cleared.
    EXPECT_EQ(copy.readString("S", "k"), QStringLiteral("other"));
    EXPECT_FALSE(ini.hasSection("S"));
}

TEST(IniFile, SavesCp932AtomicallyAndReadsItBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.txt");
    IniFile ini;
    // The blanks sit between other characters, so trimming at the ends of the value must leave
    // them alone.
    ini.writeString("PaperHint", "PaperPaperNm", QStringLiteral("用紙名　　  ："));
    ASSERT_TRUE(ini.save(path));
    IniFile back;
    ASSERT_TRUE(back.load(path));
    // The section and key are looked up in lower case to show that a loaded file keeps the
    // case-free lookup.
    EXPECT_EQ(back.readString("paperhint", "paperpapernm"), QStringLiteral("用紙名　　  ："));
    // load returns false for a file that does not exist.
    EXPECT_FALSE(IniFile().load(dir.filePath("missing.txt")));
    // Saving into a folder that does not exist fails and creates nothing.
    EXPECT_FALSE(ini.save(dir.filePath("no/such/dir/t.txt")));
}

TEST(Cp932, PrefixNeverCutsACharacterInHalf)
{
    const QString form = QStringLiteral("ﾕｰｻﾞｰ定義ｻｲｽﾞ"); // half-width kana are one byte, 定義 two each
    // A limit larger than the whole encoding returns the full CP932 bytes unchanged.
    EXPECT_EQ(ToCp932Prefix(form, 100), ToCp932(form));
    // ﾕｰｻﾞｰ is five half-width characters of one byte each; 定 would need two more bytes, making 7,
    // so with a limit of 6 it is left out.
    EXPECT_EQ(FromCp932(ToCp932Prefix(form, 6)), QStringLiteral("ﾕｰｻﾞｰ"));
    EXPECT_EQ(FromCp932(ToCp932Prefix(form, 7)), QStringLiteral("ﾕｰｻﾞｰ定")); // 5 + 2
    // A limit of 3 holds one two-byte kanji and one stray byte; the stray byte is dropped rather
    // than cutting 義 in half.
    EXPECT_EQ(FromCp932(ToCp932Prefix(QStringLiteral("定義"), 3)), QStringLiteral("定"));
    // A single byte cannot hold even one two-byte character, so the prefix is empty.
    EXPECT_TRUE(ToCp932Prefix(QStringLiteral("定"), 1).isEmpty());
}
