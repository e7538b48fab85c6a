#include "common/TestEnv.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// A fresh user: the XDG folders point into a temporary home.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "MOKURANTA_PROGRAM_DIR"})
            saved_.push_back({v, qgetenv(v), qEnvironmentVariableIsSet(v)});
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path() + "/data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path() + "/config"));
        qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home_.path() + "/docs"));
        qputenv("MOKURANTA_PROGRAM_DIR", QFile::encodeName(home_.path() + "/prog"));
    }
    void TearDown() override
    {
        RememberDefaultFontName(QString());
        for (const auto &s : saved_)
            s.set ? qputenv(s.name, s.value) : qunsetenv(s.name);
    }
    // Stores raw text as another program (or an older version) would.
    static void Put(const char *section, const char *name, const QString &v)
    {
        ASSERT_TRUE(SettingsStore().write(QLatin1String(section), QLatin1String(name), v));
    }
    static QString Raw(const char *section, const char *name)
    {
        return SettingsStore().value(QLatin1String(section), QLatin1String(name)).value_or(QStringLiteral("<none>"));
    }
    static QString StoreFile() { return SettingsStore().filePath(); }

    struct Saved { const char *name; QByteArray value; bool set; };
    std::vector<Saved> saved_;
    QTemporaryDir home_;
};

} // namespace

