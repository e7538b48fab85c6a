// --contact-sheet: index prints of a folder or of photos on film strips.

#include "common/PhotoFormats.h"
#include "core/LayoutFile.h"
#include "elements/ContactFixture.h"
#include "elements/contact/ContactGeometry.h"
#include "platform/Messages.h"
#include "platform/Units.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

namespace {

// Exit code, set to -1 when the child did not exit normally, plus standard output and standard
// error decoded as UTF-8.
struct SheetRun {
    int code;
    QString out, err;
};

// Every call starts with --contact-sheet; the wait is 120 s, twice what the render tests allow.
SheetRun Contact(const QStringList &args, const QString &configHome)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MOKU_BINARY_DIR "/mokuranta"), QStringList{QStringLiteral("--contact-sheet")} + args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Eight photos, every third one standing, plus files that are no photos.
QString PhotoFolder(const QTemporaryDir &dir)
{
    // The sub folder is created and left empty.
    const QString folder = dir.filePath(QStringLiteral("photos"));
    QDir().mkpath(folder + QStringLiteral("/sub"));
    for (int i = 1; i <= 8; ++i) {
        // Numbers 3 and 6 are portrait (400 x 600), and the other six landscape; all are filled
        // with the same green, so frame pixels can be checked for that colour.
        const bool portrait = i % 3 == 0;
        QImage img(portrait ? 400 : 600, portrait ? 600 : 400, QImage::Format_RGB32);
        img.fill(QColor(30, 170, 60));
        img.save(QStringLiteral("%1/IMG_%2.JPG").arg(folder).arg(i), "JPEG", 90);
    }
    // A text file among the photos, which runs that read this folder expect to be reported as "not
    // a photo".
    QFile notes(folder + QStringLiteral("/notes.txt"));
    notes.open(QIODevice::WriteOnly);
    notes.write("not a photo");
    return folder;
}

// "/Type /Page" also matches the start of "/Type /Pages"; the 12-byte look at each match leaves
// the page tree out, so only page objects are counted.
int PdfPages(const QByteArray &pdf)
{
    int n = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        n += pdf.mid(at, 12) != "/Type /Pages";
    return n;
}

} // namespace

