/*
 * Edits a line's width and colour through references given by the caller. The width list is drawn
 * by TLineWidthDelegate: a fixed label and a bar scaled by the zoom DPI, in the dialog's working
 * colour. The colour is picked through the replaceable askColor, and it changes only the working
 * copy and the swatch. done writes width and colour back to the caller's variables only when the
 * dialog is accepted.
 */
#include "app/dialogs/FrmSetLine.h"

#include "core/Color.h"
#include "elements/line/Lines.h"
#include "platform/Units.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace moku {
namespace {

const char *const kRowTexts[] = {"  1：", "  3：", "  5：", "  9：", " 13：", " 17："};

} // namespace

// Scales a width by zoomDpi/144, at least one pixel: at 96 DPI a width of 6 gives 4 pixels, and a
// width that scales to 0 still gives a one-pixel bar.
int TLineWidthDelegate::BarPixels(int width) const { return std::max(1, MulDiv(zoomDpi_, width, 144)); }

// The row is tall enough for the larger of the text and the bar, plus 4 pixels.
QSize TLineWidthDelegate::sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &index) const
{
    const int text = opt.fontMetrics.height();
    const int bar = BarPixels(LineWidthAt(index.row()));
    return {100, std::max(text, bar) + 4};
}

// Draws the label in a 33-pixel column, then the bar from x + 35 to x + 90, centred vertically in
// the row.
void TLineWidthDelegate::paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const
{
    const QRect r = opt.rect;
    const int x = r.left();
    p->save();
    p->fillRect(r, opt.palette.base());
    p->setPen(opt.palette.color(QPalette::Text));
    p->drawText(QRect(x + 2, r.top(), 33, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                index.data(Qt::DisplayRole).toString());
    const int t = BarPixels(LineWidthAt(index.row()));
    // A 20-pixel row with a 6-pixel bar puts the bar 7 pixels below the row top.
    const int top = r.top() + (r.height() - t) / 2;
    p->fillRect(QRect(x + 35, top, 90 - 35, t), ToQColor(color_));
    if (opt.state & QStyle::State_Selected) {
        p->setPen(QPen(Qt::black, 1));
        p->setBrush(Qt::NoBrush);
        // Left and top inclusive, right and bottom exclusive as GDI frames
        // them: x + 30 .. x + 94, one pixel inside the row's top and bottom.
        const int bottomExcl = r.bottom() + 1;
        p->drawRect(QRect(x + 30, r.top() + 1, 64, bottomExcl - 2 - (r.top() + 1)));
    }
    p->restore();
}

// color_ is a working copy. colorOut_ and width_ refer to the caller's variables and are written
// only in done.
TFrmSetLine::TFrmSetLine(int &width, TColor &color, int zoomDpi, QWidget *parent)
    : TMokuDialog(HelpTopic::Line, parent), width_(width), colorOut_(color), color_(color)
{
    setWindowTitle(QStringLiteral(" ラインの設定"));
    askColor = [this](TColor initial) { return PickColor(initial, this); };

    auto *lblWidth = new QLabel(QStringLiteral("太さ"), this);
    lblWidth->setObjectName(QStringLiteral("LblLineWidth"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("LBoxLineWidth"));
    for (const char *t : kRowTexts)
        list_->addItem(QString::fromUtf8(t));
    list_->setItemDelegate(new TLineWidthDelegate(zoomDpi, color_, list_));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(false);
    // Starts with the row matching the incoming width selected.
    list_->setCurrentRow(LineWidthIndex(width));
    list_->setFixedWidth(130);
    lblWidth->setBuddy(list_);

    auto *lblColor = new QLabel(QStringLiteral("色"), this);
    lblColor->setObjectName(QStringLiteral("LblLineColor"));
    swatch_ = new TColorSwatch(this);
    swatch_->setObjectName(QStringLiteral("ImgLine"));
    swatch_->setFixedSize(40, 24);
    swatch_->SetColor(color_);
    colorButton_ = new QToolButton(this);
    colorButton_->setObjectName(QStringLiteral("SBtnColor"));
    colorButton_->setText(QStringLiteral("..."));

    auto *grid = new QGridLayout;
    grid->addWidget(lblWidth, 0, 0, Qt::AlignTop);
    grid->addWidget(list_, 0, 1, 1, 2);
    grid->addWidget(lblColor, 1, 0);
    grid->addWidget(swatch_, 1, 1);
    grid->addWidget(colorButton_, 1, 2, Qt::AlignLeft);
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(MakeOkCancel());

    connect(swatch_, &TColorSwatch::clicked, this, &TFrmSetLine::ChooseColor);
    connect(colorButton_, &QToolButton::clicked, this, &TFrmSetLine::ChooseColor);

    ApplyTexts(QStringLiteral("FrmSetLine"));
    // The rows are drawn here: keep their texts whatever the catalogue says.
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setText(QString::fromUtf8(kRowTexts[i]));
}

int TFrmSetLine::Width() const { return LineWidthAt(list_->currentRow()); }

// Updating the viewport makes the delegate repaint every bar in the new colour.
void TFrmSetLine::SetColor(TColor c)
{
    color_ = c;
    swatch_->SetColor(c);
    list_->viewport()->update();
}

// A cancelled pick returns nullopt and leaves the colour unchanged.
void TFrmSetLine::ChooseColor()
{
    if (const auto c = askColor(color_))
        SetColor(*c);
}

// The results are stored before the base class closes the dialog, so Edit's caller sees them as
// soon as exec returns Accepted.
void TFrmSetLine::done(int r)
{
    if (r == QDialog::Accepted) {
        width_ = Width();
        colorOut_ = color_;
    }
    TMokuDialog::done(r);
}

// Returns true on OK. By then done has already updated width and color.
bool TFrmSetLine::Edit(int &width, TColor &color, int zoomDpi, QWidget *parent)
{
    TFrmSetLine dlg(width, color, zoomDpi, parent);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace moku
