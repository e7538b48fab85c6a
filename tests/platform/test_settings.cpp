/*
 * Tests for the typed settings and the store behind them, each run against a fresh temporary home.
 * The fixture points the XDG data, config and documents variables and MOKURANTA_PROGRAM_DIR into
 * its own temporary folder, then restores or unsets them afterwards. Put and Raw go to
 * SettingsStore directly, so a test can plant any text and inspect exactly what a setter stored.
 * Declared settings are reached through Settings::kAll as pointer variants, which ReadAsText and
 * KeyOf visit for any type. The tests cover defaults, clamping on read and on write, case-free
 * names, folder settings that create their folders, and failure when the store cannot be read or
 * written.
 */
#include "common/TestEnv.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <type_traits>
#include <variant>

using namespace moku;

namespace {

// A fresh user: the XDG folders point into a temporary home.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the value and whether the variable was set at all are saved, so TearDown can tell
        // an empty value from an unset one.
        for (const char *v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "MOKURANTA_PROGRAM_DIR"})
            saved_.push_back({v, qgetenv(v), qEnvironmentVariableIsSet(v)});
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path() + "/data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path() + "/config"));
        qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home_.path() + "/docs"));
        qputenv("MOKURANTA_PROGRAM_DIR", QFile::encodeName(home_.path() + "/prog"));
    }
    void TearDown() override
    {
        // The remembered font name is reset so that the next test starts without it.
        RememberDefaultFontName(QString());
        for (const auto &s : saved_)
            s.set ? qputenv(s.name, s.value) : qunsetenv(s.name);
    }
    // Stores raw text as another program (or an older version) would.
    static void Put(const char *section, const char *name, const QString &v)
    {
        // The raw store write skips each setting's clamping, so a test can plant any text at all.
        ASSERT_TRUE(SettingsStore().write(QLatin1String(section), QLatin1String(name), v));
    }
    static QString Raw(const char *section, const char *name)
    {
        return SettingsStore().value(QLatin1String(section), QLatin1String(name)).value_or(QStringLiteral("<none>"));
    }
    static QString StoreFile() { return SettingsStore().filePath(); }

    struct Saved { const char *name; QByteArray value; bool set; };
    std::vector<Saved> saved_;
    // QTemporaryDir removes the temporary home when the fixture is destroyed.
    QTemporaryDir home_;
};

// Any declared setting's value as the text its type stores.
QString ReadAsText(const Settings::AnySetting &setting)
{
    // The value's type decides the text: bool gives "1" or "0", int its decimal form, and any
    // other type is turned straight into a QString. decltype of the const local includes const, so
    // the checks name const bool and const int.
    return std::visit(
        [](const auto *s) {
            const auto v = s->Read();
            if constexpr (std::is_same_v<decltype(v), const bool>)
                return QString::fromLatin1(v ? "1" : "0");
            else if constexpr (std::is_same_v<decltype(v), const int>)
                return QString::number(v);
            else
                return QString(v);
        },
        setting);
}

std::pair<QString, QString> KeyOf(const Settings::AnySetting &setting)
{
    // Every setting type has section and name as Latin-1 C strings.
    return std::visit(
        [](const auto *s) { return std::pair{QString::fromLatin1(s->section), QString::fromLatin1(s->name)}; },
        setting);
}

} // namespace

