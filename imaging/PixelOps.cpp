/*
 * Resizes, turns, mirrors, sharpens and flattens pictures held as 32-bit pixels. Each entry point
 * converts its input with AsRgb32 and returns RGB32 with the pad byte set to 0xFF, or a null image
 * when a buffer cannot be allocated. Resample first averages whole blocks with BoxShrink, then
 * runs two separable Lanczos-3 passes whose 14-bit fixed-point weights come from MakeTaps. With
 * SSE2 the passes and Sharpen work on several bytes at once, and a scalar loop does the same
 * arithmetic on whatever remains. Upright maps an EXIF orientation onto TurnAndMirror.
 */
#include "imaging/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace moku {

namespace {

// 14 fractional bits keep each weight well inside a signed 16-bit lane, which _mm_madd_epi16
// needs, while the products of 8-bit samples still sum within 32 bits.
constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

// The picture is returned unchanged when it is already RGB32; otherwise it is converted.
QImage AsRgb32(const QImage &source)
{
    if (source.format() == QImage::Format_RGB32)
        return source;
    return source.convertToFormat(QImage::Format_RGB32);
}

inline std::uint8_t Clamp8(int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// sin(x)/x is undefined at 0, so its limit 1 is returned there.
double Sinc(double x)
{
    if (x == 0.0)
        return 1.0;
    x *= M_PI;
    return std::sin(x) / x;
}

// The window is zero from ±3 outward, so only samples within three units of the centre carry
// weight.
double Lanczos3(double x)
{
    if (x <= -3.0 || x >= 3.0)
        return 0.0;
    return Sinc(x) * Sinc(x / 3.0);
}

// Fixed-point filter taps of one axis: for output i, `count` source samples
// from `first`, weights summing to kWeightOne.
struct Taps {
    // The first source index of each output sample.
    std::vector<int> first;
    // The number of taps used by each output sample, at most maxCount.
    std::vector<int> count;
    std::vector<std::int32_t> weights;   // out x maxCount
    // The row length in weights, an upper bound on the taps of any output sample.
    int maxCount = 0;
};

// When shrinking, widen stretches the kernel to 1/scale, so it spans three output pixels on either
// side in source units. For 300 -> 100: scale 1/3, widen 3, support 9, maxCount 19; output 0 is
// centred at 1.5 and takes source 0..10. For 100 -> 300: support 3, maxCount 7; output 0 is
// centred at 0.167 and takes source 0..2, the window being cut at the edge.
Taps MakeTaps(int inSize, int outSize)
{
    Taps t;
    const double scale = double(outSize) / inSize;
    const double widen = std::max(1.0, 1.0 / scale);
    const double support = 3.0 * widen;
    t.maxCount = int(std::ceil(support)) * 2 + 1;
    t.first.resize(outSize);
    t.count.resize(outSize);
    t.weights.assign(std::size_t(outSize) * t.maxCount, 0);
    std::vector<double> w(t.maxCount);
    for (int i = 0; i < outSize; ++i) {
        // The centre of output pixel i mapped back into source coordinates, where source pixel x
        // has its centre at x + 0.5.
        const double centre = (i + 0.5) / scale;
        int lo = std::max(0, int(std::floor(centre - support + 0.5)));
        int hi = std::min(inSize, int(std::floor(centre + support + 0.5)));
        // The range is capped so the weights never run past this output's row.
        if (hi - lo > t.maxCount)
            hi = lo + t.maxCount;
        // An empty range falls back to the single nearest source sample.
        if (hi <= lo) {
            lo = std::clamp(int(centre), 0, inSize - 1);
            hi = lo + 1;
        }
        double sum = 0.0;
        for (int x = lo; x < hi; ++x) {
            w[x - lo] = Lanczos3((x + 0.5 - centre) / widen);
            sum += w[x - lo];
        }
        std::int32_t *dst = &t.weights[std::size_t(i) * t.maxCount];
        // When the weights cancel to zero, the first sample is copied as is.
        if (sum == 0.0) {
            dst[0] = kWeightOne;
            t.first[i] = lo;
            t.count[i] = 1;
            continue;
        }
        // Round each tap, then give the rounding remainder to the largest
        // so that flat areas stay exactly flat.
        std::int32_t total = 0;
        int biggest = 0;
        for (int k = 0; k < hi - lo; ++k) {
            dst[k] = std::int32_t(std::lround(w[k] / sum * kWeightOne));
            total += dst[k];
            if (dst[k] > dst[biggest])
                biggest = k;
        }
        // For example, taps that round to a total of 16383 give the largest tap one more, bringing
        // the total back to exactly 16384.
        dst[biggest] += kWeightOne - total;
        t.first[i] = lo;
        t.count[i] = hi - lo;
    }
    return t;
}

// Both passes run over all four bytes of a pixel (the pad byte included and
// set again at the end).  With SSE2 two taps go through one multiply-add:
// the samples of tap k and k+1 are interleaved as 16-bit pairs and
// _mm_madd_epi16 forms s_k * w_k + s_k+1 * w_k+1 in 32 bits.
#ifdef __SSE2__
inline __m128i WeightPair(std::int32_t w0, std::int32_t w1)
{
    // Each 32-bit lane holds w0 in its low half and w1 in its high half. The uint16 casts keep
    // negative weights as two's complement.
    return _mm_set1_epi32(std::int32_t((std::uint32_t(std::uint16_t(w1)) << 16) | std::uint16_t(w0)));
}
#endif

// Only the width changes; each row is filtered on its own.
QImage ResampleHorizontal(const QImage &src, int outWidth)
{
    const int h = src.height();
    QImage dst(outWidth, h, QImage::Format_RGB32);
    if (dst.isNull())
        return dst;
    const Taps t = MakeTaps(src.width(), outWidth);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t *in = src.constScanLine(y);
        std::uint8_t *out = dst.scanLine(y);
        for (int x = 0; x < outWidth; ++x) {
            const std::int32_t *w = &t.weights[std::size_t(x) * t.maxCount];
            const std::uint8_t *p = in + std::size_t(t.first[x]) * 4;
            const int n = t.count[x];
#ifdef __SSE2__
            const __m128i zero = _mm_setzero_si128();
            // The accumulator starts at half a weight unit (8192), so the final shift rounds to
            // the nearest value.
            __m128i acc = _mm_set1_epi32(1 << (kWeightBits - 1));
            int k = 0;
            // Each step loads two pixels (8 bytes). They are widened to 16 bits and interleaved as
            // B0 B1 G0 G1 R0 R1 X0 X1, so a single madd yields all four channels of both taps.
            for (; k + 1 < n; k += 2, p += 8) {
                const __m128i two = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), zero);
                const __m128i pairs = _mm_unpacklo_epi16(two, _mm_unpackhi_epi64(two, two));
                acc = _mm_add_epi32(acc, _mm_madd_epi16(pairs, WeightPair(w[k], w[k + 1])));
            }
            // An odd last tap is copied with memcpy (4 bytes), so nothing past that pixel is read,
            // and it is paired with weight 0.
            if (k < n) {
                std::int32_t one;
                std::memcpy(&one, p, 4);
                const __m128i px = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(one), zero), zero);
                acc = _mm_add_epi32(acc, _mm_madd_epi16(px, WeightPair(w[k], 0)));
            }
            acc = _mm_srai_epi32(acc, kWeightBits);
            // The two saturating packs clamp each channel to 0..255, as Clamp8 does.
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(acc, acc), zero);
            // The pad byte is the top byte of the little-endian word.
            const std::uint32_t pixel = std::uint32_t(_mm_cvtsi128_si32(bytes)) | 0xFF000000u;
            std::memcpy(out + x * 4, &pixel, 4);
