/*
 * Builds contact sheets from the command line. Arguments are parsed into a Request, and the inputs
 * are expanded into photo paths sorted by file name. PlanIndex then sizes the film strips for the
 * chosen paper. Pages are built one at a time by BuildIndexPage, each starting where the previous
 * one stopped, and every page holding at least one picture goes to a PageSink: PdfSink writes one
 * PDF, PictureSink one picture per page. Both sinks write into temporaries and put the output in
 * place only in Finish. Photos that cannot be read are told on stderr and counted in the closing
 * summary on stdout.
 */
#include "cli/ContactSheetCommand.h"

#include "elements/contact/ContactIndex.h"
#include "imaging/ImagingMessages.h"
#include "output/OutputFileSet.h"
#include "output/RenderWalk.h"
#include "platform/Messages.h"
#include "imaging/ImagingEngine.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/Settings.h"
#include "platform/Units.h"
#include "print/PdfCheck.h"

#include <QBuffer>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <memory>

namespace moku {
namespace {

// Pages are laid out at this resolution and drawn at the requested dpi; at 96, an A4 width of 210
// mm comes to about 794 px.
constexpr int kDesignDpi = 96;
constexpr int kDefaultDpi = 300;
constexpr int kMinDpi = 10;
constexpr int kMaxDpi = 2400;
// Caps the pixels of one picture page before it is allocated: A4 at 1200 dpi is about 9921 x
// 14031, roughly 139 million, and passes; A3 at 1200 dpi is about 278 million and the page is
// refused.
constexpr qint64 kMaxPagePixels = 160'000'000;

struct PaperChoice {
    const char *name;
    double widthMiri, heightMiri; // portrait
};
// --paper matches these names case-insensitively, so "letter" finds Letter; the first entry is the
// default.
constexpr PaperChoice kPapers[] = {
    {"A4", 210, 297}, {"A3", 297, 420}, {"Letter", 215.9, 279.4}, {"はがき", 100, 148},
};

struct Request {
    QStringList inputs;
    QString output;
    const PaperChoice *paper = &kPapers[0];
    bool landscape = false;
    int frames = 6;
    QString filmName;
    // Set even for an empty --film-name, so a name given as empty still overrides the saved
    // setting.
    bool filmNameGiven = false;
    int dpi = kDefaultDpi;
};

int Usage(QTextStream &err)
{
    // Returns 2, the exit code for bad arguments.
    err << "usage: mokuranta --contact-sheet FOLDER_OR_PHOTOS... --output OUT.(pdf|png|jpg)\n"
           "         [--paper A4|A3|Letter|はがき] [--landscape] [--frames N] [--film-name TEXT] [--dpi N]\n";
    return 2;
}

// Only a whole integer within lo..hi inclusive is taken; text like "12x" or "" fails, and *v is
// then left as it was.
bool IntOption(const QString &text, int lo, int hi, int *v)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < lo || n > hi)
        return false;
    *v = n;
    return true;
}

// false with the message told.
bool Parse(const QStringList &args, Request &r, QTextStream &err)
{
    // Starts at 1, so args[0] is never read as an input or option.
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // Takes the next argument whatever it looks like, so "--output --dpi" makes "--dpi" the
        // output name; at the end of the list it returns false with no message, and the caller
        // prints the usage.
        auto value = [&](QString *v) {
            if (i + 1 >= args.size())
                return false;
            *v = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--landscape")) {
            r.landscape = true;
        } else if (a == QLatin1String("--output")) {
            if (!value(&r.output))
                return false;
        } else if (a == QLatin1String("--paper")) {
            if (!value(&v))
                return false;
            auto it = std::find_if(std::begin(kPapers), std::end(kPapers), [&](const PaperChoice &p) {
                return v.compare(QString::fromUtf8(p.name), Qt::CaseInsensitive) == 0;
            });
            if (it == std::end(kPapers)) {
                err << "--paper takes A4, A3, Letter or はがき\n";
                return false;
            }
            r.paper = &*it;
        } else if (a == QLatin1String("--frames")) {
            if (!value(&v) || !IntOption(v, kContactMinFrames, kContactMaxFrames, &r.frames)) {
                err << "--frames needs a number from " << kContactMinFrames << " to " << kContactMaxFrames << '\n';
                return false;
            }
        } else if (a == QLatin1String("--film-name")) {
            if (!value(&r.filmName))
                return false;
            if (r.filmName.size() > kContactFilmNameMax) {
                err << "--film-name takes at most " << kContactFilmNameMax << " characters\n";
                return false;
            }
            r.filmNameGiven = true;
        } else if (a == QLatin1String("--dpi")) {
            if (!value(&v) || !IntOption(v, kMinDpi, kMaxDpi, &r.dpi)) {
                err << "--dpi needs a resolution from " << kMinDpi << " to " << kMaxDpi << '\n';
                return false;
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            err << "unknown option " << a << '\n';
            return false;
        } else {
            r.inputs << a;
        }
    }
    // A repeated option keeps its last value; without any input or without --output the result is
    // false with no message of its own.
    return !r.inputs.isEmpty() && !r.output.isEmpty();
}

