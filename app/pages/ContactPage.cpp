/*
 * Shows the parameters of the current contact sheet in a form and writes each edit back to the
 * sheet. ShowFor keeps the ElementSet and finds the sheet through SheetFor. Show loads
 * ContactParam into the widgets with updating_ set, so the change signals those setters fire do
 * not write back. Each user edit reaches Write, which copies the widgets into param_ and rebuilds
 * the sheet. Relaid then shows error E051 or calls Changed. The constructor also binds the aspect
 * commands and frame renumbering, which act on the frames that SelectedFrames collects.
 */
#include "app/pages/ContactPage.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogCommon.h"
#include "app/pages/NumberBox.h"
#include "core/Color.h"
#include "elements/contact/ContactGeometry.h"
#include "platform/Messages.h"
#include "platform/Units.h"
#include "core/Placement.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <algorithm>

namespace moku {
namespace {

// The aspect commands in the order of the aspect rows.
constexpr Cmd kAspectCmds[] = {Cmd::AspectAuto, Cmd::Aspect32, Cmd::Aspect43, Cmd::Aspect11,
                               Cmd::Aspect54,   Cmd::Aspect76, Cmd::Aspect169, Cmd::Aspect6524};
// The constructor and Show pair the two tables by index, so kAspectCmds[i] must be the command for
// row kFrameAspects[i].
static_assert(std::size(kAspectCmds) == std::size(kFrameAspects));

// The frame count: an entry outside 1..20 beeps and falls back into range.
class CountBox : public NumberBox {
public:
    // The range comes from kContactMinFrames..kContactMaxFrames. The beep is the page's Beep,
    // handed in as a function.
    CountBox(QWidget *parent, std::function<void()> beep)
        : NumberBox(parent, kContactMinFrames, kContactMaxFrames), beep_(std::move(beep))
    {
    }

protected:
    // Runs when the typed text is not an acceptable value. It always beeps. A number is clamped
    // into range; with a range of 1..20, "35" becomes "20". Text that is not a number falls back
    // to the current value().
    void fixup(QString &input) const override
    {
        bool ok = false;
        const int v = input.trimmed().toInt(&ok);
        beep_();
        input = QString::number(ok ? std::clamp(v, minimum(), maximum()) : value());
    }

private:
    std::function<void()> beep_;
};

void ShowColour(QToolButton *b, TColor c)
{
    // The colour appears only as the button's background, written as QColor::name() in #rrggbb
    // form.
    b->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(c).name()));
}

} // namespace

