/*
 * Tests the message (ER) and caption (CH) catalogues: their built-in texts, the files they are
 * stored in, and when those files are kept or rebuilt. The default texts are parsed back and
 * checked for section order, key counts and exact quoted strings. StartCatalogue writes each
 * catalogue as a scrambled .dat plus a plain Shift-JIS .tmp working copy, and CaptionHintDelete
 * ends a run by removing the working copies. A leftover .tmp or the Shift+Ctrl flag makes the next
 * start rebuild from the defaults; otherwise an edited .dat is used as it is. The fixture goes
 * back to the built-in catalogue around each test and records every error word the data error
 * handler receives.
 */
#include "common/TestEnv.h"
#include "platform/Catalogue.h"
#include "platform/CatalogueCaptions.h"
#include "platform/CatalogueFiles.h"
#include "platform/Cp932.h"
#include "platform/DataFile.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Scramble.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// An unopenable file reads as an empty array, so a missing file compares equal to an empty one;
// tests that must tell them apart use QFile::exists.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on after a
// failed open.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A data folder of its own and a record of the error words shown.
class CatalogueTest : public ::testing::Test {
protected:
    // Resetting in both SetUp and TearDown keeps a catalogue started by one test from answering
    // the next test's look-ups.
    void SetUp() override
    {
        UseBuiltInCatalogue();
        // The handler captures this, so TearDown clears it before the fixture is destroyed.
        SetDataErrorHandler([this](const QString &w) { errors_ << w; });
    }
    void TearDown() override
    {
        UseBuiltInCatalogue();
        SetDataErrorHandler(nullptr);
    }
    // The folder lies inside the temporary dir, which is removed with the fixture. It is not
    // created here, so tests that write before StartCatalogue call mkpath first. The trailing
    // slash lets file() append a bare name.
    QString folder() const { return tmp_.path() + "/Mokuranta/"; }
    QString file(const QString &name) const { return folder() + name; }

    QTemporaryDir tmp_;
    QStringList errors_;
};

} // namespace

TEST(CatalogueDefaults, ChHasTheSectionsAndCountsOfTheCatalogue)
{
    // Rows are in the text's section order, which ch.sections() must match exactly; the counts add
    // up to the 880 checked below.
    const std::pair<const char *, int> expected[] = {
        // Main: 246 texts of the window, 28 of undo and redo, 15 of the view.
        {"Data", 1}, {"Main", 289}, {"ALL", 2}, {"Main_MlImage", 60}, {"Main_Calendar", 48},
        {"Main_Contact", 38}, {"Main_Photo", 16}, {"Main_Photot", 17}, {"FramSBoxImageList", 8},
        {"FrmMokurantaEdit", 6}, {"PaperHint", 11}, {"Frame_Exif", 7}, {"Frame_LensDB", 7},
        {"FrmMokurantaConfig", 170}, {"FrmKantanDesign", 112}, {"FrmFileGets2", 15}, {"FrmGetDir", 2},
        {"FrmPreview", 16}, {"FrmSetCtlSize", 13}, {"FrmEditText", 9}, {"FrmSetLine", 5},
        {"FrmGetKinenbi", 5}, {"FrmKbVejion", 1}, {"FrmGetYousiName", 2}, {"FrmLayOutFileGet", 2},
        {"FrmMisinmeFileGet", 1}, {"FrmColorManagement", 17},
    };
    // Parsed back from the file text, so a key repeated (in any case)
    // within a section would show as a missing entry.
    const IniFile ch = IniFile::FromText(DefaultChText());
    QStringList order;
    int total = 0;
    for (const auto &[section, count] : expected) {
        SCOPED_TRACE(section);
        EXPECT_EQ(ch.keys(QString::fromLatin1(section)).size(), count);
        order << QString::fromLatin1(section);
        total += count;
    }
    // A section added to the text without a row here fails the sections() comparison, and a
    // changed count fails this total.
    EXPECT_EQ(total, 880);
    EXPECT_EQ(ch.sections(), order);
    // DefaultChEntries holds one entry per key, so it agrees with the parsed count only if parsing
    // dropped no repeated key.
    EXPECT_EQ(DefaultChEntries().size(), 880u);
    EXPECT_EQ(ch.readString("Data", "Ver"), "340");
}

