#pragma once
// The preview's sheet and printable area at a scale, and the snapshot: the
// printable area captured at the preview's scale (print flags ignored) and
// saved as a JPEG picture with a small "_S" thumbnail beside it.

#include "core/Layout.h"
#include "core/PrinterRec.h"
#include "output/RenderWalk.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

namespace moku {

// Preview scale in percent: 50, 75, 100 or 125.
constexpr int kPreviewScaleMin = 50;
constexpr int kPreviewScaleMax = 125;
constexpr int kPreviewScaleStep = 25;
constexpr int kPreviewScaleDefault = 100;
inline bool IsPreviewScale(int n) { return n >= kPreviewScaleMin && n <= kPreviewScaleMax; }

// The sheet and the printable area on it, in window pixels, for a printer
// page shown at `scale` percent on a window of `windowDpi`.
struct PreviewPaper {
    QSize paper;     // the whole sheet
    QRect printable; // the printable area within the sheet
};
PreviewPaper LayOutPreviewPaper(const PrinterMetrics &m, int windowDpi, int scale);

// The render resolution of the preview and the snapshot.
int PreviewDpi(int screenDpi, int scale);

// The thumbnail's size: 160 pixels on the longer side.
QSize SnapShotThumbnailSize(const QSize &picture);

// "<layout name>.jpg", or "NoName.jpg" for a page never saved.
QString SnapShotFileName(const TLayout &layout);
// The thumbnail's path: "_S" before the extension.
QString SnapShotThumbnailPath(const QString &path);

// The name of the user running the program; empty when the system does not
// say.
QString SystemUserName();

struct SnapShotRequest {
    QString folder;   // the snapshot folder; created when missing
    QSize area;       // the printable area at the preview's scale
    int scale = kPreviewScaleDefault;
    RenderOptions render; // screenDpi, designScale, calendar month; dpi is set here
    std::function<QString()> userName = SystemUserName;
};

struct SnapShotResult {
    enum Status { Done, NoUser, FolderFailed, CaptureFailed, ThumbnailFailed, WriteFailed };
    Status status = CaptureFailed;
    QString path;          // the picture's file
    QString thumbnailPath; // the thumbnail's file
    QString folder;        // the folder, with a trailing "/"
    int engineStatus = 0;  // the imaging engine's status when the thumbnail failed
    bool ok() const { return status == Done; }
    // The message to show (line breaks LF CR): E101 + E060 when done, E102 +
    // E103 for the folder, E100 otherwise.
    QString message() const;
    bool information() const { return status == Done; }
};

// Captures the page and writes the picture and its thumbnail.  Both are
// made in memory first and each file is replaced whole, so a failure leaves
// the files that were there.
SnapShotResult ExportSnapShot(TLayout &layout, const SnapShotRequest &request);

// The captured page alone (what the picture file holds), for the preview's
// tests and the bench: the area filled with the page colour and every
// element drawn at the preview's resolution.
QImage CaptureSnapShot(TLayout &layout, const QSize &area, const RenderOptions &render, int scale);

} // namespace moku
