/*
 * Tests for the folder and file-name helpers, run with environment variables that point the
 * per-user folders into a private test home. Each folder helper is expected to return a path
 * ending in '/': data and settings under the XDG data and config homes, documents under the
 * documents folder, and the sample and paper folders under the program folder named by
 * MOKURANTA_PROGRAM_DIR. The file-name helpers are checked on names alone, without touching the
 * disk.
 */
#include "platform/Paths.h"

#include "common/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// A private user whose program folder is "prog" in the same home.
class PathsEnv : public ::testing::Test {
protected:
    moku::test::PrivateUser user_;
    // user_ is declared first, so it is constructed before program_ takes a path from it.
    moku::test::ScopedEnv program_{"MOKURANTA_PROGRAM_DIR", QFile::encodeName(user_.path("prog"))};
};

} // namespace

TEST_F(PathsEnv, FoldersFollowTheEnvironmentAndEndInSlash)
{
    const QString base = user_.path();
    EXPECT_EQ(DataFolder(), base + "/data/Mokuranta/");
    EXPECT_EQ(SettingsFolder(), base + "/config/Tarvo/Mokuranta/");
    EXPECT_EQ(DocumentsFolder(), base + "/docs/");
    EXPECT_EQ(ProgramFolder(), base + "/prog/");
    EXPECT_EQ(SnapShotFolder(), base + "/docs/Mokuranta/SnapShot/");
    EXPECT_EQ(LayoutFolder(), base + "/docs/Mokuranta/Layout/");
    EXPECT_EQ(ImageFolder(), base + "/docs/Mokuranta/Image/");
    EXPECT_EQ(ExifFolder(), base + "/docs/Kobalter/Exif/");
    EXPECT_EQ(SampleLayoutFolder(), base + "/prog/SampleLayOut/");
    EXPECT_EQ(SampleImageFolder(), base + "/prog/SampleImage/");
    EXPECT_EQ(PaperFolder(), base + "/prog/Paper/");
}

TEST_F(PathsEnv, UnsetOrRelativeXdgFallsBackToHome)
{
    // An unset XDG_DATA_HOME and a relative XDG_CONFIG_HOME are both ignored, so the folders come
    // from .local/share and .config under the home directory.
    qunsetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", "relative/dir");
    EXPECT_EQ(DataFolder(), QDir::homePath() + "/.local/share/Mokuranta/");
    EXPECT_EQ(SettingsFolder(), QDir::homePath() + "/.config/Tarvo/Mokuranta/");
}

TEST_F(PathsEnv, EnsureFolderCreatesParents)
{
    const QString deep = DataFolder() + "a/b/";
    // Both intermediate folders, a and b, are created in one call.
    EXPECT_TRUE(EnsureFolder(deep));
    EXPECT_TRUE(QDir(deep).exists());
    EXPECT_TRUE(EnsureFolder(deep)); // already there
    // An empty path returns false.
    EXPECT_FALSE(EnsureFolder(QString()));
}

TEST(Paths, FileNameTests)
{
    struct Case { const char *name; bool layout, temp; };
    const Case cases[] = {
        {"a.jpg", false, false},     {"p.cp2", true, false},  {"p.CP2.bak", false, false},
        {"CH.tmp", false, true},     {"jpg", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 'p.CP2.bak' is not a layout file because its last extension is .bak, and 'jpg' has no
        // dot, so it has no extension at all.
        EXPECT_EQ(IsLayoutFile(c.name), c.layout);
        EXPECT_EQ(IsTempFile(c.name), c.temp);
    }
}

TEST(Paths, TempFileNameReplacesTheLastExtension)
{
    // Only the last extension '.JPG' is replaced, '.2024' stays in the name, and the folder
    // becomes the system temporary folder.
    const QString t = TempFileName(QStringLiteral("/some/where/photo.2024.JPG"));
    EXPECT_TRUE(t.endsWith(QStringLiteral("/photo.2024.tmp")));
    EXPECT_TRUE(t.startsWith(WithTrailingSlash(QDir::tempPath())));
}
