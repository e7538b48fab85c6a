/*
 * Carries out the --render and --print commands without a window. Both parse their arguments with
 * ParseArgs, check the colour options with ColourFromArgs, read the layout's header and paper with
 * ReadSource, set up a printer for that paper and only then read the layout for it with
 * ReadForPrinter, so the page is laid out on the final metrics. --render writes a PDF straight
 * through PrintPage, or rasterises the sheet with RenderSheet, converts its colours and writes it
 * through SafeOutput; --print sends the page to a queue. Exit codes are 0 on success, 1 for a
 * failed job or file and 2 for a usage error.
 */
#include "print/HeadlessPrint.h"

#include "platform/Messages.h"
#include "output/colour/ProfileEmbed.h"
#include "platform/SafeFile.h"
#include "print/PdfCheck.h"
#include "print/PrintJob.h"
#include "print/PrintPhotos.h"
#include "print/Printer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

namespace moku {
namespace {

// The accepted range of --dpi, checked in RenderCommand.
constexpr int kMinDpi = 10;
constexpr int kMaxDpi = 2400;
// Pictures larger than this (A4 at about 1200 dpi) are refused rather than
// risking the memory of the machine.
constexpr qint64 kMaxPixels = 160'000'000;

QString ErrorText(const QString &code)
{
    // Only four-character codes starting with E are looked up in the message catalogue; other
    // codes, such as "ReadError", and codes without a text are printed as they are.
    if (code.size() == 4 && code.startsWith(u'E')) {
        const QString text = ForDisplay(Message(code));
        if (!text.isEmpty())
            return text;
    }
    return code;
}

struct Args {
    // Options keyed by their name; a flag's value is the empty string.
    QString layout;
    QMap<QString, QString> options;
    bool ok = true;
};

// The colour options of --render and --print.
const QStringList kColourValued = {QStringLiteral("--output-profile"), QStringLiteral("--proof-profile"),
                                   QStringLiteral("--intent")};
// Accepted as flags here; the pair of them is refused later in ColourFromArgs.
const QStringList kColourFlags = {QStringLiteral("--bpc"), QStringLiteral("--no-bpc")};
constexpr char kColourUsage[] = " [--output-profile FILE.icc | --proof-profile FILE.icc]\n"
                                "       [--intent perceptual|relative|saturation|absolute] [--bpc | --no-bpc]\n";

// The first plain argument after the command is the layout; each option in
// `valued` takes the next argument, each in `flags` stands alone.
Args ParseArgs(const QStringList &args, const QStringList &valued, const QStringList &flags = {})
{
    Args a;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &s = args[i];
        // A repeated flag falls through to the last branch and makes the arguments unusable, as
        // does a second plain argument.
        if (flags.contains(s) && !a.options.contains(s)) {
            a.options.insert(s, QString());
        } else if (valued.contains(s)) {
            // A valued option with nothing after it, or given twice, makes the arguments unusable.
            if (i + 1 >= args.size() || a.options.contains(s)) {
                a.ok = false;
                return a;
            }
            // The next argument is taken as the value even when it starts with "--".
            a.options.insert(s, args[++i]);
        } else if (!s.startsWith(QStringLiteral("--")) && a.layout.isEmpty()) {
            a.layout = s;
        } else {
            a.ok = false;
            return a;
        }
    }
    // Without a layout the arguments are unusable, even when every option was valid.
    a.ok = a.ok && !a.layout.isEmpty();
    return a;
}

// The layout's bytes, header and paper record, read before anything is laid
// out, so the page can be set up for the paper the layout asks for.
struct LayoutSource {
    // The whole file, kept so the layout can be read from memory after the printer is set up.
    QByteArray bytes;
    LayoutHeader header;
    TPrinterRec paper;
    QByteArray deviceMode;
};

bool ReadSource(const QString &path, LayoutSource &src, QTextStream &err)
{
    QString code;
    std::optional<QByteArray> bytes = ReadLayoutInput(path, &code);
    if (!bytes) {
        err << path << ": " << ErrorText(code) << '\n';
        return false;
    }
    src.bytes = std::move(*bytes);
    // When the header does not decode, the paper record keeps its defaults and reading still
    // succeeds; ReadLayoutBytes decides later.
    if (DecodeLayoutHeader(src.bytes.left(kLayoutHeaderSize), src.header)) {
        src.paper.FormName = src.header.formName;
        // Orientation 1 stays 1; any other value becomes 2.
        src.paper.Orientation = src.header.orientation == 1 ? 1 : 2;
        src.paper.PaperSize = src.header.paperSize;
        src.paper.PaperWidth = src.header.paperWidth;
        src.paper.PaperLength = src.header.paperLength;
        // A device mode is kept only for header type 1 with a positive size, copied from its fixed
        // offset.
        if (src.header.type == 1 && src.header.deviceModeSize > 0)
            src.deviceMode = src.bytes.mid(kDeviceModeOffset, src.header.deviceModeSize);
    }
    return true;
}

std::unique_ptr<TLayout> ReadForPrinter(const QString &path, const LayoutSource &src, const Printer &printer,
                                        LayoutContext ctx, QTextStream &err)
{
    // ctx is a copy, so filling in defaults here leaves the caller's context unchanged.
    if (ctx.programDir.isEmpty())
        ctx.programDir = QCoreApplication::applicationDirPath();
    // Design geometry comes from the printer's metrics at scale 100, so the printer must already
    // carry its final paper.
    const PageLayoutFor page = PageFor(printer.Metrics(), ctx.screenDpi, 100);
    ctx.design = page.design;
    ctx.designSize = page.designBase.size();
    LayoutError error;
    std::unique_ptr<TLayout> layout = ReadLayoutBytes(src.bytes, ctx, &error);
    if (!layout) {
        err << path << ": " << ErrorText(error.code) << '\n';
        return nullptr;
    }
    layout->FileName = QFileInfo(path).absoluteFilePath();
    LayOutForPrinter(*layout, printer, ctx.screenDpi, 100);
    return layout;
}

// Without a window nobody can insert a medium: a missing photo is told once
// and fails the page.  The calendar month and anniversaries come from page.
RenderOptions HeadlessOptions(const LayoutContext &ctx, const RenderOptions &page, QTextStream &err)
{
    RenderOptions o = page;
    o.screenDpi = ctx.screenDpi;
    o.designScale = 100;
    // The hook keeps a reference to err, so the options must not be used after err is gone. Any
    // path that is not a regular file, the empty one included, prints the fixed-disk message and
    // fails.
    o.ensureReachable = [&err](const QString &path) {
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return true;
        err << ForDisplay(FixedDiskFileMissingMessage(path)) << '\n';
        return false;
    };
    return o;
}

void ReportJob(const QString &layout, const PrintResult &r, QTextStream &err)
{
    if (r.status == PrintResult::Aborted) {
        // A missing photo has been told already; any other photo failure
        // names the photo.
        if (r.code != QLatin1String("E011"))
            err << layout << ": " << ForDisplay(PhotoFailureMessage(r.detail, r.code)) << '\n';
        return;
    }
    // Other failures print the catalogue text, with the detail in brackets when there is one.
    err << layout << ": " << ErrorText(r.code);
    if (!r.detail.isEmpty())
        err << " [" << r.detail << ']';
    err << '\n';
}

int RenderUsage(QTextStream &err)
{
    err << "usage: mokuranta --render LAYOUT.cp2 --output OUT.(pdf|png|jpg) [--dpi N]" << kColourUsage;
    return 2;
}

// The page's colours from the options: none, the page converted into an
// output profile, or its soft proof.  Nullopt with the exit code when the
// options do not fit (2) or the profile cannot be used (1, told on err).
// `given` says whether any colour option was there at all.
std::optional<PageColour> ColourFromArgs(const Args &a, QTextStream &err, int *exit, bool *given = nullptr)
{
    // Only presence is tested; values are read where they are needed.
    const auto has = [&a](const char *o) { return a.options.contains(QLatin1String(o)); };
    const bool output = has("--output-profile"), proof = has("--proof-profile");
    if (given)
        *given = output || proof;
    *exit = 2;
    if (output && proof) {
        err << "--output-profile and --proof-profile exclude each other\n";
        return std::nullopt;
    }
    if (has("--bpc") && has("--no-bpc")) {
        err << "--bpc and --no-bpc exclude each other\n";
        return std::nullopt;
    }
    // --intent, --bpc or --no-bpc alone is a usage error.
    if (!output && !proof && (has("--intent") || has("--bpc") || has("--no-bpc"))) {
        err << "--intent and --bpc need --output-profile or --proof-profile\n";
        return std::nullopt;
    }
    PageColour c;
    if (has("--intent")) {
        const std::optional<RenderingIntent> intent = IntentFromName(a.options.value(QStringLiteral("--intent")));
        if (!intent) {
            err << "--intent takes perceptual, relative, saturation or absolute\n";
            return std::nullopt;
        }
        c.intent = *intent;
    }
    // Compensation is on unless --no-bpc is given, so --bpc only confirms that.
    c.bpc = !has("--no-bpc");
    // No profile was asked for: intent and compensation are returned without one.
    if (!output && !proof)
        return c;
    const QString path = a.options.value(output ? QStringLiteral("--output-profile") : QStringLiteral("--proof-profile"));
    QString code;
    // An output profile must take an RGB page; a proof profile is loaded for proofing.
    c.profile = ColourProfile::Load(path, output ? ColourProfile::Use::RgbOutput : ColourProfile::Use::Proof, &code);
    if (!c.profile) {
        err << path << ": " << ForDisplay(ProfileFailureMessage(code, path)) << '\n';
        *exit = 1;
        return std::nullopt;
    }
    c.kind = output ? PageColour::Output : PageColour::Proof;
    return c;
}

} // namespace

