#pragma once
// The millimetre rulers along the design surface: zero at the paper's
// top-left corner, scale following the zoom, markers for the selection's
// edges during moves and resizes.

#include <QImage>
#include <QSize>

namespace moku {

class TFramJyougi {
public:
    enum Kind { Horizontal = 0, Vertical = 1 };

    TFramJyougi(Kind kind, int screenDpi) : kind_(kind), screenDpi_(screenDpi) {}

    // Both setters repaint only when the value changes; they return whether
    // a repaint happened.
    bool SetZeroPoint(int zero);
    bool SetDesignScale(int scale);
    bool Resize(QSize size);
    void Repaint();

    int ZeroPoint() const { return zero_; }
    int DesignScale() const { return scale_; }
    const QImage &Image() const { return image_; }

    // Markers: two coordinates across the ruler, drawn with an inverting pen
    // so that drawing again erases; shown only while `show` is on.
    void SetMarkers(int first, int second, bool show);
    void ResetMarkers();

    // Tick length for millimetre n; 0 when no tick is drawn at this scale.
    static int TickLength(int n, double pixelsPerMm);

private:
    void Invert(int at);
    int BandStart() const { return kind_ == Horizontal ? size_.height() : 0; }

    Kind kind_;
    int screenDpi_;
    int zero_ = 0;
    int scale_ = 0;
    QSize size_{30, 30};
    QImage image_;
    int marker1_ = -1, marker2_ = -1;
};

} // namespace moku
