#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace moku;

// A file-size limit makes the disk "full" part-way through a write.
TEST(SafeFile, AWriteThatDoesNotFitLeavesTheOldFileAndNoLeftovers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    ASSERT_TRUE(WriteFileAtomically(path, QByteArray(100, 'a')));
    ASSERT_TRUE(WriteFileAtomically(path, QByteArray(200, 'b'))); // replaces
    EXPECT_EQ(ReadWholeFile(path).value(), QByteArray(200, 'b'));

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool wrote = WriteFileAtomically(path, QByteArray(5000, 'c'));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(wrote);
    EXPECT_EQ(ReadWholeFile(path).value(), QByteArray(200, 'b'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
    EXPECT_FALSE(WriteFileAtomically(dir.filePath("missing/x.ini"), "x"));
    EXPECT_FALSE(ReadWholeFile(dir.filePath("missing.ini")).has_value());
}
