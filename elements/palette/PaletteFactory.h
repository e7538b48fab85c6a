#pragma once
// New elements from the palette and from photo files, with the defaults of
// the settings store: the element kinds' side of creating by drop.

#include "core/Layout.h"
#include "core/editing/EditingHost.h"
#include "elements/exiflabel/ExifLabels.h"
#include "elements/grid/GridParts.h"
#include "elements/picture/Picture.h"

#include <QStringList>

namespace moku {

class PaletteFactory : public ElementFactory {
public:
    std::unique_ptr<TControl> Create(DragSource button, const DropContext &ctx) override;
    void Dropped(TControl &element, const DropContext &ctx) override;
    TControl *DropThumbnails(TControl *hit, const DropContext &ctx) override;
    TControl *DropExif(DragSource source, TControl *hit, const DropContext &ctx) override;

    // What the EXIF display offers a drag of BBtnExif or LblExif: the photo
    // it shows (nullptr: none) and the labels to make.
    struct ExifDrag {
        const TImageWW *picture = nullptr;
        ExifLabelRequest request;
    };
    std::function<ExifDrag(DragSource source)> exifSource;

    // The photo files of the next thumbnail (or shell) drop: dropped on a
    // grid they fill its cells from the one under the mouse, elsewhere they
    // are placed as PlaceDroppedPhotos says.
    void SetDroppedFiles(const QStringList &files) { files_ = files; }
    using Failure = PlaceFileFailure;
    // Photo files dropped at ctx.point on hit (nullptr: the page): a contact
    // sheet fills its frames from the one under the drop (portrait photos
    // turned when the "Rotate" setting asks); an empty photo element (a page
    // made from a sample, say) takes the first file, its frame keeping the
    // size it was designed with and the picture covering it; every other
    // file becomes a new photo element at ctx.point, each 5 px further down
    // and right.  Returns the element to select (nullptr: nothing placed);
    // what could not be placed goes to `failures` for the caller's messages.
    TControl *PlaceDroppedPhotos(TControl *hit, const QStringList &files, const DropContext &ctx,
                                 std::vector<Failure> *failures);
    // The files of the last thumbnail drop that could not be placed.
    std::vector<Failure> TakeFailures() { return std::move(failures_); }

private:
    TControl *FillContactAt(TControl *hit, const QStringList &files, const DropContext &ctx,
                            std::vector<Failure> *failures);
    TControl *FillPhotoAt(TControl *hit, QStringList *files, const DropContext &ctx, std::vector<Failure> *failures);
    TControl *PlacePhotos(const QStringList &files, const DropContext &ctx, std::vector<Failure> *failures);

    QStringList files_;
    std::vector<Failure> failures_;
};

// A free picture of an older file re-created as a photo element at the same
// pixel position: no border, no caption, the frame as large as the picture,
// the picture (with whatever it holds) moved into the frame.
void PictureToPhoto(TLayout &layout, TImageWW &pic, const DesignMetrics &m);

// A photo element with its frame and picture (and caption band with label
// when the settings ask), sized by the new-photo defaults; not yet named.
std::unique_ptr<TPhoto> NewPhoto(const DropContext &ctx);

// Building grid parts for a drop: fresh "CT" names, labels in new bands
// when the settings ask (CaptionLabel).
GridBuild GridBuildFor(const DropContext &ctx);

} // namespace moku
