/*
 * Tests the thumbnail pipeline, from one picture up to the strip widget. Thumbnailer makes a
 * single thumbnail, taking an embedded EXIF thumbnail where it can, and counts full decodes in
 * FullDecodes. The tests read that count before and after a call to prove which path was taken.
 * ThumbSelection holds the click rules apart from any widget. TFramSBoxImageList ties a folder
 * listing, a background ThumbLoader and a TThumbView together, so strip tests call SetFolder and
 * poll the loader's AllTried before reading totals, thumbnails or statuses.
 */
#include "BrowseTestSupport.h"

#include "browse/TFramSBoxImageList.h"
#include "browse/TThumbView.h"
#include "browse/ThumbLoader.h"
#include "browse/ThumbSelection.h"
#include "browse/Thumbnailer.h"
#include "common/PhotoFormats.h"

#include <QAction>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace moku;
using namespace moku::test;

namespace {

// The photo's headers, EXIF block included, with its scan cut off after a
// few bytes: only the embedded thumbnail can still be shown.
QByteArray WithoutScan(const QByteArray &jpeg)
{
    // Starts after the first two bytes and walks the header segments. Each segment is 0xFF, a
    // marker byte and a big-endian length that counts itself but not those two bytes, so a length
    // of 16 moves at on by 18.
    int at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const int marker = uchar(jpeg[at + 1]);
        const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        at += 2 + length;
        // At the scan's segment, at already points past the segment header. Keeping 16 more bytes
        // and adding the two-byte end marker leaves whole headers but cut picture data.
        if (marker == 0xDA)
            return jpeg.left(at + 16) + QByteArray("\xFF\xD9", 2);
    }
    // Returns empty when the walk meets a byte that is not 0xFF or runs off the end; the test
    // turns that into a failed assertion.
    return {};
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Thumbnailer, TakesTheEmbeddedExifThumbnailWithoutDecodingThePhoto)
{
    QTemporaryDir dir;
    const QString cut = dir.filePath("cut.jpg");
    const QByteArray scanless = WithoutScan(ReadAll(SharedPhoto("jpg/Canon_40D.jpg")));
    ASSERT_FALSE(scanless.isEmpty());
    ASSERT_TRUE(WriteBytes(cut, scanless));

    // FullDecodes is a running count shared by all tests, so only its change across the call is
    // compared.
    const int before = Thumbnailer::FullDecodes();
    // With the scan cut, a picture can only come from the EXIF block; fromExif and the unchanged
    // counter confirm it.
    const Thumbnail t = Thumbnailer::Make(cut, 160);
    EXPECT_EQ(t.status, Thumbnail::Status::Ok);
    EXPECT_TRUE(t.fromExif);
    EXPECT_FALSE(t.image.isNull());
    EXPECT_EQ(t.photoSize, QSize(100, 68)) << "the shape comes from the photo's own header";
    EXPECT_EQ(Thumbnailer::FullDecodes(), before);

    // A TIFF has no EXIF thumbnail: it is decoded, fitted to the size asked.
    const Thumbnail tiff = Thumbnailer::Make(SharedPhoto("tiff/") + QDir(SharedPhoto("tiff")).entryList({"*.tiff"}).value(0), 160);
    // The first .tiff in the shared folder adds one full decode and is scaled so that its longer
    // side is at most 160.
    EXPECT_EQ(Thumbnailer::FullDecodes(), before + 1);
    EXPECT_FALSE(tiff.fromExif);
    EXPECT_LE(std::max(tiff.image.width(), tiff.image.height()), 160);
}

TEST(Thumbnailer, EveryPhotoFormatGetsItsThumbnail)
{
    QTemporaryDir dir;
    const QString jpeg = SharedPhoto("jpg/Canon_40D.jpg");
    // WebP and PNG keep the JPEG's EXIF block, its thumbnail with it; HEIF
    // files have thumbnail items, read through the fitted load.
    const struct {
        Container kind;
        const char *name;
        bool fromExif;
    } kinds[] = {{Container::Heic, "a.heic", false}, {Container::Avif, "b.avif", false},
                 {Container::Webp, "c.webp", true}, {Container::PngRawProfileText, "d.png", true}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.name);
        // MakeContainer wraps the same JPEG in each container, so every case reports the same
        // 100×68 photo size.
        ASSERT_TRUE(MakeContainer(jpeg, k.kind, dir.filePath(k.name)));
        const int before = Thumbnailer::FullDecodes();
        const Thumbnail t = Thumbnailer::Make(dir.filePath(k.name), 64);
        EXPECT_EQ(t.status, Thumbnail::Status::Ok);
        EXPECT_EQ(t.photoSize, QSize(100, 68));
        EXPECT_EQ(t.fromExif, k.fromExif);
        // Kinds with an EXIF thumbnail add no full decode; the HEIF kinds add exactly one.
        EXPECT_EQ(Thumbnailer::FullDecodes(), before + (k.fromExif ? 0 : 1));
        // The EXIF thumbnail keeps its stored 68×46 although 64 was asked. A fitted load scales
        // 100×68 to 64 wide and 64×68/100 ≈ 43.5, rounded to 44, high.
        if (k.fromExif)
            EXPECT_EQ(t.image.size(), QSize(68, 46)); // as stored in the EXIF block
        else
            EXPECT_EQ(t.image.size(), QSize(64, 44));
    }
}

