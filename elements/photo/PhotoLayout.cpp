/*
 * Turns a photo element's millimetre settings into pixel rectangles at a resolution: frame size,
 * four border widths and a caption band on one side. It then writes those rectangles onto the
 * element and its frame and caption parts. ComputePhotoGeometry only calculates; LayoutPhoto
 * applies its result and writes the rounded millimetre size back. FitPhotoFrameToOuter and
 * NoTrimming change the frame in millimetres, so a LayoutPhoto call must follow before the pixels
 * match.
 */
#include "elements/photo/PhotoLayout.h"

#include "platform/Units.h"

#include <algorithm>

namespace moku {
namespace {

int Px(double mm, int dpi) { return mm == 0 ? 0 : MmToPx(mm, dpi); }

// Only the first child whose CtlNo equals kind is looked at; if that child is not a T the result
// is null.
template <class T>
T *PartOfKind(const TPhoto &photo, int kind)
{
    for (const auto &c : photo.Children())
        if (c->CtlNo == kind)
            return dynamic_cast<T *>(c.get());
    return nullptr;
}

} // namespace

PhotoGeometry ComputePhotoGeometry(const TPhoto &p, int dpi, int minFramePx)
{
    const int T = p.FuchiFlg ? Px(p.FuchiTopMiri, dpi) : 0;
    const int B = p.FuchiFlg ? Px(p.FuchiBottomMiri, dpi) : 0;
    const int Rt = p.FuchiFlg ? Px(p.FuchiRightMiri, dpi) : 0;
    const int L = p.FuchiFlg ? Px(p.FuchiLeftMiri, dpi) : 0;
    const int C = p.CaptionFlg ? Px(p.CaptionMiri, dpi) : 0;
    const int KW = std::max(Px(p.KomaWidthMiri, dpi), std::max(1, minFramePx));
    const int KH = std::max(Px(p.KomaHeightMiri, dpi), std::max(1, minFramePx));
    // g is 1 when the caption has its own border: one extra border width then separates band and
    // frame, and the band shrinks to the frame's width or height; with g 0 the band spans the
    // whole outer side.
    const int g = p.CaptionFlg && p.CaptionFuchiFlg ? 1 : 0;

    PhotoGeometry geo;
    // Example, borders 10, frame 100x80, caption 20 on top: with g 1, H is 10+20+10+80+10 = 130,
    // frame y 40, band (10, 10, 100, 20); with g 0, H is 120, frame y 30, band (0, 0, 120, 20).
    int W = L + KW + Rt, H = T + KH + B;
    int fx = L, fy = T;
    switch (p.CaptionIchi) {
    case kCaptionRight:
        W = L + KW + Rt + g * Rt + C;
        break;
    case kCaptionLeft:
        W = g * L + L + C + KW + Rt;
        fx = L + C + g * L;
        break;
    case kCaptionBottom:
        H = T + KH + g * B + C + B;
        break;
    default: // top
        H = T + C + g * T + KH + B;
        fy = T + C + g * T;
        break;
    }
    geo.outer = QSize(W, H);
    geo.frame = QRect(fx, fy, KW, KH);
    if (p.CaptionFlg) {
        switch (p.CaptionIchi) {
        case kCaptionRight:
            geo.caption = QRect(L + KW + Rt, g * T, C, g ? KH : T + KH + B);
            break;
        case kCaptionLeft:
            geo.caption = QRect(g * L, g * T, C, g ? KH : T + KH + B);
            break;
        case kCaptionBottom:
            geo.caption = QRect(g * L, T + KH + B, g ? KW : L + KW + Rt, C);
            break;
        default:
            geo.caption = QRect(g * L, g * T, g ? KW : L + KW + Rt, C);
            break;
        }
    }
    return geo;
}

double PhotoFrameMinMiri(int zoomDpi) { return PxToMm(25, zoomDpi); }

TMlKomaBaseWW *PhotoFrame(const TPhoto &photo) { return PartOfKind<TMlKomaBaseWW>(photo, kPhotoFrame); }
TMlKomaBaseWW *PhotoCaptionBand(const TPhoto &photo) { return PartOfKind<TMlKomaBaseWW>(photo, kPhotoCaption); }

// Prefers the frame's Picture pointer, else the frame's first TImageWW child; null without a
// frame.
TImageWW *PhotoPicture(const TPhoto &photo)
{
    TMlKomaBaseWW *frame = PhotoFrame(photo);
    if (!frame)
        return nullptr;
    if (frame->Picture)
        return frame->Picture;
    for (const auto &c : frame->Children())
        if (auto *pic = dynamic_cast<TImageWW *>(c.get()))
            return pic;
    return nullptr;
}

// Returns false before changing anything when there is no frame part. WidthMiri/HeightMiri are
// recomputed from the pixel size, so they carry the pixel rounding.
bool LayoutPhoto(TPhoto &photo, const DesignMetrics &m)
{
    TMlKomaBaseWW *frame = PhotoFrame(photo);
    if (!frame)
        return false;
    const int minPx = 1;
    const PhotoGeometry geo = ComputePhotoGeometry(photo, m.zoomDpi, minPx);
    QRect r(QPoint(MmToPx(photo.LeftMiri, m.zoomDpi), MmToPx(photo.TopMiri, m.zoomDpi)), geo.outer);
    if (OnDesignBase(photo))
        r.translate(-m.designOrigin);
    photo.Bounds = photo.LastPlaced = r;
    photo.WidthMiri = PxToMm(geo.outer.width(), m.zoomDpi);
    photo.HeightMiri = PxToMm(geo.outer.height(), m.zoomDpi);
    photo.Color = photo.FuchiColor; // printing fills the element with it

    frame->Bounds = frame->LastPlaced = geo.frame;
    frame->Visible = true;
    StoreMillimetres(*frame, m);
    // The band's visibility always follows CaptionFlg, but its bounds, colours and labels change
    // only while the caption is on.
    if (TMlKomaBaseWW *band = PhotoCaptionBand(photo)) {
        band->Visible = photo.CaptionFlg;
        if (photo.CaptionFlg) {
            band->Bounds = band->LastPlaced = geo.caption;
            band->Color = photo.CaptionColor;
            band->KomaColor = photo.CaptionColor;
            StoreMillimetres(*band, m);
            for (const auto &c : band->Children())
                if (c->CtlNo == kPhotoCaptionLabel) {
                    c->Bounds = c->LastPlaced = QRect(QPoint(0, 0), geo.caption.size());
                    StoreMillimetres(*c, m);
                }
        }
    }
    return true;
}

// The picture's ratio counts only with both easyTrimming and hasPicture; a zero ratio falls back
// to the frame's height / width, a non-positive width to 1. Example: frame 40 wide, 30 high, ratio
// 0 gives 0.75, landscape.
bool PhotoFramePortrait(const TPhoto &p, bool hasPicture, double pictureRatio, bool easyTrimming)
{
    const double ratio = easyTrimming && hasPicture ? pictureRatio : p.KomaRatio;
    const double shape = ratio != 0 ? ratio
                         : p.KomaWidthMiri > 0 ? p.KomaHeightMiri / p.KomaWidthMiri
                                               : 1;
    return shape >= 1;
}

// Side is the frame height for portrait, the width otherwise: outer minus that axis's borders,
// minus caption and extra border only when the caption lies on that axis. Example: outer 100,
// portrait, borders 5, top caption 10, g 1: side 100-5-5-10-5 = 75, and ratio 1.5 gives width 50.
void FitPhotoFrameToOuter(TPhoto &p, double outer, int zoomDpi, bool hasPicture, double pictureRatio,
                          bool easyTrimming)
{
    const double minMiri = PhotoFrameMinMiri(zoomDpi);
    const double ratio = easyTrimming && hasPicture ? pictureRatio : p.KomaRatio;
    const bool portrait = PhotoFramePortrait(p, hasPicture, pictureRatio, easyTrimming);
    const double g = p.CaptionFlg && p.CaptionFuchiFlg ? 1 : 0;
    const double C = p.CaptionFlg ? p.CaptionMiri : 0;
    const double T = p.FuchiFlg ? p.FuchiTopMiri : 0, B = p.FuchiFlg ? p.FuchiBottomMiri : 0;
    const double L = p.FuchiFlg ? p.FuchiLeftMiri : 0, R = p.FuchiFlg ? p.FuchiRightMiri : 0;
    double side;
    if (portrait) {
        side = outer - T - B;
        if (p.CaptionIchi == kCaptionTop)
            side -= C + g * T;
        else if (p.CaptionIchi == kCaptionBottom)
            side -= C + g * B;
    } else {
        side = outer - L - R;
        if (p.CaptionIchi == kCaptionLeft)
            side -= C + g * L;
        else if (p.CaptionIchi == kCaptionRight)
            side -= C + g * R;
    }
    side = std::clamp(side, minMiri, kPhotoFrameMaxMiri);
    double other = portrait ? p.KomaWidthMiri : p.KomaHeightMiri;
    if (hasPicture && ratio != 0) {
        // ratio is height / width
        other = portrait ? side / ratio : side * ratio;
        // Raising the derived side to the minimum re-derives the first side from the ratio, so it
        // may leave the clamp.
        if (other < minMiri) {
            other = minMiri;
            side = portrait ? other * ratio : other / ratio;
        }
    }
    if (portrait) {
        p.KomaHeightMiri = side;
        p.KomaWidthMiri = other;
    } else {
        p.KomaWidthMiri = side;
        p.KomaHeightMiri = other;
    }
}

void NoTrimming(TPhoto &photo, double pictureRatio, const DesignMetrics &m)
{
    if (pictureRatio <= 0)
        return;
    photo.KomaRatio = pictureRatio;
    const bool portrait = pictureRatio >= 1;
    const double centreX = photo.LeftMiri + photo.WidthMiri / 2;
    const double centreY = photo.TopMiri + photo.HeightMiri / 2;
    FitPhotoFrameToOuter(photo, portrait ? photo.HeightMiri : photo.WidthMiri, m.zoomDpi, true, pictureRatio,
                         false);
    // This layout yields the new WidthMiri/HeightMiri the re-centring needs; the second one moves
    // the element there.
    LayoutPhoto(photo, m);
    if (portrait)
        photo.LeftMiri = centreX - photo.WidthMiri / 2;
    else
        photo.TopMiri = centreY - photo.HeightMiri / 2;
    LayoutPhoto(photo, m);
}

// Top takes right, bottom left, right old top, left old bottom; applying it twice restores the
// widths.
void SwapPhotoBorders(TPhoto &p)
{
    const double t = p.FuchiTopMiri, b = p.FuchiBottomMiri;
    p.FuchiTopMiri = p.FuchiRightMiri;
    p.FuchiBottomMiri = p.FuchiLeftMiri;
    p.FuchiRightMiri = t;
    p.FuchiLeftMiri = b;
}

} // namespace moku
