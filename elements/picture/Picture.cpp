/*
 * Places photo files into picture elements through the imaging engine, keeping an engine handle as
 * working copy plus file name, turn and mirror state and shooting information. Each change of the
 * working copy ends in FitPicture, which sizes the element in its cell part or around its own
 * centre and asks for a screen copy. Screen copies are made at once, or, while a ScreenCopyBatch
 * is open on the thread, queued and rendered in parallel when it closes. Printing reads the file
 * again through PrintSourceOf and LoadPrintCopy.
 */
#include "elements/picture/Picture.h"

#include "elements/photo/PhotoLayout.h"
#include "elements/exiflabel/ExifLabels.h"
#include "exif/ExifReader.h"
#include "imaging/ImagingEngine.h"
#include "platform/Units.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>
#include <cmath>

namespace moku {
namespace {

// Releases a handle at scope end unless kept.
class HandleGuard {
public:
    // Owns one engine handle, freed at scope end when nonzero; release() hands it on leaving 0,
    // and out() lets engine calls write a new handle into the slot.
    explicit HandleGuard(IKHandle h = 0) : h_(h) {}
    ~HandleGuard()
    {
        if (h_)
            IKFreeMemory(h_);
    }
    HandleGuard(const HandleGuard &) = delete;
    HandleGuard &operator=(const HandleGuard &) = delete;
    IKHandle get() const { return h_; }
    IKHandle *out() { return &h_; }
    IKHandle release()
    {
        const IKHandle h = h_;
        h_ = 0;
        return h;
    }

private:
    IKHandle h_;
};

// A parent counts only when it is a TMlKomaBaseWW whose Picture pointer is this very picture.
TControlWW *CellPartOf(const TImageWW &pic)
{
    auto *part = dynamic_cast<TMlKomaBaseWW *>(pic.Parent());
    return part && part->Picture == &pic ? part : nullptr;
}

void ResetExif(TImageWW &pic)
{
    pic.Exif.clear();
    pic.MAKERNM = QStringLiteral("OTHERS");
    pic.LAYOUTTYPE = QStringLiteral("OTHERS");
    pic.ExifTitle_RT_MD.clear();
    pic.EXIFTYPE.clear();
    pic.ExifTitle_PICTSTYLE_4.clear();
    pic.ExifTitle_PICTSTYLE_5.clear();
}

void FillExif(TImageWW &pic, const QString &path, const IKFileInfo &info)
{
    ResetExif(pic);
    TExif exif;
    TExifTitle titles;
    InitExif(exif);
    // Only the engine's file types 4 and 5 and those FileTypeCarriesExif accepts are read for
    // EXIF; others get a record from the file itself, e.g. a 3145728-byte file shows "3.00MB".
    const bool exifType = info.fileType == 4 || info.fileType == 5 || FileTypeCarriesExif(info.fileType);
    if (exifType) {
        ReadExifFile(path, exif, titles);
    } else {
        exif.MakerKey = exif.MakerGroup = ExifGroup::NON_EXIF;
        exif.FileName = QFileInfo(path).fileName();
        exif.ImageSize = QStringLiteral("(%1*%2)").arg(info.width).arg(info.height);
        exif.FileSize = QString::asprintf("%.2f", QFileInfo(path).size() / 1048576.0) + QStringLiteral("MB");
    }
    for (const QString &key : ExifLayoutKeys())
        pic.Exif[key] = ExifLayoutValue(exif, key);
    if (!exif.MakerKey.isEmpty())
        pic.MAKERNM = exif.MakerKey;
    // Blank for a photo without EXIF: its labels then keep their texts.
    pic.LAYOUTTYPE = exif.MakerGroup;
    // Maker titles are stored only for NIKON and CANON; PictureExifRecord puts them back.
    if (pic.MAKERNM == ExifGroup::NIKON) {
        pic.ExifTitle_RT_MD = titles[TitleSlot::RT_MD];
        pic.EXIFTYPE = exif.PictureStyleKind;
    } else if (pic.MAKERNM == ExifGroup::CANON) {
        pic.ExifTitle_PICTSTYLE_4 = titles[TitleSlot::PICTSTYLE_4];
        pic.ExifTitle_PICTSTYLE_5 = titles[TitleSlot::PICTSTYLE_5];
    }
}

} // namespace

// Example: 6000x4000 at side 4096 gives 4096x2730, 3000x4500 gives 2730x4096, the short side
// truncated and never below 1; non-positive dimensions give an empty size.
QSize WorkingSize(int width, int height, int side)
{
    if (width <= 0 || height <= 0)
        return {};
    const double r = static_cast<double>(height) / width;
    if (r >= 1)
        return QSize(std::max(1, static_cast<int>(side / r)), side);
    return QSize(side, std::max(1, static_cast<int>(r * side)));
}

double PictureAspect(const TImageWW &pic)
{
    IKImageInfo info;
    if (!pic.hImage || !IKGetImageType(pic.hImage, &info) || info.width <= 0)
        return 0;
    return static_cast<double>(info.height) / info.width;
}

// All checks and engine calls run before the element is touched, so a failure leaves it as it was;
// fail fills *failure when given and returns the result code.
int PlacePictureFile(TImageWW &pic, const QString &path, const PlaceOptions &opt, const DesignMetrics &m,
                     PlaceFailure *failure)
{
    auto fail = [&](int result, int status, int lead, const QString &code) {
        if (failure)
            *failure = PlaceFailure{status, lead, code};
        return result;
    };
    if (opt.progress)
        opt.progress(5);
    IKFileInfo info;
    if (!QFileInfo(path).isFile() || !IKFileType(path, &info)) {
        const int status = IKGetErrorStatus();
        return fail(status == kIKUnsupported ? kPlaceUnsupported : kPlaceLoadFailed, status, info.leadCode, {});
    }
    // Decode straight to the working size (DCT-scaled for JPEG files).
    const QSize work = WorkingSize(info.width, info.height, opt.workingSize);
    IKLoadOptions screen;
    screen.keepPartial = opt.keepPartial; // the window shows what could be decoded
    HandleGuard copy(LoadScaled(path, work.width(), work.height(), nullptr, screen));
    if (!copy.get()) {
        const int status = IKGetErrorStatus();
        if (status == kIKUnsupported)
            return fail(kPlaceUnsupported, status, info.leadCode, {});
        // Memory and bad-setting statuses count as scaling failures with E052; other statuses but
        // unsupported as load failures without a code.
        if (status == kIKMemoryError || status == kIKBadSetting)
            return fail(kPlaceScaleFailed, status, info.leadCode, QStringLiteral("E052"));
        return fail(kPlaceLoadFailed, status, info.leadCode, {});
    }
    int rotate = 0;
    const double r = static_cast<double>(info.height) / info.width;
    // Only files taller than wide are turned, by 9000 hundredths of a degree; square ones stay.
    if (opt.autoRotate && r > 1) {
        HandleGuard turned;
        if (!IKRotationEx(copy.get(), turned.out(), 9000, 0, 0))
            return fail(kPlaceScaleFailed, IKGetErrorStatus(), info.leadCode, QStringLiteral("E052"));
        // The unturned copy ends up in turned, which frees it at scope end.
        std::swap(*copy.out(), *turned.out());
        rotate = 9000;
    }
    // Success from here on: the old picture goes.
    pic.SetWorkingCopy(copy.release());
    pic.DisplayImage = QImage();
    pic.DisplayJpeg.clear();
    pic.Rotate = rotate;
    pic.TurnX = pic.TurnY = false;
    pic.Upright = true;
    pic.FileName = path;
    FillExif(pic, path, info);
    // A photo element standing the other way gets its borders turned too.
    if (auto *photo = dynamic_cast<TPhoto *>(pic.MlImageOya)) {
        const QSize e = photo->Bounds.size();
        if ((r < 1 && e.height() > e.width()) || (r > 1 && e.width() > e.height()))
            SwapPhotoBorders(*photo);
    }
    FitPicture(pic, m);
    pic.ChangeFlg = true;
    RefreshExifLabels(pic);
    return kPlaced;
}

namespace {
double screenCopyScale = 1;
// Pictures whose screen copies a batch makes when it ends (null: none open).
thread_local std::vector<TImageWW *> *batched = nullptr;

void RenderNow(TImageWW &pic);
} // namespace

void SetScreenCopyScale(double devicePixelRatio) { screenCopyScale = std::clamp(devicePixelRatio, 1.0, 4.0); }
double ScreenCopyScale() { return screenCopyScale; }

// Inside a batch the old screen copy is dropped at once and the picture queued, possibly more than
// once.
void RenderDisplay(TImageWW &pic)
{
    if (batched) {
        pic.DisplayImage = QImage();
        batched->push_back(&pic);
        return;
    }
    RenderNow(pic);
}

// Only the outermost batch on a thread takes the queue; a nested one leaves open_ false, so its
// requests land in the outer queue and its destructor does nothing.
ScreenCopyBatch::ScreenCopyBatch(TControlWW &root) : root_(root)
{
    if (!batched) {
        batched = &queue_;
        open_ = true;
    }
}

ScreenCopyBatch::~ScreenCopyBatch()
{
    if (!open_)
        return;
    // Cleared first so screen copies asked for from here on are made at once.
    batched = nullptr;
    // Only pictures still on the page, each once: laying out may have
    // freed parts, and a picture may have been fitted twice.
    std::vector<TImageWW *> live;
    VisitElements(root_, [&](TControl &el) {
        // Queued pointers are only compared, never followed, and each picture in the tree is
        // visited once, so duplicates and freed pictures drop out.
        if (auto *pic = dynamic_cast<TImageWW *>(&el); pic && std::find(queue_.begin(), queue_.end(), pic) != queue_.end())
            live.push_back(pic);
    });
    // Each picture is its own work: scaling from the working copy reads the
    // engine's shared pictures only.
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    // Each worker takes indices from this counter, so every picture is rendered by exactly one
    // thread; the calling thread works too, e.g. 3 pictures and 8 cores start 2 helpers.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < live.size(); i = next++)
            RenderNow(*live[i]);
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < std::min(threads, live.size()); ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread &t : helpers)
        t.join();
}

