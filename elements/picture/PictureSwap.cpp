/*
 * SwapPair reduces a selection to two distinct photo-holding pictures, each the designated picture
 * of its container part. SwapPictures then exchanges everything describing the photo between them
 * and refits both. It first loads any missing working copies.
 */
#include "elements/picture/PictureSwap.h"

#include "elements/picture/Picture.h"
#include "elements/picture/PictureExif.h"

#include <algorithm>
#include <utility>

namespace moku {
namespace {

// The picture a selected element stands for, when it is the picture of its
// part (nullptr: none).
TImageWW *SwappablePicture(TControl &el)
{
    TImageWW *pic = PictureOf(&el);
    // Only the part's own Picture qualifies; a picture merely lying inside a part, or with no part
    // as parent, gives nullptr.
    auto *part = pic ? dynamic_cast<const TMlKomaBaseWW *>(pic->Parent()) : nullptr;
    return part && part->Picture == pic ? pic : nullptr;
}

bool HoldsPhoto(const TImageWW &pic) { return pic.hImage != 0 || !pic.FileName.isEmpty(); }

} // namespace

std::optional<std::array<TImageWW *, 2>> SwapPair(const std::vector<TControl *> &selection)
{
    std::vector<TImageWW *> pics;
    for (TControl *el : selection) {
        TImageWW *pic = SwappablePicture(*el);
        if (!pic || !HoldsPhoto(*pic))
            return std::nullopt;
        // Duplicates collapse, so a cell selected together with its own picture counts once; any
        // unqualified element has already ended the search above.
        if (std::find(pics.begin(), pics.end(), pic) == pics.end())
            pics.push_back(pic);
    }
    if (pics.size() != 2)
        return std::nullopt;
    return std::array<TImageWW *, 2>{pics[0], pics[1]};
}

bool SwapPictures(TImageWW &a, TImageWW &b, const DesignMetrics &m, int workingSize)
{
    if (&a == &b)
        return false;
    // Both working copies are ensured before the first swap, so a failed read returns with neither
    // picture touched.
    for (TImageWW *p : {&a, &b})
        if (!p->hImage && !p->FileName.isEmpty() && !EnsureWorkingCopy(*p, workingSize))
            return false;
    std::swap(a.hImage, b.hImage);
    std::swap(a.FileName, b.FileName);
    std::swap(a.Rotate, b.Rotate);
    std::swap(a.TurnX, b.TurnX);
    std::swap(a.TurnY, b.TurnY);
    std::swap(a.Upright, b.Upright); // the turns go with the photo they were made against
    std::swap(a.MAKERNM, b.MAKERNM);
    std::swap(a.LAYOUTTYPE, b.LAYOUTTYPE);
    std::swap(a.Exif, b.Exif);
    std::swap(a.ExifTitle_RT_MD, b.ExifTitle_RT_MD);
    std::swap(a.EXIFTYPE, b.EXIFTYPE);
    std::swap(a.ExifTitle_PICTSTYLE_4, b.ExifTitle_PICTSTYLE_4);
    std::swap(a.ExifTitle_PICTSTYLE_5, b.ExifTitle_PICTSTYLE_5);
    std::swap(a.DisplayJpeg, b.DisplayJpeg);
    std::swap(a.DisplayImage, b.DisplayImage);
    // Refitting comes after every field has moved, so each fit sees the incoming photo with its
    // turns.
    for (TImageWW *p : {&a, &b}) {
        FitPicture(*p, m);
        p->ChangeFlg = true;
    }
    return true;
}

} // namespace moku
