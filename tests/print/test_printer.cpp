/*
 * Checks the mapping between Qt page sizes and Windows-style paper records, and the Printer
 * wrapper that applies them. PaperCodes converts both ways between QPageSize and a TPrinterRec
 * code; when a size has no code, it falls back to 256 with width and length in tenths of a
 * millimetre. Printer selects the built-in PDF printer or a CUPS queue, takes paper through
 * WritePaper, and reports it through ReadPaper and Metrics. It also serialises itself into a
 * device-mode block that ApplyLayoutPrinter reads back. ComputePageBounds turns the metrics into
 * screen rectangles, and setting MOKURANTA_NO_PRINTER to 1 hides every printer.
 */
#include "common/CupsPdfQueue.h"
#include "common/TestEnv.h"
#include "core/DeviceMode.h"
#include "core/PageGeometry.h"
#include "platform/Messages.h"
#include "platform/Units.h"
#include "print/HeadlessPrint.h"
#include "print/PaperCodes.h"
#include "print/PrintJob.h"
#include "print/Printer.h"

#include <QPrinter>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace moku;

TEST(PaperCodes, NamedSizesTakeTheirWindowsCodes)
{
    // Each row checks three conversions: size to code, code to size, and layout to a record whose
    // width and length stay 0 because the code alone names the sheet.
    const struct {
        QPageSize::PageSizeId id;
        int code;
    } table[] = {
        {QPageSize::A4, 9},       {QPageSize::Letter, 1},    {QPageSize::Legal, 5},
        {QPageSize::A3, 8},       {QPageSize::A5, 11},       {QPageSize::JisB4, 12},
        {QPageSize::JisB5, 13},   {QPageSize::Postcard, 43}, {QPageSize::DoublePostcard, 69},
        {QPageSize::A6, 70},      {QPageSize::ExecutiveStandard, 7}, {QPageSize::Tabloid, 3},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(QPageSize(row.id).name().toStdString());
        EXPECT_EQ(PaperSizeCode(QPageSize(row.id)), row.code);
        TPrinterRec rec;
        rec.PaperSize = row.code;
        EXPECT_TRUE(PageSizeFor(rec).isEquivalentTo(QPageSize(row.id)));
        const TPrinterRec back = PaperRecordFor(QPageLayout(QPageSize(row.id), QPageLayout::Portrait, QMarginsF()));
        EXPECT_EQ(back.PaperSize, row.code);
        EXPECT_EQ(back.PaperWidth, 0);
        EXPECT_EQ(back.PaperLength, 0);
        EXPECT_FALSE(back.FormName.isEmpty());
    }
    // Rotated codes of other programs name the same sheet.
    TPrinterRec rotated;
    rotated.PaperSize = 77; // A4 rotated
    EXPECT_TRUE(PageSizeFor(rotated).isEquivalentTo(QPageSize(QPageSize::A4)));
    TPrinterRec unknown;
    // Codes outside the table, including 0, give an invalid QPageSize instead of a default sheet.
    unknown.PaperSize = 9999;
    EXPECT_FALSE(PageSizeFor(unknown).isValid());
    unknown.PaperSize = 0;
    EXPECT_FALSE(PageSizeFor(unknown).isValid());
}

TEST(PaperCodes, SizesWithoutACodeAreUserDefined)
{
    // L-size photo paper, 89 x 127 mm, has no Windows code; nor has ISO B5.
    const QPageSize lsize(QSizeF(89, 127), QPageSize::Millimeter);
    // 89 x 127 mm is stored as 890 and 1270, tenths of a millimetre, and Landscape as orientation
    // 2; width and length keep the portrait sense despite the turn.
    const TPrinterRec rec = PaperRecordFor(QPageLayout(lsize, QPageLayout::Landscape, QMarginsF()));
    EXPECT_EQ(rec.PaperSize, 256);
    EXPECT_EQ(rec.PaperWidth, 890);
    EXPECT_EQ(rec.PaperLength, 1270);
    EXPECT_EQ(rec.Orientation, 2);
    EXPECT_EQ(rec.FormName, QStringLiteral("ﾕｰｻﾞｰ定義ｻｲｽﾞ"));
    // ISO B5 also falls back to 256, unlike JisB5, which has code 13 in the table above.
    EXPECT_EQ(PaperSizeCode(QPageSize(QPageSize::B5)), 256);

    // Converting back recovers 89 x 127 mm within 0.01 mm; with the length zeroed, no size can be
    // built.
    const QSizeF back = PageSizeFor(rec).size(QPageSize::Millimeter);
    EXPECT_NEAR(back.width(), 89.0, 0.01);
    EXPECT_NEAR(back.height(), 127.0, 0.01);
    TPrinterRec empty = rec;
    empty.PaperLength = 0;
    EXPECT_FALSE(PageSizeFor(empty).isValid());
}