namespace {

// The screen copy is emptied when there is no working copy, the bounds are empty or the engine
// cannot draw; the stored JPEG preview goes only when a new copy is made.
void RenderNow(TImageWW &pic)
{
    const QSize size = pic.Bounds.size();
    if (!pic.hImage || size.isEmpty()) {
        pic.DisplayImage = QImage();
        return;
    }
    // The screen copy has the screen's own pixels: on a 2x screen twice the
    // element's pixels each way, drawn into the same rectangle.
    const QSize pixels = (QSizeF(size) * screenCopyScale).toSize();
    // Example: bounds 200x100 at scale 2 render 400x200 pixels, shown in 200x100 through the
    // device pixel ratio.
    QImage display(pixels, QImage::Format_RGB32);
    display.fill(Qt::white);
    QPainter p(&display);
    if (!IKImageOut(&p, pic.hImage, QRect(QPoint(0, 0), pixels), -1, 0)) {
        p.end();
        pic.DisplayImage = QImage();
        return;
    }
    p.end();
    display.setDevicePixelRatio(screenCopyScale);
    pic.DisplayImage = display;
    pic.DisplayJpeg.clear(); // the stored preview no longer matches
}

} // namespace

// Covers the part at the picture's aspect, overhanging by the margin and centred. Example: part
// 200x100, f 0.595: f is at least 100/200, so width 202, height Nearest(120.19), x Nearest(-1).
void FitIntoPart(TImageWW &pic, const TControlWW &part, const DesignMetrics &m)
{
    const int W = part.Bounds.width(), H = part.Bounds.height();
    const int margin = 1;
    const double f = PictureAspect(pic);
    if (f <= 0 || W <= 0 || H <= 0) {
        pic.Bounds = QRect(margin, margin, std::max(0, W - 2 * margin), std::max(0, H - 2 * margin));
        pic.LastPlaced = pic.Bounds;
        pic.DisplayImage = QImage();
        StoreMillimetres(pic, m);
        return;
    }
    int l, h;
    if (f >= static_cast<double>(H) / W) {
        l = W + 2 * margin;
        h = Nearest(f * l);
        // A height exceeding the part by at most 1 pixel grows by 1 and the width is derived
        // again; the other branch mirrors this.
        if (h - H <= 1) {
            h += 1;
            l = Nearest(h / f);
        }
    } else {
        h = H + 2 * margin;
        l = Nearest(h / f);
        if (l - W <= 1) {
            l += 1;
            h = Nearest(f * l);
        }
    }
    pic.Bounds = QRect(Nearest((W - l) / 2.0), Nearest((H - h) / 2.0), l, h);
    pic.LastPlaced = pic.Bounds;
    RenderDisplay(pic);
    StoreMillimetres(pic, m);
}

