// EXIF label texts, item groups and their files, data files followed on disk.
#include "common/TestEnv.h"
#include "exif/ExifDataFiles.h"
#include "exif/ExifGroupFiles.h"
#include "exif/ExifItemTables.h"
#include "exif/ExifLabelText.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// An OTHERS record with only the F-number and exposure time set and with Comment and Title
// emptied, so item lists mix present and empty values.
TExif OthersRecord()
{
    TExif e;
    InitExif(e);
    e.MakerGroup = ExifGroup::OTHERS;
    e.FNumber = QStringLiteral("F5.6");
    e.ExposureTime = QStringLiteral("1/125");
    e.Comment.clear();
    e.Title.clear();
    return e;
}

// Titles as LoadTitles fills them for one maker group.
TExifTitle TitlesOf(const QString &group)
{
    TExifTitle t;
    LoadTitles(group, t);
    return t;
}

// Collects data-file error words while alive.
struct ErrorWords {
    QStringList words;
    // The handler captures this, so words land in this object only while it is installed. The
    // destructor installs an empty handler, so no later call reaches a destroyed object.
    ErrorWords() { SetDataErrorHandler([this](const QString &w) { words << w; }); }
    ~ErrorWords() { SetDataErrorHandler({}); }
};

} // namespace

TEST(ExifLabelText, ItemListRoundTrip)
{
    // The true flag adds the WIDTHTITLE marker after the MULCHEXIF head, and the codes follow in
    // order, each after a ~^ separator.
    const QString list = OneLineItemList(true, {"DATE", "SBR", "SYTR"});
    EXPECT_EQ(list, "MULCHEXIF~^WIDTHTITLE~^DATE~^SBR~^SYTR");
    EXPECT_TRUE(IsOneLineItemList(list));
    EXPECT_FALSE(IsOneLineItemList("MULCHEXIFX")); // the separator must follow
    const OneLineItems items = ParseOneLineItemList(list);
    EXPECT_TRUE(items.titles);
    EXPECT_EQ(items.codes, QStringList({"DATE", "SBR", "SYTR"}));
    // Without the flag, the parsed list comes back with titles off.
    EXPECT_FALSE(ParseOneLineItemList(OneLineItemList(false, {"SBR"})).titles);
}