TEST(ContactSheetCommand, AFolderBecomesAMultiPagePdfOfFilmStrips)
{
    QTemporaryDir dir;
    // The folder built here supplies eight photos.
    const QString folder = PhotoFolder(dir);
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    // A postcard takes three strips of two frames: eight photos, two pages.
    const SheetRun r = Contact({folder, QStringLiteral("--output"), pdf, QStringLiteral("--paper"), QStringLiteral("はがき"),
                           QStringLiteral("--frames"), QStringLiteral("2"), QStringLiteral("--dpi"), QStringLiteral("150")},
                          dir.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Progress goes to stderr and must reach page 2.
    EXPECT_TRUE(r.err.contains(QStringLiteral("page 2"))) << r.err.toStdString(); // progress
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(PdfPages(bytes), 2);
    // The photos live in a subfolder, so the only file at the top level must be the PDF, with no
    // temporary left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporaries left
}

TEST(ContactSheetCommand, PicturesAreOneFilePerPageShowingTheStrip)
{
    QTemporaryDir dir;
    const QString folder = PhotoFolder(dir);
    const QString png = dir.filePath(QStringLiteral("index.png"));
    const SheetRun r = Contact({folder, QStringLiteral("--output"), png, QStringLiteral("--frames"), QStringLiteral("6"),
                           QStringLiteral("--dpi"), QStringLiteral("100"), QStringLiteral("--film-name"),
                           QStringLiteral("TEST FILM")},
                          dir.path());
    // A4 is the default paper.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The output name itself is never written; pages are numbered index-1.png onward.
    EXPECT_FALSE(QFile::exists(png));
    const QImage page(dir.filePath(QStringLiteral("index-1.png")));
    ASSERT_FALSE(page.isNull());
    // Eight photos fit one A4 page at six frames per strip, so there is no second page.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("index-2.png"))));
    // The page is A4, 210 x 297 mm, at 100 dpi.
    EXPECT_EQ(page.size(), QSize(moku::MmToPx(210, 100), moku::MmToPx(297, 100)));
    // The paper's corner is white, the strip's left edge black, and the
    // frames hold the photos' green.
    const int m = moku::MmToPx(8, 100);
    EXPECT_EQ(page.pixelColor(2, 2), QColor(Qt::white));
    const QColor base = page.pixelColor(m, m + moku::MmToPx(12, 100));
    // Near black: the channels add up to less than 60.
    EXPECT_LT(base.red() + base.green() + base.blue(), 60);
    int green = 0;
    for (int x = m; x < page.width() - m; ++x) {
        const QColor c = page.pixelColor(x, m + moku::MmToPx(12, 100));
        green += c.green() > 140 && c.red() < 80;
    }
    // More than half of the row's pixels are green (green above 140, red below 80), so the frames
    // are filled across most of the width.
    EXPECT_GT(green, page.width() / 2);
}

TEST(ContactSheetCommand, NothingIsWrittenWhenThereIsNothingToPrintOrNoWhereToWrite)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    // An empty folder is code 1 with "no photos" reported, and no output file.
    SheetRun r = Contact({empty, QStringLiteral("--output"), out}, dir.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("no photos"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));

    const QString folder = PhotoFolder(dir);
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QDir().mkpath(locked);
    ::chmod(QFile::encodeName(locked).constData(), 0500);
    // Root bypasses permission bits, so the check would not hold under root.
    if (::geteuid() != 0) { // root writes anywhere
        r = Contact({folder, QStringLiteral("--output"), locked + QStringLiteral("/out.pdf")}, dir.path());
        EXPECT_EQ(r.code, 1);
        // The failed run leaves not even a temporary file inside the locked folder.
        EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    r = Contact({folder, QStringLiteral("--output"), dir.filePath(QStringLiteral("no/such/dir/out.png"))}, dir.path());
    EXPECT_EQ(r.code, 1);

    // Arguments out of range are refused before anything is read.
    const struct { QStringList args; } bad[] = {
        {{folder, QStringLiteral("--output"), out, QStringLiteral("--frames"), QStringLiteral("21")}},
        {{folder, QStringLiteral("--output"), out, QStringLiteral("--film-name"), QStringLiteral("SIXTEEN CHARS 16")}},
        {{folder, QStringLiteral("--output"), out, QStringLiteral("--paper"), QStringLiteral("B5")}},
        {{folder, QStringLiteral("--output"), dir.filePath(QStringLiteral("out.gif"))}},
        {{folder}},
    };
    // Each bad argument must give code 2, apart from the code 1 of runs that read and fail: 21
    // frames, a 16-character film name, B5 paper, a GIF output, and no --output at all.
    for (const auto &b : bad)
        EXPECT_EQ(Contact(b.args, dir.path()).code, 2) << b.args.join(' ').toStdString();
    // None of the refused runs created the output.
    EXPECT_FALSE(QFile::exists(out));

    // A broken photo is named and skipped; the others are on the sheet.
    QFile broken(folder + QStringLiteral("/IMG_9.JPG"));
    broken.open(QIODevice::WriteOnly);
    // 2000 bytes of 'x' with a JPEG name.
    broken.write(QByteArray(2000, 'x'));
    broken.close();
    r = Contact({folder, QStringLiteral("--output"), out, QStringLiteral("--dpi"), QStringLiteral("72")}, dir.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("IMG_9.JPG"))) << r.err.toStdString();
    // Nine photos are counted, eight placed and one named as unreadable; notes.txt is reported as
    // not a photo, and the sheet is still written despite code 1.
    EXPECT_TRUE(r.out.contains(QStringLiteral("8 of 9 photos; 1 could not be read: IMG_9.JPG"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("1 file is not a photo: notes.txt"))) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(out));
}

