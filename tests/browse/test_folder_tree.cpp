/*
 * Drives TFolderView_Frame on a small tree inside a temporary folder. The fixture gives the frame
 * a home root and a parsed mountinfo with one cifs share, then builds the tree from home. Tests
 * navigate to paths, walk the QTreeWidgetItems by their text, and check node data and expand
 * buttons. Subfolders are read in the background and tracked by PendingReads, so a test must wait
 * for that count to reach zero before it looks at children that an expand has asked for.
 */
#include "BrowseTestSupport.h"

#include "browse/TFolderView.h"
#include "browse/TFolderView_Frame.h"

#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

using namespace moku;
using namespace moku::test;

namespace {

// A tree whose computer root holds only a temporary "home", and whose
// network root holds one cifs share mounted (as the fixture says) at a
// folder of the same temporary tree.
class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        home = dir_.path() + QStringLiteral("/home/");
        share = dir_.path() + QStringLiteral("/mnt-nas/");
        QDir d;
        for (const QString &f : {home + "photos/2023", home + "photos/2024/trip", home + "onlyhidden/.cache/x",
                                 share + "albums/summer/day1"})
            ASSERT_TRUE(d.mkpath(f));
        // Like mountinfo itself, this names the share folder without its trailing slash, in the
        // bytes used on disk; the fixture's share path keeps its slash.
        const QByteArray info = "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                                "92 22 0:55 / " + QFile::encodeName(share.chopped(1)) +
                                " rw,relatime - cifs //nas/photos rw\n";
        FolderRoots roots;
        roots.home = home;
        roots.mounts = MountTable::Parse(info);
        // Roots are set before Build, so the first build already knows home and the share's mount.
        frame.SetRoots(roots);
        frame.Build(home);
    }

    // Returns the first direct child whose column 0 text is name, or nullptr. It looks only one
    // level down.
    QTreeWidgetItem *Child(QTreeWidgetItem *parent, const QString &name)
    {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == name)
                return parent->child(i);
        return nullptr;
    }
    // A failed ASSERT inside this helper ends only the helper, not the test, so after a timed-out
    // wait the caller still runs its own checks.
    void WaitForReads() { ASSERT_TRUE(WaitUntil([this] { return frame.PendingReads() == 0; })); }

    QTemporaryDir dir_;
    QString home, share;
    TFolderView_Frame frame;
};

TEST_F(FolderTreeTest, NavigatesToAFolderAndGivesExpandButtonsOnlyWhereThereAreVisibleSubfolders)
{
    EXPECT_TRUE(frame.Navigate(home + "photos/2024"));
    // The current folder comes back with a trailing slash, though the path was given without one.
    EXPECT_EQ(frame.CurrentFolder(), home + "photos/2024/");
    // The current item is 2024, its parent is photos, and that item's parent is the home node, at
    // level 1.
    QTreeWidgetItem *homeNode = frame.View()->currentItem()->parent()->parent();
    ASSERT_NE(homeNode, nullptr);
    EXPECT_EQ(TFolderView::NodeData(homeNode).path, home);
    EXPECT_EQ(TFolderView::NodeData(homeNode).level, 1);

    QTreeWidgetItem *hidden = Child(homeNode, "onlyhidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(TFolderView::HasExpandButton(hidden)) << "its only subfolder is hidden";
    QTreeWidgetItem *photos = Child(homeNode, "photos");
    ASSERT_NE(photos, nullptr);
    // 2024 holds trip and gets a button; 2023 is empty and gets none.
    EXPECT_TRUE(TFolderView::HasExpandButton(Child(photos, "2024")));
    EXPECT_FALSE(TFolderView::HasExpandButton(Child(photos, "2023")));
    EXPECT_EQ(Child(homeNode, ".cache"), nullptr);
    // nowhere does not exist, so Navigate stops at home, returns false and leaves home as the
    // current folder.
    EXPECT_FALSE(frame.Navigate(home + "nowhere/at/all")) << "stops at the deepest folder found";
    EXPECT_EQ(frame.CurrentFolder(), home);
}

TEST_F(FolderTreeTest, ExpandingAFolderReadsItsSubfoldersAgain)
{
    ASSERT_TRUE(frame.Navigate(home + "photos"));
    QTreeWidgetItem *photos = frame.View()->currentItem();
    // Collapsing first makes the later setExpanded(true) a real expand, which starts a read.
    photos->setExpanded(false);
    ASSERT_TRUE(QDir().mkpath(home + "photos/2025/new"));
    ASSERT_TRUE(QDir().rmdir(home + "photos/2023"));
    // Changes on disk do not reach the tree by themselves: 2025 stays absent until the folder is
    // read again.
    EXPECT_EQ(Child(photos, "2025"), nullptr);

    photos->setExpanded(true); // the user opens it: a background read
    WaitForReads();
    // After the read the children match the disk. 2025 is added, with a button for its new
    // subfolder, 2023 is gone and 2024 is kept.
    ASSERT_NE(Child(photos, "2025"), nullptr);
    EXPECT_TRUE(TFolderView::HasExpandButton(Child(photos, "2025")));
    EXPECT_EQ(Child(photos, "2023"), nullptr);
    EXPECT_NE(Child(photos, "2024"), nullptr);
}

TEST_F(FolderTreeTest, NavigatesIntoANetworkShareByServerName)
{
    EXPECT_TRUE(frame.Navigate(share + "albums/summer"));
    QTreeWidgetItem *node = frame.View()->currentItem();
    // A node under a network share keeps the full local path of its folder and has a network value
    // of 1.
    EXPECT_EQ(TFolderView::NodeData(node).path, share + "albums/summer/");
    EXPECT_EQ(TFolderView::NodeData(node).network, 1);
    // summer < photos (share) < nas (server) < network root
    QTreeWidgetItem *server = node->parent()->parent()->parent();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->text(0), QStringLiteral("nas"));
    EXPECT_EQ(node->parent()->parent()->text(0), QStringLiteral("photos"));
    // summer holds only the folder day1, so no photo files are listed.
    EXPECT_TRUE(frame.ListFiles(FileKind::Photos).isEmpty());
    // Selecting the server itself gives no folder.
    frame.View()->setCurrentItem(server);
    EXPECT_TRUE(frame.CurrentFolder().isEmpty());
}

TEST_F(FolderTreeTest, ReadsThatFinishAfterTheTreeIsRebuiltAreDropped)
{
    // Two builds in a row start two sets of reads, and the first set finishes against a tree that
    // has already been replaced. Once every read has ended, Navigate must still find photos in the
    // second tree.
    frame.Build(home); // starts reads of the top folders again
    frame.Build(home);
    WaitForReads();
    EXPECT_TRUE(frame.Navigate(home + "photos"));
}

} // namespace