#else
            // The pad channel is not accumulated, because it is overwritten with 0xFF.
            std::int32_t acc[4] = {1 << (kWeightBits - 1), 1 << (kWeightBits - 1), 1 << (kWeightBits - 1), 0};
            for (int k = 0; k < n; ++k, p += 4) {
                for (int c = 0; c < 4; ++c)
                    acc[c] += p[c] * w[k];
            }
            out[x * 4 + 0] = Clamp8(acc[0] >> kWeightBits);
            out[x * 4 + 1] = Clamp8(acc[1] >> kWeightBits);
            out[x * 4 + 2] = Clamp8(acc[2] >> kWeightBits);
            out[x * 4 + 3] = 0xFF;
#endif
        }
    }
    return dst;
}

// Every byte of a row, the pad included, is filtered down the column. rows holds the n source rows
// of the current output row.
QImage ResampleVertical(const QImage &src, int outHeight)
{
    const int w = src.width();
    QImage dst(w, outHeight, QImage::Format_RGB32);
    if (dst.isNull())
        return dst;
    const Taps t = MakeTaps(src.height(), outHeight);
    const std::size_t bytes = std::size_t(w) * 4;
    std::vector<const std::uint8_t *> rows(t.maxCount);
    for (int y = 0; y < outHeight; ++y) {
        const std::int32_t *wt = &t.weights[std::size_t(y) * t.maxCount];
        const int n = t.count[y];
        for (int k = 0; k < n; ++k)
            rows[k] = src.constScanLine(t.first[y] + k);
        std::uint8_t *out = dst.scanLine(y);
        std::size_t i = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        const __m128i half = _mm_set1_epi32(1 << (kWeightBits - 1));
        // 16 bytes (four pixels) are done per step, with s0..s3 holding the 32-bit sums of bytes
        // 0-3, 4-7, 8-11 and 12-15. Taps go in pairs, and an odd last tap is paired with a zero
        // row of weight 0.
        for (; i + 16 <= bytes; i += 16) {
            __m128i s0 = half, s1 = half, s2 = half, s3 = half;
            for (int k = 0; k < n; k += 2) {
                const bool pair = k + 1 < n;
                const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k] + i));
                const __m128i r1 = pair ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k + 1] + i)) : zero;
                const __m128i wp = WeightPair(wt[k], pair ? wt[k + 1] : 0);
                const __m128i a0 = _mm_unpacklo_epi8(r0, zero), a1 = _mm_unpackhi_epi8(r0, zero);
                const __m128i b0 = _mm_unpacklo_epi8(r1, zero), b1 = _mm_unpackhi_epi8(r1, zero);
                s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi16(a0, b0), wp));
                s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi16(a0, b0), wp));
                s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi16(a1, b1), wp));
                s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi16(a1, b1), wp));
            }
            const __m128i lo = _mm_packs_epi32(_mm_srai_epi32(s0, kWeightBits), _mm_srai_epi32(s1, kWeightBits));
            const __m128i hi = _mm_packs_epi32(_mm_srai_epi32(s2, kWeightBits), _mm_srai_epi32(s3, kWeightBits));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(lo, hi));
        }