// The longer side L is kept, along the height when f >= 1, else along the width; e.g. 300x200 at f
// 1.5 becomes a box Nearest(300/1.5) wide, 300 high, around the old centre. Non-positive f changes
// nothing.
void FitFree(TImageWW &pic, double f, const DesignMetrics &m)
{
    if (f <= 0)
        return;
    const QRect old = pic.Bounds;
    const int L = std::max(old.width(), old.height());
    const QSize outer = f >= 1 ? QSize(Nearest(L / f), L) : QSize(L, Nearest(f * L));
    const QPoint centre(old.left() + old.width() / 2, old.top() + old.height() / 2);
    const QRect box(centre.x() - outer.width() / 2, centre.y() - outer.height() / 2, outer.width(), outer.height());
    // The largest rectangle of exactly aspect f inside, centred.
    int w = box.width(), h = static_cast<int>(w * f);
    if (h > box.height()) {
        h = box.height();
        w = static_cast<int>(h / f);
    }
    pic.Bounds = QRect(box.left() + (box.width() - w) / 2, box.top() + (box.height() - h) / 2, w, h);
    pic.LastPlaced = pic.Bounds;
    RenderDisplay(pic);
    StoreMillimetres(pic, m);
}

void FitPicture(TImageWW &pic, const DesignMetrics &m)
{
    if (TControlWW *part = CellPartOf(pic))
        FitIntoPart(pic, *part, m);
    else
        FitFree(pic, PictureAspect(pic), m);
}