// BuiltInCh is read directly, with no catalogue started and no files written.
TEST(CatalogueDefaults, ChCarriesTheQuotedTexts)
{
    const IniFile &ch = BuiltInCh();
    struct Case { const char *section, *key, *text; };
    // Leading blanks, full-width characters and the bars of hints are compared exactly, so any
    // trimming or encoding loss in the built-in text shows up here.
    const Case cases[] = {
        {"Main", "APPNAME", "Mokuranta"},
        {"Main", "NONAME", "無題"},
        {"Main", "FONTNAME", "ＭＳ Ｐゴシック"},
        {"Main", "FONTSIZE", "9"},
        {"Main", "FONTCHARSET", "1"},
        {"Main", "MMenu_File_CAPTION", "ファイル(&F)"},
        {"Main", "MMenu_File_Print_Hint", "| 現在のレイアウトを印刷します"},
        {"Main", "SBtnNew_Hint", "新規作成| レイアウトを新規に作成します"},
        {"Main", "MMenu_Edit_JG_PCenter2_Caption", "用紙中央に移動(&M)"},
        {"Main", "MMenu_Syoshiki_KomaRenketu2_Caption", "コマを結合（格子付き）(&T)"},
        {"Main", "MMenu_Syoshiki_SizeChange_6524_Caption", "65:24(&P)"},
        {"Main", "MMenu_Help_Help_Caption", "Mokurantaのヘルプ(H&)"},
        {"Main", "CBoxLineWidth_Item_0", "  1："}, // blanks kept
        {"ALL", "BBtnOk_Caption", "ＯＫ(&O)"},
        {"ALL", "BBtnCancel_Caption", "キャンセル(&C)"},
        {"Main_Contact", "CBoxAspect_Item_6524", "65:24"},
        {"Main_Contact", "CBoxRotateMode_Hint", "| 縦位置写真を反時計方向に90度回転して読込みます"},
        {"FrmMokurantaConfig", "CBoxRotateMode_Hint2", "| 縦位置写真を回転せずに読込みます"},
        {"FrmMokurantaConfig", "TSheetKihon_Caption", " 基本"},
        {"FrmMokurantaConfig", "DateFormat_11", "Aug-10"},
        {"FrmMokurantaConfig", "TimeFormat_03", "1:40:50 PM"},
        {"FrmKantanDesign", "Param_PaperSize29", "名刺カード用紙　１０面（91×55mm）"},
        {"FrmKantanDesign", "Param_FName27", "refill_pocket.jpg"},
        {"FrmKantanDesign", "NotFuchi_Caption", "フチなし"},
        {"PaperHint", "PaperYohaku", " 余白"},
        {"PaperHint", "PaperPaperNm", "用紙名　　  ："},
        {"FrmKbVejion", "Caption", "のバージョン情報"},
        {"FrmGetDir", "Caption", "スナップショットフォルダーの選択"},
        {"FrmFileGets2", "Caption2", "ファイル名を付けて保存"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ch.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), QString::fromUtf8(c.text));
    }
    // Every state-dependent hint has both of its keys.
    const std::pair<const char *, const char *> stateHints[] = {
        {"Main", "SBtnTateYoko_Tate_Hint"}, {"Main", "SBtnTateYoko_Yoko_Hint"},
        {"Main", "SBtnExif_W_Title_HINT"}, {"Main", "SBtnExif_Title_HINT"},
        {"Main", "SBtnExif_W_ULine_HINT"}, {"Main", "SBtnExif_ULine_HINT"},
        {"Main", "SBtnExif_1Gyou_Hint"}, {"Main", "SBtnExif_MulGyou_Hint"},
        {"Main", "SBtnWidth_Aut_Hint"}, {"Main", "SBtnWidth_Mun_Hint"}, {"Main", "SBtnLink_Hint"},
        {"Main_MlImage", "SBtnKomaLock_L_Hint"}, {"Main_MlImage", "SBtnKomaLock_K_Hint"},
        {"Main_Contact", "CBoxKomaKankaku_Hint"}, {"Main_Contact", "CBoxKomaKankaku1_Hint"},
        {"Main_Photo", "SBtnPhotoTrimming_Hint"}, {"Main_Photo", "SBtnPhotoTrimming_N_Hint"},
        {"FrmEditText", "SBtnTitleTate_Hint"}, {"FrmEditText", "SBtnTitleYoko_Hint"},
        {"Frame_Exif", "LBLEXIF_HINT"},
    };
    // A non-empty text is taken as proof that the key exists in that section.
    for (const auto &[section, key] : stateHints)
        EXPECT_FALSE(ch.readString(section, key).isEmpty()) << section << " " << key;
    // The wizard's 30 templates each have a picture and a hint.
    for (int i = 0; i < 30; ++i) {
        // Indices 0 to 29 cover all 30 templates; each picture name must end in .jpg and each hint
        // must start with the bar-and-blank form that SplitHint separates.
        EXPECT_TRUE(ch.readString("FrmKantanDesign", QStringLiteral("Param_FName%1").arg(i)).endsWith(".jpg"));
        EXPECT_TRUE(ch.readString("FrmKantanDesign", QStringLiteral("Param_Hint%1").arg(i)).startsWith("| "));
    }
}