#endif
        // This covers the bytes left over when the width is not a multiple of four pixels, or
        // every byte without SSE2.
        for (; i < bytes; ++i) {
            std::int32_t acc = 1 << (kWeightBits - 1);
            for (int k = 0; k < n; ++k)
                acc += rows[k][i] * wt[k];
            out[i] = Clamp8(acc >> kWeightBits);
        }
        // The pad bytes were filtered too, so they are set again here.
        for (int x = 0; x < w; ++x)
            out[x * 4 + 3] = 0xFF;
    }
    return dst;
}

// Averages kx x ky blocks (the last ones may be partial).
QImage BoxShrink(const QImage &src, int kx, int ky)
{
    const int w = src.width(), h = src.height();
    const int ow = (w + kx - 1) / kx, oh = (h + ky - 1) / ky;
    QImage dst(ow, oh, QImage::Format_RGB32);
    if (dst.isNull())
        return dst;
    std::vector<std::uint32_t> acc(std::size_t(ow) * 3);
    for (int oy = 0; oy < oh; ++oy) {
        std::fill(acc.begin(), acc.end(), 0u);
        const int y0 = oy * ky, y1 = std::min(h, y0 + ky);
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t *in = src.constScanLine(y);
            for (int ox = 0; ox < ow; ++ox) {
                const int x1 = std::min(w, (ox + 1) * kx);
                std::uint32_t b = 0, g = 0, r = 0;
                for (int x = ox * kx; x < x1; ++x) {
                    b += in[x * 4];
                    g += in[x * 4 + 1];
                    r += in[x * 4 + 2];
                }
                acc[ox * 3] += b;
                acc[ox * 3 + 1] += g;
                acc[ox * 3 + 2] += r;
            }
        }
        std::uint8_t *out = dst.scanLine(oy);
        for (int ox = 0; ox < ow; ++ox) {
            // n counts the pixels this block actually covers, so partial edge blocks are averaged
            // correctly.
            const std::uint32_t n = std::uint32_t(y1 - y0) * std::uint32_t(std::min(w, (ox + 1) * kx) - ox * kx);
            // Adding n / 2 before the division rounds to the nearest value.
            out[ox * 4] = std::uint8_t((acc[ox * 3] + n / 2) / n);
            out[ox * 4 + 1] = std::uint8_t((acc[ox * 3 + 1] + n / 2) / n);
            out[ox * 4 + 2] = std::uint8_t((acc[ox * 3 + 2] + n / 2) / n);
            out[ox * 4 + 3] = 0xFF;
        }
    }
    return dst;
}

} // namespace

