/*
 * Exercises the print path end to end: a fixture page from MakePage is laid out for a Printer with
 * LayOutForPrinter, sent through PrintPage or through the RenderCommand and PrintCommand entry
 * points, and the resulting PDF or image is rasterised and checked with CheckPage. Jobs go either
 * to the built-in PDF printer, which writes to PdfOutputFile, or to a cups-pdf queue named "PDF"
 * under the CupsPdfQueue fixture. For queue jobs, the page's file name carries a unique token so
 * that WaitForCupsPdf can find that job's output. Each job has its paper written and its page laid
 * out before PrintPage, and the failure cases check that nothing is left behind.
 */
#include "PrintFixture.h"
#include "CupsPdfOutput.h"
#include "common/CupsPdfQueue.h"

#include "core/LayoutFile.h"
#include "print/HeadlessPrint.h"
#include "print/PrintJob.h"
#include "print/Printer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace moku;
using namespace moku::test;

namespace {

constexpr int kCheckDpi = 150; // pdftoppm resolution for the pixel checks

// Returns an empty array when the file cannot be opened, so a missing target simply fails the byte
// comparison.
QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Checks one rasterised page for the fixture panel's colour and edges, and checks that the line
// centre lies within one pixel of where it is expected; the ASSERT returns only from this helper,
// so the calling test carries on.
void ExpectPage(const QImage &img, int dpi)
{
    ASSERT_FALSE(img.isNull());
    const PageCheck c = CheckPage(img, dpi);
    EXPECT_TRUE(c.panelColour);
    EXPECT_TRUE(c.panelLeftEdge);
    EXPECT_TRUE(c.panelTopEdge);
    EXPECT_NEAR(c.lineCentre, c.expectedLineCentre, 1);
}

} // namespace

TEST(PrintJob, BuiltInPdfPrinterWritesTheWholePage)
{
    QTemporaryDir dir;
    Printer p;
    p.UseBuiltInPdf();
    auto page = MakePage(1);
    // The fixture's paper is pushed to the printer before layout; the checks below show it is
    // portrait, orientation 1, although the built-in printer starts landscape.
    p.WritePaper(page->Paper);
    LayOutForPrinter(*page, p, 96, 100);
    EXPECT_EQ(page->Paper.Orientation, 1);
    EXPECT_EQ(page->DesignBase.Bounds.topLeft(), QPoint(0, 0));
    p.PdfOutputFile = dir.filePath(QStringLiteral("page.pdf"));
    // The layout file name feeds only the job title: its base name without ".cp2" appears in
    // docName below.
    page->FileName = dir.filePath(QStringLiteral("旅行.cp2"));

    const PrintResult r = PrintPage(p, *page, RenderOptions{});
    ASSERT_TRUE(r.ok()) << r.code.toStdString();
    // For the built-in printer a successful result carries the written PDF path in detail.
    EXPECT_EQ(r.detail, p.PdfOutputFile);
    const QImage img = PdfToImage(p.PdfOutputFile, kCheckDpi);
    // At 150 dpi, A4 portrait is about 1240 x 1754 px (210 and 297 mm over 25.4 mm per inch); two
    // pixels of slack absorb rasteriser rounding.
    EXPECT_NEAR(img.width(), MmToPixel(210, kCheckDpi), 2);
    EXPECT_NEAR(img.height(), MmToPixel(297, kCheckDpi), 2);
    ExpectPage(img, kCheckDpi);
    // The printer keeps its own output file name after the job.
    EXPECT_TRUE(p.QtPrinter()->outputFileName().isEmpty());
    EXPECT_EQ(p.QtPrinter()->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(p.QtPrinter()->docName(), QStringLiteral("Mokuranta(旅行)"));
}

TEST(PrintJob, APhotoFailureAbortsTheJobAndDeliversNothing)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("page.pdf"));
    {
        // The inner scope closes the QFile so its bytes are on disk before the job could replace
        // them.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's old file");
    }
    Printer p;
    p.UseBuiltInPdf();
    p.PdfOutputFile = target;
    auto page = MakePage();
    AddMissingPhoto(*page);
    LayOutForPrinter(*page, p, 96, 100);
    int asked = 0;
    RenderOptions o;
    // The hook refuses every path and counts its calls; a single refusal must abort the whole job
    // after exactly one question.
    o.ensureReachable = [&asked](const QString &) { ++asked; return false; };
    const PrintResult r = PrintPage(p, *page, o);
    EXPECT_EQ(r.status, PrintResult::Aborted);
    EXPECT_EQ(asked, 1);
    // An aborted job leaves the existing target byte for byte and adds no other file to the
    // folder.
    EXPECT_EQ(FileBytes(target), QByteArray("the user's old file"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("page.pdf")}); // no spool left

    // The same printer prints the next, sound page.
    page = MakePage();
    LayOutForPrinter(*page, p, 96, 100);
    // The abort leaves the printer reusable: the next sound page replaces the old file with a real
    // PDF.
    EXPECT_TRUE(PrintPage(p, *page, RenderOptions{}).ok());
    EXPECT_TRUE(FileBytes(target).startsWith("%PDF"));
}

