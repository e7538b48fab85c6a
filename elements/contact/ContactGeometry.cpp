/*
 * Derives a film strip from its height in pixels. The image band g, the edge unit u and the frame
 * spacing s come first. Perforations are then sized from the width of a 3:2 frame. Frames are laid
 * side by side, and HoleLefts walks the resulting length by the hole pitch.
 */
#include "elements/contact/ContactGeometry.h"

#include "platform/Units.h"

#include <algorithm>

namespace moku {

const FrameAspectRow *AspectRow(int code)
{
    for (const FrameAspectRow &row : kFrameAspects)
        if (row.code == code)
            return &row;
    return nullptr;
}

std::vector<int> ContactGeometry::HoleLefts() const
{
    std::vector<int> lefts;
    // The step is at least 1, so the loop ends even when the pitch is zero.
    for (int x = firstHole; x < length; x += std::max(1, Pitch()))
        lefts.push_back(x);
    return lefts;
}

ContactGeometry ComputeContactGeometry(double filmHeightPx, const std::vector<double> &frameRatios)
{
    ContactGeometry geo;
    geo.Hf = filmHeightPx;
    // For example, Hf = 100 gives g = 70, u = 7.5 and w32 = 105, so holeW is taken from 5.355 and
    // holeGap from 13.44 less holeW.
    geo.g = 0.7 * geo.Hf;
    geo.u = (geo.Hf - geo.g) / 4;
    geo.s = std::max(1, Nearest(0.018 * geo.Hf));
    geo.w32 = 1.5 * geo.g;
    // Perforations are sized from a 3:2 frame, as on 35 mm film.
    geo.holeW = std::max(1, Nearest(0.051 * geo.w32));
    geo.holeGap = std::max(1, Nearest(0.128 * geo.w32) - geo.holeW);
    geo.holeRadius = std::max(1, Nearest(geo.holeW / 4.5));
    geo.firstHole = Nearest(geo.holeGap / 2.0);
    double x = 0;
    // Each frame is ratio × g wide and has s on both sides, so the length is the sum of the widths
    // plus 2s per frame: two 3:2 frames at g = 70 give 210 + 4s.
    for (double ratio : frameRatios) {
        const double w = ratio * geo.g;
        geo.frames.emplace_back(x + geo.s, geo.BandTop(), w, geo.g);
        x += w + 2 * geo.s;
    }
    geo.length = x;
    return geo;
}

} // namespace moku
