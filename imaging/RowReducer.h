#pragma once
// Takes a picture's rows band by band, in the order a decoder produces them,
// and keeps only a reduced copy: whole blocks of factor x factor pixels are
// averaged as the rows go by.  Memory is the output plus one band, whatever
// the source size.  With factor 1 the decoder writes straight into the output.

#include <QImage>

#include <cstdint>
#include <vector>

namespace moku {

// The largest whole reduction that still leaves at least minWidth x minHeight;
// 1 when no size is asked for.
int ReductionFactor(int width, int height, int minWidth, int minHeight);

class RowReducer {
public:
    // The source is width x height; the output ceil(width / factor) x ceil(height / factor).
    RowReducer(int width, int height, int factor);

    static QSize OutputSize(int width, int height, int factor);

    // False when the output could not be allocated.
    bool Valid() const { return !out_.isNull(); }

    // Where the decoder puts the next count rows: RGB32 pixels, Stride()
    // bytes apart.  Then Commit(count).
    std::uint8_t *Rows(int count);
    std::size_t Stride() const { return std::size_t(width_) * 4; }
    void Commit(int count);
    int RowsTaken() const { return next_; }

    // The output; rows never committed stay black.
    QImage Take() { return std::move(out_); }

private:
    void AddRow(const std::uint8_t *row);
    void EmitRow();

    int width_;
    int height_;
    int factor_;
    int next_ = 0;            // next source row
    QImage out_;
    std::vector<std::uint8_t> band_;
    std::vector<std::uint32_t> sums_;   // B, G, R per output pixel of the row being built
    int summedRows_ = 0;
    int outRow_ = 0;
};

} // namespace moku