TEST(PrintJob, UnwritableTargetFailsCleanly)
{
    Printer p;
    p.UseBuiltInPdf();
    // A folder that cannot exist makes the write fail, which gives Failed with code E001, unlike
    // the Aborted status of a refused photo.
    p.PdfOutputFile = QStringLiteral("/nonexistent-folder/mokuranta/page.pdf");
    auto page = MakePage();
    LayOutForPrinter(*page, p, 96, 100);
    const PrintResult r = PrintPage(p, *page, RenderOptions{});
    EXPECT_EQ(r.status, PrintResult::Failed);
    EXPECT_EQ(r.code, QStringLiteral("E001"));
}

TEST(PrintJob, OrientationDecidesWhichElementsArePrinted)
{
    QTemporaryDir dir;
    Printer p;
    p.UseBuiltInPdf(); // landscape
    auto page = MakePage(2);
    // Clearing YokoVisible hides the first child, the coloured panel, on landscape sheets, so the
    // panel must be absent while the line stays in place.
    page->DesignBase.Children().front()->YokoVisible = false; // the panel: portrait only
    LayOutForPrinter(*page, p, 96, 100);
    p.PdfOutputFile = dir.filePath(QStringLiteral("land.pdf"));
    ASSERT_TRUE(PrintPage(p, *page, RenderOptions{}).ok());
    const QImage img = PdfToImage(p.PdfOutputFile, kCheckDpi);
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(img.width(), img.height());
    const PageCheck c = CheckPage(img, kCheckDpi);
    EXPECT_FALSE(c.panelColour);
    EXPECT_NEAR(c.lineCentre, c.expectedLineCentre, 1);
}

TEST_F(CupsPdfQueue, PrintJobPrintsThroughIt)
{
    QTemporaryDir dir;
    Printer p;
    // The queue named "PDF" must exist for this test; Select returns false otherwise.
    ASSERT_TRUE(p.Select(QStringLiteral("PDF")));
    auto page = MakePage(1);
    ASSERT_TRUE(p.WritePaper(page->Paper));
    LayOutForPrinter(*page, p, 96, 100);
    // The token becomes the layout's base name and so the job title, which is how WaitForCupsPdf
    // picks this job's output out from others.
    const QString token = UniqueToken();
    page->FileName = dir.filePath(token + QStringLiteral(".cp2"));

    const PrintResult r = PrintPage(p, *page, RenderOptions{});
    ASSERT_TRUE(r.ok()) << r.code.toStdString() << " " << r.detail.toStdString();
    const QString pdf = WaitForCupsPdf(token);
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote nothing for " << token.toStdString();
    const QImage img = PdfToImage(pdf, kCheckDpi);
    // The cups-pdf output is deleted once rasterised so that outputs do not pile up.
    QFile::remove(pdf);
    EXPECT_NEAR(img.width(), MmToPixel(210, kCheckDpi), 2);
    ExpectPage(img, kCheckDpi);
}