TEST_F(SettingsTest, FreshUserGetsEveryDefaultAndNoFileUntilTheFirstWrite)
{
    namespace S = Settings;
    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    // With no store file, each Read returns the default given in its row; the colours are written
    // as the decimal integers the store holds.
    const std::pair<S::AnySetting, QString> defaults[] = {
        {&S::Windows::Mokuranta, "0,1,-1,-1,-1,-1,-3,0,1770,959"},
        {&S::Windows::PreView, "0,1,-1,-1,-1,-1,-5,0,1291,926"},
        {&S::Env::KantanDesign, "0"}, {&S::Env::ExifPanelSize, "1"}, {&S::Env::ExifPnlWidth, "230"},
        {&S::Env::ToolPanelSize, "1"}, {&S::Env::ToolPnlWidth, "236"}, {&S::Env::PnlImageListSize, "1"},
        {&S::Env::PnlImageListHeight, "120"}, {&S::Env::ThumbDisp, "1"}, {&S::Env::PaperWakuColor, "10548211"},
        {&S::Env::ThumbFileSize, "4096"}, {&S::Env::CaptionLabel, "0"}, {&S::Env::Inst2Cnt, "0"},
        {&S::Env::ImageReadPath, ""}, {&S::Env::LayoutDir, ""}, {&S::Env::SnapShotDir, ""},
        {&S::MlImage::KomaH, "2"}, {&S::MlImage::KomaV, "2"}, {&S::MlImage::Kousi, "1"},
        {&S::MlImage::KousiColor, "0"}, {&S::MlImage::KomaWaku, "0"}, {&S::MlImage::KomaWakuColor, "16777215"},
        {&S::MlImage::Title, "0"}, {&S::MlImage::TitleHeight, "10"}, {&S::MlImage::Caption, "0"},
        {&S::MlImage::CaptionHeight, "10"}, {&S::MlImage::KomaLock, "0"},
        {&S::Contact::BaseColor, "0"}, {&S::Contact::WakuColor, "0"}, {&S::Contact::KomaCount, "6"},
        {&S::Contact::KomaColor, "16777215"}, {&S::Contact::FilmName, "Mokuranta"}, {&S::Contact::FontName, gothic},
        {&S::Contact::FontColor, "53503"}, {&S::Contact::Rotate, "1"},
        {&S::Photo::Fuchi, "0"}, {&S::Photo::FuchiWidth, "1"}, {&S::Photo::FuchiColor, "0"},
        {&S::Photo::Caption, "0"}, {&S::Photo::CaptionHeight, "10"},
        {&S::Calendar::Type, "1"}, {&S::Calendar::English, "1"}, {&S::Calendar::Box, "1"},
        {&S::Calendar::YearFontName, gothic}, {&S::Calendar::MonthFontName, gothic},
        {&S::Calendar::DayFontName, gothic}, {&S::Calendar::YearColor, "0"}, {&S::Calendar::MonthColor, "255"},
        {&S::Calendar::DayColor, "0"}, {&S::Calendar::HolidayColor, "255"}, {&S::Calendar::KinenbiColor, "255"},
        {&S::Calendar::SunColor, "255"}, {&S::Calendar::SatColor, "16711680"},
        {&S::Panel::Color, "16711680"}, {&S::Line::LineColor, "0"}, {&S::Line::LineWidth, "1"},
        {&S::Label::FontName, gothic}, {&S::Label::FontSize, "11"}, {&S::Label::FontColor, "0"},
        {&S::Label::BackColor, "16777215"}, {&S::Label::Transparent, "1"}, {&S::Label::Alignment, "2"},
        {&S::Label::Layout, "1"},
        {&S::Exif::TitleWidth, "29"}, {&S::Exif::KoumokuWidth, "38"}, {&S::Exif::Title, "1"},
        {&S::Exif::OneGyou, "0"}, {&S::Exif::Width_Auto, "0"}, {&S::Exif::ULine, "1"}, {&S::Exif::ULineColor, "0"},
        {&S::Exif::TitleFontColor, "0"}, {&S::Exif::TitleBackColor, "16744576"},
        {&S::Exif::TitleLabelTransparent, "1"}, {&S::Exif::KoumokuFontColor, "0"},
        {&S::Exif::KoumokuBackColor, "12632256"}, {&S::Exif::KoumokuTransparent, "1"},
        {&S::Exif::DateFormat, "0"}, {&S::Exif::TimeFormat, "0"}, {&S::Exif::FilePath, "0"},
        {&S::Exif::MakerName, "OTHERS"},
        {&S::Preview::Scale, "100"},
        {&S::Preview::SoftProof, "0"},
        {&S::Preview::GamutWarning, "0"},
    };
    for (const auto &[setting, expected] : defaults) {
        const auto [section, name] = KeyOf(setting);
        SCOPED_TRACE((section + u'/' + name).toStdString());
        EXPECT_EQ(ReadAsText(setting), expected);
    }
    // Every declaration is walked by kAll: the rows above and the 16 custom colours.
    EXPECT_EQ(std::size(Settings::kAll), std::size(defaults) + kCustomColors);
    for (const QString &c : ReadCustomColors())
        EXPECT_EQ(c, "FFFFFF");
    EXPECT_EQ(ReadExifMakerGroup(QStringLiteral("NIKON")), 0);
    EXPECT_EQ(ReadLensRow(19), QString());
    // A default placement is complete, so formatting it reproduces the default text.
    const auto main = ReadWindowPlacement(PlacementKind::Main);
    ASSERT_TRUE(main);
    EXPECT_EQ(FormatWindowPlacement(*main), "0,1,-1,-1,-1,-1,-3,0,1770,959");
    const auto preview = ReadWindowPlacement(PlacementKind::Preview);
    ASSERT_TRUE(preview);
    EXPECT_EQ(FormatWindowPlacement(*preview), "0,1,-1,-1,-1,-1,-5,0,1291,926");

    // Reading defaults must create neither the store file nor the settings folder; the first Write
    // creates both.
    EXPECT_FALSE(QFile::exists(StoreFile()));
    EXPECT_FALSE(QDir(SettingsFolder()).exists());
    ASSERT_TRUE(Settings::Label::FontSize.Write(14));
    EXPECT_TRUE(QFile::exists(StoreFile()));
    EXPECT_EQ(Settings::Label::FontSize.Read(), 14);
}