TEST(Thumbnailer, FitsPicturesIntoTheItemTheWayTheStripDrawsThem)
{
    // For a 300×200 picture in a 100 item, the long side takes 96 and the short side 200/300 of 96
    // = 64. A portrait picture gives the same sizes turned, and an empty picture size gives an
    // empty rect.
    EXPECT_EQ(Thumbnailer::FitInItem(100, QSize(300, 200)), QRect(2, 17, 96, 64));
    EXPECT_EQ(Thumbnailer::FitInItem(100, QSize(200, 300)), QRect(17, 1, 64, 96));
    EXPECT_EQ(Thumbnailer::FitInItem(100, QSize(0, 0)), QRect());
}

TEST(ThumbSelection, MouseRules)
{
    ThumbSelection s;
    // Six photos, nothing selected and no anchor yet.
    s.Reset(6);
    // The second flag toggles one photo and the third extends a range from the anchor. A shift
    // click with no anchor only sets the anchor.
    s.Click(2, false, true);
    EXPECT_EQ(s.SelectedCount(), 0) << "Shift without an anchor selects nothing";
    EXPECT_EQ(s.Anchor(), 2);
    // From anchor 2 to 4, the range selects 2, 3 and 4.
    s.Click(4, false, true);
    EXPECT_EQ(s.SelectedIndexes(), (QList<int>{2, 3, 4}));
    s.Click(3, false, false);
    EXPECT_EQ(s.SelectedCount(), 3) << "a plain click on a selected photo keeps the selection for dragging";
    EXPECT_EQ(s.Anchor(), 3);
    // The range from the new anchor 3 down to 0 is added to the selection, so 4 stays in.
    s.Click(0, false, true);
    EXPECT_EQ(s.SelectedIndexes(), (QList<int>{0, 1, 2, 3, 4}));
    // The toggle flag takes 1 out and leaves the others selected.
    s.Click(1, true, false);
    EXPECT_EQ(s.SelectedIndexes(), (QList<int>{0, 2, 3, 4}));
    // A plain click on a photo that is not selected replaces the whole selection.
    s.Click(5, false, false);
    EXPECT_EQ(s.SelectedIndexes(), QList<int>{5});
    s.SelectAll();
    EXPECT_EQ(s.SelectedCount(), 6);
    s.Clear();
    EXPECT_EQ(s.SelectedCount(), 0);
}

class StripTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Put(const char *name, const char *from)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        // The old copy is removed first, because QFile::copy does not overwrite an existing file.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(SharedPhoto(from), path));
        return path;
    }
    void Load()
    {
        strip.SetFolder(dir.path());
        // AllTried becomes true once every listed file has had its load tried, whether or not a
        // picture came out.
        ASSERT_TRUE(WaitUntil([this] { return strip.Loader()->AllTried(); }));
    }
    // Matches the slash and name at the end of each full path, and returns -1 when the file is not
    // listed.
    int IndexOf(const QString &name) const
    {
        const QStringList files = strip.Files();
        for (int i = 0; i < files.size(); ++i)
            if (files[i].endsWith(u'/' + name))
                return i;
        return -1;
    }

    QTemporaryDir dir;
    TFramSBoxImageList strip;
};

TEST_F(StripTest, ShowsEveryPhotoFormatAndCountsTheSelection)
{
    Put("a.JPG", "jpg/Canon_40D.jpg");
    ASSERT_TRUE(QFile::copy(SharedPhoto("tiff/") + QDir(SharedPhoto("tiff")).entryList({"*.tiff"}).value(0),
                            dir.filePath("b.tiff")));
    QImage png(30, 20, QImage::Format_RGB32);
    png.fill(Qt::darkCyan);
    ASSERT_TRUE(png.save(dir.filePath("c.png"), "PNG"));
    ASSERT_TRUE(WriteBytes(dir.filePath("d.CR2"), QByteArray("II*\0\x10\0\0\0CR", 10)));
    Load();
    // d.CR2 is not counted, so three of the four files are listed.
    EXPECT_EQ(strip.TotalCount(), 3);
    EXPECT_GE(IndexOf("a.JPG"), 0);
    EXPECT_GE(IndexOf("b.tiff"), 0);
    EXPECT_GE(IndexOf("c.png"), 0);
    // The counter reads selected/total.
    EXPECT_EQ(strip.CounterText(), QStringLiteral("0/3"));
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(strip.Loader()->Find(i), nullptr);

    // A plain click through the view selects one photo.
    strip.resize(400, 140);
    // Showing the sized strip gives the view real item rects, so the press lands on item 1.
    strip.show();
    const QPoint at = strip.View()->ItemRect(1).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, strip.View()->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The press is sent straight to the viewport, the widget that receives the view's mouse
    // events.
    QCoreApplication::sendEvent(strip.View()->viewport(), &press);
    EXPECT_EQ(strip.CounterText(), QStringLiteral("1/3"));
    EXPECT_EQ(strip.SelectedFiles(), QStringList{strip.Files()[1]});
    strip.SelectAll();
    EXPECT_EQ(strip.CounterText(), QStringLiteral("3/3"));
    strip.UnSelect();
    EXPECT_EQ(strip.CounterText(), QStringLiteral("0/3"));
}

