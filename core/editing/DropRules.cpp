/*
 * Decides whether a dragged source may land on the element under the mouse, and which windowed
 * element becomes the new element's parent. EXIF sources are judged against the picture the EXIF
 * display shows. Thumbnails are always accepted. Palette buttons are refused on container bodies
 * and on parts that already hold a picture.
 */
#include "core/editing/DropRules.h"

#include "core/editing/ElementGeometry.h"

namespace moku {

namespace {

bool PartHasPicture(const TControl &part)
{
    if (auto *koma = dynamic_cast<const TMlKomaBaseWW *>(&part))
        return koma->Picture != nullptr;
    return false;
}

bool IsCaptionPart(int k)
{
    return k == kMlCaption || k == kMlCaptionLabel || k == kPhotoCaption || k == kPhotoCaptionLabel;
}

bool ExifDropAccepted(const TControl *hit, const TControl *picture)
{
    if (!hit)
        return true; // the page itself
    if (!picture)
        return false;
    if (hit == picture)
        return true;
    const TControlWW *container = ContainerAbove(picture);
    // Any other element counts only when it sits in the same container as the shown picture and is
    // not one of the caption parts.
    return container && ContainerAbove(hit) == container && !IsCaptionPart(hit->CtlNo);
}

} // namespace

bool DropAccepted(DragSource source, const TControl *hit, const TControl *exifPicture)
{
    if (source == DragSource::BBtnExif || source == DragSource::LblExif)
        return ExifDropAccepted(hit, exifPicture);
    if (source == DragSource::Thumbnails)
        return true; // the photo placing decides what a target takes
    if (!IsPaletteButton(source))
        return false;
    if (!hit)
        return true;
    const int k = hit->CtlNo;
    // An empty part is a grid image part or a contact-sheet cell that holds no picture.
    const bool emptyPart = (k == kMlKomaImage || k == kContactKoma) && !PartHasPicture(*hit);
    if (k == kMlKomaImage || k == kContactKoma) {
        if (!emptyPart)
            return false;
    } else if (k == kMlImage || k == kMlKoma || k == kMlGutterH || k == kMlGutterV || k == kContact ||
               k == kPhoto || k == kPhotoFrame) {
        return false;
    }
    const bool containerTool = source == DragSource::BBtnMlImage || source == DragSource::BBtnContact ||
                               source == DragSource::BBtnImage;
    // A container tool dropped on a part (kind 100 and above) is accepted only as the image button
    // on an empty part.
    if (containerTool && k >= 100)
        return source == DragSource::BBtnImage && emptyPart;
    return true;
}

TControlWW *DropParent(TDesignBase &base, TControl *hit)
{
    if (!hit)
        return &base;
    // A windowless element or a picture cannot hold children, so what is dropped on it goes to its
    // parent, or to the page when it has none.
    if (!hit->IsWindowed() || IsPictureKind(hit->CtlNo))
        return hit->Parent() ? hit->Parent() : &base;
    return static_cast<TControlWW *>(hit);
}

} // namespace moku