// Rasterises the layout onto an RGB32 sheet of its own paper at dpi; an empty image means either a
// photo failure, recorded in state, or a sheet that is too large or could not be allocated.
QImage RenderSheet(TLayout &layout, int dpi, const RenderOptions &base, RenderState &state)
{
    Printer sheet;
    sheet.UseBuiltInPdf(dpi);
    sheet.WritePaper(layout.Paper);
    const PrinterMetrics m = sheet.Metrics();
    // Refused before any allocation: a sheet of 20000 by 10000 pixels (200 million) exceeds the
    // limit, as does a sheet with no size.
    if (qint64(m.physicalWidth) * m.physicalHeight > kMaxPixels || m.physicalWidth <= 0 || m.physicalHeight <= 0)
        return {};
    RenderOptions o = base;
    o.dpi = dpi;
    o.Printing = true;
    // Photos are checked before the image is allocated, so a missing photo costs no memory.
    if (const std::optional<PhotoFailure> f = CheckPrintPhotos(layout, o)) {
        state.PrintAborted = true;
        state.abortCode = f->code;
        state.abortPhoto = f->photo;
        return {};
    }
    QImage img(m.physicalWidth, m.physicalHeight, QImage::Format_RGB32);
    if (img.isNull())
        return {};
    img.fill(Qt::white);
    // Dots per metre from dpi: 300 / 0.0254 = 11811.02, stored as 11811.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    QPainter p(&img);
    // Drawing starts at the metrics' offset, as on the printer's page.
    p.translate(m.offsetX, m.offsetY);
    PrintForm(p, layout, o, state);
    p.end();
    // PrintForm can abort part-way; the partly drawn sheet is discarded.
    if (state.PrintAborted)
        return {};
    return img;
}