TEST_F(SettingsTest, FreshUserGetsEveryDefaultAndNoFileUntilTheFirstWrite)
{
    EXPECT_EQ(ReadEnvKantanDesign(), false);
    EXPECT_EQ(ReadEnvExifPanelSize(), true);
    EXPECT_EQ(ReadEnvExifPnlWidth(), 230);
    EXPECT_EQ(ReadEnvToolPanelSize(), true);
    EXPECT_EQ(ReadEnvToolPnlWidth(), 236);
    EXPECT_EQ(ReadEnvPnlImageListSize(), true);
    EXPECT_EQ(ReadEnvPnlImageListHeight(), 120);
    EXPECT_EQ(ReadEnvThumbDisp(), true);
    EXPECT_EQ(ReadEnvPaperWakuColor(), 10548211);
    EXPECT_EQ(ReadEnvThumbFileSize(), 4096);
    EXPECT_EQ(ReadEnvCaptionLabel(), false);
    EXPECT_EQ(ReadEnvInst2Cnt(), "0");
    EXPECT_EQ(ReadMlImageKomaH(), 2);
    EXPECT_EQ(ReadMlImageKomaV(), 2);
    EXPECT_EQ(ReadMlImageKousi(), true);
    EXPECT_EQ(ReadMlImageKousiColor(), 0);
    EXPECT_EQ(ReadMlImageKomaWaku(), false);
    EXPECT_EQ(ReadMlImageKomaWakuColor(), 0xFFFFFF);
    EXPECT_EQ(ReadMlImageTitle(), false);
    EXPECT_EQ(ReadMlImageTitleHeight(), "10");
    EXPECT_EQ(ReadMlImageCaption(), false);
    EXPECT_EQ(ReadMlImageCaptionHeight(), "10");
    EXPECT_EQ(ReadMlImageKomaLock(), false);
    EXPECT_EQ(ReadContactBaseColor(), 0);
    EXPECT_EQ(ReadContactWakuColor(), 0);
    EXPECT_EQ(ReadContactKomaCount(), 6);
    EXPECT_EQ(ReadContactKomaColor(), 0xFFFFFF);
    EXPECT_EQ(ReadContactFilmName(), "Mokuranta");
    EXPECT_EQ(ReadContactFontName(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(ReadContactFontColor(), 53503);
    EXPECT_EQ(ReadContactRotate(), true);
    EXPECT_EQ(ReadPhotoFuchi(), false);
    EXPECT_EQ(ReadPhotoFuchiWidth(), 1);
    EXPECT_EQ(ReadPhotoFuchiColor(), 0);
    EXPECT_EQ(ReadPhotoCaption(), false);
    EXPECT_EQ(ReadPhotoCaptionHeight(), 10);
    EXPECT_EQ(ReadCalendarType(), 1);
    EXPECT_EQ(ReadCalendarEnglish(), true);
    EXPECT_EQ(ReadCalendarBox(), 1);
    EXPECT_EQ(ReadCalendarYearFontName(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(ReadCalendarMonthFontName(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(ReadCalendarDayFontName(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(ReadCalendarYearColor(), 0);
    EXPECT_EQ(ReadCalendarMonthColor(), 255);
    EXPECT_EQ(ReadCalendarDayColor(), 0);
    EXPECT_EQ(ReadCalendarHolidayColor(), 255);
    EXPECT_EQ(ReadCalendarKinenbiColor(), 255);
    EXPECT_EQ(ReadCalendarSunColor(), 255);
    EXPECT_EQ(ReadCalendarSatColor(), 0xFF0000);
    EXPECT_EQ(ReadPanelColor(), 0xFF0000);
    EXPECT_EQ(ReadLineLineColor(), 0);
    EXPECT_EQ(ReadLineLineWidth(), 1);
    EXPECT_EQ(ReadLabelFontName(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(ReadLabelFontSize(), 11);
    EXPECT_EQ(ReadLabelFontColor(), 0);
    EXPECT_EQ(ReadLabelBackColor(), 0xFFFFFF);
    EXPECT_EQ(ReadLabelTransparent(), true);
    EXPECT_EQ(ReadLabelAlignment(), 2);
    EXPECT_EQ(ReadLabelLayout(), 1);
    EXPECT_EQ(ReadExifTitleWidth(), 29);
    EXPECT_EQ(ReadExifKoumokuWidth(), 38);
    EXPECT_EQ(ReadExifTitle(), true);
    EXPECT_EQ(ReadExif1Gyou(), false);
    EXPECT_EQ(ReadExifWidth_Auto(), false);
    EXPECT_EQ(ReadExifULine(), true);
    EXPECT_EQ(ReadExifULineColor(), 0);
    EXPECT_EQ(ReadExifTitleFontColor(), 0);
    EXPECT_EQ(ReadExifTitleBackColor(), 0xFF8080);
    EXPECT_EQ(ReadExifTitleLabelTransparent(), true);
    EXPECT_EQ(ReadExifKoumokuFontColor(), 0);
    EXPECT_EQ(ReadExifKoumokuBackColor(), 12632256);
    EXPECT_EQ(ReadExifKoumokuTransparent(), true);
    EXPECT_EQ(ReadExifDateFormat(), 0);
    EXPECT_EQ(ReadExifTimeFormat(), 0);
    EXPECT_EQ(ReadExifFilePath(), false);
    EXPECT_EQ(ReadExifMakerName(), "OTHERS");
    EXPECT_EQ(ReadExifMakerGroup(QStringLiteral("NIKON")), 0);
    EXPECT_EQ(ReadLensRow(19), QString());
    EXPECT_EQ(ReadPreviewScale(), 100);
    for (const QString &c : ReadCustomColors())
        EXPECT_EQ(c, "FFFFFF");
    const auto main = ReadWindowPlacement(PlacementKind::Main);
    ASSERT_TRUE(main);
    EXPECT_EQ(FormatWindowPlacement(*main), "0,1,-1,-1,-1,-1,-3,0,1770,959");
    const auto preview = ReadWindowPlacement(PlacementKind::Preview);
    ASSERT_TRUE(preview);
    EXPECT_EQ(FormatWindowPlacement(*preview), "0,1,-1,-1,-1,-1,-5,0,1291,926");

    EXPECT_FALSE(QFile::exists(StoreFile()));
    EXPECT_FALSE(QDir(SettingsFolder()).exists());
    ASSERT_TRUE(WriteLabelFontSize(14));
    EXPECT_TRUE(QFile::exists(StoreFile()));
    EXPECT_EQ(ReadLabelFontSize(), 14);
}

TEST_F(SettingsTest, ValueNamesIgnoreCase)
{
    ASSERT_TRUE(WriteCalendarHoliDayColor(0x00FF00));
    EXPECT_EQ(ReadCalendarHolidayColor(), 0x00FF00);
    ASSERT_TRUE(SettingsStore().write(QStringLiteral("calendar"), QStringLiteral("HOLIDAYCOLOR"), "42"));
    EXPECT_EQ(ReadCalendarHolidayColor(), 42);
    QFile f(StoreFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toLower().count("holidaycolor"), 1); // one value, not two
}

TEST_F(SettingsTest, GettersClampStoredValues)
{
    struct Case { const char *section, *name, *stored; int (*get)(); int expected; };
    const Case cases[] = {
        {"MlImage", "KomaH", "0", ReadMlImageKomaH, 2},
        {"MlImage", "KomaH", "-3", ReadMlImageKomaH, 2},
        {"MlImage", "KomaH", "25", ReadMlImageKomaH, 20},
        {"MlImage", "KomaV", "20", ReadMlImageKomaV, 20},
        {"Env", "ThumbFileSize", "900", ReadEnvThumbFileSize, 4096},
        {"Env", "ThumbFileSize", "5000", ReadEnvThumbFileSize, 4096},
        {"Env", "ThumbFileSize", "2048", ReadEnvThumbFileSize, 2048},
        {"Env", "ThumbFileSize", "1024", ReadEnvThumbFileSize, 1024},
        {"Exif", "TitleWidth", "5", ReadExifTitleWidth, 29},
        {"Exif", "TitleWidth", "10", ReadExifTitleWidth, 10},
        {"Exif", "KoumokuWidth", "9", ReadExifKoumokuWidth, 38},
        {"Env", "ExifPnlWidth", "229", ReadEnvExifPnlWidth, 230},
        {"Env", "ExifPnlWidth", "300", ReadEnvExifPnlWidth, 300},
        {"Env", "ToolPnlWidth", "235", ReadEnvToolPnlWidth, 236},
        {"Env", "ToolPnlWidth", "237", ReadEnvToolPnlWidth, 237},
        {"Env", "PnlImageListHeight", "119", ReadEnvPnlImageListHeight, 120},
        // not a decimal integer: the default
        {"Label", "FontSize", "12pt", ReadLabelFontSize, 11},
        {"Label", "FontSize", "", ReadLabelFontSize, 11},
        {"Label", "FontSize", "0x10", ReadLabelFontSize, 11},
        {"Label", "FontSize", "99999999999", ReadLabelFontSize, 11},
        {"Label", "FontSize", " 13 ", ReadLabelFontSize, 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.stored);
        Put(c.section, c.name, QString::fromLatin1(c.stored));
        EXPECT_EQ(c.get(), c.expected);
    }
}

TEST_F(SettingsTest, HeightsAreHundredthsOfAMillimetreReadAsWholeMillimetres)
{
    const std::pair<const char *, const char *> cases[] = {
        {"250", "10"}, {"1049", "10"}, {"1050", "10"}, {"1150", "12"}, {"1151", "12"},
        {"12000", "100"}, {"300", "3"}, {"249", "10"}, {"abc", "10"}, {"-500", "10"},
    };
    for (const auto &[stored, text] : cases) {
        SCOPED_TRACE(stored);
        Put("MlImage", "TitleHeight", QString::fromLatin1(stored));
        EXPECT_EQ(ReadMlImageTitleHeight(), QString::fromLatin1(text));
        Put("MlImage", "CaptionHeight", QString::fromLatin1(stored));
        EXPECT_EQ(ReadMlImageCaptionHeight(), QString::fromLatin1(text));
    }
    const std::pair<double, const char *> writes[] = {
        {2.5, "1000"}, {150, "10000"}, {12.34, "1234"}, {3, "300"}, {100, "10000"},
    };
    for (const auto &[mm, stored] : writes) {
        SCOPED_TRACE(mm);
        ASSERT_TRUE(WriteMlImageTitleHeight(mm));
        EXPECT_EQ(Raw("MlImage", "TitleHeight"), QString::fromLatin1(stored));
    }
}

TEST_F(SettingsTest, SettersClampTheSameWayOrAsTheirRowSays)
{
    WriteMlImageKomaH(0);
    EXPECT_EQ(Raw("MlImage", "KomaH"), "1"); // the setter's own rule
    EXPECT_EQ(ReadMlImageKomaH(), 1);
    WriteMlImageKomaV(25);
    EXPECT_EQ(Raw("MlImage", "KomaV"), "20");
    WriteEnvThumbFileSize(900);
    EXPECT_EQ(Raw("Env", "ThumbFileSize"), "4096");
    WriteExifTitleWidth(5);
    EXPECT_EQ(Raw("Exif", "TitleWidth"), "29");
    WriteEnvToolPnlWidth(200);
    EXPECT_EQ(Raw("Env", "ToolPnlWidth"), "236");
    WriteEnvKantanDesign(true);
    EXPECT_EQ(Raw("Env", "KantanDesign"), "1");
    WriteExifULine(false);
    EXPECT_EQ(Raw("Exif", "ULine"), "0");
    WriteCalendarSatColor(0xFF0000);
    EXPECT_EQ(Raw("Calendar", "SatColor"), "16711680");
}

TEST_F(SettingsTest, BooleansAreAnyNonZeroInteger)
{
    const std::pair<const char *, bool> cases[] = {{"1", true}, {"0", false}, {"-7", true}, {"yes", true}, {"", true}};
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(stored);
        Put("Exif", "Title", QString::fromLatin1(stored)); // default true
        EXPECT_EQ(ReadExifTitle(), expected);
    }
}

TEST_F(SettingsTest, StringsSurviveBlanksQuotesAndAnyCharacters)
{
    const QString names[] = {
        QStringLiteral("  Film  "), QStringLiteral("\"quoted\""), QStringLiteral("'"), QStringLiteral("a=b;c"),
        QStringLiteral("写真/한국어/😀"), QString(),
    };
    for (const QString &n : names) {
        ASSERT_TRUE(WriteContactFilmName(n));
        EXPECT_EQ(ReadContactFilmName(), n);
    }
    // An empty stored name is a value, not a missing one.
    EXPECT_EQ(ReadContactFilmName(), QString());
}

TEST_F(SettingsTest, WindowPlacementNeedsTenIntegers)
{
    const WindowPlacement p{2, 3, -1, -1, -8, -8, 10, 20, 1210, 820};
    ASSERT_TRUE(WriteWindowPlacement(PlacementKind::Main, p));
    EXPECT_EQ(Raw("Windows", "Mokuranta"), "2,3,-1,-1,-8,-8,10,20,1210,820");
    const auto back = ReadWindowPlacement(PlacementKind::Main);
    ASSERT_TRUE(back);
    EXPECT_EQ(FormatWindowPlacement(*back), "2,3,-1,-1,-8,-8,10,20,1210,820");

    for (const char *bad : {"0,1,-1,-1", "0,1,-1,-1,-1,-1,-3,0,1770,x", "0,1,-1,-1,-1,-1,-3,0,1770,959,5", "junk"}) {
        SCOPED_TRACE(bad);
        Put("Windows", "Mokuranta", QString::fromLatin1(bad));
        EXPECT_FALSE(ReadWindowPlacement(PlacementKind::Main));
    }
    Put("Windows", "PreView", QString()); // empty counts as missing
    EXPECT_EQ(FormatWindowPlacement(*ReadWindowPlacement(PlacementKind::Preview)), "0,1,-1,-1,-1,-1,-5,0,1291,926");
}

TEST_F(SettingsTest, CustomColoursKeepTheOldValueWhenSetToWhite)
{
    std::array<QString, kCustomColors> first;
    first.fill(QStringLiteral("FFFFFF"));
    first[0] = QStringLiteral("0000FF");
    first[15] = QStringLiteral("123456");
    ASSERT_TRUE(WriteCustomColors(first));
    EXPECT_EQ(Raw("Color", "ColorA"), "0000FF");
    EXPECT_EQ(Raw("Color", "ColorB"), "<none>"); // white is never written
    EXPECT_EQ(Raw("Color", "ColorP"), "123456");

    std::array<QString, kCustomColors> second;
    second.fill(QStringLiteral("FFFFFF"));
    ASSERT_TRUE(WriteCustomColors(second));
    const auto back = ReadCustomColors();
    EXPECT_EQ(back[0], "0000FF");
    EXPECT_EQ(back[1], "FFFFFF");
    EXPECT_EQ(back[15], "123456");

    EXPECT_EQ(ColorFromHex(QStringLiteral("0000FF")), 255); // red in the low byte
    EXPECT_EQ(HexFromColor(0xFF0000), "FF0000");
    EXPECT_EQ(HexFromColor(255), "0000FF");
    EXPECT_FALSE(ColorFromHex(QStringLiteral("GG0000")));
}

TEST_F(SettingsTest, FoldersAreCreatedAndWrittenBack)
{
    // Snapshot: missing, then empty, both give the documents folder's default.
    const QString snap = ReadSnapShotDir();
    EXPECT_EQ(snap, SnapShotFolder());
    EXPECT_TRUE(QDir(snap).exists());
    EXPECT_EQ(Raw("Env", "SnapShotDir"), snap);
    Put("Env", "SnapShotDir", QString());
    EXPECT_EQ(ReadSnapShotDir(), snap);
    WriteSnapShotDir(QStringLiteral("/elsewhere/"));
    EXPECT_EQ(ReadSnapShotDir(), "/elsewhere/");

    // Photo folder: the image folder while no sample folder is installed ...
    EXPECT_EQ(ReadImageFilePath(), ImageFolder());
    EXPECT_TRUE(QDir(ImageFolder()).exists());
    EXPECT_EQ(Raw("Env", "ImageReadPath"), ImageFolder());
    // ... and the sample folder when it is.
    Put("Env", "ImageReadPath", QString());
    ASSERT_TRUE(QDir().mkpath(SampleImageFolder()));
    EXPECT_EQ(ReadImageFilePath(), SampleImageFolder());

    EXPECT_EQ(ReadLayoutPath(), LayoutFolder());
    EXPECT_TRUE(QDir(LayoutFolder()).exists());
    EXPECT_EQ(Raw("Env", "LayoutDir"), LayoutFolder());
}

TEST_F(SettingsTest, FirstTimeCheckForgetsThePhotoFolderOnce)
{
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
    EXPECT_EQ(Raw("Lens", "L000"), "AF-S NIKKOR 24-70mm f/2.8G ED");
    EXPECT_EQ(*ReadLensRow(19), QStringLiteral("ＥＦ５０ｍｍ"));
    ASSERT_TRUE(WriteExifMakerGroup(QStringLiteral("CANON"), 2));
    ASSERT_TRUE(WriteExifMakerName(QStringLiteral("CANON")));
    bool err = true;
    EXPECT_EQ(ReadExifMakerGroup(QStringLiteral("CANON"), &err), 2);
    EXPECT_FALSE(err);
    EXPECT_EQ(ReadExifMakerName(), "CANON");
}

TEST_F(SettingsTest, UnreadableStoreGivesDefaultsAndIsNeverOverwritten)
{
    const bool ran = moku::test::AsUnprivilegedUser(home_.path(), [this] {
        ASSERT_TRUE(WriteLabelFontSize(14));
        ASSERT_TRUE(WriteLensRow(3, QStringLiteral("keep me")));
        QFile f(StoreFile());
        const QByteArray before = [&] { f.open(QIODevice::ReadOnly); QByteArray b = f.readAll(); f.close(); return b; }();
        ASSERT_TRUE(f.setPermissions(QFileDevice::WriteOwner));

        EXPECT_EQ(ReadLabelFontSize(), 11);
        EXPECT_FALSE(ReadLensRow(3)); // the lens list shows "ReadError"
        bool err = false;
        ReadExifMakerName(&err);
        EXPECT_TRUE(err);
        EXPECT_FALSE(WriteLabelFontSize(20)); // would lose every other value

        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        f.open(QIODevice::ReadOnly);
        EXPECT_EQ(f.readAll(), before);
    });
    if (!ran)
        GTEST_SKIP() << "cannot drop root privileges";
}

TEST_F(SettingsTest, UnwritableFolderFailsTheSetter)
{
    // The settings folder would have to be made inside a regular file.
    {
        QFile config(home_.path() + "/config");
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(WriteLabelFontSize(20));
    EXPECT_EQ(ReadLabelFontSize(), 11);
    ASSERT_TRUE(QFile::remove(home_.path() + "/config"));

    // The folder is there but may not be written.
    ASSERT_TRUE(QDir().mkpath(home_.path() + "/config"));
    const bool ran = moku::test::AsUnprivilegedUser(home_.path(), [this] {
        ASSERT_TRUE(QFile::setPermissions(home_.path() + "/config", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        EXPECT_FALSE(WriteLabelFontSize(20));
        EXPECT_EQ(ReadLabelFontSize(), 11);
    });
    if (!ran)
        GTEST_SKIP() << "cannot drop root privileges";
}

TEST_F(SettingsTest, DefaultFontNameIsTheCatalogueTextUnlessRemembered)
{
    EXPECT_EQ(DefaultFontName(), QStringLiteral("ＭＳ Ｐゴシック"));
    RememberDefaultFontName(QStringLiteral("IPAPGothic"));
    EXPECT_EQ(ReadLabelFontName(), "IPAPGothic");
    WriteLabelFontName(QStringLiteral("IPAMincho"));
    EXPECT_EQ(ReadLabelFontName(), "IPAMincho");
}
