/*
 * Runs the mokuranta binary as a child process and checks its exit code, standard output and
 * standard error for three command-line modes: dumping a layout, printing holidays and upgrading
 * layout files. Layouts are either written through WriteLayoutFile or typed as raw
 * bracketed-section text, and results are read back with ReadLayoutFile. The exit codes seen are 0
 * for success, 1 when a file could not be handled and 2 for a bad option or argument.
 */
#include "core/LayoutFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace moku;

namespace {

struct CliRun {
    int code;
    QString out, err;
};

// Starts the built binary from MOKU_BINARY_DIR, waits up to 60 seconds and reads both streams
// whole. A crash gives code -1, which matches no real exit code.
CliRun Mokuranta(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(MOKU_BINARY_DIR "/mokuranta"), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(DumpLayout, ListsHeaderAndElementTree)
{
    QTemporaryDir dir;
    TLayout page;
    page.Paper = TPrinterRec{"A4", 2, false, 9, 0, 0};
    // The panel sits directly on the page's design base and the label is its child, so the dump
    // must show the two as a tree.
    auto *panel = static_cast<TControlWW *>(page.DesignBase.AddChild(CreateElement(kPanel)));
    panel->Name = "CT000000001";
    panel->LeftMiri = 10.5;
    panel->WidthMiri = 40;
    panel->HeightMiri = 30;
    auto *label = static_cast<TLabelNW *>(panel->AddChild(CreateElement(kLabel)));
    label->Name = "CT000000002";
    // The caption holds a CR LF pair between two characters, which the dump must show escaped.
    label->Caption = QStringLiteral("春\r\n夏");
    const QString path = dir.filePath("page.cp2");
    ASSERT_TRUE(WriteLayoutFile(page, path, LayoutContext{}, false, nullptr));

    const CliRun r = Mokuranta({"--dump-layout", path});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The header lines carry the version, the paper's form name and the count of all elements, the
    // nested label included.
    EXPECT_TRUE(r.out.contains("version: 350\n"));
    EXPECT_TRUE(r.out.contains("form name: A4\n"));
    EXPECT_TRUE(r.out.contains("elements: 2\n"));
    // A top-level element names DesignCtl as its parent and prints the position and size set
    // above, with 10.5 kept as a fraction.
    EXPECT_TRUE(r.out.contains("CT000000001 kind=6 parent=DesignCtl left=10.5 top=0 width=40 height=30\n"));
    // A child is indented and names its parent.
    EXPECT_TRUE(r.out.contains("  CT000000002 kind=2 parent=CT000000001"));
    // Property lines are indented further, and the caption's CR LF is printed as ~^.
    EXPECT_TRUE(r.out.contains(QStringLiteral("      Caption=春~^夏\n"))) << r.out.toStdString();
}

TEST(DumpLayout, DamagedOrForeignFilesPrintTheErrorAndFail)
{
    QTemporaryDir dir;
    const QString foreign = dir.filePath("photo.cp2");
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A few bytes that are not layout text under a .cp2 name, so the file must be judged by its
    // content, not by its name.
    f.write("\xFF\xD8\xFF\xE0 not a layout");
    f.close();
    CliRun r = Mokuranta({"--dump-layout", foreign});
    EXPECT_EQ(r.code, 1);
    // The refusal goes to standard error in the catalogue's own wording, and standard output stays
    // empty.
    EXPECT_TRUE(r.err.contains(QStringLiteral("ファイルタイプが異なります！"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    // A file that does not exist reports ReadError and also exits 1.
    r = Mokuranta({"--dump-layout", dir.filePath("missing.cp2")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("ReadError"));

    // An unknown option is a usage error and exits 2.
    r = Mokuranta({"--no-such-option"});
    EXPECT_EQ(r.code, 2);
}

TEST(Holidays, PrintsTheYearsHolidayDatesAndRefusesBadYears)
{
    CliRun r = Mokuranta({"--holidays", "2020"});
    EXPECT_EQ(r.code, 0);
    // One date per line in year-month-day form, with the year's first day first.
    const QStringList days = r.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(days.contains("2020-02-24")); // substitute for Sunday 2/23
    EXPECT_TRUE(days.contains("2020-07-24"));
    EXPECT_FALSE(days.contains("2020-10-12"));
    EXPECT_EQ(days.front(), "2020-01-01");
    // Years outside the accepted range, and text that is not a number, are refused as usage
    // errors.
    for (const char *bad : {"1899", "2151", "abc"})
        EXPECT_EQ(Mokuranta({"--holidays", bad}).code, 2) << bad;
}

// No output replaces an input: not through a link in the output folder, not
// through a hard link, and two inputs of one name are refused together
// rather than one output replacing the other.
TEST(UpgradeLayout, NoOutputReplacesAnInputWhateverLinksOrNamesSay)
{
    QTemporaryDir dir;
    for (const char *sub : {"in", "other", "out"})
        ASSERT_TRUE(QDir(dir.path()).mkdir(sub));
    // Writes a one-element layout whose width differs per file, so each file's bytes differ, and
    // returns its full path.
    auto write = [&dir](const char *name, int width) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[ZOdoVo]\r\nAPPName=ZOdoVo\r\n[CT000000001]\r\nCtlNo=6\r\nWidth=%1\r\n")
                    .arg(width)
                    .toLatin1());
        return f.fileName();
    };
    auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString a = write("in/a.cp2", 10), b = write("in/b.cp2", 20), c = write("in/c.cp2", 30);
    const QByteArray bBefore = bytes(b), cBefore = bytes(c);
    // out/a.cp2 is a link to the input b; out/d.cp2 a hard link to the input c.
    ASSERT_TRUE(QFile::link("../in/b.cp2", dir.filePath("out/a.cp2")));
    // The hard link makes out/d.cp2 the same file as the input c, so writing d2's output there
    // would change c.
    ASSERT_EQ(::link(QFile::encodeName(c).constData(), QFile::encodeName(dir.filePath("out/d.cp2")).constData()), 0);
    const QString dLinked = dir.filePath("out/d.cp2");
    const QString d2 = write("other/d.cp2", 40);

    // Each output is named after its input and goes into the output folder. a and d2 would land on
    // links to b and c and are refused, while b and c go to new files.
    CliRun r = Mokuranta({"--upgrade-layout", a, b, c, d2, "--output-dir", dir.filePath("out")});
    // Any refusal makes the run exit 1, though the other files are still written.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(a + ": refused: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(d2 + ": refused: ")) << r.err.toStdString();
    EXPECT_EQ(bytes(b), bBefore);
    EXPECT_EQ(bytes(c), cBefore);
    EXPECT_EQ(bytes(dLinked), cBefore);
    // The link itself stays in place and is not replaced by a file.
    EXPECT_TRUE(QFileInfo(dir.filePath("out/a.cp2")).isSymLink());
    // The others are written.
    EXPECT_TRUE(r.out.contains(b + ": read 1 elements")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(c + ": read 1 elements")) << r.out.toStdString();
    // The written copy of b reads back as a layout.
    EXPECT_TRUE(ReadLayoutFile(dir.filePath("out/b.cp2"), LayoutContext{}, nullptr));

    // Two inputs of one name from two folders: both refused, each naming the other.
    const QString x1 = write("in/x.cp2", 50), x2 = write("other/x.cp2", 60);
    r = Mokuranta({"--upgrade-layout", x1, x2, "--output-dir", dir.filePath("out")});
    EXPECT_EQ(r.code, 1);
    // Each refusal names the other input that would share its output name.
    EXPECT_TRUE(r.err.contains(x1 + ": refused: " + x2)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(x2 + ": refused: " + x1)) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out/x.cp2")));

    // One file given twice (by two spellings) is written once.
    r = Mokuranta({"--upgrade-layout", x1, dir.filePath("in/../in/x.cp2"), "--output-dir", dir.filePath("out")});
    // x1 and in/../in/x.cp2 name one file, so there is no clash: it is written once and the run
    // succeeds.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count("written to"), 1) << r.out.toStdString();
}

TEST(UpgradeLayout, RewritesOlderLayoutsAndReportsEachFile)
{
    QTemporaryDir dir;
    auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // An older layout: element names with seven digits, types given by ControlType, and a caption
    // line break stored as ~^.
    const QString plain = write("old.cp2", "[ZOdoVo]\r\nAPPName=ZOdoVo\r\n"
                                           "[CT0000006]\r\nControlType=TPaintBoxWW\r\nWidth=50\r\nHeight=50\r\n"
                                           "[CT0000107]\r\nControlType=TLabelNW\r\nParent=CT0000006\r\nCaption=a~^b\r\n"
                                           "[CT000000003]\r\nCtlNo=3\r\n");
    const QString refused = write("refused.cp2", "[ZOdoVo]\r\nAPPName=ZOdoVo\r\nPH_Db=1\r\n");
    const QString foreign = write("photo.cp2", "\xFF\xD8\xFF\xE0 not a layout");

    // Texts that need the escapes, in every kind of text key.
    const QStringList texts = {"one\rtwo", "one\ntwo", "one\r\ntwo", "a\tb", "  padded  ", "\"quoted\"", "\"",
                               "a~^b", "日本語", "smile 😀", "가나다", QString(999, u'x')};
    TLayout page;
    for (int i = 0; i < texts.size(); ++i) {
        auto *label = static_cast<TLabelNW *>(page.DesignBase.AddChild(CreateElement(kLabel)));
        // Names are CT plus the number padded to nine digits: i = 0 gives CT000000001 for the
        // label and CT000000101 for the picture.
        label->Name = QStringLiteral("CT%1").arg(i + 1, 9, 10, QLatin1Char('0'));
        // Each text goes into a caption, a font name and an EXIF comment, the three text keys
        // checked after the upgrade.
        label->Caption = label->FontName = texts[i];
        auto *pic = static_cast<TImageWW *>(page.DesignBase.AddChild(CreateElement(kPicture)));
        pic->Name = QStringLiteral("CT%1").arg(i + 101, 9, 10, QLatin1Char('0'));
        pic->Exif["COMMENT"] = texts[i];
    }
    const QString texty = dir.filePath("texts.cp2");
    ASSERT_TRUE(WriteLayoutFile(page, texty, LayoutContext{}, false, nullptr));

    const QString out = dir.filePath("new");
    CliRun r = Mokuranta({"--upgrade-layout", plain, refused, foreign, texty, "--output-dir", out});
    EXPECT_EQ(r.code, 1); // two files were refused
    // All three elements of the old file are read, including the one typed only by CtlNo.
    EXPECT_TRUE(r.out.contains(plain + ": read 3 elements")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(refused + ": refused: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(foreign + ": refused: "));
    // Nothing is written for a refused file.
    EXPECT_FALSE(QFile::exists(dir.filePath("new/refused.cp2")));

    auto upgraded = ReadLayoutFile(dir.filePath("new/old.cp2"), LayoutContext{}, nullptr);
    ASSERT_TRUE(upgraded);
    EXPECT_EQ(upgraded->Version, kLayoutVersionWritten);
    // The seven-digit CT0000107 comes back as CT000000107, padded to nine digits.
    auto *label = static_cast<TLabelNW *>(FindByName(upgraded->DesignBase, "CT000000107"));
    ASSERT_TRUE(label) << r.out.toStdString();
    // The ~^ stored in the old file becomes a CR LF in the caption.
    EXPECT_EQ(label->Caption, "a\r\nb");
    // The Parent reference follows the renaming, so the label stays under the panel.
    EXPECT_EQ(label->Parent(), FindByName(upgraded->DesignBase, "CT000000006"));

    auto again = ReadLayoutFile(dir.filePath("new/texts.cp2"), LayoutContext{}, nullptr);
    ASSERT_TRUE(again);
    for (int i = 0; i < texts.size(); ++i) {
        auto *l = static_cast<TLabelNW *>(FindByName(again->DesignBase, QStringLiteral("CT%1").arg(i + 1, 9, 10, QLatin1Char('0'))));
        auto *p = static_cast<TImageWW *>(FindByName(again->DesignBase, QStringLiteral("CT%1").arg(i + 101, 9, 10, QLatin1Char('0'))));
        ASSERT_TRUE(l && p) << i;
        // Every text comes back unchanged, a~^b included. Written by the program it stays literal,
        // while in the old file the same characters meant a line break.
        EXPECT_EQ(l->Caption, texts[i]) << i;
        EXPECT_EQ(l->FontName, texts[i]) << i;
        EXPECT_EQ(p->Exif["COMMENT"], texts[i]) << i;
    }

    // The output folder is the input's own: nothing is written over.
    QFile in(plain);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray original = in.readAll();
    in.close();
    // The output folder here is the one that holds plain, so the output would have the same path
    // as the input.
    r = Mokuranta({"--upgrade-layout", plain, "--output-dir", dir.path()});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("the output would replace the input"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The refused input keeps its bytes.
    EXPECT_EQ(in.readAll(), original);
}
