#pragma once
// The line settings dialog: width from an owner-drawn list of the six
// widths the tools offer, colour from a swatch and its button.  OK writes
// both back; Cancel leaves them.

#include "app/dialogs/DialogCommon.h"

#include <QStyledItemDelegate>
#include <functional>

class QListWidget;
class QToolButton;

namespace moku {

// One row of the width list: its text 2 pixels from the left, a bar from
// x + 35 to x + 90 as thick as the width draws at the design resolution,
// and, when selected, a black frame from x + 30 to x + 95.
class TLineWidthDelegate : public QStyledItemDelegate {
public:
    TLineWidthDelegate(int zoomDpi, const TColor &color, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), zoomDpi_(zoomDpi), color_(color) {}
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &index) const override;
    // Bar thickness of a width: MulDiv(dpi, width, 144), at least 1.
    int BarPixels(int width) const;

private:
    int zoomDpi_;
    const TColor &color_;
};

class TFrmSetLine : public TMokuDialog {
    Q_OBJECT
public:
    // `width` (1/144 inch) and `color` are written on OK.
    TFrmSetLine(int &width, TColor &color, int zoomDpi, QWidget *parent = nullptr);

    static bool Edit(int &width, TColor &color, int zoomDpi, QWidget *parent);

    int Width() const;
    TColor Color() const { return color_; }
    void SetColor(TColor c);

    // The colour dialog, replaceable so that tests need no modal loop.
    std::function<std::optional<TColor>(TColor initial)> askColor;

    void done(int r) override;

private:
    void ChooseColor();

    int &width_;
    TColor &colorOut_;
    TColor color_;
    QListWidget *list_ = nullptr;
    TColorSwatch *swatch_ = nullptr;
    QToolButton *colorButton_ = nullptr;
};

} // namespace moku