TContactPage::TContactPage(CommandSet &commands, QWidget *parent) : QWidget(parent), commands_(commands)
{
    setObjectName(QStringLiteral("PnlSetContact"));
    auto *form = new QFormLayout(this);
    komaCnt_ = new CountBox(this, [this] { Beep(); });
    komaCnt_->setObjectName(QStringLiteral("EdtKomaSuu"));
    // valueChanged also fires for setValue in Show; updating_ keeps that from reaching Write.
    connect(komaCnt_, &QSpinBox::valueChanged, this, [this] { Write(); });
    // Takes a pointer to a ContactParam member, so one PickColour serves all four colour buttons.
    auto colour = [&](const char *name, TColor ContactParam::*which) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QToolButton::clicked, this, [this, which] { PickColour(which); });
        return b;
    };
    auto check = [&](const char *name) {
        auto *c = new QCheckBox(this);
        c->setObjectName(QLatin1String(name));
        connect(c, &QCheckBox::toggled, this, [this] { Write(); });
        return c;
    };
    auto edit = [&](const char *name, int maxLength) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        // Too long or not accepted: the system beep, the text stays.
        connect(e, &QLineEdit::inputRejected, this, [this] { Beep(); });
        // editingFinished fires on Return or when focus leaves, so the sheet is rebuilt once per
        // edit, not once per keystroke.
        connect(e, &QLineEdit::editingFinished, this, [this] { Write(); });
        return e;
    };
    baseColor_ = colour("SBtnBaseColor", &ContactParam::BaseColor);
    wakuColor_ = colour("SBtnWakuColor", &ContactParam::WakuColor);
    komaColor_ = colour("SBtnKomaColor", &ContactParam::KomaColor);
    fontColor_ = colour("SBtnContactFontColor", &ContactParam::FontColor);
    komaWaku_ = check("CBoxKomaWakuPrint");
    kankaku_ = check("CBoxKomaKankaku");
    startNo_ = edit("EdtStartKomaNo", 3);
    // Accepts zero to three digits. Empty text becomes 0 through toInt in Write.
    startNo_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), startNo_));
    filmName_ = edit("EdtFilmName", kContactFilmNameMax);
    aspect_ = new QComboBox(this);
    aspect_->setObjectName(QStringLiteral("CBoxAspect"));
    for (const FrameAspectRow &row : kFrameAspects)
        aspect_->addItem(QString::fromLatin1(row.caption), row.code);
    // activated fires only on a user choice, so setCurrentIndex in Show never re-applies an
    // aspect.
    connect(aspect_, &QComboBox::activated, this, [this](int i) { SetAspect(aspect_->itemData(i).toInt()); });
    injiMode_ = new QComboBox(this);
    injiMode_->setObjectName(QStringLiteral("CBoxInjiMode"));
    injiMode_->addItems({QStringLiteral("表示しない"), QStringLiteral("上に表示"), QStringLiteral("下に表示"),
                         QStringLiteral("上下に表示")});
    // This fires for Show's setCurrentIndex too, and Write returns early there while updating_ is
    // set.
    connect(injiMode_, &QComboBox::currentIndexChanged, this, [this] { Write(); });

    auto *limit = new QLabel(QStringLiteral("２０駒まで"), this);
    limit->setObjectName(QStringLiteral("LblKomaSuu2"));
    form->addRow(QStringLiteral("コマ数"), komaCnt_);
    form->addRow(QString(), limit);
    form->addRow(QStringLiteral("ベース"), baseColor_);
    form->addRow(QStringLiteral("コマ枠"), wakuColor_);
    form->addRow(QStringLiteral("コマ"), komaColor_);
    form->addRow(QStringLiteral("コマの枠を表示"), komaWaku_);
    form->addRow(QStringLiteral("開始番号"), startNo_);
    form->addRow(QStringLiteral("縦横比"), aspect_);
    form->addRow(QStringLiteral("フィルム名"), filmName_);
    form->addRow(QStringLiteral("コマ番号"), injiMode_);
    form->addRow(QStringLiteral("一定間隔で表示"), kankaku_);
    form->addRow(QStringLiteral("文字色"), fontColor_);

    // An exclusive QActionGroup, so at most one aspect menu item is checked.
    aspectItems_ = new QActionGroup(this);
    for (std::size_t i = 0; i < std::size(kAspectCmds); ++i) {
        aspectItems_->addAction(commands_.Action(kAspectCmds[i]));
        const int code = kFrameAspects[i].code;
        // Each command captures its own row's code, which is the same code the combo item carries.
        commands_.Bind(kAspectCmds[i], [this, code] { SetAspect(code); });
    }
    commands_.Bind(Cmd::KomaReNo, [this] { Renumber(); });
}

// A sheet returns itself. An element numbered in the contact range returns its MlImageOya parent
// if that parent is a sheet. Null or any other element gives nullptr.
TContactWW *TContactPage::SheetFor(TControl *el)
{
    if (auto *sheet = dynamic_cast<TContactWW *>(el))
        return sheet;
    if (el && InContactRange(el->CtlNo))
        return dynamic_cast<TContactWW *>(el->MlImageOya);
    return nullptr;
}

void TContactPage::ShowFor(const ElementSet &elements)
{
    // The set is kept even when no sheet is found. Later writes then find no sheet and do nothing,
    // and the widgets keep their old contents.
    shown_ = elements;
    if (TContactWW *sheet = SheetFor(elements.current))
        Show(*sheet);
}

void TContactPage::Show(const TContactWW &sheet)
{
    // Stays set for the whole fill, so no signal calls Write with half-loaded widgets.
    updating_ = true;
    param_ = ReadContactParam(sheet);
    komaCnt_->setValue(param_.KomaCnt);
    ShowColour(baseColor_, param_.BaseColor);
    ShowColour(wakuColor_, param_.WakuColor);
    ShowColour(komaColor_, param_.KomaColor);
    ShowColour(fontColor_, param_.FontColor);
    komaWaku_->setChecked(param_.KomaWakuPrint);
    startNo_->setText(QString::number(param_.StartKomaNo));
    filmName_->setText(param_.FilmName);
    // Clamped to the four mode items, 0..3.
    injiMode_->setCurrentIndex(std::clamp(param_.InjiMode, 0, 3));
    kankaku_->setChecked(param_.KomaKankaku);
    // The list and the menu show the current frame's aspect.
    const std::vector<TMlKomaBaseWW *> frames = SelectedFrames();
    // The first selected frame decides the shown aspect; with no frames the list shows
    // kAspectAuto.
    const int code = frames.empty() ? kAspectAuto : frames.front()->Aspect;
    // findData returns -1 for an unknown code, and max turns that into the first row.
    aspect_->setCurrentIndex(std::max(0, aspect_->findData(code)));
    for (std::size_t i = 0; i < std::size(kAspectCmds); ++i)
        commands_.Action(kAspectCmds[i])->setChecked(kFrameAspects[i].code == code &&
                                                     shown_.current && shown_.current->CtlNo == kContactKoma);
    updating_ = false;
}