// Creation and refresh differ on purpose; each row is one documented case.
TEST(ExifLabelText, CreationAgainstRefresh)
{
    const TExif e = OthersRecord();
    const TExifTitle t = TitlesOf(ExifGroup::OTHERS);
    const ExifValueOptions o;
    // COMMENT and TITLE are empty in the record; SBR and SYTR carry F5.6 and 1/125.
    const QStringList codes = {"COMMENT", "SBR", "TITLE", "SYTR"};
    struct Case {
        const char *what;
        bool titles;
        QString created, refreshed;
    } cases[] = {
        {"titles off: empty items absent, then blanks", false, "F5.6 1/125", "F5.6  1/125"},
        {"titles on: ': ' then ':'", true, "コメント:  絞り値: F5.6 タイトル:  ｼｬｯﾀｰｽﾋﾟｰﾄﾞ: 1/125",
         "コメント: 絞り値:F5.6 タイトル: ｼｬｯﾀｰｽﾋﾟｰﾄﾞ:1/125"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Creation drops empty items and joins with one blank. The refresh of the same list keeps
        // a gap, so F5.6 and 1/125 stand two blanks apart.
        EXPECT_EQ(CreationOneLineText(e, t, codes, c.titles, o), c.created);
        // The refresh reads its codes and title flag back from the stored item-list text.
        EXPECT_EQ(RefreshedOneLineCaption(e, t, OneLineItemList(c.titles, codes), o), c.refreshed);
    }
}

TEST(ExifLabelText, TwoColumnRows)
{
    TExif e = OthersRecord();
    const TExifTitle t = TitlesOf(ExifGroup::OTHERS);
    // Both the title and the value come with a leading blank.
    const ExifRowTexts sbr = CreationRowTexts(e, t, "SBR", {});
    EXPECT_EQ(sbr.title, " 絞り値");
    EXPECT_EQ(sbr.value, " F5.6");
    // An item without title or value: both empty at creation ...
    const ExifRowTexts none = CreationRowTexts(e, t, "VR", {});
    EXPECT_TRUE(none.title.isEmpty());
    EXPECT_TRUE(none.value.isEmpty());
    // ... a single blank title and an empty value after a refresh.
    EXPECT_EQ(RefreshedRowCaption(e, t, "VR", true, {}), QString(" "));
    // An empty value refreshes to an empty string, while the VR call above gives one blank.
    EXPECT_EQ(RefreshedRowCaption(e, t, "COMMENT", false, {}), QString());
    EXPECT_EQ(RefreshedRowCaption(e, t, "SBR", false, {}), QString(" F5.6"));
    // A photo without EXIF has no group: rows keep their text, one line empties.
    e.MakerGroup.clear();
    // Without a group the refresh gives no value at all, which tells the caller to keep the row's
    // text. The one-line caption comes back as an empty string.
    EXPECT_FALSE(RefreshedRowCaption(e, t, "SBR", false, {}).has_value());
    EXPECT_EQ(RefreshedOneLineCaption(e, t, OneLineItemList(true, {"SBR"}), {}), "");
    // NON_EXIF refreshes with its own rules, creation with the generic ones.
    e.MakerGroup = ExifGroup::NON_EXIF;
    // With NON_EXIF titles the refresh gives SBR an empty text, while creation with the OTHERS
    // titles still shows F5.6.
    EXPECT_EQ(RefreshedRowCaption(e, TitlesOf(ExifGroup::NON_EXIF), "SBR", false, {}), QString());
    EXPECT_EQ(CreationRowTexts(e, t, "SBR", {}).value, " F5.6");
}

TEST(ExifGroupFiles, DefaultsMatchTheGroupsVocabulary)
{
    // Each maker group's default table must fit that group's own vocabulary.
    for (const QString &group : ExifMakerGroups()) {
        SCOPED_TRACE(group.toStdString());
        const ExifItemTable table = DefaultItemTable(group);
        QStringList first;
        // The sorted codes of the first item group are the reference for the others.
        for (const ExifItem &i : table.groups[0])
            first << i.code;
        first.sort();
        for (const auto &items : table.groups) {
            // Every item group holds exactly the group's item count.
            ASSERT_EQ(static_cast<int>(items.size()), ItemCountOfGroup(group));
            QStringList codes;
            for (const ExifItem &i : items) {
                EXPECT_TRUE(GroupOffersCode(group, i.code)) << i.code.toStdString();
                codes << i.code;
            }
            codes.sort();
            EXPECT_EQ(codes, first); // the three groups order the same items
        }
        // Text and back again.
        EXPECT_EQ(ItemTableFromIni(IniFile::FromText(ItemTableText(table))), table);
    }
    const ExifItemTable others = DefaultItemTable("OTHERS");
    EXPECT_EQ(others.groups[0][0], (ExifItem{"SYTR", true}));
    EXPECT_EQ(others.groups[0][3], (ExifItem{"RT_MD", false}));
    EXPECT_EQ(others.groups[2][0], (ExifItem{"PLACE", true}));
    // Group names map to file base names; CASIO has none.
    EXPECT_EQ(GroupFileBaseName("NON_EXIF"), "EXE99");
    EXPECT_EQ(GroupFileBaseName("FUJIFILM"), "EXE08");
    EXPECT_TRUE(GroupFileBaseName("CASIO").isEmpty());
}

TEST(ExifGroupFiles, ReadingStopsAtTheFirstGap)
{
    // Keys 0 and 1 are read and key 2 is missing, so 3=DATE is never reached. code/1 reads as
    // ticked and code/0 as unticked. An entry without a slash leaves Group_1 empty.
    const IniFile ini = IniFile::FromText("[Group_0]\r\n0=SBR/1\r\n1=ISO/0\r\n3=DATE/1\r\n[Group_1]\r\n0=broken\r\n");
    const ExifItemTable t = ItemTableFromIni(ini);
    EXPECT_EQ(t.groups[0], (std::vector<ExifItem>{{"SBR", true}, {"ISO", false}}));
    EXPECT_TRUE(t.groups[1].empty());
}

class ExifItemTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own private user folder, so written settings never reach another
        // test.
        folder = user.path("data") + "/";
        QDir().mkpath(folder);
        // ASSERT_TRUE inside SetUp ends the test if any group data file cannot be made.
        for (const DataFile &f : ExifGroupDataFiles(folder))
            ASSERT_TRUE(f.make());
    }
    moku::test::PrivateUser user;
    QString folder;
};