// The photos of the inputs (folders give their photo files, by name or, named
// otherwise, by content), in file-name order; a folder's other files are
// told by name.  An input that is neither file nor folder is named and left
// out, like a photo that cannot be read; the count of those is returned.
int CollectPhotos(const QStringList &inputs, QStringList *photos, QTextStream &err)
{
    int leftOut = 0;
    for (const QString &in : inputs) {
        const QFileInfo fi(in);
        if (fi.isDir()) {
            // Lists only the folder's own readable files, in name order: subfolders are not
            // entered, and Qt leaves hidden files out without QDir::Hidden.
            const QFileInfoList entries = QDir(in).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
            QStringList others;
            for (const QFileInfo &e : entries) {
                // The name test comes first, so a file's contents are read only when its name does
                // not already mark it as a photo.
                if (IsPhotoFile(e.fileName()) || HoldsPhoto(e.absoluteFilePath()))
                    *photos << e.absoluteFilePath();
                else
                    others << e.fileName();
            }
            if (!others.isEmpty())
                err << in << ": " << others.size() << (others.size() == 1 ? " file is" : " files are")
                    << " not a photo: " << others.join(QStringLiteral(", ")) << '\n';
        } else if (fi.isFile()) {
            *photos << fi.absoluteFilePath();
        } else {
            // A FIFO or a device would never end; a missing name is no file.
            err << in << (fi.exists() ? ": not a regular file or folder; left out\n" : ": no such file or folder; left out\n");
            ++leftOut;
        }
    }
    // Numeric mode puts "IMG_2.jpg" before "IMG_10.jpg".
    QCollator order;
    order.setNumericMode(true);
    // Sorting uses file names alone, so photos from several inputs are merged into one order; the
    // stable sort keeps input order for equal names, and a photo given twice stays twice.
    std::stable_sort(photos->begin(), photos->end(), [&](const QString &a, const QString &b) {
        return order.compare(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0;
    });
    return leftOut;
}

// Why a photo was left out, in the engine's own words.
QString Reason(const PlaceFailure &why)
{
    // The failure's own code comes first, then the code for its status, then a fixed fallback
    // code.
    QString code = why.code.isEmpty() ? ImagingMessageCode(why.status) : why.code;
    if (code.isEmpty())
        code = QStringLiteral("E059");
    // Newlines are replaced so each left-out photo is told on a single stderr line.
    return ForDisplay(Message(code)).replace(u'\n', u' ');
}

// One page: a design base as large as the paper, at the design resolution.
std::unique_ptr<TLayout> NewPage(const IndexPlan &plan)
{
    auto page = std::make_unique<TLayout>();
    // The base is as large as the paper at 96 dpi, e.g. A4 portrait is about 794 x 1123.
    page->DesignBase.Bounds = QRect(0, 0, MmToPx(plan.paperWidthMiri, kDesignDpi),
                                    MmToPx(plan.paperHeightMiri, kDesignDpi));
    return page;
}

RenderOptions PageOptions(int dpi)
{
    RenderOptions o;
    o.dpi = dpi;
    o.screenDpi = kDesignDpi;
    o.designScale = 100;
    // The photos were read for this resolution when they were placed.
    o.Printing = false;
    return o;
}

// Writes pages one by one; false when a page could not be made or written,
// with what failed in failure().
class PageSink {
public:
    struct Failure {
        bool write = false; // a file could not be written (else the page could not be made)
        QString file;       // the file that could not be written
    };
    virtual ~PageSink() = default;
    virtual bool Page(TLayout &page, int number) = 0;
    virtual bool Finish() = 0;
    const Failure &failure() const { return failure_; }

protected:
    // Records the failure and returns false, so a caller can write "return done || Fail(...)".
    bool Fail(bool write, const QString &file = {})
    {
        failure_ = {write, file};
        return false;
    }

private:
    Failure failure_;
};

class PdfSink : public PageSink {
public:
    PdfSink(const QString &target, const IndexPlan &plan, int dpi) : out_(target), dpi_(dpi)
    {
        // When the output cannot be opened, writer_ stays null and ok() is false; Page must not be
        // called then.
        if (!out_.ok())
            return;
        writer_ = std::make_unique<QPdfWriter>(out_.tempPath());
        writer_->setResolution(dpi);
        writer_->setPageSize(QPageSize(QSizeF(plan.paperWidthMiri, plan.paperHeightMiri), QPageSize::Millimeter));
        writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
        writer_->setCreator(QStringLiteral("Mokuranta"));
        writer_->setTitle(QStringLiteral("Contact sheet"));
    }
    bool ok() const { return writer_ != nullptr; }
    bool Page(TLayout &page, int number) override
    {
        // Each page after the first opens a new PDF page. The painter is begun only on the first
        // page, because beginning it on the writer already opens that page.
        if ((number > 1 && !writer_->newPage()) || (!painter_.isActive() && !painter_.begin(writer_.get())))
            return Fail(true, out_.target());
        RenderState state;
        PrintForm(painter_, page, PageOptions(dpi_), state);
        // A render that aborted counts as a page that could not be made, not as a write failure.
        return !state.PrintAborted || Fail(false);
    }
    bool Finish() override
    {
        if (painter_.isActive() && !painter_.end())
            return Fail(true, out_.target());
        // The writer is released before commit, so the finished temporary is no longer held when
        // PdfFileIsWhole checks it.
        writer_.reset();
        return out_.commit(-1, [](const QString &path) { return PdfFileIsWhole(path); }) || Fail(true, out_.target());
    }

private:
    SafeOutput out_;
    int dpi_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
};

// Pictures: every page goes to a temporary of its own, opened before the
// page is drawn; all are put in place only when every page was written, and
// then all or none of them.
class PictureSink : public PageSink {
public:
    // The picture size is the paper size at the output dpi, not at the design resolution.
    PictureSink(const QString &target, const char *format, const IndexPlan &plan, int dpi, int pages)
        : target_(target), format_(format), dpi_(dpi), pages_(pages),
          size_(MmToPx(plan.paperWidthMiri, dpi), MmToPx(plan.paperHeightMiri, dpi))
    {
    }
    bool Page(TLayout &page, int number) override
    {
        const QString path = PagePath(number);
        // The page's file is opened before any drawing, so an unwritable path fails before the
        // rendering work is done.
        if (!files_.Open(path))
            return Fail(true, path);
        // The product is taken in 64 bits, so large sizes cannot overflow int before they are
        // compared with the cap.
        if (qint64(size_.width()) * size_.height() > kMaxPagePixels)
            return Fail(false);
        QImage img(size_, QImage::Format_RGB32);
        // A null image means the allocation failed.
        if (img.isNull())
            return Fail(false);
        // Format_RGB32 starts with undefined pixels, so the page is cleared to white first.
        img.fill(Qt::white);
        // Converts dots per inch to dots per metre: 300 / 0.0254 ≈ 11811.
        const int dpm = qRound(dpi_ / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        RenderState state;
        {
            // The scope ends the painter before the image is encoded.
            QPainter p(&img);
            PrintForm(p, page, PageOptions(dpi_), state);
        }
        if (state.PrintAborted)
            return Fail(false);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // format_ is "png" or "jpg", chosen from the output suffix; the encoded bytes stay in
        // memory until files_ writes them.
        QImageWriter writer(&buffer, format_);
        if (!writer.write(img))
            return Fail(false);
        return files_.Write(bytes) || Fail(true, path);
    }
    bool Finish() override
    {
        QString failed;
        // Commit names the file that failed, if any, for the error message.
        return files_.Commit(&failed) || Fail(true, failed);
    }
    // "OUT-1.png", zero-padded to the page count's digits.
    QString PagePath(int number) const
    {
        const QFileInfo fi(target_);
        // The width comes from the page guess: with 12 pages and "out/sheet.png", page 3 becomes
        // "out/sheet-03.png"; completeBaseName keeps every part but the last suffix.
        const int digits = static_cast<int>(QString::number(pages_).size());
        return fi.dir().filePath(fi.completeBaseName() + QLatin1Char('-') +
                                 QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0')) +
                                 QLatin1Char('.') + fi.suffix());
    }

private:
    QString target_;
    const char *format_;
    int dpi_;
    int pages_;
    QSize size_;
    OutputFileSet files_;
};

int Failed(const PageSink &sink, const QString &output, int pageNo, QTextStream &err)
{
    // A write failure names the file; otherwise the page number that could not be made is told.
    if (sink.failure().write)
        err << sink.failure().file << ": cannot be written; no page of " << output << " was written or replaced\n";
    else
        err << output << ": page " << pageNo << " could not be made; no page was written or replaced\n";
    return 1;
}

} // namespace

int ContactSheetCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    Request r;
    if (!Parse(args, r, err))
        return Usage(err);
    // The suffix is lowercased, so ".PNG" works, and ".jpeg" is also taken as JPEG.
    const QString suffix = QFileInfo(r.output).suffix().toLower();
    const bool pdf = suffix == QLatin1String("pdf");
    const char *format = suffix == QLatin1String("png") ? "png"
                         : (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) ? "jpg"
                                                                                               : nullptr;
    if (!pdf && !format) {
        err << r.output << ": the output must end in .pdf, .png or .jpg\n";
        return 2;
    }
    QStringList photos;
    const int missing = CollectPhotos(r.inputs, &photos, err);
    if (photos.isEmpty()) {
        err << r.inputs.join(QStringLiteral(", ")) << ": no photos (.jpg, .jpeg, .tif, .tiff, .heic, .heif, .avif, .webp, .png) found\n";
        return 1;
    }

    // Landscape just swaps the portrait width and height before planning.
    double w = r.paper->widthMiri, h = r.paper->heightMiri;
    if (r.landscape)
        std::swap(w, h);
    const IndexPlan plan =
        PlanIndex(w, h, r.frames, r.filmNameGiven ? r.filmName : Settings::Contact::FilmName.Read());
    const DesignMetrics m{kDesignDpi, QPoint(0, 0)};
    PlaceOptions opt;
    opt.autoRotate = Settings::Contact::Rotate.Read();
    // A photo cut short is left out, named, as printing a layout refuses it.
    opt.keepPartial = false;
    // Photos are read once, about as large as their frames print (16:9 at most
    // before they are cropped); small ones are not enlarged past that.
    opt.workingSize = std::max(64, Nearest(1.8 * 0.7 * plan.filmHeightMiri * r.dpi / kMmPerInch));
    const int perPage = plan.frames * plan.strips;
    // Rounds up: 25 photos at 12 per page gives (25 + 11) / 12 = 3. Photos that fail later can
    // leave fewer pages; the guess only sets the digits of picture file names.
    const int pagesGuess = (static_cast<int>(photos.size()) + perPage - 1) / perPage;

    std::unique_ptr<PageSink> sink;
    if (pdf) {
        auto s = std::make_unique<PdfSink>(r.output, plan, r.dpi);
        if (!s->ok()) {
            err << r.output << ": cannot be written\n";
            return 1;
        }
        sink = std::move(s);
    } else {
        sink = std::make_unique<PictureSink>(r.output, format, plan, r.dpi, pagesGuess);
    }

    std::vector<PlaceFileFailure> skipped;
    int pos = 0, pageNo = 0, placed = 0;
    while (pos < photos.size()) {
        std::unique_ptr<TLayout> page = NewPage(plan);
        // Remembers where this page's failures start, so only the new ones are told below.
        const size_t skippedBefore = skipped.size();
        pos = BuildIndexPage(*page, plan, photos, pos, opt, m, &skipped);
        for (size_t i = skippedBefore; i < skipped.size(); ++i)
            err << skipped[i].path << ": " << Reason(skipped[i].why) << "; left out\n";
        int onPage = 0;
        // Counts the picture elements that hold a file; frames left empty are not counted.
        VisitElements(page->DesignBase, [&](TControl &c) {
            if (auto *pic = dynamic_cast<TImageWW *>(&c))
                onPage += !pic->FileName.isEmpty();
        });
        // A page with no picture is not handed to the sink and takes no page number; pos has
        // already moved past its photos.
        if (onPage == 0)
            continue;
        placed += onPage;
        ++pageNo;
        if (!sink->Page(*page, pageNo))
            return Failed(*sink, r.output, pageNo, err);
        // Progress goes to stderr and is flushed so it shows while long runs go on; stdout carries
        // only the final summary.
        err << "contact sheet: page " << pageNo << ", " << pos << " of " << photos.size() << " photos\n";
        err.flush();
    }
    // Finish is never called here, so no output is put in place.
    if (placed == 0) {
        err << "none of the photos could be read; nothing written\n";
        return 1;
    }
    if (!sink->Finish())
        return Failed(*sink, r.output, pageNo, err);
    // e.g. "sheet.pdf: 2 pages, 20 of 22 photos; 2 could not be read: a.jpg, b.jpg; 1 left out".
    out << r.output << ": " << pageNo << (pageNo == 1 ? " page, " : " pages, ");
    if (skipped.empty()) {
        out << placed << " photos";
    } else {
        QStringList names;
        for (const PlaceFileFailure &f : skipped)
            names << QFileInfo(f.path).fileName();
        out << placed << " of " << photos.size() << " photos; " << skipped.size() << " could not be read: "
            << names.join(QStringLiteral(", "));
    }
    if (missing > 0)
        out << (skipped.empty() ? ", " : "; ") << missing << " left out";
    out << '\n';
    // Exit code 1 even after a success when any input or photo was left out.
    return missing == 0 && skipped.empty() ? 0 : 1;
}

} // namespace moku