TEST(Printer, BuiltInPdfPrinterIsA4LandscapeAt600DpiWithoutMargins)
{
    Printer p;
    p.UseBuiltInPdf();
    ASSERT_TRUE(p.HasPrinter());
    EXPECT_TRUE(p.IsBuiltInPdf());
    EXPECT_EQ(p.Name(), QStringLiteral("PDF ファイル"));
    EXPECT_NE(p.Name(), QStringLiteral("PDF")); // never the cups-pdf queue's name
    const PrinterMetrics m = p.Metrics();
    EXPECT_EQ(m.dpiX, 600);
    EXPECT_EQ(m.dpiY, 600);
    // At 600 dpi, 297 mm is about 7016 device pixels, and the half-millimetre tolerance is about
    // 12 px; with zero offsets, printable equals physical.
    EXPECT_NEAR(m.physicalWidth, MmToPx(297, 600), MmToPx(0.5, 600));
    EXPECT_NEAR(m.physicalHeight, MmToPx(210, 600), MmToPx(0.5, 600));
    EXPECT_EQ(m.offsetX, 0);
    EXPECT_EQ(m.offsetY, 0);
    EXPECT_EQ(m.printableWidth, m.physicalWidth);
    EXPECT_EQ(m.printableHeight, m.physicalHeight);
    const auto rec = p.ReadPaper();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->PaperSize, 9);
    EXPECT_EQ(rec->Orientation, 2);
    EXPECT_EQ(rec->FormName, QStringLiteral("A4"));
    EXPECT_TRUE(rec->Borderless);

    // The page on a 96-dpi screen at 100 %: A4 landscape is 1123 x 794 px,
    // and without a margin the design base covers the sheet.
    const PageBounds b = ComputePageBounds(m, 96, 100, QSize(1400, 1000));
    EXPECT_NEAR(b.paper.width(), 1123, 1);
    EXPECT_NEAR(b.paper.height(), 794, 1);
    EXPECT_EQ(b.designBase, QRect(QPoint(0, 0), b.paper.size()));
    // The paper is centred in the 1400 x 1000 viewport; with integer division its top-left is
    // (1400 - 1123) / 2 = 138 and (1000 - 794) / 2 = 103.
    EXPECT_EQ(b.paper.topLeft(), QPoint((1400 - b.paper.width()) / 2, (1000 - b.paper.height()) / 2));
}

TEST(Printer, WritingThePaperRecordBack)
{
    Printer p;
    p.UseBuiltInPdf();
    TPrinterRec postcard;
    postcard.PaperSize = 43;
    postcard.Orientation = 1;
    // Postcard, code 43, is 100 x 148 mm; portrait puts 100 mm across, about 2362 px at 600 dpi.
    EXPECT_TRUE(p.WritePaper(postcard));
    auto rec = p.ReadPaper();
    EXPECT_EQ(rec->PaperSize, 43);
    EXPECT_EQ(rec->Orientation, 1);
    EXPECT_NEAR(p.Metrics().physicalWidth, MmToPx(100, 600), MmToPx(0.5, 600));
    EXPECT_NEAR(p.Metrics().physicalHeight, MmToPx(148, 600), MmToPx(0.5, 600));

    TPrinterRec custom;
    custom.PaperSize = 256;
    custom.PaperWidth = 890;
    custom.PaperLength = 1270;
    custom.Orientation = 2;
    EXPECT_TRUE(p.WritePaper(custom));
    rec = p.ReadPaper();
    EXPECT_EQ(rec->PaperSize, 256);
    EXPECT_EQ(rec->PaperWidth, 890);
    EXPECT_EQ(rec->PaperLength, 1270);
    EXPECT_EQ(rec->Orientation, 2);
    // A custom size reads back with the text of message E077 as its form name.
    EXPECT_EQ(rec->FormName, Message(QStringLiteral("E077")));
    EXPECT_NEAR(p.Metrics().physicalWidth, MmToPx(127, 600), MmToPx(0.5, 600)); // landscape: the length runs across

    // An unknown code leaves the size but still turns the paper.
    TPrinterRec unknown;
    unknown.PaperSize = 9999;
    unknown.Orientation = 1;
    // WritePaper returns false for the unknown code; the record keeps the earlier custom size 256
    // but takes the new orientation.
    EXPECT_FALSE(p.WritePaper(unknown));
    rec = p.ReadPaper();
    EXPECT_EQ(rec->PaperSize, 256);
    EXPECT_EQ(rec->Orientation, 1);
}