// Both mirrors at once flip only TurnX. A mirror at an angle other than 0 or 18000 adds 18000,
// e.g. Rotate 9000 mirrored left-right becomes 27000 with TurnX set. The wrap adjusts by 36000
// once, so 27000 + 9000 gives 0. 18000 with both mirrors collapses to no turn, as they cancel.
void AccumulateRotation(TImageWW &pic, int angle, bool lr, bool tb)
{
    pic.Rotate += angle;
    if (lr)
        pic.TurnX = !pic.TurnX;
    else if (tb)
        pic.TurnY = !pic.TurnY;
    if ((lr || tb) && pic.Rotate != 0 && pic.Rotate != 18000)
        pic.Rotate += 18000;
    if (pic.Rotate > 35999)
        pic.Rotate -= 36000;
    if (pic.Rotate < -35999)
        pic.Rotate += 36000;
    if (pic.Rotate == 18000 && pic.TurnX && pic.TurnY) {
        pic.Rotate = 0;
        pic.TurnX = pic.TurnY = false;
    }
}

// The engine turns the current working copy, so turns add up; on failure the status is reported
// and the element stays as it was.
bool RotatePicture(TImageWW &pic, int angle, bool lr, bool tb, const DesignMetrics &m, int *status)
{
    if (!pic.hImage)
        return false;
    HandleGuard turned;
    if (!IKRotationEx(pic.hImage, turned.out(), angle, lr ? 1 : 0, tb ? 1 : 0)) {
        if (status)
            *status = IKGetErrorStatus();
        return false;
    }
    pic.SetWorkingCopy(turned.release());
    AccumulateRotation(pic, angle, lr, tb);
    FitPicture(pic, m);
    pic.ChangeFlg = true;
    return true;
}

