#pragma once
// The film strip's geometry at one resolution: everything follows from the
// film height Hf in pixels and the proportions (width / height) of the
// frames.  Kept in doubles; callers round where they place pixels, so the
// design surface and paper scale alike.

#include <QRectF>
#include <QString>
#include <vector>

namespace moku {

// A frame's aspect code: 99 follows its photo (1.5 while empty); the others
// are fixed proportions, in the order the aspect list offers them.
struct FrameAspectRow {
    int code;
    const char *caption; // the list's text without its "**" marker
    const char *itemKey; // catalogue suffix of the list entry
    double ratio;        // 0 for Auto
};
inline constexpr int kAspectAuto = 99;
inline constexpr double kEmptyAutoRatio = 1.5;
inline constexpr FrameAspectRow kFrameAspects[] = {
    {kAspectAuto, "Auto", "Auto", 0},  {10, "3:2", "32", 1.5},  {11, "4:3", "43", 1.33},
    {12, "1:1", "11", 1.0},            {13, "5:4", "54", 1.25}, {14, "7:6", "76", 1.16},
    {15, "16:9", "169", 1.77},         {16, "65:24", "6524", 2.7},
};
// The row of a code; nullptr for a code no row has.
const FrameAspectRow *AspectRow(int code);

struct ContactGeometry {
    double Hf = 0;        // film height
    double g = 0;         // image band height, 0.7 Hf
    double u = 0;         // edge unit, (Hf - g) / 4
    int s = 1;            // frame spacing
    double w32 = 0;       // width of a 3:2 frame
    int holeW = 1;        // perforation width h
    int holeGap = 0;      // d: the pitch is holeW + holeGap
    int holeRadius = 1;
    int firstHole = 0;    // left edge of the first hole
    double length = 0;    // strip length
    std::vector<QRectF> frames; // in the strip, along the image band

    int Pitch() const { return holeW + holeGap; }
    double TopRowY() const { return 0.8 * u; }
    double BottomRowY() const { return g + 2.2 * u; }
    double BandTop() const { return 2 * u; }
    // Left edges of the holes that start inside the strip.
    std::vector<int> HoleLefts() const;
};

// The strip for a film height in pixels and the frames' proportions.
ContactGeometry ComputeContactGeometry(double filmHeightPx, const std::vector<double> &frameRatios);

} // namespace moku