QImage Resample(const QImage &source, int width, int height)
{
    // A null source or a size that is not positive yields a null image.
    if (source.isNull() || width <= 0 || height <= 0)
        return QImage();
    QImage img = AsRgb32(source);
    if (img.isNull())
        return img;
    // Block averaging leaves a factor between 1.5 and 3 for the filter.
    const int kx = std::max(1, img.width() / width / 2);
    const int ky = std::max(1, img.height() / height / 2);
    if (kx > 1 || ky > 1) {
        img = BoxShrink(img, kx, ky);
        if (img.isNull())
            return img;
    }
    // The axis that shrinks more goes first, so the second pass has less to do.
    const bool horizontalFirst = double(width) / img.width() <= double(height) / img.height();
    if (horizontalFirst) {
        if (img.width() != width)
            img = ResampleHorizontal(img, width);
        // If the first pass failed to allocate, the null image is returned without running the
        // second pass.
        if (!img.isNull() && img.height() != height)
            img = ResampleVertical(img, height);
    } else {
        if (img.height() != height)
            img = ResampleVertical(img, height);
        if (!img.isNull() && img.width() != width)
            img = ResampleHorizontal(img, width);
    }
    return img;
}

QImage TurnAndMirror(const QImage &source, int quarterTurns, bool mirrorLeftRight, bool mirrorTopBottom)
{
    const QImage src = AsRgb32(source);
    if (src.isNull())
        return src;
    const int w = src.width(), h = src.height();
    // Any count is brought into 0..3, negatives included; -1 becomes 3.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    const bool swap = turns % 2 == 1;
    // An odd number of quarter turns exchanges width and height.
    QImage dst(swap ? h : w, swap ? w : h, QImage::Format_RGB32);
    if (dst.isNull())
        return dst;
    std::uint8_t *bits = dst.bits();
    const std::size_t stride = std::size_t(dst.bytesPerLine());
    // Blocks of 64 x 64 keep both the rows read and the columns written in cache.
    constexpr int kBlock = 64;
    for (int by = 0; by < h; by += kBlock) {
        for (int bx = 0; bx < w; bx += kBlock) {
            const int yEnd = std::min(h, by + kBlock), xEnd = std::min(w, bx + kBlock);
            for (int y = by; y < yEnd; ++y) {
                const auto *in = reinterpret_cast<const std::uint32_t *>(src.constScanLine(y));
                const int my = mirrorTopBottom ? h - 1 - y : y;
                for (int x = bx; x < xEnd; ++x) {
                    const int mx = mirrorLeftRight ? w - 1 - x : x;
                    // (mx, my) is where the pixel sits after mirroring; now turn
                    // counter-clockwise on screen (y grows downwards).
                    int tx, ty;
                    switch (turns) {
                    // The pixel at the top right, (w-1, 0), ends up at (0, 0): a counter-clockwise
                    // quarter turn.
                    case 1: tx = my; ty = w - 1 - mx; break;
                    case 2: tx = w - 1 - mx; ty = h - 1 - my; break;
                    case 3: tx = h - 1 - my; ty = mx; break;
                    default: tx = mx; ty = my; break;
                    }
                    // Each source pixel is written once, at its turned position in the
                    // destination.
                    reinterpret_cast<std::uint32_t *>(bits + std::size_t(ty) * stride)[tx] = in[x];
                }
            }
        }
    }
    return dst;
}

