/*
 * Renders the layout's printable area into an in-memory picture at the preview's resolution,
 * encodes it as JPEG, makes a thumbnail through the imaging engine, and writes both files.
 * ExportSnapShot runs the steps in a fixed order: user check, folder, file paths, capture, engine
 * copy and encoding, thumbnail resize and drawing, then the two writes, and the first step that
 * fails sets the status and returns. EngineImage owns each engine handle so every early return
 * frees it. LayOutPreviewPaper and PreviewDpi apply the same percent scale that the capture uses.
 */
#include "output/snapshot/SnapShot.h"

#include "core/Color.h"
#include "imaging/ImagingEngine.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/Units.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <pwd.h>
#include <unistd.h>

namespace moku {

namespace {

constexpr int kThumbnailSide = 160;
// A capture larger than this is refused rather than risking the memory.
constexpr qint64 kMaxCapturePixels = 20000LL * 20000LL;

// The JPEG codec's default quality.
QByteArray EncodeJpeg(const QImage &img)
{
    // The JPEG is built in memory through a QBuffer; failing to open the buffer or to write gives
    // an empty array, which callers treat as failure.
    QByteArray out;
    QBuffer buf(&out);
    if (!buf.open(QIODevice::WriteOnly))
        return {};
    QImageWriter w(&buf, "jpeg");
    if (!w.write(img))
        return {};
    return out;
}

// Releases an engine picture on every way out.
class EngineImage {
public:
    // Zero means no picture, so the destructor frees only a handle the engine actually gave.
    explicit EngineImage(IKHandle h = 0) : h_(h) {}
    ~EngineImage()
    {
        if (h_)
            IKFreeMemory(h_);
    }
    // Copying is removed so that each handle has one owner and is freed once.
    EngineImage(const EngineImage &) = delete;
    EngineImage &operator=(const EngineImage &) = delete;
    IKHandle get() const { return h_; }
    // Hands an engine call the slot to write its result into, so the new picture is owned from the
    // moment it exists.
    IKHandle *out() { return &h_; }

private:
    IKHandle h_ = 0;
};

} // namespace

// The factor b turns printer device pixels into window pixels at the scale, using dpiY for both
// axes: windowDpi 96, dpiY 600, scale 125 gives 96/600*125/100 = 0.2, so a 4960-pixel-wide sheet
// becomes 992.
PreviewPaper LayOutPreviewPaper(const PrinterMetrics &m, int windowDpi, int scale)
{
    PreviewPaper r;
    // A zero or negative printer resolution would divide by zero, so an empty sheet and an empty
    // printable area come back instead.
    if (m.dpiY <= 0)
        return r;
    const double b = static_cast<double>(windowDpi) / m.dpiY * scale / 100.0;
    r.paper = QSize(Nearest(m.physicalWidth * b), Nearest(m.physicalHeight * b));
    r.printable = QRect(Nearest(m.offsetX * b), Nearest(m.offsetY * b), Nearest(m.printableWidth * b),
                        Nearest(m.printableHeight * b));
    return r;
}

// The screen resolution times the percent scale over 100: 96 at 75 percent gives 72.
int PreviewDpi(int screenDpi, int scale) { return MulDiv(screenDpi, scale, 100); }

QSize SnapShotThumbnailSize(const QSize &picture)
{
    // An empty picture gets an empty size before FittedSize is asked to fit it.
    if (picture.isEmpty())
        return {};
    return FittedSize(picture.width(), picture.height(), kThumbnailSide);
}

// completeBaseName drops only the last suffix, so "a.b.lay" becomes "a.b.jpg".
QString SnapShotFileName(const TLayout &layout)
{
    const QString base =
        layout.FileName.isEmpty() ? QStringLiteral("NoName") : QFileInfo(layout.FileName).completeBaseName();
    return base + QStringLiteral(".jpg");
}

QString SnapShotThumbnailPath(const QString &path)
{
    const QFileInfo fi(path);
    // The folder part is cut from the path as given, so its separators are kept: "/x/p.jpg" gives
    // "/x/p_S.jpg", and "/x/p" with no suffix gives "/x/p_S".
    const QString dir = path.left(path.size() - fi.fileName().size());
    const QString suffix = fi.suffix();
    if (suffix.isEmpty())
        return path + QStringLiteral("_S");
    return dir + fi.completeBaseName() + QStringLiteral("_S.") + suffix;
}

QString SystemUserName()
{
    // A missing passwd entry or an empty name falls back to USER, which may itself be empty;
    // ExportSnapShot then stops with NoUser.
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString SnapShotResult::message() const
{
    // Every status other than Done and FolderFailed shares the one E100 message.
    switch (status) {
    case Done:
        return SnapShotDoneMessage(path);
    case FolderFailed:
        return SnapShotFolderFailedMessage(folder);
    default:
        return Message(QStringLiteral("E100"));
    }
}

QImage CaptureSnapShot(TLayout &layout, const QSize &area, const RenderOptions &render, int scale)
{
    // Empty areas and areas over the pixel limit are refused before any memory is taken; the
    // product is formed in 64 bits so large sides cannot overflow int.
    if (area.isEmpty() || qint64(area.width()) * area.height() > kMaxCapturePixels)
        return {};
    QImage img(area, QImage::Format_RGB32);
    // The allocation can still fail and give a null image.
    if (img.isNull())
        return {};
    // The page colour goes down first, so whatever the render leaves undrawn shows it.
    img.fill(ToQColor(layout.DesignBase.BackColor));
    RenderOptions o = render;
    o.dpi = PreviewDpi(render.screenDpi, scale);
    o.Printing = false; // photos come from their screen copies
    o.RenderAll = true; // elements that do not print are in the picture too
    o.Design = false;
    RenderState state;
    QPainter p(&img);
    PrintForm(p, layout, o, state);
    p.end();
    // An aborted render gives no picture rather than a partly drawn one.
    if (state.PrintAborted)
        return {};
    return img;
}

SnapShotResult ExportSnapShot(TLayout &layout, const SnapShotRequest &request)
{
    SnapShotResult r;
    // An unset userName function and an empty name both stop here, before the folder is touched.
    if (!request.userName || request.userName().isEmpty()) {
        r.status = SnapShotResult::NoUser;
        return r;
    }
    r.folder = WithTrailingSlash(request.folder);
    if (r.folder.isEmpty() || !EnsureFolder(r.folder)) {
        r.status = SnapShotResult::FolderFailed;
        return r;
    }
    // The paths are set before capture, so a failed result still says which files were meant.
    r.path = r.folder + SnapShotFileName(layout);
    r.thumbnailPath = SnapShotThumbnailPath(r.path);

    // The page, then the engine's copy of it that the thumbnail is made from.
    const QImage page = CaptureSnapShot(layout, request.area, request.render, request.scale);
    if (page.isNull()) {
        r.status = SnapShotResult::CaptureFailed;
        return r;
    }
    EngineImage captured(IKGetImageFromHdc(page, page.width(), page.height(), 24));
    const QByteArray pageJpeg = EncodeJpeg(page);
    // Both the engine copy and the page's JPEG must exist before any thumbnail work starts.
    if (!captured.get() || pageJpeg.isEmpty()) {
        r.status = SnapShotResult::CaptureFailed;
        return r;
    }

    const QSize ts = SnapShotThumbnailSize(page.size());
    EngineImage small;
    // A failed resize or a null result stops with ThumbnailFailed and keeps the engine's error
    // status.
    if (!IKResizeEx(captured.get(), small.out(), ts.width(), ts.height()) || !small.get()) {
        r.status = SnapShotResult::ThumbnailFailed;
        r.engineStatus = IKGetErrorStatus();
        return r;
    }
    QImage thumb(ts, QImage::Format_RGB32);
    thumb.fill(Qt::white);
    {
        QPainter p(&thumb);
        if (!IKImageOut(&p, small.get(), QRect(QPoint(0, 0), ts), 0, 0)) {
            r.status = SnapShotResult::ThumbnailFailed;
            r.engineStatus = IKGetErrorStatus();
            return r;
        }
    }
    const QByteArray thumbJpeg = EncodeJpeg(thumb);
    if (thumbJpeg.isEmpty()) {
        r.status = SnapShotResult::ThumbnailFailed;
        return r;
    }

    // The picture is written before the thumbnail; each write replaces its file whole, and either
    // one failing gives WriteFailed.
    if (!WriteFileAtomically(r.path, pageJpeg) || !WriteFileAtomically(r.thumbnailPath, thumbJpeg)) {
        r.status = SnapShotResult::WriteFailed;
        return r;
    }
    r.status = SnapShotResult::Done;
    return r;
}

} // namespace moku