TEST_F(CupsPdfQueue, AnAbortedJobNeverReachesIt)
{
    QTemporaryDir dir;
    Printer p;
    ASSERT_TRUE(p.Select(QStringLiteral("PDF")));
    auto page = MakePage(1);
    AddMissingPhoto(*page);
    LayOutForPrinter(*page, p, 96, 100);
    const QString token = UniqueToken() + QStringLiteral("abort");
    page->FileName = dir.filePath(token + QStringLiteral(".cp2"));
    EXPECT_EQ(PrintPage(p, *page, RenderOptions{}).status, PrintResult::Aborted);
    // A sound job sent after it arrives; the aborted one must not be there.
    auto sound = MakePage(1);
    // The sound job's arrival shows the queue has handled what was sent before it; the final wait
    // of 1000 then confirms that nothing carries the aborted token.
    LayOutForPrinter(*sound, p, 96, 100);
    const QString after = UniqueToken() + QStringLiteral("after");
    sound->FileName = dir.filePath(after + QStringLiteral(".cp2"));
    ASSERT_TRUE(PrintPage(p, *sound, RenderOptions{}).ok());
    const QString pdf = WaitForCupsPdf(after);
    ASSERT_FALSE(pdf.isEmpty());
    QFile::remove(pdf);
    EXPECT_TRUE(WaitForCupsPdf(token, 1000).isEmpty());
}

// ---- the command line ------------------------------------------------------

namespace {

// Holds a command's exit code and everything it wrote; code starts at -1 so that a run that never
// set it stands out.
struct CommandRun {
    int code = -1;
    QString out, err;
};

// Runs RenderCommand or PrintCommand, which share this signature, with an empty LayoutContext and
// default RenderOptions; the flushes push buffered text into out and err before the run is
// returned.
CommandRun Command(int (*fn)(const QStringList &, QTextStream &, QTextStream &, LayoutContext, const RenderOptions &),
                   const QStringList &args)
{
    CommandRun r;
    QTextStream out(&r.out), err(&r.err);
    r.code = fn(args, out, err, LayoutContext{}, RenderOptions{});
    out.flush();
    err.flush();
    return r;
}

// Saves the fixture page as a layout file.
QString SaveLayout(TLayout &page, const QString &path)
{
    LayoutContext ctx;
    ctx.programDir = QFileInfo(path).absolutePath();
    // A built-in PDF printer set to the page's paper supplies the metrics; PageFor at 96 dpi and
    // 100 % gives the design rectangle and base size stored in the context, the same screen
    // numbers LayOutForPrinter uses next.
    Printer sheet;
    sheet.UseBuiltInPdf();
    sheet.WritePaper(page.Paper);
    const PageLayoutFor pl = PageFor(sheet.Metrics(), 96, 100);
    ctx.design = pl.design;
    ctx.designSize = pl.designBase.size();
    LayOutForPrinter(page, sheet, 96, 100);
    // The printer's device-mode block is stored with the page so that reading the layout back can
    // reselect this printer and paper.
    page.DeviceMode = sheet.DeviceModeBlock();
    LayoutError err;
    // Returns the path on success and an empty string on a write error, which callers assert
    // against; the LayoutError detail is dropped.
    return WriteLayoutFile(page, path, ctx, false, &err) ? path : QString();
}

} // namespace

