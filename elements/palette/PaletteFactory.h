#pragma once
// New elements from the palette and from photo files, with the defaults of
// the settings store: the element kinds' side of creating by drop.

#include "core/Layout.h"
#include "core/editing/EditingHost.h"
#include "elements/picture/Picture.h"

#include <QStringList>

namespace moku {

class PaletteFactory : public ElementFactory {
public:
    std::unique_ptr<TControl> Create(DragSource button, const DropContext &ctx) override;
    void Dropped(TControl &element, const DropContext &ctx) override;
    TControl *DropThumbnails(TControl *hit, const DropContext &ctx) override;

    // The photo files of the next thumbnail (or shell) drop.
    void SetDroppedFiles(const QStringList &files) { files_ = files; }
    // Places photo files as new photo elements at ctx.point (each one 5 px
    // further down and right); returns the last one placed, with the
    // failures in `failures` (path and why) for the caller's messages.
    struct Failure {
        QString path;
        PlaceFailure why;
        int result = 0;
    };
    TControl *PlacePhotos(const QStringList &files, const DropContext &ctx, std::vector<Failure> *failures);
    // Photo files dropped on a contact sheet fill it frame by frame from the
    // frame under the drop (portrait photos turned when the "Rotate" setting
    // asks).  Returns the sheet, or nullptr when hit is in no sheet;
    // `position` gets the first file not placed.
    TControl *FillContactAt(TControl *hit, const QStringList &files, const DropContext &ctx,
                            std::vector<Failure> *failures, int *position);

private:
    QStringList files_;
};

// A free picture of an older file re-created as a photo element at the same
// pixel position: no border, no caption, the frame as large as the picture,
// the picture (with whatever it holds) moved into the frame.
void PictureToPhoto(TLayout &layout, TImageWW &pic, const DesignMetrics &m);

// A photo element with its frame and picture (and caption band with label
// when the settings ask), sized by the new-photo defaults; not yet named.
std::unique_ptr<TPhoto> NewPhoto(const DropContext &ctx);

} // namespace moku