TEST(Printer, DeviceModeBlockRoundTrip)
{
    Printer maker;
    maker.UseBuiltInPdf();
    TPrinterRec postcard;
    postcard.PaperSize = 43;
    postcard.Orientation = 1;
    maker.WritePaper(postcard);
    // The block carries the printer name, which DeviceModeName reads without a full decode, along
    // with the paper code, orientation and vertical resolution.
    const QByteArray block = maker.DeviceModeBlock();
    EXPECT_EQ(DeviceModeName(block), QStringLiteral("PDF ファイル"));
    const auto d = DecodeDeviceMode(block);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->paperSize, 43);
    EXPECT_EQ(d->orientation, 1);
    EXPECT_EQ(d->dpiY, 600);

    // The stored printer is installed: it is selected with the stored paper,
    // whatever the header says.
    Printer reader;
    reader.UseBuiltInPdf();
    TPrinterRec header; // A4 landscape
    // The true result marks that the block's printer was found and selected.
    EXPECT_TRUE(ApplyLayoutPrinter(reader, block, header));
    EXPECT_EQ(reader.Name(), Printer::BuiltInPdfName());
    EXPECT_EQ(reader.ReadPaper()->PaperSize, 43);
    EXPECT_EQ(reader.ReadPaper()->Orientation, 1);
}

TEST(Printer, StoredPrinterNotInstalledKeepsTheCurrentPrinterWithTheStoredPaper)
{
    DeviceModeRec gone;
    gone.deviceName = QStringLiteral("NoSuchQueue");
    gone.paperSize = 13;
    // The block names a queue that is not installed and carries JisB5, code 13.
    const QByteArray block = EncodeDeviceMode(gone);
    TPrinterRec header;
    header.PaperSize = 11; // A5 portrait
    header.Orientation = 1;

    Printer p;
    p.UseBuiltInPdf();
    // False means the stored printer is absent; the current printer stays and the header's A5
    // portrait is written instead of code 13.
    EXPECT_FALSE(ApplyLayoutPrinter(p, block, header));
    EXPECT_EQ(p.Name(), Printer::BuiltInPdfName());
    EXPECT_EQ(p.ReadPaper()->PaperSize, 11);
    EXPECT_EQ(p.ReadPaper()->Orientation, 1);

    // No block at all, or a block too short to name a printer: the same.
    header.PaperSize = 8;
    // A five-byte block cannot name a printer, so the result is again false and the header's code
    // 8 is applied.
    EXPECT_FALSE(ApplyLayoutPrinter(p, QByteArray("short"), header));
    EXPECT_EQ(p.ReadPaper()->PaperSize, 8);
}

TEST(Printer, NoPrinterSwitchHidesEveryPrinter)
{
    {
        // With the switch at 1, every query comes back empty: no list, no default, no selection
        // even of the built-in name, no paper record, zero resolution and no block.
        const moku::test::ScopedEnv on("MOKURANTA_NO_PRINTER", "1");
        EXPECT_TRUE(Printer::NoPrinterSwitch());
        EXPECT_TRUE(Printer::Available().isEmpty());
        EXPECT_TRUE(Printer::DefaultName().isEmpty());
        Printer p;
        EXPECT_FALSE(p.SelectDefault());
        EXPECT_FALSE(p.HasPrinter());
        EXPECT_FALSE(p.Select(Printer::BuiltInPdfName()));
        EXPECT_FALSE(p.Select(QStringLiteral("PDF")));
        EXPECT_FALSE(p.ReadPaper());
        EXPECT_EQ(p.Metrics().dpiY, 0);
        EXPECT_TRUE(p.DeviceModeBlock().isEmpty());

        TLayout page;
        // A default TLayout is enough to reach the no-printer failure E017.
        const PrintResult r = PrintPage(p, page, RenderOptions{});
        EXPECT_EQ(r.status, PrintResult::Failed);
        EXPECT_EQ(r.code, QStringLiteral("E017"));

        // The command line tells E017, two line breaks, E018.
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        EXPECT_EQ(PrintCommand({QStringLiteral("--print"), QStringLiteral("/nonexistent.cp2")}, out, err), 1);
        err.flush();
        EXPECT_TRUE(errText.startsWith(ForDisplay(NoPrinterMessage())));
        EXPECT_TRUE(errText.contains(Message(QStringLiteral("E018"))));
        // NoPrinterMessage joins E017 and E018 with "\n\r\n\r"; the command writes it to the error
        // stream through ForDisplay.
        EXPECT_EQ(NoPrinterMessage(), Message(QStringLiteral("E017")) + QStringLiteral("\n\r\n\r") +
                                          Message(QStringLiteral("E018")));
    }
    // With the switch at 0, the built-in PDF printer is listed and a default can be chosen.
    const moku::test::ScopedEnv off("MOKURANTA_NO_PRINTER", "0");
    EXPECT_FALSE(Printer::NoPrinterSwitch());
    EXPECT_TRUE(Printer::Available().contains(Printer::BuiltInPdfName()));
    Printer p;
    EXPECT_TRUE(p.SelectDefault());
    EXPECT_FALSE(p.Select(QStringLiteral("NoSuchQueue")));
    EXPECT_TRUE(p.HasPrinter()); // the failed choice kept the printer
}