TEST(CatalogueDefaults, ErHasEveryCodeInItsSection)
{
    // ER is parsed from its text in the same way as CH, so a code repeated within a section would
    // count only once.
    const IniFile er = IniFile::FromText(DefaultErText());
    EXPECT_EQ(er.readString("Data", "Ver"), "340");
    // Every section except Data holds codes, so the codes are counted as the keys of all the other
    // sections.
    int codes = 0;
    for (const QString &s : er.sections())
        if (s != u"Data")
            codes += er.keys(s).size();
    EXPECT_EQ(codes, 100); // with recovery's E140, E141 and colour management's E150..E153
    EXPECT_EQ(er.readString("COMMON", "E001"), "正常に書込めませんでした。");
    EXPECT_EQ(er.readString("CONSTANT", "E050"), "ＭＳ Ｐゴシック");
    EXPECT_EQ(er.readString("LibIK5", "E062"), " キャンセルされました。"); // leading blank kept
    EXPECT_EQ(er.readString("COMMON", "E115"), " はすでに存在します。ファイルを置き換えますか？");
    EXPECT_EQ(er.readString("FrmMokurantaEdit", "E089"), "| 印刷範囲");
    EXPECT_EQ(er.readString("FrmMokurantaEdit", "E095"),
              "ﾐｼﾝ目(*.cp0)|*.cp0|旧レイアウト(*.cpm)|*.cpm|新レイアウト(*.cp2)|*.cp2");
    EXPECT_EQ(er.readString("COMMON", "E110"), "既に実行されています！"); // listed after another section
    // MessageSection gives the section a code is stored under; E078 and E119 give an empty name,
    // while E122 and E120 sit in different sections.
    EXPECT_EQ(MessageSection("E078"), "");
    EXPECT_EQ(MessageSection("E119"), "");
    EXPECT_EQ(MessageSection("E122"), "COMMON");
    EXPECT_EQ(MessageSection("E120"), "FrmKantanDesign");
    // Two codes can share the same default text.
    EXPECT_EQ(DefaultMessage("E012"), DefaultMessage("E004"));
}

// All 256 byte values are written, so no byte is left out of the round trip.
TEST_F(CatalogueTest, ScrambleFileRoundTripsEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    ASSERT_TRUE(QDir().mkpath(folder()));
    WriteAll(file("a.txt"), all);
    ASSERT_TRUE(ScrambleFile(file("a.txt"), file("a.dat")));
    const QByteArray s = ReadAll(file("a.dat"));
    // Scrambling keeps the length: 256 bytes in, 256 bytes out.
    ASSERT_EQ(s.size(), 256);
    // One fixed output byte is pinned, so a changed scheme is caught even though a changed scheme
    // could still round-trip.
    EXPECT_EQ(static_cast<unsigned char>(s[200]), 33);
    ASSERT_TRUE(UnscrambleFile(file("a.dat"), file("a.tmp")));
    EXPECT_EQ(ReadAll(file("a.tmp")), all);

    // A failed scramble leaves no output file behind.
    EXPECT_FALSE(ScrambleFile(file("missing.txt"), file("m.dat")));
    EXPECT_FALSE(QFile::exists(file("m.dat")));
    // An empty input still gives a zero-length output file, not a failure.
    WriteAll(file("empty.txt"), {});
    ASSERT_TRUE(ScrambleFile(file("empty.txt"), file("empty.dat")));
    EXPECT_TRUE(QFile::exists(file("empty.dat")));
    EXPECT_EQ(ReadAll(file("empty.dat")).size(), 0);
}