TEST(RenderCommand, PdfAndPicturesOfTheLayoutsPaper)
{
    QTemporaryDir dir;
    auto page = MakePage(1);
    const QString layout = SaveLayout(*page, dir.filePath(QStringLiteral("page.cp2")));
    ASSERT_FALSE(layout.isEmpty());

    // Without --dpi the PDF takes the layout's own paper, portrait A4, 210 mm wide.
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    CommandRun r = Command(RenderCommand, {QStringLiteral("--render"), layout, QStringLiteral("--output"), pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QImage img = PdfToImage(pdf, kCheckDpi);
    EXPECT_NEAR(img.width(), MmToPixel(210, kCheckDpi), 2); // portrait A4 from the layout
    ExpectPage(img, kCheckDpi);

    const QString png = dir.filePath(QStringLiteral("out.png"));
    r = Command(RenderCommand, {QStringLiteral("--render"), layout, QStringLiteral("--output"), png,
                                QStringLiteral("--dpi"), QStringLiteral("100")});
    // At --dpi 100, A4 is about 827 x 1169 px, and the PNG records 100 / 0.0254, about 3937 dots
    // per metre.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    img = QImage(png).convertToFormat(QImage::Format_RGB32);
    EXPECT_NEAR(img.width(), MmToPixel(210, 100), 2);
    EXPECT_NEAR(img.height(), MmToPixel(297, 100), 2);
    EXPECT_NEAR(img.dotsPerMeterX(), 100 / 0.0254, 1);
    ExpectPage(img, 100);

    const QString jpg = dir.filePath(QStringLiteral("out.jpg"));
    r = Command(RenderCommand, {QStringLiteral("--render"), layout, QStringLiteral("--output"), jpg,
                                QStringLiteral("--dpi"), QStringLiteral("72")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    img = QImage(jpg).convertToFormat(QImage::Format_RGB32);
    // 50.8 and 38.1 mm are 2 and 1.5 inches, so at 72 dpi this samples about 144 px across and 108
    // px down, a point expected to be red; JPEG is lossy, so only this colour test is made.
    EXPECT_TRUE(IsRed(img.pixel(MmToPixel(50.8, 72), MmToPixel(38.1, 72))));
}

TEST(RenderCommand, FailuresLeaveNoOutputAndSayWhy)
{
    QTemporaryDir dir;
    auto page = MakePage(1);
    AddMissingPhoto(*page);
    const QString layout = SaveLayout(*page, dir.filePath(QStringLiteral("photo.cp2")));
    ASSERT_FALSE(layout.isEmpty());
    // For both a PDF and a PNG target, a refused photo gives exit code 1, names the photo path in
    // the error text and creates no output.
    for (const char *name : {"out.pdf", "out.png"}) {
        const QString out = dir.filePath(QString::fromLatin1(name));
        const CommandRun r = Command(RenderCommand, {QStringLiteral("--render"), layout, QStringLiteral("--output"), out});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("/nonexistent/mokuranta/photo.jpg"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    // After both failures, only the layout itself remains in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("photo.cp2")});

    const QString out = dir.filePath(QStringLiteral("x.pdf"));
    // Usage errors exit with 2: no --output, a .gif extension, a dpi of 0, --dpi without a value,
    // and an unknown option; a layout file that does not exist gives 1.
    const struct {
        QStringList args;
        int code;
    } bad[] = {
        {{QStringLiteral("--render"), layout}, 2},
        {{QStringLiteral("--render"), layout, QStringLiteral("--output"), dir.filePath(QStringLiteral("x.gif"))}, 2},
        {{QStringLiteral("--render"), layout, QStringLiteral("--output"), out, QStringLiteral("--dpi"), QStringLiteral("0")}, 2},
        {{QStringLiteral("--render"), layout, QStringLiteral("--output"), out, QStringLiteral("--dpi")}, 2},
        {{QStringLiteral("--render"), layout, QStringLiteral("--output"), out, QStringLiteral("--bogus")}, 2},
        {{QStringLiteral("--render"), dir.filePath(QStringLiteral("missing.cp2")), QStringLiteral("--output"), out}, 1},
    };
    for (const auto &b : bad) {
        // SCOPED_TRACE attaches the argument list to any failing expectation so that the failing
        // row is known.
        SCOPED_TRACE(b.args.join(u' ').toStdString());
        const CommandRun r = Command(RenderCommand, b.args);
        EXPECT_EQ(r.code, b.code);
        EXPECT_FALSE(r.err.isEmpty());
    }
    // A file that is no layout: E092's text.
    const QString junk = dir.filePath(QStringLiteral("junk.cp2"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 300 bytes of 'x' are not a valid layout; the command must exit 1 and create no output.
    f.write(QByteArray(300, 'x'));
    f.close();
    const CommandRun r = Command(RenderCommand, {QStringLiteral("--render"), junk, QStringLiteral("--output"), out});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(CupsPdfQueue, PrintCommandPrintsALayoutOnIt)
{
    QTemporaryDir dir;
    auto page = MakePage(1);
    const QString token = UniqueToken() + QStringLiteral("cli");
    const QString layout = SaveLayout(*page, dir.filePath(token + QStringLiteral(".cp2")));
    ASSERT_FALSE(layout.isEmpty());
    CommandRun r = Command(PrintCommand, {QStringLiteral("--print"), layout, QStringLiteral("--printer"), QStringLiteral("PDF")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString pdf = WaitForCupsPdf(token);
    ASSERT_FALSE(pdf.isEmpty());
    const QImage img = PdfToImage(pdf, kCheckDpi);
    QFile::remove(pdf);
    ExpectPage(img, kCheckDpi);

    // An unknown queue name fails with exit 1 and is named in the error text.
    r = Command(PrintCommand, {QStringLiteral("--print"), layout, QStringLiteral("--printer"), QStringLiteral("NoSuchQueue")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("NoSuchQueue")));
}
