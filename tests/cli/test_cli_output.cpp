// The command line's outputs and inputs: a failed write is an error that
// leaves the previous file, inputs are looked at before they are read whole,
// and every file that is not what it should be is named.

#include "common/PhotoFormats.h"
#include "core/LayoutFile.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"

#include <QDate>
#include <QDir>
#include <QImage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace moku;

namespace {

// A readable JPEG whose EXIF fields include the make; it is the one good input mixed among bad
// ones in the --exif tests and the source for the HEIC, WebP and PNG copies.
const QString kSoundPhoto = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/Canon_40D.jpg");

// Exit code, set to -1 when the child did not exit normally (for example killed by a signal), plus
// standard output and standard error decoded as UTF-8.
struct CliRun {
    int code;
    QString out, err;
};

// Runs the program; fileSizeLimit > 0 plays a disk that is full beyond that
// many bytes of any one file.
CliRun Mokuranta(const QStringList &args, const QString &configHome, rlim_t fileSizeLimit = 0)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the child's XDG config location at a folder the test owns, so any settings it reads
    // come from there and not from the user's home; the calendar test relies on this to switch
    // anniversaries on and off.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    p.setProcessEnvironment(env);
    // A limit of 0 means no limit; the modifier runs in the child after fork and before exec, so
    // only the program under test is limited.
    if (fileSizeLimit)
        p.setChildProcessModifier([fileSizeLimit] {
            // Without this, a write past RLIMIT_FSIZE raises SIGXFSZ and kills the child, which
            // would show up here as code -1; with the signal ignored, the write fails with an
            // error the program can report.
            std::signal(SIGXFSZ, SIG_IGN); // stays ignored across exec
            // Soft and hard limits are both set, so the child cannot raise the soft limit back up.
            rlimit r{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &r);
        });
    p.start(QStringLiteral(MOKU_BINARY_DIR "/mokuranta"), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Returns the text "<missing>" when the file cannot be opened, so a vanished file never compares
// equal to an empty one.
QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A fatal assertion in a void helper only returns from the helper, so the calling test goes on
// even after a failed open.
void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Builds an A4 page with a red panel (0x0000FF in 0x00BBGGRR) and a label of mixed Japanese and
// Latin text, so every output format comes out well over 1000 bytes; on a failed write it returns
// an empty path for the caller to catch.
QString SaveLayout(const QString &path)
{
    TLayout page;
    page.Paper = TPrinterRec{"A4", 1, false, 9, 0, 0};
    auto *panel = static_cast<TPaintBoxWW *>(page.DesignBase.AddChild(CreateElement(kPanel)));
    panel->Name = page.NewName(false);
    panel->Color = 0x0000FF;
    panel->LeftMiri = 20;
    panel->TopMiri = 20;
    panel->WidthMiri = 100;
    panel->HeightMiri = 60;
    auto *label = static_cast<TLabelNW *>(page.DesignBase.AddChild(CreateElement(kLabel)));
    label->Name = page.NewName(false);
    label->Caption = QStringLiteral("写真の印刷 Mokuranta 0123456789");
    label->LeftMiri = 20;
    label->TopMiri = 100;
    label->WidthMiri = 150;
    label->HeightMiri = 20;
    return WriteLayoutFile(page, path, LayoutContext{}, false, nullptr) ? path : QString();
}

// Hidden files are included so that a leftover dot-temporary would show, and the list is sorted by
// name so it can be compared with a literal list.
QStringList Files(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

} // namespace

// For PDF, PNG and JPEG in turn: a first run writes a good file, then a second run whose file-size
// cap is half that file's size must fail, name the path with the E001 message, and leave the first
// file byte for byte.
TEST(RenderOutput, AFullDiskFailsAndLeavesThePreviousOutput)
{
    QTemporaryDir dir;
    const QString layout = SaveLayout(dir.filePath("page.cp2"));
    ASSERT_FALSE(layout.isEmpty());
    for (const char *name : {"out.pdf", "out.png", "out.jpg"}) {
        SCOPED_TRACE(name);
        const QString out = dir.filePath(QString::fromLatin1(name));
        const QStringList args{"--render", layout, "--output", out, "--dpi", "100"};
        CliRun r = Mokuranta(args, dir.path());
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QByteArray previous = Bytes(out);
        // The size must be large enough for half of it to be a meaningful cap; for example, a
        // 40000-byte PNG gives a 20000-byte cap, so writing the full file again is cut off midway.
        ASSERT_GT(previous.size(), 1000);
        // The PDF must end in its %%EOF trailer, so the bytes that have to survive are a whole
        // document.
        if (QByteArray(name).endsWith("pdf"))
            EXPECT_TRUE(previous.trimmed().endsWith("%%EOF"));

        r = Mokuranta(args, dir.path(), previous.size() / 2);
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.err.contains(out)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(Message(QStringLiteral("E001")))) << r.err.toStdString();
        EXPECT_EQ(Bytes(out), previous);
    }
    // After all three failed writes, only the three first outputs and the layout remain: no
    // partial or temporary files are left.
    EXPECT_EQ(Files(dir.path()), (QStringList{"out.jpg", "out.pdf", "out.png", "page.cp2"}));
}

// Where a picture cannot be written is known before the page is drawn: the
// page's missing photo is never looked for.
TEST(RenderOutput, APictureThatCannotBeWrittenFailsBeforeThePageIsDrawn)
{
    // The page names a photo that does not exist and the output goes into a folder that does not
    // exist; the only failure reported must be the output's.
    QTemporaryDir dir;
    TLayout page;
    auto *pic = static_cast<TImageWW *>(page.DesignBase.AddChild(CreateElement(kPicture)));
    pic->Name = page.NewName(false);
    pic->FileName = dir.filePath("missing-photo.jpg");
    pic->WidthMiri = pic->HeightMiri = 50;
    const QString layout = dir.filePath("page.cp2");
    ASSERT_TRUE(WriteLayoutFile(page, layout, LayoutContext{}, false, nullptr));
    const QString out = dir.filePath("no/such/folder/out.png");
    const CliRun r = Mokuranta({"--render", layout, "--output", out, "--dpi", "100"}, dir.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(out + ": " + Message(QStringLiteral("E001")))) << r.err.toStdString();
    // If the page had been drawn first, the missing photo would have been reported too; its
    // absence from stderr shows that the output check ran first.
    EXPECT_FALSE(r.err.contains("missing-photo")) << r.err.toStdString();
}

// A full disk on a picture contact sheet is told as the write it was, with
// the file, and no page is left behind.
TEST(ContactSheetOutput, AFullDiskIsToldAsTheWriteWithTheFile)
{
    // One small green photo at 300 dpi with a 30000-byte cap; the page picture is expected to go
    // beyond that cap.
    QTemporaryDir dir;
    QImage img(600, 400, QImage::Format_RGB32);
    img.fill(QColor(30, 170, 60));
    ASSERT_TRUE(img.save(dir.filePath("IMG_1.JPG"), "JPEG", 90));
    const QString out = dir.filePath("index.png");
    const CliRun r = Mokuranta({"--contact-sheet", dir.filePath("IMG_1.JPG"), "--output", out, "--dpi", "300"},
                               dir.path(), 30000);
    EXPECT_EQ(r.code, 1);
    // The output named index.png becomes numbered page files, so the error must name index-1.png
    // and report a failed write.
    EXPECT_TRUE(r.err.contains(dir.filePath("index-1.png") + ": cannot be written")) << r.err.toStdString();
    // Checks that the full disk is not reported under the more general "could not be made"
    // wording.
    EXPECT_FALSE(r.err.contains("could not be made")) << r.err.toStdString();
    // Neither the page file nor any temporary file is left next to the photo.
    EXPECT_EQ(Files(dir.path()), (QStringList{"IMG_1.JPG"}));
}

TEST(RenderOutput, InputsThatAreNoLayoutAreRefusedBeforeReadingThem)
{
    // Each input would hang or exhaust a reader that tried to read it whole: a FIFO without a
    // writer, the endless /dev/zero, a folder, and a gigabyte file.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.cp2");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A gigabyte that is no layout (sparse: it costs no disk).
    const QString big = dir.filePath("big.cp2");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a layout");
        // Grows the file to 1 << 30 = 1073741824 bytes without writing data, so on most
        // filesystems the tail is a hole.
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    const QString out = dir.filePath("out.png");
    const struct {
        QString input;
        QString message;
    } cases[] = {
        {QStringLiteral("/dev/zero"), QStringLiteral("ReadError")},
        {fifo, QStringLiteral("ReadError")},
        {dir.path(), QStringLiteral("ReadError")},
        {big, Message(QStringLiteral("E092"))},
    };
    // Each input is tried with both --render and --dump-layout; every one must exit with code 1
    // and report "path: message", with ReadError for the first three and E092 for the large file.
    for (const auto &c : cases)
        for (const QStringList &args : {QStringList{"--render", c.input, "--output", out},
                                        QStringList{"--dump-layout", c.input}}) {
            SCOPED_TRACE(args.join(u' ').toStdString());
            const CliRun r = Mokuranta(args, dir.path());
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(r.err.contains(c.input + QStringLiteral(": ") + c.message)) << r.err.toStdString();
        }
    // No output appears, because none of the inputs got as far as drawing.
    EXPECT_FALSE(QFile::exists(out));
}

TEST(ExifCommand, FilesThatAreNoPhotoAreNamedAndFailTheCommand)
{
    // An empty file and a text file both named .jpg, plus a name that does not exist, surround one
    // real photo.
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.jpg");
    const QString text = dir.filePath("notes.jpg");
    Put(empty, {});
    Put(text, "just some text, no picture\n");
    const CliRun r = Mokuranta({"--exif", empty, kSoundPhoto, text, dir.filePath("missing.jpg")}, dir.path());
    EXPECT_EQ(r.code, 1);
    // The good photo's fields are still printed exactly once, even though the command fails with
    // code 1.
    EXPECT_EQ(r.out.count(QStringLiteral("MAKERNM=")), 1) << r.out.toStdString() << r.err.toStdString(); // the photo is still listed
    EXPECT_TRUE(r.out.contains(QStringLiteral("M_MAKE=Canon"))) << r.out.toStdString();
    // Each bad file is named in stderr, followed by a colon and its reason.
    for (const QString &bad : {empty, text, dir.filePath("missing.jpg")})
        EXPECT_TRUE(r.err.contains(bad + QStringLiteral(": "))) << r.err.toStdString();

    // The same photo on its own exits 0, so the failure above comes only from the bad files.
    EXPECT_EQ(Mokuranta({"--exif", kSoundPhoto}, dir.path()).code, 0);
}

TEST(ExifCommand, HeifWebpAndPngListTheJpegsFields)
{
    QTemporaryDir dir;
    const QString heic = dir.filePath("a.heic"), webp = dir.filePath("b.webp"), png = dir.filePath("c.png");
    // MakeContainer writes, at the given path, a file of the given container kind built from the
    // JPEG.
    ASSERT_TRUE(moku::test::MakeContainer(kSoundPhoto, moku::test::Container::Heic, heic));
    ASSERT_TRUE(moku::test::MakeContainer(kSoundPhoto, moku::test::Container::Webp, webp));
    ASSERT_TRUE(moku::test::MakeContainer(kSoundPhoto, moku::test::Container::Png, png));
    const CliRun jpeg = Mokuranta({"--exif", kSoundPhoto}, dir.path());
    const CliRun r = Mokuranta({"--exif", heic, webp, png}, dir.path());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count(QStringLiteral("M_MAKE=Canon")), 3) << r.out.toStdString();
    // Every line but the file's own facts is the JPEG's.
    const auto fields = [](const QString &dump) {
        QStringList keep;
        for (const QString &line : dump.split(u'\n'))
            if (line.contains(u'=') && !line.startsWith(QLatin1String("FILENM=")) && !line.startsWith(QLatin1String("FL_SIZE=")))
                keep << line;
        return keep;
    };
    const QStringList want = fields(jpeg.out);
    // More than 20 fields, so the comparison below checks real content and cannot pass on an empty
    // list.
    ASSERT_GT(want.size(), 20);
    const QStringList got = fields(r.out);
    ASSERT_EQ(got.size(), want.size() * 3);
    // The output is three copies of the JPEG's fields in a row; with 25 fields, i = 27 is checked
    // against want[2].
    for (int i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], want[i % want.size()]);
}