TEST_F(CatalogueTest, BuiltInTextsAnswerBeforeTheCatalogueIsStarted)
{
    EXPECT_EQ(Message("E059"), "ファイルが読み取れませんでした！");
    EXPECT_EQ(Message("LibIK5", "E059"), "ファイルが読み取れませんでした！");
    // Once a section is named, the code must be in that section: E059 is stored under LibIK5, so
    // asking COMMON gives an empty text.
    EXPECT_EQ(Message("COMMON", "E059"), ""); // the reader always names both
    // Open reads whichever catalogue is current, here the built-in one, and no error word is
    // reported.
    EXPECT_EQ(CaptionTable::Open().caption("Main", "MMenu_Edit"), "編集(&E)");
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(CatalogueTest, StartWritesScrambledFilesAndPlainWorkingCopies)
{
    // With no flag and no extra data files, the start creates the folder and writes CH and ER.
    ASSERT_TRUE(StartCatalogue(false, {}, folder()));
    for (const char *n : {"CH", "ER"}) {
        EXPECT_TRUE(QFile::exists(file(QString::fromLatin1(n) + ".dat")));
        EXPECT_TRUE(QFile::exists(file(QString::fromLatin1(n) + ".tmp")));
        EXPECT_FALSE(QFile::exists(file(QString::fromLatin1(n) + ".txt")));
    }
    // A known caption as Shift-JIS bytes: "ＯＫ" is 82 6E 82 6A.
    const QByteArray plain = ReadAll(file("CH.tmp"));
    // The working copy is Shift-JIS with CRLF line ends; the byte string checks both at once.
    EXPECT_TRUE(plain.contains(QByteArray("BBtnOk_Caption=\x82\x6E\x82\x6A(&O)\r\n")));
    EXPECT_TRUE(plain.startsWith("[Data]\r\nVer=340\r\n"));
    // The .dat is exactly the scrambled working copy, and the working copy is exactly the
    // Shift-JIS form of DefaultChText.
    EXPECT_EQ(ReadAll(file("CH.dat")), Scramble(plain));
    EXPECT_EQ(ToCp932(DefaultChText()), plain);

    // After the start, look-ups are answered from the files that were written.
    EXPECT_EQ(Message("E093"), "レイアウトが変更されています。登録しますか？");
    EXPECT_EQ(Message("E062"), " キャンセルされました。");
    EXPECT_EQ(CaptionTable::Open().caption("Main", "MMenu_File_End"), "閉じる(&X)");
    EXPECT_TRUE(errors_.isEmpty());

    // CaptionHintDelete is the normal end of a run: the working copies go, and the stored .dat
    // files stay for the next start.
    CaptionHintDelete(folder());
    EXPECT_FALSE(QFile::exists(file("CH.tmp")));
    EXPECT_FALSE(QFile::exists(file("ER.tmp")));
    EXPECT_TRUE(QFile::exists(file("CH.dat")));
}

// The cases run in order, and each start depends on the files the previous step left.
TEST_F(CatalogueTest, StoredFilesAreKeptUnlessMissingOrAfterACrashOrOnRequest)
{
    ASSERT_TRUE(StartCatalogue(false, {}, folder()));
    CaptionHintDelete(folder()); // a normal end
    // A hand-edited catalogue is used as it is.
    const QByteArray edited = Scramble(ToCp932(QStringLiteral("[LibIK5]\r\nE059=読めません\r\n")));
    WriteAll(file("ER.dat"), edited);
    ASSERT_TRUE(StartCatalogue(false, {}, folder()));
    EXPECT_EQ(Message("E059"), "読めません");
    CaptionHintDelete(folder());

    // Deleting CH.dat restores the defaults of CH only.
    WriteAll(file("CH.dat"), Scramble(ToCp932(QStringLiteral("[Main]\r\nNONAME=x\r\n"))));
    // The .dat is written and then removed, so CH.dat is missing at the start: CH is rebuilt from
    // its defaults while the edited ER.dat stays in use.
    QFile::remove(file("CH.dat"));
    ASSERT_TRUE(StartCatalogue(false, {}, folder()));
    EXPECT_EQ(CaptionTable::Open().mainWindowTexts().noName, "無題");
    EXPECT_EQ(Message("E059"), "読めません");

    // Leftover working copies (the last run did not end): everything is rebuilt.
    ASSERT_TRUE(QFile::exists(file("CH.tmp")));
    // No CaptionHintDelete followed the previous start, so CH.tmp is still there; that counts as a
    // crash, and ER is rebuilt as well.
    ASSERT_TRUE(StartCatalogue(false, {}, folder()));
    EXPECT_EQ(Message("E059"), "ファイルが読み取れませんでした！");

    // Shift+Ctrl at start.
    CaptionHintDelete(folder());
    WriteAll(file("ER.dat"), edited);
    // The first argument stands for Shift+Ctrl held at start: the edited ER.dat is replaced even
    // though the last run ended normally.
    ASSERT_TRUE(StartCatalogue(true, {}, folder()));
    EXPECT_EQ(Message("E059"), "ファイルが読み取れませんでした！");
}

TEST_F(CatalogueTest, ARunThatEndsRemovesEveryWorkingCopySoTheNextKeepsEditedTexts)
{
    // The EXIF title files are made by the same run; their copies went
    // unremoved once, and every start then rebuilt everything.
    auto exif = [this] {
        // A fresh vector is built for each session: two extra data files, each with a name, a text
        // generator and the folder.
        return std::vector<DataFile>{DataFile(QStringLiteral("EXT01"), [] { return QStringLiteral("[A]\r\nB=1\r\n"); }, folder()),
                                     DataFile(QStringLiteral("EXK01"), [] { return QStringLiteral("[A]\r\nB=2\r\n"); }, folder())};
    };
    {
        // A session starts the catalogue when it is built and removes every working copy, the
        // extra files' copies included, when it goes out of scope.
        const CatalogueSession run(false, exif(), folder());
        ASSERT_TRUE(run.Started());
        EXPECT_TRUE(HasLeftoverWorkingCopy(folder()));
    }
    // Once the scope has closed, no .tmp is left, so the next start keeps the stored files.
    EXPECT_FALSE(HasLeftoverWorkingCopy(folder()));
    const QByteArray edited = Scramble(ToCp932(QStringLiteral("[LibIK5]\r\nE059=読めません\r\n")));
    WriteAll(file("ER.dat"), edited);
    {
        const CatalogueSession run(false, exif(), folder());
        EXPECT_EQ(Message("E059"), "読めません");
    }
    {
        const CatalogueSession run(false, exif(), folder());
        EXPECT_EQ(Message("E059"), "読めません"); // still after a normal end
        // A crash: the copies stay behind, and the next start rebuilds.
        ASSERT_TRUE(QFile::copy(file("EXT01.tmp"), file("crash.tmp")));
    }
    const CatalogueSession afterCrash(false, exif(), folder());
    // The leftover copy forces a rebuild, so the edited E059 is lost.
    EXPECT_EQ(Message("E059"), "ファイルが読み取れませんでした！");
    // A rebuild after a crash reports no error words.
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

TEST_F(CatalogueTest, AnyTmpNameInTheFolderCountsAsLeftover)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    EXPECT_FALSE(HasLeftoverWorkingCopy(folder()));
    // An upper-case .TMP with a further suffix still counts as a leftover working copy.
    WriteAll(file("EXT01.TMP.old"), "x");
    EXPECT_TRUE(HasLeftoverWorkingCopy(folder()));
    // The rebuild deletes every stored data file, EXIF ones included.
    for (const QString &n : StoredDataFileNames())
        WriteAll(file(n + ".dat"), "x");
    ASSERT_TRUE(StartCatalogue(false, {}, folder()));
    EXPECT_FALSE(QFile::exists(file("EXE99.dat")));
    EXPECT_FALSE(QFile::exists(file("EXK01.dat")));
    EXPECT_NE(ReadAll(file("ER.dat")), QByteArray("x"));
}

TEST_F(CatalogueTest, DataFileServesOtherFilesTheSameWay)
{
    int written = 0;
    // The generator counts its calls, so the test can tell when the .dat was written.
    const DataFile ext(QStringLiteral("EXT01"), [&] {
        ++written;
        return QStringLiteral("[Data]\nVer=340\n[NIKON]\nSBR=絞り値\n");
    }, folder());
    ASSERT_TRUE(StartCatalogue(false, {ext}, folder()));
    // The generator ran once, when the missing .dat was written.
    EXPECT_EQ(written, 1);
    const auto ini = ext.load();
    ASSERT_TRUE(ini);
    // Section and key are looked up without regard to case.
    EXPECT_EQ(ini->readString("nikon", "sbr"), "絞り値");
    // The bare line feeds of the generated text are written as CRLF, and the text as Shift-JIS.
    EXPECT_EQ(ReadAll(ext.workingPath()), ToCp932(QStringLiteral("[Data]\r\nVer=340\r\n[NIKON]\r\nSBR=絞り値\r\n")));
    // Removing this copy, then CH's and ER's, is a normal end, so the next start keeps every .dat.
    EXPECT_TRUE(ext.removeWorking());
    CaptionHintDelete(folder());
    ASSERT_TRUE(StartCatalogue(false, {ext}, folder()));
    EXPECT_EQ(written, 1); // the .dat is kept; only the working copy is made again
    EXPECT_TRUE(QFile::exists(ext.workingPath()));
}

TEST_F(CatalogueTest, MissingCodesAreEmptyAndCompositesKeepTheirShape)
{
    ASSERT_TRUE(StartCatalogue(false, {}, folder()));
    // ForDisplay folds the raw break pairs into single line feeds; the other messages are compared
    // in their raw form, with their mixed break pairs.
    EXPECT_EQ(ForDisplay(RemovableFileMissingMessage("/media/cd/a.jpg")),
              "ファイルが見つかりません！\n\nファイル名：[/media/cd/a.jpg]があるメディアをセットしてください。");
    EXPECT_EQ(NoPrinterMessage(), "プリンタードライバーがインストールされていません。！\n\r\n\r"
                                  "プリンタードライバーをインストールしてから実行ください。");
    EXPECT_EQ(UnreadablePictureMessage("/p/x.jpg"),
              "ファイルが読み取れませんでした！\r\n\r\nファイル名：[ /p/x.jpg ]");
    // With true, the leading text is left out, but the breaks and the bracketed file name stay.
    EXPECT_EQ(UnreadablePictureMessage("/p/x.jpg", true), "\r\n\r\nファイル名：[ /p/x.jpg ]");
    EXPECT_EQ(MediumMissingMessage(true, "DISC1"),
              "ファイルが見つかりません！\n\r\n\rCD-ROM名：[DISC1]のメディアをセットしてください。");

    // A catalogue without the codes: empty texts, brackets and breaks stay.
    WriteAll(file("ER.tmp"), ToCp932(QStringLiteral("[COMMON]\r\nE015=不正なドライブです！\r\n")));
    EXPECT_EQ(Message("E004"), "");
    EXPECT_EQ(Message("E015"), "不正なドライブです！");
    EXPECT_EQ(RemovableFileMissingMessage("/a"), "\n\r\n\r[/a]");
    // With every text missing, only the breaks and the bracketed path are left: three pairs before
    // the path and two after.
    EXPECT_EQ(DriveNotAvailableMessage("/a"), "\n\r\n\r\n\r[/a]\n\r\n\r");
    EXPECT_EQ(FixedDiskFileMissingMessage("/a"), "\n\r\n\r[/a]\n\r\n\r");
    EXPECT_EQ(InvalidDriveMessage("/a"), "不正なドライブです！\n\r\n\r[/a]");
    // Even a message with no argument keeps its break when its text is missing.
    EXPECT_EQ(FolderNotCreatedMessage(), "\n\r");
    EXPECT_EQ(MediumCancelledMessage(), "\n\r\n\r");
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(CatalogueTest, UnusableDataFolderShowsTheErrorWordsAndGoesOnEmpty)
{
    // A file where the folder should be: nothing can be made or read.
    ASSERT_TRUE(QDir().mkpath(tmp_.path()));
    // A plain file where the folder should be, so mkpath fails.
    WriteAll(tmp_.path() + "/Mokuranta", "not a folder");
    // The start fails, and WriteError is reported.
    EXPECT_FALSE(StartCatalogue(false, {}, folder()));
    EXPECT_TRUE(errors_.contains("WriteError"));
    errors_.clear();
    // Three look-ups give two ReadError words, one for ER and one for CH, so each unreadable file
    // is reported once.
    EXPECT_EQ(Message("E059"), "");
    EXPECT_EQ(Message("E060"), "");
    EXPECT_EQ(CaptionTable::Open().caption("Main", "MMenu_Edit"), "");
    // One box per file, not one per look-up.
    EXPECT_EQ(errors_, QStringList({"ReadError", "ReadError"}));
    // The main menu's first entries still read.
    EXPECT_EQ(CaptionTable::Open().caption("Main", "MMenu_File"), "File(&F)");
    EXPECT_EQ(CaptionTable::Open().caption("Main", "MMenu_File_ControlsAddNew"), "New(&N)");
}

TEST_F(CatalogueTest, LockedDataFolderShowsTheErrorWordsAndGoesOnEmpty)
{
    // Run as an unprivileged user, because root would ignore the removed permissions; false means
    // the user could not be switched.
    const bool ran = moku::test::AsUnprivilegedUser(tmp_.path(), [this] {
        ASSERT_TRUE(StartCatalogue(false, {}, folder()));
        CaptionHintDelete(folder());
        // With every permission removed, the folder can be neither listed nor written.
        ASSERT_TRUE(QFile::setPermissions(folder(), QFileDevice::Permissions()));
        EXPECT_FALSE(StartCatalogue(false, {}, folder()));
        EXPECT_FALSE(errors_.isEmpty());
        errors_.clear();
        EXPECT_EQ(Message("E059"), "");
        EXPECT_EQ(errors_, QStringList({"ReadError"}));
        // The owner's permissions are restored so that the temporary dir can be deleted.
        QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    if (!ran)
        GTEST_SKIP() << "cannot drop root privileges";
}

TEST(CatalogueCaptions, HintsItemsAndWindowTexts)
{
    const Hint h = SplitHint(QStringLiteral("新規作成| レイアウトを新規に作成します"));
    EXPECT_EQ(h.shortText, "新規作成");
    EXPECT_EQ(h.longText, " レイアウトを新規に作成します");
    // Only the first bar splits a hint; later bars stay in the long text.
    EXPECT_EQ(SplitHint(QStringLiteral("a|b|c")).longText, "b|c");
    // A hint with no bar is all short text.
    EXPECT_EQ(SplitHint(QStringLiteral("plain")).shortText, "plain");

    const CaptionTable builtIn(BuiltInCh());
    // Items come back in stored order.
    EXPECT_EQ(builtIn.items("Main", "CBoxZoom"), QStringList({"125%", "100%", "75%", "50%"}));
    // A single item is found by the suffix after _Item_.
    EXPECT_EQ(builtIn.item("Main_Contact", "CBoxAspect", "169"), "16:9");
    EXPECT_EQ(builtIn.caption("Main", "MMenu_File"), "ファイル(&F)"); // stored as _CAPTION
    EXPECT_EQ(builtIn.hint("Frame_Exif", "LblExif").shortText, "Exif情報"); // stored as _HINT
    EXPECT_EQ(builtIn.mainWindowTexts().fontSize, 9);

    // A table over an empty file falls back to fixed defaults. noName becomes NONAME rather than
    // the built-in 無題, and a caption becomes empty.
    const CaptionTable empty{IniFile()};
    const MainWindowTexts t = empty.mainWindowTexts();
    EXPECT_EQ(t.noName, "NONAME");
    EXPECT_EQ(t.fontName, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(t.fontSize, 9);
    EXPECT_EQ(t.fontCharset, 1);
    EXPECT_EQ(empty.caption("Main", "MMenu_Edit"), "");
}

TEST(Messages, ForDisplayTurnsEveryBreakIntoOne)
{
    // Each break form, \n\r, \r\n, a lone \r and a lone \n, becomes one \n.
    EXPECT_EQ(ForDisplay(QStringLiteral("a\n\r\n\rb\r\n\r\nc\rd\ne")), "a\n\nb\n\nc\nd\ne");
    // LineBreaks(n) gives n pairs of \n\r.
    EXPECT_EQ(LineBreaks(2), QStringLiteral("\n\r\n\r"));
}