TEST_F(SettingsTest, EveryDeclarationHasAValueOfItsOwn)
{
    std::set<std::pair<QString, QString>> seen;
    for (const auto &setting : Settings::kAll) {
        const auto [section, name] = KeyOf(setting);
        // Names are compared in lower case because the store ignores case, so two declarations
        // that differ only in case would share one value.
        EXPECT_TRUE(seen.insert({section.toLower(), name.toLower()}).second) << qPrintable(section + u'/' + name);
    }
}

TEST_F(SettingsTest, ValueNamesIgnoreCase)
{
    Put("Calendar", "HolidayColor", "7"); // as older stores spelt it
    EXPECT_EQ(Settings::Calendar::HolidayColor.Read(), 7);
    // A typed write then reads back its own value.
    ASSERT_TRUE(Settings::Calendar::HolidayColor.Write(0x00FF00));
    EXPECT_EQ(Settings::Calendar::HolidayColor.Read(), 0x00FF00);
    // Writing the name in another letter case replaces the existing value instead of adding a
    // second one, as the count below checks.
    ASSERT_TRUE(SettingsStore().write(QStringLiteral("calendar"), QStringLiteral("HOLIDAYCOLOR"), "42"));
    EXPECT_EQ(Settings::Calendar::HolidayColor.Read(), 42);
    QFile f(StoreFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toLower().count("holidaycolor"), 1); // one value, not two
}

