/*
 * Edits one photo element's frame, border and caption properties through a grid of boxes and two
 * trimming commands. ShowFor records the elements, and Show copies the current photo's values into
 * the boxes with updating_ set, so the boxes' change signals are ignored while it runs. Each user
 * edit goes through Apply, which writes only that property into the photo, lays the photo out
 * again, refits its picture, reloads every box and reports the change. Frame-size edits first pass
 * through FrameSizeEdited, which clamps them and keeps a picture's proportion. ResizeTo and
 * RemoveTrimming resize photos directly for the grips and the no-trimming command.
 */
#include "app/pages/PhotoPage.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogCommon.h"
#include "elements/photo/PhotoLayout.h"
#include "elements/picture/Picture.h"
#include "platform/Messages.h"
#include "platform/Units.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

namespace moku {
namespace {

// Border widths are whole millimetres from 1 to 20.
constexpr int kFuchiMin = 1, kFuchiMax = 20;

} // namespace

TPhotoPage::TPhotoPage(CommandSet &commands, QWidget *parent) : QWidget(parent), commands_(commands)
{
    setObjectName(QStringLiteral("PnlSetImage"));
    auto *grid = new QGridLayout(this);
    auto label = [&](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto dspin = [&](const char *name) {
        auto *s = new QDoubleSpinBox(this);
        s->setObjectName(QLatin1String(name));
        // The box accepts 1 to 1200 mm, and FrameSizeEdited narrows this further to the frame
        // limits. Without keyboard tracking a value arrives only when typing is finished, so each
        // edit is laid out once.
        s->setRange(1, 1200);
        s->setDecimals(2);
        s->setKeyboardTracking(false);
        s->setSuffix(QStringLiteral(" mm"));
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { FrameSizeEdited(); });
        return s;
    };
    auto ispin = [&](const char *name, int lo, int hi, double TPhoto::*member) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(lo, hi);
        s->setKeyboardTracking(false);
        // The pointer to member lets one lambda serve all five integer boxes: each writes its
        // value into its own TPhoto field through Apply.
        connect(s, &QSpinBox::valueChanged, this, [this, member](int v) { Apply([=](TPhoto &p) { p.*member = v; }); });
        return s;
    };
    auto check = [&](const char *name, bool TPhoto::*member) {
        auto *c = new QCheckBox(this);
        c->setObjectName(QLatin1String(name));
        connect(c, &QCheckBox::toggled, this, [this, member](bool on) { Apply([=](TPhoto &p) { p.*member = on; }); });
        return c;
    };
    auto swatch = [&](const char *name, TColor TPhoto::*member) {
        auto *s = new TColorSwatch(this);
        s->setObjectName(QLatin1String(name));
        // Swatches open the colour dialog rather than writing directly, and PickColour beeps when
        // no photo is current.
        connect(s, &TColorSwatch::clicked, this, [this, member] { PickColour(member); });
        return s;
    };
    komaH_ = dspin("EdtPhotoKomaHeight");
    komaW_ = dspin("EdtPhotoKomaWidth");
    ratio_ = new QLabel(this);
    ratio_->setObjectName(QStringLiteral("LblPhotoRatioValue"));
    fuchi_ = check("CBoxPhotoFuchi", &TPhoto::FuchiFlg);
    fuchiColor_ = swatch("SBtnPhotoFuchiColor", &TPhoto::FuchiColor);
    fuchiT_ = ispin("EdtPhotoFuchiTop", kFuchiMin, kFuchiMax, &TPhoto::FuchiTopMiri);
    fuchiB_ = ispin("EdtPhotoFuchiBottom", kFuchiMin, kFuchiMax, &TPhoto::FuchiBottomMiri);
    fuchiL_ = ispin("EdtPhotoFuchiLeft", kFuchiMin, kFuchiMax, &TPhoto::FuchiLeftMiri);
    fuchiR_ = ispin("EdtPhotoFuchiRight", kFuchiMin, kFuchiMax, &TPhoto::FuchiRightMiri);
    caption_ = check("CBoxPhotoCaption", &TPhoto::CaptionFlg);
    captionColor_ = swatch("SBtnPhotoCaptionColor", &TPhoto::CaptionColor);
    // Four sides, their names from the catalogue's list entries.
    captionSide_ = new QComboBox(this);
    captionSide_->setObjectName(QStringLiteral("RGroupPhotoCaptionIchi"));
    // A combo with no current item reports index -1, and std::max turns that into side 0, so a
    // negative side is never stored.
    connect(captionSide_, &QComboBox::currentIndexChanged, this,
            [this](int side) { Apply([=](TPhoto &p) { p.CaptionIchi = std::max(side, 0); }); });
    captionH_ = ispin("EdtPhotoCaptionH", 3, 500, &TPhoto::CaptionMiri);
    captionFuchi_ = check("CBoxPhotoCaptionFuchi", &TPhoto::CaptionFuchiFlg);