// An unsharp mask: a 1-2-1 by 1-2-1 blur (total weight 16) is subtracted, and 10/16 of the
// difference is added back. Differences of 2 or less leave the pixel unchanged. The top and bottom
// rows reuse themselves as their missing neighbour.
QImage Sharpen(const QImage &source)
{
    const QImage src = AsRgb32(source);
    if (src.isNull())
        return src;
    const int w = src.width(), h = src.height();
    QImage dst(w, h, QImage::Format_RGB32);
    if (dst.isNull())
        return dst;
    constexpr int kAmount16 = 10;   // 0.6 in sixteenths
    constexpr int kThreshold = 2;
    const std::size_t bytes = std::size_t(w) * 4;
    // Column sums (up + 2 mid + down) with one pixel of edge copy either side.
    std::vector<std::int16_t> column(bytes + 8);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t *up = src.constScanLine(std::max(0, y - 1));
        const std::uint8_t *mid = src.constScanLine(y);
        const std::uint8_t *down = src.constScanLine(std::min(h - 1, y + 1));
        std::int16_t *col = column.data() + 4;
        for (std::size_t i = 0; i < bytes; ++i)
            col[i] = std::int16_t(up[i] + 2 * mid[i] + down[i]);
        for (int c = 0; c < 4; ++c) {
            // The edge pixels are duplicated into the padding on both sides.
            col[c - 4] = col[c];
            col[bytes + c] = col[bytes - 4 + c];
        }
        std::uint8_t *out = dst.scanLine(y);
        std::size_t i = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        const __m128i eight = _mm_set1_epi16(8);
        const __m128i amount = _mm_set1_epi16(kAmount16);
        const __m128i above = _mm_set1_epi16(kThreshold), below = _mm_set1_epi16(-kThreshold);
        for (; i + 8 <= bytes; i += 8) {
            const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i *>(col + i - 4));
            const __m128i centre = _mm_loadu_si128(reinterpret_cast<const __m128i *>(col + i));
            const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i *>(col + i + 4));
            // These are the same steps as the scalar loop below, on eight bytes (two pixels) at a
            // time, choosing between the sharpened and the original value with a mask.
            const __m128i blur = _mm_srai_epi16(
                _mm_add_epi16(_mm_add_epi16(left, right), _mm_add_epi16(_mm_add_epi16(centre, centre), eight)), 4);
            const __m128i m = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(mid + i)), zero);
            const __m128i diff = _mm_sub_epi16(m, blur);
            const __m128i sharp = _mm_add_epi16(m, _mm_srai_epi16(_mm_mullo_epi16(diff, amount), 4));
            const __m128i edge = _mm_or_si128(_mm_cmpgt_epi16(diff, above), _mm_cmplt_epi16(diff, below));
            const __m128i chosen = _mm_or_si128(_mm_and_si128(edge, sharp), _mm_andnot_si128(edge, m));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(chosen, zero));
        }
#endif
        for (; i < bytes; ++i) {
            // In a flat area of 100 every column sum is 400, and the blur is (400 + 800 + 400 + 8)
            // >> 4 = 100, so diff is 0.
            const int blur = (col[i - 4] + 2 * col[i] + col[i + 4] + 8) >> 4;
            const int diff = mid[i] - blur;
            // For example, mid 120 over blur 100 gives diff 20 and a result of 120 + (200 >> 4) =
            // 132.
            const int sharp = mid[i] + ((diff * kAmount16) >> 4);
            const bool edge = diff > kThreshold || diff < -kThreshold;
            out[i] = edge ? Clamp8(sharp) : mid[i];
        }
        // The pad bytes went through the filter as well, so they are reset.
        for (int x = 0; x < w; ++x)
            out[x * 4 + 3] = 0xFF;
    }
    return dst;
}

QImage Upright(const QImage &stored, int orientation)
{
    // Each orientation as a mirror followed by counter-clockwise quarter turns.
    struct Move {
        int quarterTurns;
        bool mirrorLeftRight;
        bool mirrorTopBottom;
    };
    // Entry 0 fills the index so that the EXIF value can index the table directly.
    static constexpr Move kMoves[9] = {
        {0, false, false},   // (unused)
        {0, false, false},   // 1 as stored
        {0, true, false},    // 2 mirrored
        {2, false, false},   // 3 upside down
        {0, false, true},    // 4 mirrored top-bottom
        {1, true, false},    // 5 transposed
        {3, false, false},   // 6 turn a quarter clockwise
        {3, true, false},    // 7 transversed
        {1, false, false},   // 8 turn a quarter counter-clockwise
    };
    // Orientation 1 and out-of-range values return the picture as given, without any conversion to
    // RGB32.
    if (orientation <= 1 || orientation > 8)
        return stored;
    const Move &m = kMoves[orientation];
    return TurnAndMirror(stored, m.quarterTurns, m.mirrorLeftRight, m.mirrorTopBottom);
}

// Orientations 5..8 are exactly those with an odd number of quarter turns in kMoves, so width and
// height trade places.
bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// Blends each pixel over white in place, taking the fourth byte as alpha: c' = (c x a + 255 x (255
// - a) + 127) / 255. For c 0 and a 128 this gives 127. Opaque pixels keep their colour, and every
// alpha ends at 0xFF.
void ComposeOnWhite(std::uint8_t *p, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i, p += 4) {
        const unsigned a = p[3];
        if (a != 255)
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t((p[c] * a + 255 * (255 - a) + 127) / 255);
        p[3] = 0xFF;
    }
}

} // namespace moku