TEST_F(SettingsTest, GettersClampStoredValues)
{
    namespace S = Settings;
    // Case holds a reference, so each row names a declared setting directly.
    struct Case { const IntSetting &setting; const char *stored; int expected; };
    // Stored values are clamped per setting: KomaH and KomaV read 2 below 2 and 20 above 20;
    // ThumbFileSize keeps 1024 and 2048 but reads 4096 for 900 and 5000; widths under their
    // minimum read the default, so TitleWidth keeps 10 but reads 29 for 5, and ExifPnlWidth reads
    // 230 for 229. A suffix, hex, an empty text or an overflowing number gives the default, while
    // blanks around a number are trimmed.
    const Case cases[] = {
        {S::MlImage::KomaH, "0", 2},
        {S::MlImage::KomaH, "-3", 2},
        {S::MlImage::KomaH, "25", 20},
        {S::MlImage::KomaV, "20", 20},
        {S::MlImage::KomaV, "0", 2},
        {S::Env::ThumbFileSize, "900", 4096},
        {S::Env::ThumbFileSize, "5000", 4096},
        {S::Env::ThumbFileSize, "2048", 2048},
        {S::Env::ThumbFileSize, "1024", 1024},
        {S::Exif::TitleWidth, "5", 29},
        {S::Exif::TitleWidth, "10", 10},
        {S::Exif::KoumokuWidth, "9", 38},
        {S::Env::ExifPnlWidth, "229", 230},
        {S::Env::ExifPnlWidth, "300", 300},
        {S::Env::ToolPnlWidth, "235", 236},
        {S::Env::ToolPnlWidth, "237", 237},
        {S::Env::PnlImageListHeight, "119", 120},
        // not a decimal integer: the default
        {S::Label::FontSize, "12pt", 11},
        {S::Label::FontSize, "", 11},
        {S::Label::FontSize, "0x10", 11},
        {S::Label::FontSize, "99999999999", 11},
        {S::Label::FontSize, " 13 ", 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setting.name) + "=" + c.stored);
        Put(c.setting.section, c.setting.name, QString::fromLatin1(c.stored));
        EXPECT_EQ(c.setting.Read(), c.expected);
    }
}

TEST_F(SettingsTest, HeightsAreHundredthsOfAMillimetreReadAsWholeMillimetres)
{
    // Stored hundredths are rounded to whole millimetres, with halves going to the even neighbour:
    // 1050 is 10.5 and reads 10, 1150 is 11.5 and reads 12. Results under 3, such as 2 from 250 or
    // 249, and anything that is not a number read the default 10, while 12000 reads the highest
    // value, 100.
    const std::pair<const char *, const char *> cases[] = {
        {"250", "10"}, {"1049", "10"}, {"1050", "10"}, {"1150", "12"}, {"1151", "12"},
        {"12000", "100"}, {"300", "3"}, {"249", "10"}, {"abc", "10"}, {"-500", "10"},
    };
    // Both height settings follow the same rule.
    for (const HeightSetting *height : {&Settings::MlImage::TitleHeight, &Settings::MlImage::CaptionHeight})
        for (const auto &[stored, text] : cases) {
            SCOPED_TRACE(std::string(height->name) + "=" + stored);
            Put(height->section, height->name, QString::fromLatin1(stored));
            EXPECT_EQ(height->Read(), QString::fromLatin1(text));
        }
    // Writes go the other way, millimetres times 100, with the same limits: 2.5 is under 3 and
    // stores 1000, the 10 mm default, while 150 is over 100 and stores 10000.
    const std::pair<double, const char *> writes[] = {
        {2.5, "1000"}, {150, "10000"}, {12.34, "1234"}, {3, "300"}, {100, "10000"},
    };
    for (const auto &[mm, stored] : writes) {
        SCOPED_TRACE(mm);
        ASSERT_TRUE(Settings::MlImage::TitleHeight.Write(mm));
        EXPECT_EQ(Raw("MlImage", "TitleHeight"), QString::fromLatin1(stored));
    }
}

TEST_F(SettingsTest, SettersClampTheSameWayOrAsTheirRowSays)
{
    namespace S = Settings;
    struct Case { const IntSetting &setting; int given; const char *stored; };
    const Case cases[] = {
        {S::MlImage::KomaH, 0, "1"}, // the setter's own rule: 1, where the getter reads 2
        {S::MlImage::KomaV, 25, "20"},
        {S::Env::ThumbFileSize, 900, "4096"},
        {S::Exif::TitleWidth, 5, "29"},
        {S::Env::ToolPnlWidth, 200, "236"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting.name);
        ASSERT_TRUE(c.setting.Write(c.given));
        EXPECT_EQ(Raw(c.setting.section, c.setting.name), c.stored);
    }
    // A stored 1 is within what the getter accepts, so it reads back as 1 rather than the 2 that a
    // stored 0 gives.
    EXPECT_EQ(S::MlImage::KomaH.Read(), 1);
    // Booleans are stored as "1" or "0".
    S::Env::KantanDesign.Write(true);
    EXPECT_EQ(Raw("Env", "KantanDesign"), "1");
    S::Exif::ULine.Write(false);
    EXPECT_EQ(Raw("Exif", "ULine"), "0");
    // Colours are stored as decimal integers: 0xFF0000 is 16711680.
    S::Calendar::SatColor.Write(0xFF0000);
    EXPECT_EQ(Raw("Calendar", "SatColor"), "16711680");
}