TEST_F(CupsPdfQueue, PrinterNumbers)
{
    Printer p;
    ASSERT_TRUE(p.Select(QStringLiteral("PDF")));
    EXPECT_FALSE(p.IsBuiltInPdf());
    TPrinterRec a4;
    // Read-back code 9 shows that this default record, turned to portrait, writes A4.
    a4.Orientation = 1;
    ASSERT_TRUE(p.WritePaper(a4));
    const PrinterMetrics m = p.Metrics();
    ASSERT_GT(m.dpiY, 0);
    EXPECT_EQ(m.dpiX, m.dpiY);
    EXPECT_NEAR(m.physicalWidth, MmToPx(210, m.dpiY), MmToPx(0.5, m.dpiY));
    EXPECT_NEAR(m.physicalHeight, MmToPx(297, m.dpiY), MmToPx(0.5, m.dpiY));
    // The printable area, shifted by the offsets, must stay inside the physical sheet.
    EXPECT_LE(m.offsetX + m.printableWidth, m.physicalWidth);
    EXPECT_LE(m.offsetY + m.printableHeight, m.physicalHeight);
    const auto rec = p.ReadPaper();
    EXPECT_EQ(rec->PaperSize, 9);
    EXPECT_EQ(rec->Orientation, 1);
    // Borderless is reported only when both offsets are at most 2 device pixels.
    EXPECT_EQ(rec->Borderless, m.offsetX <= 2 && m.offsetY <= 2);

    // Whatever the queue's resolution, A4 portrait is 794 x 1123 px on a
    // 96-dpi screen, and the design base follows the queue's margins.
    const PageBounds b = ComputePageBounds(m, 96, 100, QSize(600, 600));
    EXPECT_NEAR(b.paper.width(), 794, 1);
    EXPECT_NEAR(b.paper.height(), 1123, 1);
    EXPECT_EQ(b.paper.topLeft(), QPoint(10, 10)); // larger than the viewport
    // Design base edges are the queue's offset and printable size scaled by 96 / dpiY and rounded;
    // an offset of 50 at 300 dpi would give a left edge of 16.
    EXPECT_NEAR(b.designBase.left(), Nearest(m.offsetX * 96.0 / m.dpiY), 0);
    EXPECT_NEAR(b.designBase.width(), Nearest(m.printableWidth * 96.0 / m.dpiY), 0);

    // A custom size goes to the queue as 256 with its width and length.
    TPrinterRec custom;
    custom.PaperSize = 256;
    custom.PaperWidth = 890;
    custom.PaperLength = 1270;
    custom.Orientation = 1;
    // The custom size is checked only when the queue accepts it, since WritePaper may refuse it.
    if (p.WritePaper(custom)) {
        EXPECT_EQ(p.ReadPaper()->PaperSize, 256);
        EXPECT_EQ(p.ReadPaper()->PaperWidth, 890);
    }
}

TEST(PrintJob, JobTitleNamesTheLayoutFile)
{
    TLayout page;
    // Without a file name, the title wraps a fixed fallback word; with a path, only the directory
    // and the last extension go, so "旅行.2024" keeps its inner dot.
    EXPECT_EQ(JobTitle(page), QStringLiteral("Mokuranta(無題)"));
    page.FileName = QStringLiteral("/home/u/レイアウト/旅行.2024.cp2");
    EXPECT_EQ(JobTitle(page), QStringLiteral("Mokuranta(旅行.2024)"));
}