TEST_F(StripTest, BadFilesBecomeItemsWithoutAPictureAndNeverStopTheLoad)
{
    Put("good.jpg", "jpg/Canon_40D.jpg");
    Put("broken.jpg", "jpg/corrupted.jpg");
    ASSERT_TRUE(WriteBytes(dir.filePath("empty.jpg"), {}));
    ASSERT_TRUE(WriteBytes(dir.filePath("text.tif"), "not a picture at all"));
    // Put returns the path, so the file can be removed after SetFolder has listed it.
    const QString vanishing = Put("vanishing.jpg", "jpg/Nikon_D70.jpg");
    const QByteArray badName = QFile::encodeName(dir.path()) + "/bad\xff.jpg";
    ASSERT_EQ(::close(::open(badName.constData(), O_CREAT | O_WRONLY, 0644)), 0);

    strip.SetFolder(dir.path());
    QFile::remove(vanishing); // gone between listing and decoding
    ASSERT_TRUE(WaitUntil([this] { return strip.Loader()->AllTried(); }));

    // Six files are made, and every one but the non-UTF-8 name is listed, bad files included.
    EXPECT_EQ(strip.TotalCount(), 5) << "the name that is not UTF-8 is skipped";
    EXPECT_NE(strip.Loader()->Find(IndexOf("good.jpg")), nullptr);
    for (const char *bad : {"empty.jpg", "text.tif"}) {
        EXPECT_EQ(strip.Loader()->Find(IndexOf(bad)), nullptr) << bad;
        // Files that exist but cannot be read as a picture get no thumbnail and the Unreadable
        // status.
        EXPECT_EQ(strip.Loader()->StatusOf(IndexOf(bad)), Thumbnail::Status::Unreadable) << bad;
    }
    // The file was listed but was gone when its turn came, so it is Missing rather than
    // Unreadable.
    EXPECT_EQ(strip.Loader()->StatusOf(IndexOf("vanishing.jpg")), Thumbnail::Status::Missing);
    // For the corrupted JPEG the test only checks that a load was tried; whether a picture came
    // out is not checked.
    EXPECT_TRUE(strip.Loader()->Tried(IndexOf("broken.jpg")));
    ::unlink(badName.constData()); // Qt cannot remove a name it cannot spell
}

TEST_F(StripTest, ChangingFolderDropsTheOldLoad)
{
    Put("one.jpg", "jpg/Canon_40D.jpg");
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(SharedPhoto("jpg/Nikon_D70.jpg"), other.filePath("x.jpg")));
    ASSERT_TRUE(QFile::copy(SharedPhoto("jpg/Pentax_K10D.jpg"), other.filePath("y.jpg")));
    strip.SetFolder(dir.path());
    // The folder changes before the first load finishes. Only the second folder's two photos
    // count, and both keep their thumbnails at indexes 0 and 1.
    strip.SetFolder(other.path());
    ASSERT_TRUE(WaitUntil([this] { return strip.Loader()->AllTried(); }));
    EXPECT_EQ(strip.TotalCount(), 2);
    EXPECT_NE(strip.Loader()->Find(0), nullptr);
    EXPECT_NE(strip.Loader()->Find(1), nullptr);
}

TEST_F(StripTest, TheFolderCommandWorksOnlyWhileExpanded)
{
    Put("a.jpg", "jpg/Canon_40D.jpg");
    int asked = 0;
    // Stands in for the folder dialog, counting calls and always answering with the test folder.
    strip.askFolder = [&](QWidget *) {
        ++asked;
        return dir.path();
    };
    strip.SetExpanded(false);
    EXPECT_EQ(strip.height(), TFramSBoxImageList::kCollapsedHeight);
    EXPECT_FALSE(strip.FolderAction()->isEnabled());
    // While collapsed, neither a direct call to ChooseFolder nor a trigger of the disabled action
    // asks for a folder.
    strip.ChooseFolder();
    strip.FolderAction()->trigger();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(strip.TotalCount(), 0);

    strip.SetExpandedHeight(150);
    strip.SetExpanded(true);
    EXPECT_EQ(strip.height(), 150);
    // Once expanded, the action asks once and loads the single photo, with nothing selected.
    strip.FolderAction()->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(strip.TotalCount(), 1);
    EXPECT_EQ(strip.CounterText(), QStringLiteral("0/1"));
}

} // namespace
