#include "elements/contact/ContactIndex.h"

#include "elements/contact/ContactGeometry.h"
#include "platform/Units.h"

#include <algorithm>

namespace moku {
namespace {

constexpr double kMaxFilmMiri = 35;

// The strip's length for a film height, in millimetres, with 3:2 frames.
double StripLength(double filmMiri, int frames)
{
    // At a fine resolution so the pixel spacing hardly rounds.
    constexpr int dpi = 1200;
    const ContactGeometry geo = ComputeContactGeometry(MmToPx(filmMiri, dpi), std::vector<double>(frames, 1.5));
    return PxToMm(geo.length, dpi);
}

int Filled(const TContactWW &sheet)
{
    int n = 0;
    for (const TMlKomaBaseWW *f : ContactFrames(sheet))
        n += f->Picture && !f->Picture->FileName.isEmpty();
    return n;
}

} // namespace

IndexPlan PlanIndex(double paperWidthMiri, double paperHeightMiri, int frames, const QString &filmName)
{
    IndexPlan plan;
    plan.paperWidthMiri = paperWidthMiri;
    plan.paperHeightMiri = paperHeightMiri;
    plan.marginMiri = std::min(8.0, std::min(paperWidthMiri, paperHeightMiri) / 20);
    plan.frames = std::clamp(frames, kContactMinFrames, kContactMaxFrames);
    plan.filmName = filmName.left(kContactFilmNameMax);
    const double usableW = paperWidthMiri - 2 * plan.marginMiri;
    const double usableH = paperHeightMiri - 2 * plan.marginMiri;
    // The strip's length grows with its height: scale to the width, then
    // shave off what the rounded spacing adds.
    double film = std::min(kMaxFilmMiri, usableH);
    const double l = StripLength(film, plan.frames);
    if (l > usableW)
        film *= usableW / l;
    while (film > 1 && StripLength(film, plan.frames) > usableW)
        film -= 0.05;
    plan.filmHeightMiri = film;
    plan.strips = std::max(1, static_cast<int>((usableH + plan.gapMiri) / (film + plan.gapMiri)));
    return plan;
}

int BuildIndexPage(TLayout &page, const IndexPlan &plan, const QStringList &files, int from,
                   const PlaceOptions &opt, const DesignMetrics &m, std::vector<PlaceFileFailure> *skipped)
{
    auto names = [&page](bool photo) { return page.NewName(photo); };
    const double usableW = plan.paperWidthMiri - 2 * plan.marginMiri;
    int pos = from;
    for (int strip = 0; strip < plan.strips && pos < files.size(); ++strip) {
        auto made = NewContact(QPoint(0, 0), m, names);
        made->Name = page.NewName(false);
        made->LeftMiri = plan.marginMiri;
        made->TopMiri = plan.marginMiri + strip * (plan.filmHeightMiri + plan.gapMiri);
        made->HeightMiri = plan.filmHeightMiri;
        made->FilmName = plan.filmName;
        // One number per frame, counting through the whole list.
        made->KomaKankaku = false;
        made->StartKomaNo = pos % kContactMaxStartNo + 1;
        auto *sheet = static_cast<TContactWW *>(page.DesignBase.AddChild(std::move(made)));
        SetFrameCount(*sheet, plan.frames, names);
        while (pos < files.size() && Filled(*sheet) < plan.frames) {
            TMlKomaBaseWW &next = *ContactFrames(*sheet)[Filled(*sheet)];
            PlaceFileFailure stop;
            pos = FillContact(*sheet, next, files, pos, opt, m, names, &stop);
            if (stop.result != kPlaced) {
                if (skipped)
                    skipped->push_back(stop);
                ++pos; // skip the file that could not be read
            }
        }
        const int filled = Filled(*sheet);
        if (filled == 0) {
            page.DesignBase.TakeChild(sheet);
            continue;
        }
        SetFrameCount(*sheet, filled, names);
        LayoutContact(*sheet, m);
        // Wide frames (panoramas) may make a strip too long: it shrinks.
        const double length = sheet->WidthMiri;
        if (length > usableW) {
            sheet->HeightMiri *= usableW / length;
            LayoutContact(*sheet, m);
        }
    }
    return pos;
}

} // namespace moku