namespace {

// Pixels of colour c (0x00BBGGRR) inside r of a picture.
int CountColour(const QImage &img, const QRect &r, TColor c)
{
    // Swaps the red and blue bytes of 0x00BBGGRR into a QRgb, and the comparison masks off alpha;
    // QRect's right() and bottom() are inclusive, hence the <= bounds.
    const QRgb want = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    return n;
}

// Millimetres to pixels at 25.4 mm per inch; for example, 25.4 mm at 100 dpi is 100 px.
int Px(double mm, int dpi) { return qRound(mm * dpi / 25.4); }

constexpr TColor kGreen = 0x00FF00;
constexpr int kDpi = 100;

} // namespace

// A page as a hand-made or stale file holds it: a photo element whose parts
// were never laid out from its properties, and a calendar that colours
// anniversaries green.  The output must show what the window shows.
TEST(RenderOutput, ThePageIsLaidOutAsTheWindowShowsIt)
{
    QTemporaryDir dir;
    TLayout page;
    page.Paper = TPrinterRec{"A4", 1, false, 9, 0, 0};
    auto *photo = static_cast<TPhoto *>(page.DesignBase.AddChild(CreateElement(kPhoto)));
    // The photo gets NewName(true) and every other element NewName(false), matching what
    // FillContact passes for photos.
    photo->Name = page.NewName(true);
    photo->KomaWidthMiri = 100;
    photo->KomaHeightMiri = 60;
    photo->FuchiFlg = true;
    photo->FuchiTopMiri = photo->FuchiBottomMiri = photo->FuchiLeftMiri = photo->FuchiRightMiri = 5;
    photo->FuchiColor = kGreen;
    // The element's own colour is left white; the output must still show the green border, taken
    // from FuchiColor.
    photo->Color = 0xFFFFFF;        // stale: the border colour not applied
    photo->LeftMiri = photo->TopMiri = 25.4;
    // 96 px at 96 dpi is the 25.4 mm offset, and 416 x 265 px is about 110 x 70 mm, the 100 x 60
    // mm picture area plus 5 mm of border on each side.
    photo->Bounds = QRect(96, 96, 416, 265); // 110 x 70 mm
    auto *frame = static_cast<TPaintBoxWW *>(photo->AddChild(CreateElement(kPhotoFrame)));
    frame->Name = page.NewName(false);
    frame->Color = 0xFFFFFF;
    // The frame is laid over the whole element, border included, so a renderer that drew the saved
    // parts as they stand would paint the border white.
    frame->Bounds = QRect(0, 0, 416, 265); // stale: covers the border

    auto *cal = static_cast<TImageNW *>(page.DesignBase.AddChild(CreateElement(kCalendar)));
    cal->Name = page.NewName(false);
    // Every calendar text colour except the anniversary one is 0, so any green inside the calendar
    // can only come from an anniversary.
    cal->FontYearColor = cal->FontMonthColor = cal->FontDayColor = 0;
    cal->FontSunColor = cal->FontSatColor = cal->FontHolidayColor = 0;
    cal->FontKinenbiColor = kGreen;
    cal->LeftMiri = 25.4;
    cal->TopMiri = 127;
    cal->WidthMiri = 127;
    cal->HeightMiri = 79.4;
    // At 96 dpi, 480 px is 127 mm, and 300 px is about 79.4 mm, which matches the millimetre
    // fields.
    cal->Bounds = QRect(96, 480, 480, 300);
    const QString layout = dir.filePath("page.cp2");
    LayoutContext ctx;
    ctx.design = DesignMetrics{96, QPoint(0, 0)}; // design pixels are paper pixels at 96 dpi
    ASSERT_TRUE(WriteLayoutFile(page, layout, ctx, false, nullptr));

    // An anniversary on the 15th of this month in the one configuration.
    const QString withKinenbi = dir.filePath("with");
    // Creates the settings folder under the config home that is passed to the first run only.
    QDir().mkpath(withKinenbi + "/Tarvo/Mokuranta");
    // The month is padded to two places with a space, so March gives " 3/15 = test"; the 15th of
    // the current month always falls on the calendar's month.
    const QString entry = QStringLiteral("%1/15 = test").arg(QDate::currentDate().month(), 2, 10, QLatin1Char(' '));
    ASSERT_TRUE(SettingsStore(withKinenbi + "/Tarvo/Mokuranta").write("Kinenbi", "Date0", entry));
    const QString out = dir.filePath("out.png");
    CliRun r = Mokuranta({"--render", layout, "--output", out, "--dpi", QString::number(kDpi)}, withKinenbi);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QImage with(out);
    ASSERT_FALSE(with.isNull());
    // The left border, 5 mm wide, in the border colour.
    EXPECT_EQ(with.pixel(Px(25.4 + 2.5, kDpi), Px(25.4 + 35, kDpi)) & 0xFFFFFF, 0x00FF00u);
    // At 100 dpi the calendar spans (100, 500) with size 500 x 313 px.
    const QRect calendar(Px(25.4, kDpi), Px(127, kDpi), Px(127, kDpi), Px(79.4, kDpi));
    EXPECT_GT(CountColour(with, calendar, kGreen), 0);

    // The "without" folder is never created, so this run has no anniversary set and the calendar
    // must show no green.
    r = Mokuranta({"--render", layout, "--output", out, "--dpi", QString::number(kDpi)}, dir.filePath("without"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(CountColour(QImage(out), calendar, kGreen), 0);
}
