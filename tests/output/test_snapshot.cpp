/*
 * Exercises ExportSnapShot, which renders a layout into a JPEG in a given folder plus a smaller _S
 * thumbnail beside it, names both after the layout's file or NoName, and reports a status and
 * message. The tests check that a missing folder and its parents are made, that elements which do
 * not print still appear, and that picture size follows the preview scale. They also check that
 * each failure returns its own status and leaves no picture, and they cover the helpers for
 * thumbnail size and preview paper layout.
 */
#include "core/Elements.h"
#include "core/Layout.h"
#include "output/snapshot/SnapShot.h"
#include "platform/Messages.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// A page of 600 x 400 design pixels (96 dpi, 100 %) with a red panel that
// does not print, at (100, 100) 200 x 100.
std::unique_ptr<TLayout> PageWithHiddenPanel()
{
    auto page = std::make_unique<TLayout>();
    page->DesignBase.Bounds = QRect(0, 0, 600, 400);
    auto *panel = static_cast<TPaintBoxWW *>(page->DesignBase.AddChild(CreateElement(kPanel)));
    panel->Name = page->NewName(false);
    panel->Color = 0x0000FF; // red
    panel->Bounds = QRect(100, 100, 200, 100);
    // Not printed, yet the picture must show it red: the snapshot draws what printing leaves out.
    panel->PrintFlg = false;
    return page;
}

SnapShotRequest Request(const QString &folder, int scale)
{
    SnapShotRequest r;
    r.folder = folder;
    r.scale = scale;
    // The capture area scales with the page: scale 50 gives 300 x 200.
    r.area = QSize(600 * scale / 100, 400 * scale / 100);
    r.render.screenDpi = 96;
    r.render.designScale = 100;
    // A fixed user name; an empty one makes the export fail with NoUser.
    r.userName = [] { return QStringLiteral("tester"); };
    return r;
}

// The bounds are loose because the JPEG round trip shifts colours.
bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

} // namespace

TEST(SnapShot, UnsavedPageWritesNoNameAndItsThumbnailInANewFolder)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("a/b/SnapShot")); // missing, parents too
    auto page = PageWithHiddenPanel();
    const SnapShotResult r = ExportSnapShot(*page, Request(folder, 100));
    ASSERT_TRUE(r.ok()) << r.status;
    // An unsaved page has no FileName, so both files are named NoName.
    EXPECT_EQ(r.path, folder + QStringLiteral("/NoName.jpg"));
    EXPECT_EQ(r.thumbnailPath, folder + QStringLiteral("/NoName_S.jpg"));
    EXPECT_TRUE(r.information());
    EXPECT_EQ(r.message(), SnapShotDoneMessage(r.path));

    const QImage picture(r.path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(600, 400));
    // The panel that does not print is in the picture.
    EXPECT_TRUE(IsRed(picture.pixel(200, 150)));
    EXPECT_FALSE(IsRed(picture.pixel(50, 50)));
    const QImage thumb(r.thumbnailPath);
    // The longer side becomes 160, and 400 x 160 / 600 = 106.7 rounds to 107.
    EXPECT_EQ(thumb.size(), QSize(160, 107));
}

TEST(SnapShot, PictureSizeFollowsThePreviewScale)
{
    QTemporaryDir tmp;
    auto page = PageWithHiddenPanel();
    page->FileName = QStringLiteral("/somewhere/Trip.2024.cp2");
    for (int scale : {50, 75, 125}) {
        const SnapShotResult r = ExportSnapShot(*page, Request(tmp.path(), scale));
        ASSERT_TRUE(r.ok()) << scale;
        // Only the last extension is replaced: Trip.2024.cp2 gives Trip.2024.jpg.
        EXPECT_EQ(r.path, tmp.path() + QStringLiteral("/Trip.2024.jpg"));
        const QImage picture(r.path);
        EXPECT_EQ(picture.size(), QSize(600 * scale / 100, 400 * scale / 100)) << scale;
        // The panel scales with the page: its centre stays red.
        EXPECT_TRUE(IsRed(picture.pixel(200 * scale / 100, 150 * scale / 100))) << scale;
    }
}