void TContactPage::Write()
{
    TContactWW *sheet = SheetFor(shown_.current);
    if (updating_ || !sheet)
        return;
    // Colours are not read back from the buttons, because param_ already holds them from Show or
    // PickColour.
    param_.KomaCnt = komaCnt_->value();
    param_.KomaWakuPrint = komaWaku_->isChecked();
    param_.StartKomaNo = startNo_->text().toInt();
    param_.FilmName = filmName_->text();
    param_.InjiMode = injiMode_->currentIndex();
    param_.KomaKankaku = kankaku_->isChecked();
    // newName may be unset, in which case frames stay unnamed; the bool result goes to Relaid.
    Relaid(FromCtlToContactParam(*sheet, param_, newName, shown_.metrics));
}

void TContactPage::PickColour(TColor ContactParam::*which)
{
    if (!SheetFor(shown_.current))
        return;
    // PickColor gives an empty optional on cancel, which leaves everything unchanged.
    if (const auto c = PickColor(param_.*which, window())) {
        param_.*which = *c;
        Write();
        // Re-reading the sheet makes the buttons and fields show what the rebuild produced.
        Show(*SheetFor(shown_.current));
    }
}

// The new height decides the size. If the height changed, or the old width is not positive, the
// new height is used. Otherwise the height scales with the width: old 300x100 pulled to 600x100
// gives 100*600/300 = 200. Heights below 8 pixels become 8.
void TContactPage::ResizeTo(TContactWW &sheet, const QRect &bounds, const DesignMetrics &m)
{
    const QSize old = sheet.Bounds.size();
    const double h = bounds.height() != old.height() || old.width() <= 0
                         ? bounds.height()
                         : old.height() * double(bounds.width()) / old.width();
    sheet.HeightMiri = PxToMm(std::max(8.0, h), m.zoomDpi);
    sheet.Bounds.moveTopLeft(bounds.topLeft());
    // The computed height is kept aside across StoreMillimetres and put back, so LayoutContact
    // sees this value whatever StoreMillimetres writes.
    const double height = sheet.HeightMiri;
    StoreMillimetres(sheet, m);
    sheet.HeightMiri = height;
    Relaid(LayoutContact(sheet, m));
}

void TContactPage::Relaid(bool ok)
{
    if (!ok) {
        const QString text = Message(QStringLiteral("E051"));
        // void() gives both branches of the conditional the same type.
        showError ? showError(text) : void(QMessageBox::critical(window(), QStringLiteral("Mokuranta"), text));
        return;
    }
    Changed();
}

// A selected sheet adds all its frames and a selected frame adds itself. A frame selected together
// with its sheet therefore appears twice.
std::vector<TMlKomaBaseWW *> TContactPage::SelectedFrames() const
{
    std::vector<TMlKomaBaseWW *> frames;
    for (TControl *el : shown_.selection) {
        if (auto *sheet = dynamic_cast<TContactWW *>(el)) {
            const auto all = ContactFrames(*sheet);
            frames.insert(frames.end(), all.begin(), all.end());
        } else if (el->CtlNo == kContactKoma) {
            frames.push_back(static_cast<TMlKomaBaseWW *>(el));
        }
    }
    return frames;
}

void TContactPage::SetAspect(int code)
{
    TContactWW *sheet = SheetFor(shown_.current);
    const std::vector<TMlKomaBaseWW *> frames = SelectedFrames();
    // Needs a sheet for the current element and at least one frame; otherwise it only beeps.
    if (!sheet || frames.empty()) {
        Beep();
        return;
    }
    for (TMlKomaBaseWW *f : frames)
        SetFrameAspect(*f, code);
    // The sheet is laid out once after every frame has its code, then Show refreshes the list and
    // the menu checks.
    Relaid(LayoutContact(*sheet, shown_.metrics));
    Show(*sheet);
}

void TContactPage::Renumber()
{
    TContactWW *sheet = SheetFor(shown_.current);
    if (!sheet) {
        Beep();
        return;
    }
    // The frames are renumbered, then the sheet is laid out again; the form is not refreshed here.
    RenumberFrames(*sheet);
    Relaid(LayoutContact(*sheet, shown_.metrics));
}

} // namespace moku
