// Saving a layout touches no file but its own: no backup copy beside it, a
// link keeps pointing at the file it names, a full disk leaves the previous
// file as it was.

#include "core/Elements.h"
#include "core/Layout.h"
#include "core/LayoutFile.h"
#include "platform/SafeFile.h"

#include "common/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace moku;
using moku::test::FileSizeLimit;

namespace {

LayoutContext Ctx()
{
    // Every write and read in these tests gets this same context, so two saves of one page can be
    // compared byte for byte.
    LayoutContext c;
    c.design = DesignMetrics{96, QPoint(16, 16)};
    c.programDir = QStringLiteral("/opt/mokuranta");
    return c;
}

// One label, named by NewName(false), whose caption is the given text; a long caption makes a
// bigger file, which the full-disk test needs.
std::unique_ptr<TLayout> Page(const QString &caption)
{
    auto page = std::make_unique<TLayout>();
    auto *label = static_cast<TLabelNW *>(page->DesignBase.AddChild(CreateElement(kLabel)));
    label->Name = page->NewName(false);
    label->Caption = caption;
    label->Bounds = QRect(10, 10, 200, 40);
    return page;
}

// A failed read yields "<unreadable>", so a comparison with expected content fails instead of
// matching an empty array.
QByteArray Bytes(const QString &path) { return ReadWholeFile(path).value_or(QByteArray("<unreadable>")); }

// On failure, ASSERT_TRUE in this void helper ends only the helper, not the calling test.
void Put(const QString &path, const QByteArray &bytes) { ASSERT_TRUE(WriteFileAtomically(path, bytes)); }

QStringList Files(const QString &dir)
{
    // Hidden and System entries are listed too, so a dot-named temporary or a dangling link left
    // behind would show; sorting by name keeps the expected lists in order.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}


} // namespace

TEST(LayoutSaving, FilesBesideTheLayoutAreNeverTouched)
{
    QTemporaryDir dir;
    // page.tmp is the user's own file, not a backup of ours.
    Put(dir.filePath("page.tmp"), "the user's notes");
    LayoutError err;
    auto page = Page("first");
    ASSERT_TRUE(WriteLayoutFile(*page, dir.filePath("page.cp2"), Ctx(), false, &err));
    page->Changed = true;
    ASSERT_TRUE(WriteLayoutFile(*page, dir.filePath("page.cp2"), Ctx(), false, &err)); // over the old one
    EXPECT_EQ(Bytes(dir.filePath("page.tmp")), "the user's notes");
    // Only the two names appear: the replace left no temporary or backup copy in the folder.
    EXPECT_EQ(Files(dir.path()), (QStringList{"page.cp2", "page.tmp"}));

    // A layout saved under a name ending in .tmp replaces that file, and
    // only once the new one is whole.
    Put(dir.filePath("draft.tmp"), "old draft");
    ASSERT_TRUE(WriteLayoutFile(*page, dir.filePath("draft.tmp"), Ctx(), true, &err));
    // Both files come from the same page, so equal bytes show the old draft was wholly replaced.
    EXPECT_EQ(Bytes(dir.filePath("draft.tmp")), Bytes(dir.filePath("page.cp2")));
    EXPECT_EQ(Files(dir.path()), (QStringList{"draft.tmp", "page.cp2", "page.tmp"}));
}

TEST(LayoutSaving, AFullDiskFailsAndKeepsThePreviousFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("draft.tmp");
    LayoutError err;
    auto page = Page("first");
    ASSERT_TRUE(WriteLayoutFile(*page, path, Ctx(), false, &err));
    const QByteArray first = Bytes(path);
    auto bigger = Page(QString(20000, u'x'));
    {
        // The limit sits 100 bytes above the first file, while the bigger page carries a
        // 20000-character caption, so each save below is expected to fail.
        FileSizeLimit full(first.size() + 100);
        EXPECT_FALSE(WriteLayoutFile(*bigger, path, Ctx(), true, &err));
        // The two values of the fourth argument report the failure under different codes.
        EXPECT_EQ(err.code, "E001");
        EXPECT_FALSE(WriteLayoutFile(*bigger, path, Ctx(), false, &err));
        EXPECT_EQ(err.code, "WriteError");
    }
    // After both failures the file still holds the first save's bytes, and no partial file remains
    // beside it.
    EXPECT_EQ(Bytes(path), first);
    EXPECT_EQ(Files(dir.path()), QStringList{"draft.tmp"});
}

TEST(LayoutSaving, SavingThroughALinkKeepsTheLink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("store"));
    LayoutError err;
    auto page = Page("first");
    ASSERT_TRUE(WriteLayoutFile(*page, dir.filePath("store/page.cp2"), Ctx(), false, &err));
    // The link's target is relative and resolves from the link's own folder.
    ASSERT_TRUE(QFile::link("store/page.cp2", dir.filePath("page.cp2")));
    auto second = Page("second");
    ASSERT_TRUE(WriteLayoutFile(*second, dir.filePath("page.cp2"), Ctx(), false, &err));
    // Saving through the link wrote into store/page.cp2: the link stays a link and store gains no
    // second file.
    EXPECT_TRUE(QFileInfo(dir.filePath("page.cp2")).isSymLink());
    EXPECT_EQ(Files(dir.filePath("store")), QStringList{"page.cp2"});
    const auto read = ReadLayoutFile(dir.filePath("store/page.cp2"), Ctx(), &err);
    ASSERT_TRUE(read);
    EXPECT_EQ(static_cast<TLabelNW *>(read->DesignBase.Children().front().get())->Caption, "second");
}
