/*
 * Converts lengths between millimetres, device pixels and 1/144-inch line widths, with the integer
 * rounding done by Nearest and MulDiv.
 */
#include "platform/Units.h"

#include <cmath>
#include <cstdlib>

namespace moku {

int Nearest(double x)
{
    // std::nearbyint honours the current rounding mode, which is
    // round-to-nearest-even unless someone changed it.
    return static_cast<int>(std::nearbyint(x));
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    std::int64_t num = static_cast<std::int64_t>(a) * b;
    std::int64_t den = c;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const std::int64_t half = den / 2;
    // Rounds half away from zero: 3 * 5 / 2 gives (15 + 1) / 2 = 8, and -15 / 2 gives (-15 - 1) /
    // 2 = -8.
    const std::int64_t r = num >= 0 ? (num + half) / den : (num - half) / den;
    if (r > 2147483647LL || r < -2147483647LL)
        return -1;
    return static_cast<int>(r);
}

int MmToPx(double mm, int dpi) { return Nearest(dpi * mm / kMmPerInch); }

double PxToMm(double px, int dpi) { return px / dpi * kMmPerInch; }

int LineWidthToPx(int width144, int dpi)
{
    const int p = MulDiv(width144, dpi, 144);
    // A positive width never disappears: 1/144 inch at 96 dpi is (96 + 72) / 144 = 1 pixel.
    return p <= 0 ? 1 : p;
}

int ZoomDpi(int screenDpi, int designScale)
{
    return Nearest(static_cast<double>(screenDpi) * designScale / 100.0);
}

} // namespace moku
