// Printing with a colour profile: the page reaches the queue converted into
// the printer's profile (values checked against transicc) with the job
// option that keeps CUPS from converting it again, and a profile that cannot
// be used prints nothing.

#include "CupsPdfOutput.h"
#include "PrintFixture.h"
#include "common/CupsPdfQueue.h"
#include "output/TransiccReference.h"
#include "platform/Settings.h"
#include "print/PrintJob.h"
#include "print/Printer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku;
using namespace moku::test;

namespace {

// Resolution at which printed pages are read back; the panel centre at 50.8 mm, 38.1 mm lands on
// pixel (300, 225).
constexpr int kCheckDpi = 150;

// A page set to be converted into the Adobe RGB profile as the printer's output profile; the
// message code from the load is not checked.
PageColour AdobeOutput()
{
    PageColour c;
    c.kind = PageColour::Output;
    QString code;
    c.profile = ColourProfile::Load(kAdobeRgbIcc, ColourProfile::Use::RgbOutput, &code);
    return c;
}

// The fixture's red panel as the printer's profile has it (relative, BPC).
std::array<double, 3> RedInAdobe()
{
    const auto ref = Transicc({QStringLiteral("-t1"), QStringLiteral("-b"), QStringLiteral("-o") + kAdobeRgbIcc}, {{255, 0, 0}});
    // When transicc gives nothing, the wanted values are -1, which no 0-255 channel can meet
    // within 2, so the comparison fails instead of passing.
    return ref.empty() ? std::array<double, 3>{-1, -1, -1} : ref[0];
}

void ExpectPanelIs(const QImage &img, const std::array<double, 3> &want)
{
    ASSERT_FALSE(img.isNull());
    // Samples the panel's centre pixel; each channel must lie within 2 of transicc's value.
    const QRgb c = img.pixel(MmToPixel(kPanelLeft + kPanelWidth / 2, kCheckDpi), MmToPixel(kPanelTop + kPanelHeight / 2, kCheckDpi));
    EXPECT_NEAR(qRed(c), want[0], 2);
    EXPECT_NEAR(qGreen(c), want[1], 2);
    EXPECT_NEAR(qBlue(c), want[2], 2);
}

} // namespace

TEST(PrintColour, SettingsAreKeptPerQueue)
{
    PrinterColour c;
    c.profile = kAdobeRgbIcc;
    c.intent = 0;
    c.bpc = false;
    // Stored under one spelling and read under another, so the lookup must ignore case; a queue
    // with nothing stored reads back the defaults: empty profile, relative intent and BPC on.
    ASSERT_TRUE(WritePrinterColour(QStringLiteral("Photo_A3"), c));
    const PrinterColour back = ReadPrinterColour(QStringLiteral("photo_a3")); // queue names ignore case
    EXPECT_EQ(back.profile, kAdobeRgbIcc);
    EXPECT_EQ(back.intent, 0);
    EXPECT_FALSE(back.bpc);
    const PrinterColour other = ReadPrinterColour(QStringLiteral("Office"));
    EXPECT_TRUE(other.profile.isEmpty());
    EXPECT_EQ(other.intent, 1); // relative colorimetric
    EXPECT_TRUE(other.bpc);
    // An intent outside the valid range is written without error but reads back as the default 1.
    c.intent = 9;
    ASSERT_TRUE(WritePrinterColour(QStringLiteral("Photo_A3"), c));
    EXPECT_EQ(ReadPrinterColour(QStringLiteral("Photo_A3")).intent, 1);
}

TEST(PrintColour, OnlyAPageInThePrintersProfileTurnsCupsColourManagementOff)
{
    PageColour none, proof = AdobeOutput();
    proof.kind = PageColour::Proof;
    // No colour and a proof both leave CUPS free to manage colour; only Output, where the page is
    // already in the printer's profile, adds cm-calibration=true.
    EXPECT_TRUE(ColourJobOptions(none).isEmpty());
    EXPECT_TRUE(ColourJobOptions(proof).isEmpty());
    const CupsOptions o = ColourJobOptions(AdobeOutput());
    ASSERT_EQ(o.size(), 1);
    EXPECT_EQ(o[0].first, "cm-calibration");
    EXPECT_EQ(o[0].second, "true");
}