TEST_F(SettingsTest, BooleansAreAnyNonZeroInteger)
{
    // 'yes' and the empty text are not integers and read true, the default noted below; -7 reads
    // true because it is a nonzero integer.
    const std::pair<const char *, bool> cases[] = {{"1", true}, {"0", false}, {"-7", true}, {"yes", true}, {"", true}};
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(stored);
        // Each case overwrites the same value before it is read.
        Put("Exif", "Title", QString::fromLatin1(stored)); // default true
        EXPECT_EQ(Settings::Exif::Title.Read(), expected);
    }
}

TEST_F(SettingsTest, StringsSurviveBlanksQuotesAndAnyCharacters)
{
    // Each value must read back exactly as written, including blanks at the ends, quotes, '=' and
    // ';', characters of several scripts and the empty string.
    const QString names[] = {
        QStringLiteral("  Film  "), QStringLiteral("\"quoted\""), QStringLiteral("'"), QStringLiteral("a=b;c"),
        QStringLiteral("写真/한국어/😀"), QString(),
    };
    for (const QString &n : names) {
        ASSERT_TRUE(Settings::Contact::FilmName.Write(n));
        EXPECT_EQ(Settings::Contact::FilmName.Read(), n);
    }
    // An empty stored name is a value, not a missing one.
    EXPECT_EQ(Settings::Contact::FilmName.Read(), QString());
}

TEST_F(SettingsTest, WindowPlacementNeedsTenIntegers)
{
    const WindowPlacement p{2, 3, -1, -1, -8, -8, 10, 20, 1210, 820};
    // The placement is stored as ten comma-separated decimal integers in field order, negatives
    // included.
    ASSERT_TRUE(WriteWindowPlacement(PlacementKind::Main, p));
    EXPECT_EQ(Raw("Windows", "Mokuranta"), "2,3,-1,-1,-8,-8,10,20,1210,820");
    const auto back = ReadWindowPlacement(PlacementKind::Main);
    ASSERT_TRUE(back);
    EXPECT_EQ(FormatWindowPlacement(*back), "2,3,-1,-1,-8,-8,10,20,1210,820");

    // Four fields, a field that is not a number, eleven fields and plain text are all rejected,
    // and the placement then has no value rather than the default.
    for (const char *bad : {"0,1,-1,-1", "0,1,-1,-1,-1,-1,-3,0,1770,x", "0,1,-1,-1,-1,-1,-3,0,1770,959,5", "junk"}) {
        SCOPED_TRACE(bad);
        Put("Windows", "Mokuranta", QString::fromLatin1(bad));
        EXPECT_FALSE(ReadWindowPlacement(PlacementKind::Main));
    }
    Put("Windows", "PreView", QString()); // empty counts as missing
    // So the default ten values come back for the preview.
    EXPECT_EQ(FormatWindowPlacement(*ReadWindowPlacement(PlacementKind::Preview)), "0,1,-1,-1,-1,-1,-5,0,1291,926");
}

