// Several output files written as one: all are replaced, or none is.

#include "output/OutputFileSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku;

namespace {

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList Files(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

} // namespace

TEST(OutputFileSet, EveryFileIsReplacedOrNoneIs)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("p-1.png"), b = dir.filePath("p-2.png"), c = dir.filePath("p-3.png");

    // All three in place; the previous first one is replaced, nothing else is left.
    Put(a, "old 1");
    {
        OutputFileSet set;
        for (const QString &p : {a, b, c})
            ASSERT_TRUE(set.Open(p) && set.Write("new " + p.toUtf8()));
        QString failed;
        ASSERT_TRUE(set.Commit(&failed));
    }
    EXPECT_EQ(Bytes(a), "new " + a.toUtf8());
    EXPECT_EQ(Bytes(c), "new " + c.toUtf8());
    EXPECT_EQ(Files(dir.path()), (QStringList{"p-1.png", "p-2.png", "p-3.png"}));

    // The middle one cannot be put in place (a folder holds its name): the
    // first gets its previous file back, the third is never touched, and a
    // fourth that did not exist before is not left behind.
    Put(a, "old 1");
    Put(c, "old 3");
    const QString d = dir.filePath("p-4.png");
    ASSERT_TRUE(QFile::remove(b));
    ASSERT_TRUE(QDir().mkdir(b));
    {
        OutputFileSet set;
        for (const QString &p : {d, a, b, c})
            ASSERT_TRUE(set.Open(p) && set.Write("new"));
        QString failed;
        EXPECT_FALSE(set.Commit(&failed));
        EXPECT_EQ(failed, b);
    }
    EXPECT_EQ(Bytes(a), "old 1");
    EXPECT_EQ(Bytes(c), "old 3");
    EXPECT_FALSE(QFile::exists(d));
    EXPECT_EQ(Files(dir.path()), (QStringList{"p-1.png", "p-3.png"})); // no temporaries, no kept copies

    // Dropped before committing: nothing changes, no temporaries stay.
    {
        OutputFileSet set;
        ASSERT_TRUE(set.Open(a) && set.Write("never"));
    }
    EXPECT_EQ(Bytes(a), "old 1");
    EXPECT_EQ(Files(dir.path()), (QStringList{"p-1.png", "p-3.png"}));

    // A folder that does not exist is known before any content is made.
    OutputFileSet set;
    EXPECT_FALSE(set.Open(dir.filePath("no/such/p-1.png")));
}