    int row = 0;
    grid->addWidget(label("LblPhotoKomaHeight"), row, 0);
    grid->addWidget(komaH_, row++, 1, 1, 3);
    grid->addWidget(label("LblPhotoKomaWidth"), row, 0);
    grid->addWidget(komaW_, row++, 1, 1, 3);
    grid->addWidget(label("LblPhotoRatio"), row, 0);
    grid->addWidget(ratio_, row++, 1, 1, 3);
    grid->addWidget(fuchi_, row, 0, 1, 3);
    grid->addWidget(fuchiColor_, row++, 3);
    const std::pair<const char *, QSpinBox *> sides[] = {{"LblPhotoFuchiTop", fuchiT_},
                                                         {"LblPhotoFuchiBottom", fuchiB_},
                                                         {"LblPhotoFuchiLeft", fuchiL_},
                                                         {"LblPhotoFuchiRight", fuchiR_}};
    for (int i = 0; i < 4; ++i) {
        // Two sides go on each row. i = 0 and 1 put top and bottom in columns 0-1 and 2-3 of the
        // first row, and i = 2 and 3 put left and right on the next row, hence the row += 2 below.
        grid->addWidget(label(sides[i].first), row + i / 2, (i % 2) * 2);
        grid->addWidget(sides[i].second, row + i / 2, (i % 2) * 2 + 1);
    }
    row += 2;
    grid->addWidget(caption_, row, 0, 1, 3);
    grid->addWidget(captionColor_, row++, 3);
    grid->addWidget(captionSide_, row++, 0, 1, 4);
    grid->addWidget(label("LblPhotoCaptionH"), row, 0);
    grid->addWidget(captionH_, row++, 1, 1, 3);
    grid->addWidget(captionFuchi_, row++, 0, 1, 4);

    commands_.Bind(Cmd::NoTrimming, [this] { RemoveTrimming(); });
    commands_.Bind(Cmd::EasyTrimming, [this] {
        // While easy trimming is checked the frame keeps its picture's proportion, so both size
        // boxes are disabled.
        komaH_->setEnabled(!EasyTrimming());
        komaW_->setEnabled(!EasyTrimming());
    });
    for (Cmd id : {Cmd::NoTrimming, Cmd::EasyTrimming}) {
        QToolButton *b = commands_.MakeButton(id, this);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon); // the page has room for the words
        grid->addWidget(b, row, id == Cmd::NoTrimming ? 0 : 2, 1, 2);
    }
    ++row;
    grid->setRowStretch(row, 1);
    // Runs once so the dependent boxes start disabled, matching the unchecked border and caption
    // boxes.
    EnableDependents();
}

TPhoto *TPhotoPage::PhotoOf(TControl *el)
{
    // A photo is returned as it is. Another control whose control number is in the photo range
    // yields its MlImageOya when that is a photo, and a null el fails both tests and gives
    // nullptr.
    if (auto *photo = dynamic_cast<TPhoto *>(el))
        return photo;
    if (el && InPhotoRange(el->CtlNo))
        return dynamic_cast<TPhoto *>(el->MlImageOya);
    return nullptr;
}

bool TPhotoPage::EasyTrimming() const { return commands_.Action(Cmd::EasyTrimming)->isChecked(); }

void TPhotoPage::ShowFor(const ElementSet &elements)
{
    shown_ = elements;
    if (TPhoto *photo = PhotoOf(elements.current))
        Show(*photo);
}

void TPhotoPage::Show(const TPhoto &photo)
{
    // updating_ makes Apply and FrameSizeEdited ignore the change signals that the setters below
    // emit.
    updating_ = true;
    komaH_->setValue(photo.KomaHeightMiri);
    komaW_->setValue(photo.KomaWidthMiri);
    // Shows width over height to two places, so a frame 90 mm wide and 60 mm high shows 1.50. A
    // zero height leaves the label empty instead of dividing by zero.
    ratio_->setText(photo.KomaHeightMiri > 0 ? QString::number(photo.KomaWidthMiri / photo.KomaHeightMiri, 'f', 2)
                                             : QString());
    fuchi_->setChecked(photo.FuchiFlg);
    fuchiColor_->SetColor(photo.FuchiColor);
    // The border boxes hold whole millimetres, so the stored values go through Nearest.
    fuchiT_->setValue(Nearest(photo.FuchiTopMiri));
    fuchiB_->setValue(Nearest(photo.FuchiBottomMiri));
    fuchiL_->setValue(Nearest(photo.FuchiLeftMiri));
    fuchiR_->setValue(Nearest(photo.FuchiRightMiri));
    caption_->setChecked(photo.CaptionFlg);
    captionColor_->SetColor(photo.CaptionColor);
    // A stored side outside 0..3 shows as the nearest end of that range.
    captionSide_->setCurrentIndex(std::clamp(photo.CaptionIchi, 0, 3));
    captionH_->setValue(Nearest(photo.CaptionMiri));
    captionFuchi_->setChecked(photo.CaptionFuchiFlg);
    EnableDependents();
    updating_ = false;
}