FittedLoad PictureLoad(const TImageWW &pic, int side)
{
    FittedLoad load;
    load.boxSide = side;
    load.angle = pic.Rotate;
    load.mirrorLeftRight = pic.TurnX;
    load.mirrorTopBottom = pic.TurnY;
    load.options.storedOrientation = !pic.Upright;
    return load;
}

// An existing working copy is kept; otherwise the file is read again with the saved turns at
// workingSize, accepting partly decoded data.
bool EnsureWorkingCopy(TImageWW &pic, int workingSize)
{
    if (pic.hImage)
        return true;
    if (pic.FileName.isEmpty() || !QFileInfo(pic.FileName).isFile())
        return false;
    FittedLoad load = PictureLoad(pic, workingSize);
    // The screen shows what could be decoded of a photo cut short.
    load.options.keepPartial = true;
    const IKHandle copy = LoadFitted(pic.FileName, load);
    if (!copy)
        return false;
    pic.SetWorkingCopy(copy);
    return true;
}

// Only a picture in a cell part is refitted, getting the margin-inset rectangle since no working
// copy remains; a free picture keeps its bounds.
void ClearPicture(TImageWW &pic, const DesignMetrics &m)
{
    pic.DisplayImage = QImage();
    pic.DisplayJpeg.clear();
    pic.FileName.clear();
    pic.Rotate = 0;
    pic.TurnX = pic.TurnY = false;
    pic.Upright = true;
    ResetExif(pic);
    pic.SetWorkingCopy(0);
    pic.ChangeFlg = true;
    if (TControlWW *part = CellPartOf(pic))
        FitIntoPart(pic, *part, m);
}

// Without a working copy, draws the screen copy, else decodes the stored JPEG preview into a local
// image on each call.
bool DrawWorkingCopy(QPainter &p, const TImageWW &pic, const QRect &target)
{
    if (pic.hImage)
        return IKImageOut(&p, pic.hImage, target, -1, 0) != 0;
    // A page read from a file holds only the preview until the photo is
    // read again.
    QImage shown = pic.DisplayImage;
    if (shown.isNull() && !pic.DisplayJpeg.isEmpty())
        shown.loadFromData(pic.DisplayJpeg, "JPEG");
    if (shown.isNull())
        return false;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, shown);
    p.restore();
    return true;
}

PrintSource PrintSourceOf(const TImageWW &pic, int side)
{
    return PrintSource{pic.FileName, PictureLoad(pic, std::max(1, side))};
}

IKHandle LoadPrintCopy(const PrintSource &source)
{
    FittedLoad load = source.load;
    HandleGuard copy(LoadFitted(source.file, load));
    // When sharpening fails the guard frees the loaded copy and 0 is returned.
    if (!copy.get() || !IKSharp(copy.get()))
        return 0;
    return copy.release();
}

bool DrawPrintCopy(QPainter &p, IKHandle copy, const QRect &target, int dpi)
{
    // Tenths of a millimetre at the device's resolution.
    auto tenth = [dpi](int px) { return Nearest(static_cast<double>(px) / dpi * kMmPerInch * 10); };
    // The right and bottom edges are converted first and then reduced by 1, making the end corner
    // inclusive.
    const QRect r(QPoint(tenth(target.left()), tenth(target.top())),
                  QPoint(tenth(target.left() + target.width()) - 1, tenth(target.top() + target.height()) - 1));
    return IKImageOut(&p, copy, r, -1, 1) != 0;
}

} // namespace moku
