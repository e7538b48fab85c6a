/*
 * Lays the page out in passes. FullRelayout places the whole tree, then photo elements, grids and
 * contact sheets are laid out from their properties. Only after that are pictures holding an image
 * fitted, so each fits into its final frame.
 */
#include "output/PageLayout.h"

#include "elements/contact/ContactSheet.h"
#include "elements/grid/GridParts.h"
#include "elements/photo/PhotoLayout.h"
#include "elements/picture/Picture.h"

namespace moku {

void LayOutPage(TDesignBase &base, const DesignMetrics &m)
{
    FullRelayout(base, m);
    VisitElements(base, [&](TControl &el) {
        if (auto *photo = dynamic_cast<TPhoto *>(&el))
            LayoutPhoto(*photo, m);
        else if (auto *grid = dynamic_cast<TMlImageWW *>(&el))
            LayoutGrid(*grid, m, false); // pictures are fitted below
        else if (auto *sheet = dynamic_cast<TContactWW *>(&el))
            LayoutContact(*sheet, m);
    });
    VisitElements(base, [&](TControl &el) {
        if (auto *pic = dynamic_cast<TImageWW *>(&el); pic && pic->hImage)
            FitPicture(*pic, m);
    });
}

} // namespace moku