TEST_F(SettingsTest, CustomColoursKeepTheOldValueWhenSetToWhite)
{
    std::array<QString, kCustomColors> first;
    first.fill(QStringLiteral("FFFFFF"));
    first[0] = QStringLiteral("0000FF");
    first[15] = QStringLiteral("123456");
    ASSERT_TRUE(WriteCustomColors(first));
    // Index 0 is stored as ColorA and index 15 as ColorP.
    EXPECT_EQ(Raw("Color", "ColorA"), "0000FF");
    EXPECT_EQ(Raw("Color", "ColorB"), "<none>"); // white is never written
    EXPECT_EQ(Raw("Color", "ColorP"), "123456");

    std::array<QString, kCustomColors> second;
    second.fill(QStringLiteral("FFFFFF"));
    ASSERT_TRUE(WriteCustomColors(second));
    const auto back = ReadCustomColors();
    EXPECT_EQ(back[0], "0000FF");
    // Index 1 was never stored and reads as white.
    EXPECT_EQ(back[1], "FFFFFF");
    EXPECT_EQ(back[15], "123456");

    EXPECT_EQ(ColorFromHex(QStringLiteral("0000FF")), 255); // red in the low byte
    // The hex text is the integer written as six hex digits, most significant byte first: 0xFF0000
    // gives FF0000 and 255 gives 0000FF.
    EXPECT_EQ(HexFromColor(0xFF0000), "FF0000");
    EXPECT_EQ(HexFromColor(255), "0000FF");
    // A digit that is not hex gives no value.
    EXPECT_FALSE(ColorFromHex(QStringLiteral("GG0000")));
}

TEST_F(SettingsTest, FoldersAreCreatedAndWrittenBack)
{
    // Snapshot: missing, then empty, both give the documents folder's default.
    const QString snap = ReadSnapShotDir();
    EXPECT_EQ(snap, SnapShotFolder());
    EXPECT_TRUE(QDir(snap).exists());
    // Reading the default also stores it, so the raw value is the folder's path.
    EXPECT_EQ(Raw("Env", "SnapShotDir"), snap);
    Put("Env", "SnapShotDir", QString());
    EXPECT_EQ(ReadSnapShotDir(), snap);
    // A written folder is returned exactly as written.
    WriteSnapShotDir(QStringLiteral("/elsewhere/"));
    EXPECT_EQ(ReadSnapShotDir(), "/elsewhere/");

    // Photo folder: the image folder while no sample folder is installed ...
    EXPECT_EQ(ReadImageFilePath(), ImageFolder());
    // Reading the default photo folder also creates it and stores its path.
    EXPECT_TRUE(QDir(ImageFolder()).exists());
    EXPECT_EQ(Raw("Env", "ImageReadPath"), ImageFolder());
    // ... and the sample folder when it is.
    Put("Env", "ImageReadPath", QString());
    ASSERT_TRUE(QDir().mkpath(SampleImageFolder()));
    // Once the sample folder exists, an emptied value reads as that folder, so the choice is made
    // at read time.
    EXPECT_EQ(ReadImageFilePath(), SampleImageFolder());

    EXPECT_EQ(ReadLayoutPath(), LayoutFolder());
    // The layout folder is created and stored the same way.
    EXPECT_TRUE(QDir(LayoutFolder()).exists());
    EXPECT_EQ(Raw("Env", "LayoutDir"), LayoutFolder());
}

TEST_F(SettingsTest, FirstTimeCheckForgetsThePhotoFolderOnce)
{
    // The first call clears the stored photo folder and sets Inst2Cnt to 1; the second call sees
    // that count and leaves the new folder alone.
    WrightImageFilePath(QStringLiteral("/old/photos/"));
    FirstTimeCheck();
    EXPECT_EQ(Raw("Env", "ImageReadPath"), "");
    EXPECT_EQ(Raw("Env", "Inst2Cnt"), "1");
    WrightImageFilePath(QStringLiteral("/new/photos/"));
    FirstTimeCheck();
    EXPECT_EQ(Raw("Env", "ImageReadPath"), "/new/photos/");
}

TEST_F(SettingsTest, LensRowsAndMakerGroups)
{
    ASSERT_TRUE(WriteLensRow(0, QStringLiteral("AF-S NIKKOR 24-70mm f/2.8G ED")));
    ASSERT_TRUE(WriteLensRow(19, QStringLiteral("ＥＦ５０ｍｍ")));
    // Row 0 is stored under L000.
    EXPECT_EQ(Raw("Lens", "L000"), "AF-S NIKKOR 24-70mm f/2.8G ED");
    EXPECT_EQ(*ReadLensRow(19), QStringLiteral("ＥＦ５０ｍｍ"));
    ASSERT_TRUE(WriteExifMakerGroup(QStringLiteral("CANON"), 2));
    ASSERT_TRUE(Settings::Exif::MakerName.Write(QStringLiteral("CANON")));
    // err starts true, so the test can see the call clear it.
    bool err = true;
    EXPECT_EQ(ReadExifMakerGroup(QStringLiteral("CANON"), &err), 2);
    EXPECT_FALSE(err);
    EXPECT_EQ(Settings::Exif::MakerName.Read(), "CANON");
}

