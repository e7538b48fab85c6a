/*
 * Fills a grid's cells in numbering order from a start number. Cells that are missing or merged
 * away are passed over without using a file, and a cell without a picture gets a new one in its
 * picture area. Files are tried in turn until one is placed: non-photos and unsupported results
 * hand the cell to the next file, while any other failure returns at once.
 */
#include "elements/grid/GridFill.h"

#include "elements/grid/GridParts.h"
#include "imaging/ImagingEngine.h"

namespace moku {

int FillGrid(TMlImageWW &grid, const QStringList &files, int from, int startKomaNo, const PlaceOptions &opt,
             const DesignMetrics &m, const std::function<QString()> &newName,
             std::vector<PlaceFileFailure> *failures)
{
    int pos = std::max(0, from);
    PlaceOptions noTurn = opt;
    noTurn.autoRotate = false; // a cell shows the photo as it was taken
    // Stops when either the cells or the files run out.
    for (int no = std::max(0, startKomaNo); no < GridCellCount(grid) && pos < files.size(); ++no) {
        TMlKomaBaseWW *cell = GridCell(grid, no);
        TMlKomaBaseWW *area = GridPictureArea(grid, no);
        if (!cell || !area || IsMergedAway(*cell))
            continue;
        TImageWW *pic = GridCellPicture(grid, no);
        if (!pic) {
            auto made = std::make_unique<TImageWW>();
            made->CtlNo = kPicture + kInMlOffset;
            made->Name = newName ? newName() : QString();
            made->MlImageOya = &grid;
            made->KomaNo = no;
            // The new picture is recorded as the area's Picture and tagged with its grid and cell
            // number.
            pic = area->Picture = static_cast<TImageWW *>(area->AddChild(std::move(made)));
        }
        while (pos < files.size()) {
            // pos moves past the file before the attempt, so a failure that stops the fill returns
            // the position after the failed file.
            const QString &path = files[pos++];
            if (!IsPhotoFile(path) && !HoldsPhoto(path)) {
                // Not a photo (a camera's raw file, a film): told, and the next file tried.
                if (failures)
                    failures->push_back({path, PlaceFailure{kIKUnsupported, 0, {}}, kPlaceUnsupported});
                continue;
            }
            PlaceFailure why;
            const int r = PlacePictureFile(*pic, path, noTurn, m, &why);
            if (r == kPlaced)
                break;
            if (failures)
                failures->push_back({path, why, r});
            if (r != kPlaceUnsupported)
                return pos;
        }
    }
    // A picture created for a cell whose remaining files were all unsupported stays empty.
    return pos;
}

} // namespace moku