// code must point to a string; it is set only on failure.
std::optional<QByteArray> ReadLayoutInput(const QString &path, QString *code)
{
    // The first bytes say whether it is a layout at all; only then is the
    // whole file read, and never more than any layout can be.
    const std::optional<QByteArray> head = ReadFileHead(path, kLayoutHeaderSize);
    // An unreadable head is a read error; a readable head that is no layout gets E092.
    if (!head) {
        *code = QStringLiteral("ReadError");
        return std::nullopt;
    }
    if (!SniffLayout(*head).Readable()) {
        *code = QStringLiteral("E092");
        return std::nullopt;
    }
    // The full read is capped at kMaxInputFileBytes.
    std::optional<QByteArray> bytes = ReadWholeFile(path, kMaxInputFileBytes);
    if (!bytes)
        *code = QStringLiteral("ReadError");
    return bytes;
}

int RenderCommand(const QStringList &args, QTextStream &out, QTextStream &err, LayoutContext ctx,
                  const RenderOptions &page)
{
    const Args a = ParseArgs(args, QStringList{QStringLiteral("--output"), QStringLiteral("--dpi")} + kColourValued,
                             kColourFlags);
    const QString output = a.options.value(QStringLiteral("--output"));
    if (!a.ok || output.isEmpty())
        return RenderUsage(err);
    // The suffix is compared without case, so "OUT.JPEG" writes a JPEG.
    const QString suffix = QFileInfo(output).suffix().toLower();
    const bool pdf = suffix == QLatin1String("pdf");
    const char *format = suffix == QLatin1String("png") ? "png"
                         : (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) ? "jpg"
                                                                                               : nullptr;
    if (!pdf && !format) {
        err << output << ": the output must end in .pdf, .png or .jpg\n";
        return 2;
    }
    // PDF defaults to the built-in PDF resolution, pictures to 300 dpi.
    int dpi = pdf ? Printer::kBuiltInPdfDpi : 300;
    if (a.options.contains(QStringLiteral("--dpi"))) {
        bool ok = false;
        dpi = a.options.value(QStringLiteral("--dpi")).toInt(&ok);
        // A value that is no number or lies outside 10 to 2400, e.g. "--dpi 5", is a usage error.
        if (!ok || dpi < kMinDpi || dpi > kMaxDpi) {
            err << "--dpi needs a resolution from " << kMinDpi << " to " << kMaxDpi << '\n';
            return 2;
        }
    }

    int colourExit = 0;
    const std::optional<PageColour> colour = ColourFromArgs(a, err, &colourExit);
    if (!colour)
        return colourExit;

    LayoutSource src;
    if (!ReadSource(a.layout, src, err))
        return 1;
    // The sheet is the layout's own paper on the built-in PDF printer: it
    // needs no queue and reaches every edge of the paper.
    Printer sheet;
    // The sheet takes the layout's paper; an unknown paper is reported only for header type 1.
    sheet.UseBuiltInPdf(dpi);
    if (!sheet.WritePaper(src.paper) && src.header.type == 1)
        err << a.layout << ": the paper size " << src.paper.PaperSize << " is unknown; A4 is used\n";
    std::unique_ptr<TLayout> layout = ReadForPrinter(a.layout, src, sheet, ctx, err);
    if (!layout)
        return 1;
    const RenderOptions options = HeadlessOptions(ctx, page, err);

    // A PDF without colour conversion is printed straight to the file; every other output goes
    // through the raster path below.
    if (pdf && !colour->Active()) {
        sheet.PdfOutputFile = output;
        const PrintResult r = PrintPage(sheet, *layout, options);
        if (!r.ok()) {
            ReportJob(a.layout, r, err);
            return 1;
        }
        out << output << '\n';
        return 0;
    }

    // Where the picture goes is tried before it is drawn: a folder that
    // cannot be written costs no rendering.
    SafeOutput file(output);
    // The output is opened before rendering, so an unwritable folder fails with E001 at once.
    if (!file.ok()) {
        err << output << ": " << ErrorText(QStringLiteral("E001")) << '\n';
        return 1;
    }
    RenderState state;
    QImage img = RenderSheet(*layout, dpi, options, state);
    if (img.isNull()) {
        // A null picture without an abort means the sheet was too large or could not be allocated.
        if (state.PrintAborted) {
            PrintResult r;
            r.status = PrintResult::Aborted;
            r.code = state.abortCode;
            r.detail = state.abortPhoto;
            ReportJob(a.layout, r, err);
        } else {
            err << a.layout << ": the picture at " << dpi << " dpi is too large\n";
        }
        return 1;
    }
    // The page is converted as a whole and carries the profile it is in.
    if (colour->Active() && !ApplyPageColour(img, *colour)) {
        // The conversion failed after rendering; reported with the profile failure text.
        err << a.layout << ": " << ForDisplay(ProfileFailureMessage(QStringLiteral("E151"), QString())) << '\n';
        return 1;
    }
    // Only an output profile's bytes are embedded; a proof page carries the description but no
    // profile.
    const QByteArray icc = colour->kind == PageColour::Output ? colour->profile->Bytes() : QByteArray();
    const QString description = colour->Active() ? colour->profile->Description() : QString();
    QByteArray bytes;
    if (pdf) {
        // Paper size back in millimetres, e.g. 2480 pixels at 300 dpi is 210 mm.
        const QSizeF paperMm(img.width() * 25.4 / dpi, img.height() * 25.4 / dpi);
        bytes = PagePdf(img, paperMm, icc, description);
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        // A failed encode empties bytes, which the check below reports as E001.
        if (!writer.write(img))
            bytes.clear();
        else if (!icc.isEmpty())
            bytes = qstrcmp(format, "png") == 0 ? WithIccInPng(bytes, icc, description) : WithIccInJpeg(bytes, icc);
    }
    // The file is committed only after a full write; a PDF must also pass PdfFileIsWhole, pictures
    // have no such check.
    const bool written = !bytes.isEmpty() && file.ok() && file.write(bytes) &&
                         file.commit(bytes.size(), pdf ? PdfFileIsWhole : std::function<bool(const QString &)>());
    if (!written) {
        err << output << ": " << ErrorText(QStringLiteral("E001")) << '\n';
        return 1;
    }
    out << output << '\n';
    return 0;
}