TEST_F(SettingsTest, UnreadableStoreGivesDefaultsAndIsNeverOverwritten)
{
    // Root bypasses file permissions, so the body runs as an ordinary user, and the test is
    // skipped where that cannot be done.
    const bool ran = moku::test::AsUnprivilegedUser(home_.path(), [this] {
        ASSERT_TRUE(Settings::Label::FontSize.Write(14));
        // A second value shows that the store holds more than the one being written.
        ASSERT_TRUE(WriteLensRow(3, QStringLiteral("keep me")));
        QFile f(StoreFile());
        const QByteArray before = [&] { f.open(QIODevice::ReadOnly); QByteArray b = f.readAll(); f.close(); return b; }();
        // Write-only permission keeps the store file in place but makes it unreadable.
        ASSERT_TRUE(f.setPermissions(QFileDevice::WriteOwner));

        // An unreadable store reads as defaults: 11 instead of the stored 14.
        EXPECT_EQ(Settings::Label::FontSize.Read(), 11);
        EXPECT_FALSE(ReadLensRow(3)); // the lens list shows "ReadError"
        bool err = false;
        // MakerName reports the read failure through err.
        Settings::Exif::MakerName.Read(&err);
        EXPECT_TRUE(err);
        EXPECT_FALSE(Settings::Label::FontSize.Write(20)); // would lose every other value

        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        f.open(QIODevice::ReadOnly);
        // The bytes are unchanged, so the failed write did not replace the file.
        EXPECT_EQ(f.readAll(), before);
    });
    if (!ran)
        GTEST_SKIP() << "cannot drop root privileges";
}

TEST_F(SettingsTest, UnwritableFolderFailsTheSetter)
{
    // The settings folder would have to be made inside a regular file.
    {
        // A regular file takes the place of the config folder, so no settings folder can be made
        // under it.
        QFile config(home_.path() + "/config");
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(Settings::Label::FontSize.Write(20));
    // The read falls back to the default.
    EXPECT_EQ(Settings::Label::FontSize.Read(), 11);
    ASSERT_TRUE(QFile::remove(home_.path() + "/config"));

    // The folder is there but may not be written.
    ASSERT_TRUE(QDir().mkpath(home_.path() + "/config"));
    const bool ran = moku::test::AsUnprivilegedUser(home_.path(), [this] {
        // Read and execute without write: the folder's entries can be looked up, but no file can
        // be made in it.
        ASSERT_TRUE(QFile::setPermissions(home_.path() + "/config", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        EXPECT_FALSE(Settings::Label::FontSize.Write(20));
        EXPECT_EQ(Settings::Label::FontSize.Read(), 11);
    });
    if (!ran)
        GTEST_SKIP() << "cannot drop root privileges";
}

TEST_F(SettingsTest, DefaultFontNameIsTheCatalogueTextUnlessRemembered)
{
    // Without a remembered name, the default font is the same text used throughout the defaults
    // table.
    EXPECT_EQ(DefaultFontName(), QStringLiteral("ＭＳ Ｐゴシック"));
    RememberDefaultFontName(QStringLiteral("IPAPGothic"));
    // Remembering a name changes what an unset font setting reads as its default.
    EXPECT_EQ(Settings::Label::FontName.Read(), "IPAPGothic");
    Settings::Label::FontName.Write(QStringLiteral("IPAMincho"));
    // A stored value still wins over the remembered default.
    EXPECT_EQ(Settings::Label::FontName.Read(), "IPAMincho");
}