void TPhotoPage::EnableDependents()
{
    // Border widths and colour only with the border on; the caption's
    // side, height, colour and border only with the caption on.
    for (QWidget *w : std::initializer_list<QWidget *>{fuchiT_, fuchiB_, fuchiL_, fuchiR_, fuchiColor_})
        w->setEnabled(fuchi_->isChecked());
    for (QWidget *w : std::initializer_list<QWidget *>{captionSide_, captionH_, captionColor_, captionFuchi_})
        w->setEnabled(caption_->isChecked());
}

void TPhotoPage::Apply(const std::function<void(TPhoto &)> &change)
{
    TPhoto *photo = PhotoOf(shown_.current);
    // Nothing is written while Show fills the boxes or when no photo is current.
    if (updating_ || !photo)
        return;
    // Only the property edited is written: the page may be showing values
    // that another command has since changed.
    change(*photo);
    // Copied after every change, not only after colour edits, so the two values stay equal
    // whatever was edited.
    photo->Color = photo->FuchiColor; // the border is the element's own colour
    const DesignMetrics &m = shown_.metrics;
    // When layout fails, the error goes to showError or a critical box, and the page neither
    // reloads nor reports a change.
    if (!LayoutPhoto(*photo, m)) {
        const QString text = Message(QStringLiteral("E051"));
        showError ? showError(text) : void(QMessageBox::critical(window(), QStringLiteral("Mokuranta"), text));
        return;
    }
    if (TImageWW *pic = PhotoPicture(*photo))
        FitPicture(*pic, m);
    // Show reloads every box because layout may have adjusted values other than the one edited.
    Show(*photo);
    Changed();
}

void TPhotoPage::FrameSizeEdited()
{
    TPhoto *photo = PhotoOf(shown_.current);
    if (updating_ || !photo)
        return;
    // Both sides are clamped between the minimum for the zoom resolution and kPhotoFrameMaxMiri
    // before either is derived from the other.
    const double minMiri = PhotoFrameMinMiri(shown_.metrics.zoomDpi);
    double h = std::clamp(komaH_->value(), minMiri, kPhotoFrameMaxMiri);
    double w = std::clamp(komaW_->value(), minMiri, kPhotoFrameMaxMiri);
    // With a picture the other side follows the picture's proportion.
    TImageWW *pic = PhotoPicture(*photo);
    if (pic && HasWorkingCopy(*pic)) {
        // a is height over width. With a = 1.5, a new height of 90 gives a width of 60, and a new
        // width of 40 gives a height of 60. A stored KomaRatio of zero falls back to the picture's
        // own aspect.
        const double a = photo->KomaRatio != 0 ? photo->KomaRatio : PictureAspect(*pic);
        // Only the side that differs from the photo drives the other. If neither differs, the
        // clamped values are written as they are.
        if (h != photo->KomaHeightMiri)
            w = h / a;
        else if (w != photo->KomaWidthMiri)
            h = w * a;
    }
    Apply([=](TPhoto &p) {
        p.KomaHeightMiri = h;
        p.KomaWidthMiri = w;
    });
}

void TPhotoPage::PickColour(TColor TPhoto::*member)
{
    TPhoto *photo = PhotoOf(shown_.current);
    if (!photo) {
        Beep();
        return;
    }
    // A cancelled dialog returns no colour, and nothing changes.
    if (const auto c = PickColor(photo->*member, window()))
        Apply([=](TPhoto &p) { p.*member = *c; });
}

void TPhotoPage::ResizeTo(TPhoto &photo, const QRect &bounds, const DesignMetrics &m)
{
    TImageWW *pic = PhotoPicture(photo);
    const bool hasPicture = pic && HasWorkingCopy(*pic);
    const double aspect = hasPicture ? PictureAspect(*pic) : 0;
    // The portrait decision picks which side of the new bounds, height or width, sets the outer
    // size in millimetres.
    const bool portrait = PhotoFramePortrait(photo, hasPicture, aspect, EasyTrimming());
    FitPhotoFrameToOuter(photo, PxToMm(portrait ? bounds.height() : bounds.width(), m.zoomDpi), m.zoomDpi,
                         hasPicture, aspect, EasyTrimming());
    // Fitting sets only the size. The position then comes from the grips' new top-left corner,
    // before StoreMillimetres records the result.
    photo.Bounds.moveTopLeft(bounds.topLeft());
    StoreMillimetres(photo, m);
    LayoutPhoto(photo, m);
    if (pic)
        FitPicture(*pic, m);
}

void TPhotoPage::RemoveTrimming()
{
    int done = 0;
    // Only selected photos whose picture has a working copy are changed, and all other elements
    // are passed over silently.
    for (TControl *el : shown_.selection)
        if (auto *photo = dynamic_cast<TPhoto *>(el))
            if (TImageWW *pic = PhotoPicture(*photo); pic && HasWorkingCopy(*pic)) {
                NoTrimming(*photo, PictureAspect(*pic), shown_.metrics);
                FitPicture(*pic, shown_.metrics);
                ++done;
            }
    // When no photo was changed, the command beeps and reports no change.
    if (!done) {
        Beep();
        return;
    }
    if (TPhoto *photo = PhotoOf(shown_.current))
        Show(*photo);
    Changed();
}

} // namespace moku