int PrintCommand(const QStringList &args, QTextStream &out, QTextStream &err, LayoutContext ctx,
                 const RenderOptions &page)
{
    // Same parsing as --render, with --printer instead of --output and --dpi.
    const Args a = ParseArgs(args, QStringList{QStringLiteral("--printer")} + kColourValued, kColourFlags);
    if (!a.ok) {
        err << "usage: mokuranta --print LAYOUT.cp2 [--printer NAME]" << kColourUsage;
        return 2;
    }
    int colourExit = 0;
    bool colourGiven = false;
    std::optional<PageColour> colour = ColourFromArgs(a, err, &colourExit, &colourGiven);
    if (!colour)
        return colourExit;
    Printer printer;
    const bool named = a.options.contains(QStringLiteral("--printer"));
    // No queues at all, or no default when none is named, is reported as no printer.
    if (Printer::Available().isEmpty() || (!named && !printer.SelectDefault())) {
        err << ForDisplay(NoPrinterMessage()) << '\n';
        return 1;
    }
    // An unknown name is reported with the list of installed queues.
    if (named && !printer.Select(a.options.value(QStringLiteral("--printer")))) {
        err << a.options.value(QStringLiteral("--printer")) << ": no such printer; installed: "
            << Printer::Available().join(QStringLiteral(", ")) << '\n';
        return 1;
    }

    LayoutSource src;
    if (!ReadSource(a.layout, src, err))
        return 1;
    // A paper template (type -1) leaves printer and paper as they are.
    if (src.header.type == 1) {
        // A named printer only takes the layout's paper; the default printer also takes the stored
        // device mode through ApplyLayoutPrinter.
        if (named)
            printer.WritePaper(src.paper);
        else
            ApplyLayoutPrinter(printer, src.deviceMode, src.paper);
    }
    // Without colour options the queue's own colour settings apply, as they
    // do for a print from the window.
    if (!colourGiven) {
        // The stored colour of the chosen queue is used; a profile that no longer loads fails the
        // job and is named.
        QString code, profile;
        colour = StoredPrinterColour(printer.Name(), &code, &profile);
        if (!colour) {
            err << profile << ": " << ForDisplay(ProfileFailureMessage(code, profile)) << '\n';
            return 1;
        }
    }
    // Read after the paper is set, so the layout is placed on the printer's final metrics.
    std::unique_ptr<TLayout> layout = ReadForPrinter(a.layout, src, printer, ctx, err);
    if (!layout)
        return 1;
    const PrintResult r = PrintPage(printer, *layout, HeadlessOptions(ctx, page, err), *colour);
    if (!r.ok()) {
        ReportJob(a.layout, r, err);
        return 1;
    }
    // On success the job's detail is printed on out.
    out << r.detail << '\n';
    return 0;
}

} // namespace moku