TEST(PrintColour, BuiltInPrinterGetsTheConvertedPage)
{
    QTemporaryDir dir;
    Printer p;
    p.UseBuiltInPdf(300);
    p.PdfOutputFile = dir.filePath(QStringLiteral("page.pdf"));
    auto page = MakePage(1);
    ASSERT_TRUE(p.WritePaper(page->Paper));
    LayOutForPrinter(*page, p, 96, 100);
    const PrintResult r = PrintPage(p, *page, RenderOptions{}, AdobeOutput());
    ASSERT_TRUE(r.ok()) << r.code.toStdString();
    const QImage img = PdfToImage(p.PdfOutputFile, kCheckDpi);
    // The red panel must arrive with the values transicc gives for Adobe RGB, not as plain
    // 255,0,0.
    ExpectPanelIs(img, RedInAdobe());
    // Still where it belongs.
    EXPECT_NEAR(CheckPage(img, kCheckDpi).lineCentre, MmToPixel(kLineTop, kCheckDpi), 2);
}

TEST(PrintColour, AStoredProfileThatCannotBeUsedPrintsNothing)
{
    QTemporaryDir dir;
    struct Case {
        QString profile;
        QString code;
    };
    // A CMYK profile stored for this printer gives E152, and a stored path that does not exist
    // gives E150.
    const Case cases[] = {
        {kPressCmykIcc, QStringLiteral("E152")},
        {dir.filePath(QStringLiteral("gone.icc")), QStringLiteral("E150")},
    };
    for (const Case &c : cases) {
        Printer p;
        p.UseBuiltInPdf(150);
        p.PdfOutputFile = dir.filePath(QStringLiteral("page.pdf"));
        PrinterColour stored;
        stored.profile = c.profile;
        ASSERT_TRUE(WritePrinterColour(p.Name(), stored));
        auto page = MakePage(1);
        LayOutForPrinter(*page, p, 96, 100);
        const PrintResult r = PrintPageTold(p, *page, RenderOptions{}, ReachUi{});
        EXPECT_EQ(r.status, PrintResult::Failed);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.detail.contains(c.profile));
        // The failure must come before any output file is created.
        EXPECT_FALSE(QFile::exists(p.PdfOutputFile));
    }
    // Clears the built-in printer's stored profile so later tests do not print through it.
    WritePrinterColour(Printer::BuiltInPdfName(), PrinterColour{});
}

TEST_F(CupsPdfQueue, APrintWithAProfileReachesTheQueueConvertedAndUnmanaged)
{
    QTemporaryDir dir;
    Printer p;
    ASSERT_TRUE(p.Select(QStringLiteral("PDF")));
    auto page = MakePage(1);
    ASSERT_TRUE(p.WritePaper(page->Paper));
    LayOutForPrinter(*page, p, 96, 100);
    const QString token = UniqueToken() + QStringLiteral("icc");
    // The token goes into the page's file name so that both the cups-pdf file and the job can be
    // found by it among other tests' jobs.
    page->FileName = dir.filePath(token + QStringLiteral(".cp2"));
    // Through the window's path: the queue's stored settings.
    PrinterColour stored;
    stored.profile = kAdobeRgbIcc;
    ASSERT_TRUE(WritePrinterColour(QStringLiteral("PDF"), stored));
    const PrintResult r = PrintPageTold(p, *page, RenderOptions{}, ReachUi{});
    // Cleared before the assertion so a failed print does not leave the profile stored for the
    // queue.
    WritePrinterColour(QStringLiteral("PDF"), PrinterColour{});
    ASSERT_TRUE(r.ok()) << r.code.toStdString() << " " << r.detail.toStdString();
    const QString pdf = WaitForCupsPdf(token);
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote nothing for " << token.toStdString();
    const QImage img = PdfToImage(pdf, kCheckDpi);
    // Removed before the checks, since a failing ASSERT in ExpectPanelIs would return early and
    // leave the file behind.
    QFile::remove(pdf);
    ExpectPanelIs(img, RedInAdobe());
    const QString job = JobAttributes(QStringLiteral("PDF"), token);
    // The job must carry the option that stops CUPS from converting the colour a second time.
    EXPECT_TRUE(job.contains(QStringLiteral("cm-calibration (boolean) = true"))) << job.toStdString();
}