TEST(SnapShot, FailuresLeaveNoFiles)
{
    QTemporaryDir tmp;
    auto page = PageWithHiddenPanel();
    // A folder that cannot be made: its parent is a file.
    QFile blocker(tmp.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString bad = tmp.filePath(QStringLiteral("file/SnapShot"));
    SnapShotResult r = ExportSnapShot(*page, Request(bad, 100));
    EXPECT_EQ(r.status, SnapShotResult::FolderFailed);
    EXPECT_FALSE(r.information());
    // The message names the folder with a trailing slash.
    EXPECT_EQ(r.message(), SnapShotFolderFailedMessage(bad + u'/'));
    EXPECT_TRUE(r.message().startsWith(Message(QStringLiteral("E102")) + u'['));

    // No user name, no picture.
    SnapShotRequest noUser = Request(tmp.path(), 100);
    noUser.userName = [] { return QString(); };
    r = ExportSnapShot(*page, noUser);
    EXPECT_EQ(r.status, SnapShotResult::NoUser);
    EXPECT_EQ(r.message(), Message(QStringLiteral("E100")));

    // Nothing to capture (no printer, no printable area).
    SnapShotRequest empty = Request(tmp.path(), 100);
    empty.area = QSize();
    // An empty area means there is nothing to capture, and no picture or thumbnail is left.
    EXPECT_EQ(ExportSnapShot(*page, empty).status, SnapShotResult::CaptureFailed);
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("NoName.jpg"))));
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("NoName_S.jpg"))));
}

TEST(SnapShot, ThumbnailAndPaperGeometry)
{
    // The longer side is 160; 700 x 0.16 = 112.
    EXPECT_EQ(SnapShotThumbnailSize(QSize(1000, 700)), QSize(160, 112));
    EXPECT_EQ(SnapShotThumbnailSize(QSize(700, 1000)), QSize(112, 160));
    EXPECT_EQ(SnapShotThumbnailSize(QSize(500, 500)), QSize(160, 160));
    // 20 x 160 / 10000 = 0.32 would vanish, so the short side is kept at 1.
    EXPECT_EQ(SnapShotThumbnailSize(QSize(10000, 20)), QSize(160, 1)); // never 0
    EXPECT_EQ(SnapShotThumbnailPath(QStringLiteral("/s/Trip.2024.jpg")), QStringLiteral("/s/Trip.2024_S.jpg"));

    // A4 landscape at 600 dpi with 1/6 inch margins, on a 96 dpi window.
    PrinterMetrics m;
    m.physicalWidth = 7016;
    m.physicalHeight = 4961;
    m.offsetX = m.offsetY = 100;
    m.printableWidth = 6816;
    m.printableHeight = 4761;
    m.dpiX = m.dpiY = 600;
    // 96 / 600 x 100 % gives 0.16: 7016 x 0.16 = 1122.56 rounds to 1123, offsets of 100 become 16,
    // printable 6816 gives 1091 and 4761 gives 762.
    const PreviewPaper full = LayOutPreviewPaper(m, 96, 100); // b = 0.16
    EXPECT_EQ(full.paper, QSize(1123, 794));
    EXPECT_EQ(full.printable, QRect(16, 16, 1091, 762));
    // At 50 % the factor halves: 7016 x 0.08 = 561.28 gives 561 and 4961 x 0.08 = 396.88 gives
    // 397.
    const PreviewPaper half = LayOutPreviewPaper(m, 96, 50); // b = 0.08
    EXPECT_EQ(half.paper, QSize(561, 397));
    EXPECT_EQ(half.printable, QRect(8, 8, 545, 381));
    // 96 x 75 / 100 = 72.
    EXPECT_EQ(PreviewDpi(96, 75), 72);
    EXPECT_TRUE(LayOutPreviewPaper(PrinterMetrics{}, 96, 100).paper.isEmpty()); // no printer
}