TEST_F(ExifItemTablesTest, TicksMovesAndGroupChoicePersistThroughRestart)
{
    {
        ExifItemTables t(folder);
        t.Show("CANON");
        // CANON offers 41 items, so 40 is the last index.
        EXPECT_EQ(t.Count(), 41);
        t.SelectItemGroup(2);
        EXPECT_EQ(t.Items()[0].code, "PLACE");
        t.ToggleTick(0);                 // PLACE off
        // MoveDown returns the item's new index. At the last index it returns that same index and
        // moves nothing.
        EXPECT_EQ(t.MoveDown(0), 1);     // PLACE below M_MODEL
        EXPECT_FALSE(t.CanMoveUp(0));
        EXPECT_FALSE(t.CanMoveDown(40));
        EXPECT_EQ(t.MoveDown(40), 40);
        t.Show("NIKON");                 // CANON's changes are written here
        EXPECT_EQ(t.Count(), 44);
        // WriteSettings stores the shown maker. The scope then ends, dropping this instance before
        // a fresh one reads the files back.
        EXPECT_TRUE(t.WriteSettings());
    }
    ExifItemTables t(folder);
    // The fresh instance can learn NIKON, CANON's item group 2 and the moved, unticked PLACE only
    // from the files.
    EXPECT_TRUE(t.ReadSettings());
    EXPECT_EQ(t.MakerName(), "NIKON");
    t.Show("CANON");
    EXPECT_EQ(t.CurrentItemGroup(), 2);
    EXPECT_EQ(t.Items()[0], (ExifItem{"M_MODEL", true}));
    EXPECT_EQ(t.Items()[1], (ExifItem{"PLACE", false}));
    // Other groups of the file are untouched.
    t.SelectItemGroup(0);
    EXPECT_EQ(t.Items(), DefaultItemTable("CANON").groups[0]);
}

TEST_F(ExifItemTablesTest, DamagedFileReportsAndTheTableStaysUsable)
{
    const DataFile canon = ExifGroupDataFile("CANON", folder);
    QFile::remove(canon.workingPath());
    // A directory at the working path makes the read fail, and the failure reaches the handler as
    // the single word ReadError.
    QDir().mkpath(canon.workingPath()); // unreadable as a file
    ErrorWords errors;
    ExifItemTables t(folder);
    t.Show("CANON");
    EXPECT_EQ(errors.words, QStringList{"ReadError"});
    EXPECT_EQ(t.Count(), 0);
    t.ToggleTick(0); // nothing to tick, nothing breaks
    t.Show("SONY");
    // A failed file for one group does not stop another group from loading.
    EXPECT_EQ(t.Count(), 39);
}

TEST_F(ExifItemTablesTest, GroupFileChangedOnDiskIsReadAgain)
{
    ExifItemTables t(folder);
    t.Show("OTHERS");
    ASSERT_EQ(t.Items()[0].code, "SYTR");
    ExifItemTable changed = DefaultItemTable("OTHERS");
    // Swapping the first two items puts SBR first, which the reread must show.
    std::swap(changed.groups[0][0], changed.groups[0][1]);
    const DataFile file = ExifGroupDataFile("OTHERS", folder);
    ASSERT_TRUE(IniFile::FromText(ItemTableText(changed)).save(file.workingPath()));
    QFile f(file.workingPath());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The modification time is moved five seconds ahead, so the rewrite reads as newer than the
    // file the table loaded, even within one clock tick.
    f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    f.close();
    t.Show("OTHERS");
    EXPECT_EQ(t.Items()[0].code, "SBR");
}

TEST(ExifDataFilesFollowed, ChangedWorkingCopyIsReadAgain)
{
    moku::test::PrivateUser user;
    const QString ext = user.path("EXT01.tmp"), exk = user.path("EXK01.tmp");
    ASSERT_TRUE(IniFile::FromText(DefaultExt01Text()).save(ext));
    ASSERT_TRUE(IniFile::FromText(DefaultExk01Text()).save(exk));
    // From here on, LoadTitles takes its titles from these two files.
    ASSERT_TRUE(FollowExifDataFiles(ext, exk));
    TExifTitle t;
    LoadTitles("OTHERS", t);
    EXPECT_EQ(t[TitleSlot::SBR], "絞り値");
    IniFile changed = IniFile::FromText(DefaultExt01Text());
    // Only SBR's title changes, in the TITLE section.
    changed.writeString("TITLE", "SBR", "F値");
    ASSERT_TRUE(changed.save(ext));
    QFile f(ext);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    f.close();
    LoadTitles("OTHERS", t);
    EXPECT_EQ(t[TitleSlot::SBR], "F値");
    // The followed files stay installed for the whole process, so the test drops them before it
    // ends.
    InstallExifDataFiles(nullptr); // back to the built-in defaults
}
