/*
 * Tests for the file helpers that write by replacing the target in one step and that read with
 * checks on file type and size. WriteFileAtomically must leave either the old contents or the new,
 * follow symbolic links to the file they name, and remove only its own stale temporaries.
 * ReadWholeFile and ReadFileHead must return no value for anything that is not a readable regular
 * file within the given limit.
 */
#include "platform/SafeFile.h"

#include "common/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFileInfo>

using namespace moku;

// A file-size limit makes the disk "full" part-way through a write.
TEST(SafeFile, AWriteThatDoesNotFitLeavesTheOldFileAndNoLeftovers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    // The first write creates the file, and the second replaces it whole: 200 bytes over 100, with
    // nothing of the old left.
    ASSERT_TRUE(WriteFileAtomically(path, QByteArray(100, 'a')));
    ASSERT_TRUE(WriteFileAtomically(path, QByteArray(200, 'b'))); // replaces
    EXPECT_EQ(ReadWholeFile(path).value(), QByteArray(200, 'b'));

    // The limit object lives only inside the lambda, so it is gone before the checks below.
    const bool wrote = [&] {
        const test::FileSizeLimit full(1000);
        return WriteFileAtomically(path, QByteArray(5000, 'c'));
    }();

    EXPECT_FALSE(wrote);
    EXPECT_EQ(ReadWholeFile(path).value(), QByteArray(200, 'b'));
    // Hidden files are listed too, which shows that no temporary remains beside the settings file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
    // A missing parent folder makes the write fail; the folder is not created.
    EXPECT_FALSE(WriteFileAtomically(dir.filePath("missing/x.ini"), "x"));
    EXPECT_FALSE(ReadWholeFile(dir.filePath("missing.ini")).has_value());
}

namespace {

// Gives a marker text when the read fails, so a comparison shows the failure instead of value()
// throwing on an empty optional.
QByteArray Bytes(const QString &path) { return ReadWholeFile(path).value_or(QByteArray("<unreadable>")); }

// Writes the bytes, then sets both the access and the modification time to secondsAgo before now;
// a negative value gives a time in the future.
void Touch(const QString &path, const QByteArray &bytes, qint64 secondsAgo)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // Times are whole seconds, with the nanoseconds left at zero.
    const timespec when{time(nullptr) - secondsAgo, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

TEST(SafeFile, WritingThroughALinkReplacesTheFileItPointsTo)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("real");
    const QString real = dir.filePath("real/page.cp2");
    ASSERT_TRUE(WriteFileAtomically(real, "old"));
    // A relative link to a link to the file.
    ASSERT_TRUE(QFile::link("real/page.cp2", dir.filePath("first.cp2")));
    ASSERT_EQ(symlink("first.cp2", QFile::encodeName(dir.filePath("page.cp2")).constData()), 0);
    // Writing through page.cp2 follows two relative links to real/page.cp2, and the links
    // themselves must stay links.
    ASSERT_TRUE(WriteFileAtomically(dir.filePath("page.cp2"), "new"));
    EXPECT_TRUE(QFileInfo(dir.filePath("page.cp2")).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath("first.cp2")).isSymLink());
    EXPECT_EQ(Bytes(real), "new");
    // Only page.cp2 is in real/, so no temporary is left beside the real file.
    EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"page.cp2"});

    // A link whose file is not there yet: the file is made where it points.
    ASSERT_TRUE(QFile::link("real/later.cp2", dir.filePath("later.cp2")));
    // The link points at a file that does not exist yet, so the write creates real/later.cp2
    // through it.
    ASSERT_TRUE(WriteFileAtomically(dir.filePath("later.cp2"), "made"));
    EXPECT_TRUE(QFileInfo(dir.filePath("later.cp2")).isSymLink());
    EXPECT_EQ(Bytes(dir.filePath("real/later.cp2")), "made");

    // A loop of links is refused without touching anything.
    ASSERT_TRUE(QFile::link("b.cp2", dir.filePath("a.cp2")));
    ASSERT_TRUE(QFile::link("a.cp2", dir.filePath("b.cp2")));
    // a.cp2 and b.cp2 point at each other, so following them never reaches a file.
    EXPECT_FALSE(WriteFileAtomically(dir.filePath("a.cp2"), "x"));
}

TEST(SafeFile, OnlyOurOwnTemporariesOfAKilledSaveAreRemoved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.cp2");
    struct {
        const char *name;
        qint64 age; // seconds before now
        bool kept;
    } files[] = {
        {".page.cp2.Ab3dE9", 3600, false}, // a save killed before this run
        {".page.cp2.Zz9yX1", -60, true},   // newer than this process: maybe another save's
        {".page.cp2.Ab3dE", 3600, true},   // not our pattern
        {".page.cp2.Ab3dE9x", 3600, true},
        {".page.cp2.Ab-dE9", 3600, true},
        {".other.cp2.Ab3dE9", 3600, true}, // another file's
        {"page.tmp", 3600, true},           // the user's own files
        {"page.cp2.bak", 3600, true},
    };
    for (const auto &f : files)
        Touch(dir.filePath(f.name), "user data", f.age);
    // This write to page.cp2 is what removes the stale temporaries of page.cp2.
    ASSERT_TRUE(WriteFileAtomically(path, "layout"));
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(QFile::exists(dir.filePath(f.name)), f.kept);
        if (f.kept)
            EXPECT_EQ(Bytes(dir.filePath(f.name)), "user data");
    }
    EXPECT_EQ(Bytes(path), "layout");
}

TEST(SafeFile, ReadsRefuseWhatIsNoRegularFileOrTooLarge)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.cp2");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString file = dir.filePath("data.bin");
    ASSERT_TRUE(WriteFileAtomically(file, QByteArray(100, 'd')));
    // None of these may block or read without end.
    for (const QString &path : {fifo, QStringLiteral("/dev/zero"), dir.path(), dir.filePath("missing")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(ReadWholeFile(path).has_value());
        EXPECT_FALSE(ReadFileHead(path, 20).has_value());
    }
    // The second argument is the largest size accepted: 100 bytes pass a limit of 100 and fail one
    // of 99.
    EXPECT_EQ(ReadWholeFile(file, 100).value(), QByteArray(100, 'd'));
    EXPECT_FALSE(ReadWholeFile(file, 99).has_value());
    EXPECT_EQ(ReadFileHead(file, 20).value(), QByteArray(20, 'd'));
    // A head longer than the file returns the whole file rather than failing.
    EXPECT_EQ(ReadFileHead(file, 500).value(), QByteArray(100, 'd'));
}
