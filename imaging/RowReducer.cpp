/*
 * Keeps a reduced copy of a picture while its rows arrive in bands. Rows says where the next band
 * goes, and Commit adds each row into per-column B, G, R totals. An output row is written once
 * factor rows, or the last source row, have been summed. With factor 1, rows land straight in the
 * output, and Commit only advances next_.
 */
#include "imaging/RowReducer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace moku {

int ReductionFactor(int width, int height, int minWidth, int minHeight)
{
    if (minWidth <= 0 || minHeight <= 0 || width <= 0 || height <= 0)
        return 1;
    // For example, 4000 x 3000 with 500 x 500 asked gives min(8, 6) = 6. A request larger than the
    // source gives 0, which becomes 1.
    return std::max(1, std::min(width / minWidth, height / minHeight));
}

QSize RowReducer::OutputSize(int width, int height, int factor)
{
    // Rounds up: (4000 + 5) / 6 = 667, so a partial block still gets a pixel.
    return QSize((width + factor - 1) / factor, (height + factor - 1) / factor);
}

RowReducer::RowReducer(int width, int height, int factor)
    : width_(width), height_(height), factor_(std::max(1, factor))
{
    const QSize size = OutputSize(width_, height_, factor_);
    out_ = QImage(size, QImage::Format_RGB32);
    if (out_.isNull())
        return;
    // Filled black so that rows never committed stay black.
    out_.fill(Qt::black);
    if (factor_ > 1) {
        try {
            sums_.assign(std::size_t(size.width()) * 3, 0);
        } catch (const std::bad_alloc &) {
            out_ = QImage();
        }
    }
}

std::uint8_t *RowReducer::Rows(int count)
{
    // Gives a pointer to source row next_ in the output, so the decoder writes in place.
    if (factor_ == 1)
        return out_.bits() + std::size_t(next_) * Stride();
    const std::size_t bytes = std::size_t(count) * Stride();
    // The band buffer only ever grows and is reused for each band.
    if (band_.size() < bytes) {
        try {
            band_.resize(bytes);
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
    }
    return band_.data();
}

void RowReducer::Commit(int count)
{
    // Rows beyond the picture's height are dropped.
    count = std::min(count, height_ - next_);
    if (factor_ > 1) {
        for (int i = 0; i < count; ++i) {
            AddRow(band_.data() + std::size_t(i) * Stride());
            // The last source row closes a short block; for example, with height 10 and factor 4,
            // rows 8 and 9 are emitted with summedRows_ = 2.
            if (++summedRows_ == factor_ || next_ + i + 1 == height_)
                EmitRow();
        }
    }
    next_ += count;
}

void RowReducer::AddRow(const std::uint8_t *row)
{
    std::uint32_t *sum = sums_.data();
    for (int x0 = 0; x0 < width_; x0 += factor_, sum += 3) {
        // The last block may be narrower: width 10 with factor 4 gives blocks 0-3, 4-7 and 8-9.
        const int x1 = std::min(width_, x0 + factor_);
        std::uint32_t b = 0, g = 0, r = 0;
        for (const std::uint8_t *p = row + x0 * 4; p < row + x1 * 4; p += 4) {
            b += p[0];
            g += p[1];
            r += p[2];
        }
        sum[0] += b;
        sum[1] += g;
        sum[2] += r;
    }
}

void RowReducer::EmitRow()
{
    auto *out = reinterpret_cast<std::uint32_t *>(out_.scanLine(outRow_));
    const std::uint32_t *sum = sums_.data();
    for (int x = 0; x < out_.width(); ++x, sum += 3) {
        // Pixels in this block, for example 2 columns x 2 rows = 4. Adding half before dividing
        // rounds to the nearest value.
        const std::uint32_t n = std::uint32_t(std::min(factor_, width_ - x * factor_) * summedRows_);
        const std::uint32_t half = n / 2;
        out[x] = 0xFF000000u | ((sum[2] + half) / n) << 16 | ((sum[1] + half) / n) << 8 | ((sum[0] + half) / n);
    }
    std::fill(sums_.begin(), sums_.end(), 0);
    summedRows_ = 0;
    ++outRow_;
}

} // namespace moku
