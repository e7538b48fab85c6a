#include "app/pages/PhotoPage.h"

#include "app/commands/CommandSet.h"
#include "elements/photo/PhotoLayout.h"
#include "elements/picture/Picture.h"
#include "platform/Messages.h"
#include "platform/Units.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

namespace moku {

TPhotoPage::TPhotoPage(CommandSet &commands, QWidget *parent) : QWidget(parent), commands_(commands)
{
    setObjectName(QStringLiteral("PnlSetImage"));
    auto *form = new QFormLayout(this);
    auto dspin = [&](const char *name, double lo, double hi) {
        auto *s = new QDoubleSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(lo, hi);
        s->setDecimals(2);
        s->setKeyboardTracking(false);
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { Write(); });
        return s;
    };
    auto ispin = [&](const char *name, int lo, int hi) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(lo, hi);
        s->setKeyboardTracking(false);
        connect(s, &QSpinBox::valueChanged, this, [this] { Write(); });
        return s;
    };
    auto check = [&](const char *name) {
        auto *c = new QCheckBox(this);
        c->setObjectName(QLatin1String(name));
        connect(c, &QCheckBox::toggled, this, [this] { Write(); });
        return c;
    };
    komaH_ = dspin("EdtPhotoKomaHeight", 1, 1200);
    komaW_ = dspin("EdtPhotoKomaWidth", 1, 1200);
    fuchi_ = check("CBoxPhotoFuchi");
    fuchiT_ = ispin("EdtPhotoFuchiTop", 0, 50);
    fuchiB_ = ispin("EdtPhotoFuchiBottom", 0, 50);
    fuchiL_ = ispin("EdtPhotoFuchiLeft", 0, 50);
    fuchiR_ = ispin("EdtPhotoFuchiRight", 0, 50);
    caption_ = check("CBoxPhotoCaption");
    captionSide_ = new QComboBox(this);
    captionSide_->setObjectName(QStringLiteral("RGroupPhotoCaptionIchi"));
    captionSide_->addItems({QStringLiteral("Top"), QStringLiteral("Right"), QStringLiteral("Bottom"), QStringLiteral("Left")});
    connect(captionSide_, &QComboBox::currentIndexChanged, this, [this] { Write(); });
    captionH_ = ispin("EdtPhotoCaptionH", 3, 500);
    captionFuchi_ = check("CBoxPhotoCaptionFuchi");
    form->addRow(QStringLiteral("高さ (mm)"), komaH_);
    form->addRow(QStringLiteral("幅 (mm)"), komaW_);
    form->addRow(QStringLiteral("フチ"), fuchi_);
    form->addRow(QStringLiteral("上"), fuchiT_);
    form->addRow(QStringLiteral("下"), fuchiB_);
    form->addRow(QStringLiteral("左"), fuchiL_);
    form->addRow(QStringLiteral("右"), fuchiR_);
    form->addRow(QStringLiteral("キャプション"), caption_);
    form->addRow(QStringLiteral("位置"), captionSide_);
    form->addRow(QStringLiteral("高さ"), captionH_);
    form->addRow(QStringLiteral("キャプションのフチ"), captionFuchi_);

    commands_.Bind(Cmd::NoTrimming, [this] { RemoveTrimming(); });
    commands_.Bind(Cmd::EasyTrimming, [this] {
        komaH_->setEnabled(!EasyTrimming());
        komaW_->setEnabled(!EasyTrimming());
    });
    form->addRow(commands_.MakeButton(Cmd::NoTrimming, this), commands_.MakeButton(Cmd::EasyTrimming, this));
}

TPhoto *TPhotoPage::PhotoOf(TControl *el)
{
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
    updating_ = true;
    komaH_->setValue(photo.KomaHeightMiri);
    komaW_->setValue(photo.KomaWidthMiri);
    fuchi_->setChecked(photo.FuchiFlg);
    fuchiT_->setValue(Nearest(photo.FuchiTopMiri));
    fuchiB_->setValue(Nearest(photo.FuchiBottomMiri));
    fuchiL_->setValue(Nearest(photo.FuchiLeftMiri));
    fuchiR_->setValue(Nearest(photo.FuchiRightMiri));
    caption_->setChecked(photo.CaptionFlg);
    captionSide_->setCurrentIndex(std::clamp(photo.CaptionIchi, 0, 3));
    captionH_->setValue(Nearest(photo.CaptionMiri));
    captionFuchi_->setChecked(photo.CaptionFuchiFlg);
    updating_ = false;
}

void TPhotoPage::Write()
{
    TPhoto *photo = PhotoOf(shown_.current);
    if (updating_ || !photo)
        return;
    const DesignMetrics &m = shown_.metrics;
    TImageWW *pic = PhotoPicture(*photo);
    const double minMiri = PhotoFrameMinMiri(m.zoomDpi);
    double h = std::clamp(komaH_->value(), minMiri, kPhotoFrameMaxMiri);
    double w = std::clamp(komaW_->value(), minMiri, kPhotoFrameMaxMiri);
    // With a picture the other side follows the picture's proportion.
    if (pic && pic->hImage) {
        const double a = photo->KomaRatio != 0 ? photo->KomaRatio : PictureAspect(*pic);
        if (h != photo->KomaHeightMiri)
            w = h / a;
        else if (w != photo->KomaWidthMiri)
            h = w * a;
    }
    photo->KomaHeightMiri = h;
    photo->KomaWidthMiri = w;
    photo->FuchiFlg = fuchi_->isChecked();
    photo->FuchiTopMiri = fuchiT_->value();
    photo->FuchiBottomMiri = fuchiB_->value();
    photo->FuchiLeftMiri = fuchiL_->value();
    photo->FuchiRightMiri = fuchiR_->value();
    photo->CaptionFlg = caption_->isChecked();
    photo->CaptionIchi = captionSide_->currentIndex();
    photo->CaptionMiri = captionH_->value();
    photo->CaptionFuchiFlg = captionFuchi_->isChecked();
    if (!LayoutPhoto(*photo, m)) {
        const QString text = Message(QStringLiteral("E051"));
        showError ? showError(text) : void(QMessageBox::critical(window(), QStringLiteral("Mokuranta"), text));
        return;
    }
    if (pic)
        FitPicture(*pic, m);
    Show(*photo);
    Changed();
}

void TPhotoPage::RemoveTrimming()
{
    int done = 0;
    for (TControl *el : shown_.selection)
        if (auto *photo = dynamic_cast<TPhoto *>(el))
            if (TImageWW *pic = PhotoPicture(*photo); pic && pic->hImage) {
                NoTrimming(*photo, PictureAspect(*pic), shown_.metrics);
                FitPicture(*pic, shown_.metrics);
                ++done;
            }
    if (!done) {
        Beep();
        return;
    }
    if (TPhoto *photo = PhotoOf(shown_.current))
        Show(*photo);
    Changed();
}

} // namespace moku
