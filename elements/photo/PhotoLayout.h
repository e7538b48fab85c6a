#pragma once
// The photo element's geometry: a picture frame, an optional border of four
// widths and an optional caption band on one side, all kept in millimetres
// and laid out in pixels at a resolution.

#include "core/Elements.h"
#include "core/Placement.h"

#include <QRect>
#include <QSize>

namespace moku {

enum CaptionSide { kCaptionTop = 0, kCaptionRight = 1, kCaptionBottom = 2, kCaptionLeft = 3 };

struct PhotoGeometry {
    QSize outer;        // W x H
    QRect frame;        // picture frame in the element
    QRect caption;      // caption band in the element (empty when off)
};

// Pixels at dpi: borders count only with FuchiFlg, the caption only with
// CaptionFlg; a frame side below 1 pixel becomes minFramePx.
PhotoGeometry ComputePhotoGeometry(const TPhoto &photo, int dpi, int minFramePx = 1);

// Frame limits in millimetres: at least 25 design pixels, at most 1200 mm.
double PhotoFrameMinMiri(int zoomDpi);
constexpr double kPhotoFrameMaxMiri = 1200;

// The frame part (kind 310) and caption band (kind 320) of a photo.
TMlKomaBaseWW *PhotoFrame(const TPhoto &photo);
TMlKomaBaseWW *PhotoCaptionBand(const TPhoto &photo);
TImageWW *PhotoPicture(const TPhoto &photo);

// Lays the element out from its millimetres: its own size, the frame, the
// caption band and its label; the parts' millimetres follow their pixels.
// Returns false (the caller shows E051) when the element has no frame.
bool LayoutPhoto(TPhoto &photo, const DesignMetrics &m);

// Whether the frame counts as portrait (height / width >= 1) for fitting: by
// the ratio in force (KomaRatio, or the picture's own in easy trimming),
// else by the frame's current shape.
bool PhotoFramePortrait(const TPhoto &photo, bool hasPicture, double pictureRatio, bool easyTrimming);

// Sets the frame from a new outer height (portrait, ratio >= 1) or width
// (landscape): borders and caption come off, the result is clamped to the
// limits, and when the photo holds a picture the other side follows the
// ratio (KomaRatio, or the picture's own height / width in easy trimming).
void FitPhotoFrameToOuter(TPhoto &photo, double outerMiri, int zoomDpi, bool hasPicture,
                          double pictureRatio, bool easyTrimming);

// No trimming: the frame takes the picture's proportion (height / width),
// refitted from the current outer height (portrait) or width (landscape),
// and the element is re-centred across that axis on its old centre, so the
// whole photo shows uncropped.
void NoTrimming(TPhoto &photo, double pictureRatio, const DesignMetrics &m);

// Exchanges top/bottom border widths with right/left ones.
void SwapPhotoBorders(TPhoto &photo);

} // namespace moku
