#include "core/LayoutFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku;

namespace {

struct CliRun {
    int code;
    QString out, err;
};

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
    auto *panel = static_cast<TControlWW *>(page.DesignBase.AddChild(CreateElement(kPanel)));
    panel->Name = "CT000000001";
    panel->LeftMiri = 10.5;
    panel->WidthMiri = 40;
    panel->HeightMiri = 30;
    auto *label = static_cast<TLabelNW *>(panel->AddChild(CreateElement(kLabel)));
    label->Name = "CT000000002";
    label->Caption = QStringLiteral("春\r\n夏");
    const QString path = dir.filePath("page.cp2");
    ASSERT_TRUE(WriteLayoutFile(page, path, LayoutContext{}, false, nullptr));

    const CliRun r = Mokuranta({"--dump-layout", path});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("version: 350\n"));
    EXPECT_TRUE(r.out.contains("form name: A4\n"));
    EXPECT_TRUE(r.out.contains("elements: 2\n"));
    EXPECT_TRUE(r.out.contains("CT000000001 kind=6 parent=DesignCtl left=10.5 top=0 width=40 height=30\n"));
    EXPECT_TRUE(r.out.contains("  CT000000002 kind=2 parent=CT000000001"));
    EXPECT_TRUE(r.out.contains(QStringLiteral("      Caption=春~^夏\n"))) << r.out.toStdString();
}

TEST(DumpLayout, DamagedOrForeignFilesPrintTheErrorAndFail)
{
    QTemporaryDir dir;
    const QString foreign = dir.filePath("photo.cp2");
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xD8\xFF\xE0 not a layout");
    f.close();
    CliRun r = Mokuranta({"--dump-layout", foreign});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ファイルタイプが異なります！"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    r = Mokuranta({"--dump-layout", dir.filePath("missing.cp2")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("ReadError"));

    r = Mokuranta({"--no-such-option"});
    EXPECT_EQ(r.code, 2);
}

TEST(Holidays, PrintsTheYearsHolidayDatesAndRefusesBadYears)
{
    CliRun r = Mokuranta({"--holidays", "2020"});
    EXPECT_EQ(r.code, 0);
    const QStringList days = r.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(days.contains("2020-02-24")); // substitute for Sunday 2/23
    EXPECT_TRUE(days.contains("2020-07-24"));
    EXPECT_FALSE(days.contains("2020-10-12"));
    EXPECT_EQ(days.front(), "2020-01-01");
    for (const char *bad : {"1899", "2151", "abc"})
        EXPECT_EQ(Mokuranta({"--holidays", bad}).code, 2) << bad;
}