// Page files are put in place all together or not at all: a page whose
// name cannot be taken leaves every previous page file as it was.
TEST(ContactSheetCommand, APageThatCannotBePutInPlaceLeavesEveryPreviousPage)
{
    QTemporaryDir dir;
    const QString folder = PhotoFolder(dir);
    // A folder just for the page files, so the file count below sees only them.
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    auto put = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    // A postcard of three one-frame strips: eight photos, three pages.
    const QStringList args{folder, QStringLiteral("--output"), out + QStringLiteral("/index.png"),
                           QStringLiteral("--paper"), QStringLiteral("はがき"), QStringLiteral("--frames"),
                           QStringLiteral("1"), QStringLiteral("--dpi"), QStringLiteral("40")};
    // Pages 1 and 3 already exist with contents that are not PNG, so any overwrite would show.
    put(out + QStringLiteral("/index-1.png"), "old page 1");
    put(out + QStringLiteral("/index-3.png"), "old page 3");
    // A folder with page 2's name, so that page cannot be put in place.
    QDir().mkpath(out + QStringLiteral("/index-2.png")); // page 2 cannot take its name
    SheetRun r = Contact(args, dir.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(out + QStringLiteral("/index-2.png: cannot be written"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("could not be made"))) << r.err.toStdString();
    EXPECT_EQ(bytes(out + QStringLiteral("/index-1.png")), "old page 1");
    EXPECT_EQ(bytes(out + QStringLiteral("/index-3.png")), "old page 3");
    // Only the two old files: no new page and no temporary. The blocking folder is not a file, so
    // it is not counted.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 2) << r.err.toStdString(); // nothing else left

    // With the blocking folder removed, the same run succeeds and all three pages are real images.
    QDir(out).rmdir(QStringLiteral("index-2.png"));
    r = Contact(args, dir.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    for (const char *page : {"/index-1.png", "/index-2.png", "/index-3.png"})
        EXPECT_FALSE(QImage(out + QLatin1String(page)).isNull()) << page;
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// One rule for whatever cannot be placed: a name that is no file (a FIFO,
// a device, nothing), an unreadable file or a photo cut short is named with
// the reason, left out, counted, and fails the command; the others are on
// the sheet.
TEST(ContactSheetCommand, WhatCannotBePlacedIsNamedCountedAndFailsTheCommand)
{
    QTemporaryDir dir;
    const QString folder = PhotoFolder(dir);
    // A FIFO with no writer, which a reader would wait on forever.
    const QString fifo = dir.filePath(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A sound photo cut off halfway: the window shows what there is, an
    // index print leaves it out as printing does.
    QByteArray sound;
    {
        QFile f(folder + QStringLiteral("/IMG_1.JPG"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        sound = f.readAll();
    }
    const QString cut = dir.filePath(QStringLiteral("cut.jpg"));
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Keeps the first 60% of the photo's bytes; for example, 50000 bytes become 30000.
        f.write(sound.left(sound.size() * 6 / 10));
    }
    const QString out = dir.filePath(QStringLiteral("sheet.pdf"));
    // Folder, FIFO, device, missing name and cut photo in one run: the FIFO, device and missing
    // name are left out, and the cut photo is read and fails.
    const SheetRun r = Contact({folder, fifo, QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("missing.jpg")), cut,
                                QStringLiteral("--output"), out, QStringLiteral("--dpi"), QStringLiteral("72")},
                               dir.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(fifo + QStringLiteral(": not a regular file or folder; left out"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("/dev/zero: not a regular file or folder; left out")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("missing.jpg: no such file or folder; left out")));
    EXPECT_TRUE(r.err.contains(cut + QStringLiteral(": ") + moku::ForDisplay(moku::Message(QStringLiteral("E076")))))
        << r.err.toStdString();
    // 9 is the folder's eight photos plus the cut one; the three names that are no file are
    // counted separately as "left out".
    EXPECT_TRUE(r.out.contains(QStringLiteral("8 of 9 photos; 1 could not be read: cut.jpg; 3 left out"))) << r.out.toStdString();
    EXPECT_TRUE(QFile::exists(out));
}

TEST(ContactSheetCommand, EveryPhotoFormatIsCountedHonestly)
{
    // A phone's folder: HEIC, AVIF, WebP, PNG and both TIFF names, a photo
    // without extension, a raw file and a film.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("phone"));
    QDir().mkpath(folder);
    const QString jpeg = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/Canon_40D.jpg");
    using moku::test::Container;
    // Each container copy is built from the same JPEG at the named path; the case of the extension
    // differs between files.
    ASSERT_TRUE(moku::test::MakeContainer(jpeg, Container::Heic, folder + QStringLiteral("/IMG_1.HEIC")));
    ASSERT_TRUE(moku::test::MakeContainer(jpeg, Container::Avif, folder + QStringLiteral("/IMG_2.avif")));
    ASSERT_TRUE(moku::test::MakeContainer(jpeg, Container::Webp, folder + QStringLiteral("/IMG_3.webp")));
    ASSERT_TRUE(moku::test::MakeContainer(jpeg, Container::Png, folder + QStringLiteral("/IMG_4.png")));
    const QString tiff = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/tiff/Arbitro.tiff");
    ASSERT_TRUE(QFile::copy(tiff, folder + QStringLiteral("/IMG_5.tif")));
    ASSERT_TRUE(QFile::copy(tiff, folder + QStringLiteral("/IMG_6.tiff")));
    // The JPEG copied without an extension, which the expected counts treat as a photo.
    ASSERT_TRUE(QFile::copy(jpeg, folder + QStringLiteral("/IMG_7")));
    // A twelve-byte file with a .CR2 name; the run is expected to report it as not a photo.
    QFile raw(folder + QStringLiteral("/IMG_8.CR2"));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(QByteArray("II*\0\x10\0\0\0CR\x02\0", 12));
    raw.close();
    // A 24-byte file with a .heic name; the run is expected to count it as a photo that could not
    // be read.
    QFile broken(folder + QStringLiteral("/IMG_9.heic"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24));
    broken.close();

    const QString out = dir.filePath(QStringLiteral("sheet.pdf"));
    const SheetRun r = Contact({folder, QStringLiteral("--output"), out, QStringLiteral("--dpi"), QStringLiteral("72")}, dir.path());
    EXPECT_EQ(r.code, 1);
    // Seven readable (IMG_1 to IMG_7) plus the broken HEIC make 8; the raw file is reported
    // separately.
    EXPECT_TRUE(r.out.contains(QStringLiteral("7 of 8 photos; 1 could not be read: IMG_9.heic"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("1 file is not a photo: IMG_8.CR2"))) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(out));
}

TEST(ContactSheetCommand, ASheetOfEveryFormatRendersEachPhoto)
{
    // One photo of each format in the frames of a saved sheet, rendered as printed.
    QTemporaryDir dir;
    const QString jpeg = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/Canon_40D.jpg");
    // JPEG and TIFF first, then four containers, six files for the six frames checked below.
    QStringList files{jpeg, QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/tiff/BSG1.tiff")};
    using moku::test::Container;
    const struct {
        Container kind;
        const char *name;
    } kinds[] = {{Container::Heic, "p.heic"}, {Container::Avif, "p.avif"}, {Container::Webp, "p.webp"}, {Container::Png, "p.png"}};
    for (const auto &k : kinds) {
        files << dir.filePath(QString::fromLatin1(k.name));
        ASSERT_TRUE(moku::test::MakeContainer(jpeg, k.kind, files.last()));
    }
    moku::test::SheetPage page;
    page.layout.Paper = moku::TPrinterRec{"A4", 1, false, 9, 0, 0};
    moku::PlaceFileFailure stop;
    // Fills frames from frame 0 onward with the files; stop reports the outcome, and kPlaced means
    // every file went in, otherwise its path is printed.
    moku::FillContact(*page.sheet, page.Frame(0), files, 0, moku::PlaceOptions{}, moku::test::kContactMetrics,
                      [&](bool photo) { return page.layout.NewName(photo); }, &stop);
    ASSERT_EQ(stop.result, moku::kPlaced) << stop.path.toStdString();
    const QString layout = dir.filePath(QStringLiteral("formats.cp2"));
    ASSERT_TRUE(moku::WriteLayoutFile(page.layout, layout, moku::LayoutContext{}, false, nullptr));
    const QString png = dir.filePath(QStringLiteral("formats.png"));
    QProcess p;
    p.start(QStringLiteral(MOKU_BINARY_DIR "/mokuranta"),
            {QStringLiteral("--render"), layout, QStringLiteral("--output"), png, QStringLiteral("--dpi"), QStringLiteral("150")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QImage img(png);
    ASSERT_FALSE(img.isNull());
    // Each frame shows its photo: colours other than the film's black and the page's white.
    const double f = 150 / 96.0;
    const int left = moku::MmToPx(10, 150), top = moku::MmToPx(10, 150);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(files[i].toStdString());
        QRect frame = page.Frame(i).Bounds;
        // Frame bounds are relative to the parent; each ancestor's offset is added up to, but not
        // including, the root, which has no parent.
        for (const moku::TControl *c = page.Frame(i).Parent(); c && c->Parent(); c = c->Parent())
            frame.translate(c->Bounds.topLeft());
        int coloured = 0;
        // Sampling every second pixel in both directions looks at about a quarter of the frame.
        for (int y = 0; y < frame.height(); y += 2)
            for (int x = 0; x < frame.width(); x += 2) {
                const QRgb c = img.pixel(left + moku::Nearest((frame.x() + x) * f), top + moku::Nearest((frame.y() + y) * f));
                // A pixel counts when its channels spread by more than 30 or its grey lies between
                // 40 and 215, which leaves out the film's black and the paper's white.
                coloured += std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 30
                            || (qGray(c) > 40 && qGray(c) < 215);
            }
        // 1/40 of the area is about a tenth of the samples taken, so the frame must hold visible
        // photo content.
        EXPECT_GT(coloured, frame.width() * frame.height() / 40) << "frame " << i;
    }
    // Kept for a look or a print by hand: MOKU_KEEP_FORMATS_PAGE=1.
    if (qEnvironmentVariableIsSet("MOKU_KEEP_FORMATS_PAGE")) {
        // Leaves the folder behind and prints the layout path.
        dir.setAutoRemove(false);
        std::printf("kept %s\n", qPrintable(layout));
    }
}

TEST(ContactSheetCommand, ASavedSheetRendersItsStripAsTheWindowLaysItOut)
{
    // The print path of --render draws the same holes, scaled to 300 dpi.
    QTemporaryDir dir;
    // A saved sheet with no photos placed, so its holes show white against the strip.
    moku::test::SheetPage page;
    page.layout.Paper = moku::TPrinterRec{"A4", 1, false, 9, 0, 0};
    const QString layout = dir.filePath(QStringLiteral("sheet.cp2"));
    ASSERT_TRUE(moku::WriteLayoutFile(page.layout, layout, moku::LayoutContext{}, false, nullptr));
    const QString png = dir.filePath(QStringLiteral("sheet.png"));
    QProcess p;
    p.start(QStringLiteral(MOKU_BINARY_DIR "/mokuranta"),
            {QStringLiteral("--render"), layout, QStringLiteral("--output"), png, QStringLiteral("--dpi"), QStringLiteral("300")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QImage img(png);
    ASSERT_FALSE(img.isNull());
    const int top = moku::MmToPx(10, 300), left = moku::MmToPx(10, 300);
    // Recomputes the strip's geometry from the sheet's height, which gives the expected hole
    // positions.
    const moku::ContactGeometry geo =
        moku::ComputeContactGeometry(page.sheet->Bounds.height(), std::vector<double>(6, 1.5));
    const double f = 300 / 96.0;
    // The middle of the top row of holes, scaled from 96 dpi to 300 dpi (f about 3.125).
    const int y = top + moku::Nearest((geo.TopRowY() + geo.u / 2) * f);
    std::vector<int> holes;
    bool in = false;
    // The scan keeps 4 px in from each end of the strip and records the x where each run of
    // near-white pixels (grey above 200) starts.
    for (int x = left + 4; x < left + moku::Nearest(page.sheet->Bounds.width() * f) - 4; ++x) {
        const bool white = qGray(img.pixel(x, y)) > 200;
        if (white && !in)
            holes.push_back(x - left);
        in = white;
    }
    // As many holes as the geometry gives, each within 3 output pixels of its scaled left edge.
    ASSERT_EQ(holes.size(), geo.HoleLefts().size());
    for (size_t i = 0; i < holes.size(); ++i)
        EXPECT_NEAR(holes[i], geo.HoleLefts()[i] * f, 3) << i;
}
