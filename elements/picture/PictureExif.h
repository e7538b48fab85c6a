#pragma once
// The shooting information of a picture element as the rows a reader sees:
// the item titles of its maker group beside their values.

#include "core/Elements.h"
#include "exif/ExifRecord.h"

#include <QString>
#include <vector>

namespace moku {

struct ExifRow {
    QString code;
    QString title;
    QString value;
};

// The picture's shooting information as a record (MakerGroup blank for a
// photo without EXIF) and the titles of its group, with the switched titles
// the picture keeps.
void PictureExifRecord(const TImageWW &pic, TExif &exif, TExifTitle &titles);

// The items the picture's maker group offers, in the group's order; empty
// for an element without shooting information.
std::vector<ExifRow> PictureExifRows(const TImageWW &pic);

// The picture the current element shows: itself, a photo's picture, or the
// picture of a cell (a grid cell: of its picture area) or frame; nullptr
// when there is none.
TImageWW *PictureOf(TControl *el);

} // namespace moku
