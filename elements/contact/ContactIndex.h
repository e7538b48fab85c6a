#pragma once
// Index prints: pages of film strips holding a list of photos in order, as
// many strips to a page as the paper takes, each as wide as the paper's
// usable width allows for its number of frames.

#include "core/Layout.h"
#include "elements/contact/ContactSheet.h"

#include <QStringList>
#include <vector>

namespace moku {

struct IndexPlan {
    double paperWidthMiri = 210, paperHeightMiri = 297;
    double marginMiri = 8;     // every side
    double gapMiri = 4;        // between strips
    double filmHeightMiri = 0; // of every strip
    int frames = 6;            // per strip
    int strips = 0;            // per page
    QString filmName;
};

// The film height that lets `frames` 3:2 frames span the usable width (at
// most 35 mm), and how many strips fit one page (at least one; the film
// shrinks to the usable height when not even one would fit).
IndexPlan PlanIndex(double paperWidthMiri, double paperHeightMiri, int frames, const QString &filmName);

// Fills one page (its design base laid out at m) with strips of files from
// position `from`; unsupported files are skipped, a file that cannot be read
// is skipped and told in `skipped`.  Strips hold only placed photos, the
// last one may be shorter.  Returns the position reached.
int BuildIndexPage(TLayout &page, const IndexPlan &plan, const QStringList &files, int from,
                   const PlaceOptions &opt, const DesignMetrics &m, std::vector<PlaceFileFailure> *skipped);

} // namespace moku
