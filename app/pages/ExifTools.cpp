/*
 * Builds the EXIF part of the element tool bar: four checkable commands, each tied to a boolean
 * Exif setting, and two millimetre spin boxes for the title and value column widths. Every control
 * writes its setting the moment it changes. ShowState keeps each toggle's caption and hint matched
 * to its current state. When automatic width is on, it also disables the two width boxes.
 */
#include "app/pages/ExifTools.h"

#include "app/captions/CaptionApplier.h"
#include "app/commands/CommandSet.h"
#include "platform/CatalogueCaptions.h"
#include "platform/Settings.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>

namespace moku {

namespace {

// Links one command to the setting it writes and to two catalogue hint keys, one for each state.
struct ToggleRow {
    Cmd id;
    const BoolSetting *setting;
    const char *onKey, *offKey;
};

constexpr ToggleRow kToggles[] = {
    {Cmd::ExifTitle, &Settings::Exif::Title, "SBtnExif_Title_HINT", "SBtnExif_W_Title_HINT"},
    {Cmd::ExifULine, &Settings::Exif::ULine, "SBtnExif_ULine_HINT", "SBtnExif_W_ULine_HINT"},
    {Cmd::Exif1Gyou, &Settings::Exif::OneGyou, "SBtnExif_1Gyou_Hint", "SBtnExif_MulGyou_Hint"},
    {Cmd::ExifWidthAuto, &Settings::Exif::Width_Auto, "SBtnWidth_Aut_Hint", "SBtnWidth_Mun_Hint"},
};

// Linear search of kToggles, returning nullptr for any other command; Toggled dereferences the
// result, so only ids from kToggles may reach it.
const ToggleRow *RowFor(Cmd id)
{
    for (const ToggleRow &r : kToggles)
        if (r.id == id)
            return &r;
    return nullptr;
}

constexpr int kMaxWidthMm = 999;

} // namespace

const char *ExifToggleHintKey(Cmd id, bool on)
{
    const ToggleRow *r = RowFor(id);
    // Returns nullptr for a command that is not one of the toggles.
    return r ? (on ? r->onKey : r->offKey) : nullptr;
}

TExifTools::TExifTools(CommandSet &commands, QToolBar *bar) : QObject(bar), commands_(commands)
{
    bar->addSeparator();
    // Each action is checked from its setting before the toggled connection exists, so this
    // initial state does not write the setting back or run Toggled.
    for (const ToggleRow &r : kToggles) {
        QAction *a = commands_.Action(r.id);
        a->setChecked(r.setting->Read());
        connect(a, &QAction::toggled, this, [this, id = r.id](bool on) { Toggled(id, on); });
        commands_.AddTo(bar, r.id);
        // For ExifWidthAuto this call runs while titleWidth_ is still null, so the enabling step
        // is skipped; the last constructor line repeats it once both boxes exist.
        ShowState(r.id, a->isChecked());
    }
    const CaptionTable texts = CaptionTable::Open();
    const auto field = [&](const char *name, const char *label, const IntSetting &setting) {
        auto *caption = new QLabel(texts.caption(QStringLiteral("Main"), QLatin1String(label)), bar);
        caption->setObjectName(QLatin1String(label));
        bar->addWidget(caption);
        auto *box = new QSpinBox(bar);
        box->setObjectName(QLatin1String(name));
        // Widths run from 10 to kMaxWidthMm; without keyboard tracking, each finished entry gives
        // one valueChanged, so typing does not write every keystroke.
        box->setRange(10, kMaxWidthMm);
        box->setKeyboardTracking(false);
        box->setValue(setting.Read());
        const Hint hint = texts.hint(QStringLiteral("Main"), QLatin1String(name));
        box->setToolTip(hint.shortText);
        box->setStatusTip(hint.longText);
        // The lambda refers to the setting object passed in by the caller, and writes each
        // finished value straight to it.
        connect(box, &QSpinBox::valueChanged, this, [&setting](int mm) { setting.Write(mm); });
        bar->addWidget(box);
        return box;
    };
    titleWidth_ = field("EdtTitleWidth", "LblTitleWidth", Settings::Exif::TitleWidth);
    valueWidth_ = field("EdtExifWidth", "LblExifWidth", Settings::Exif::KoumokuWidth);
    ShowState(Cmd::ExifWidthAuto, commands_.Action(Cmd::ExifWidthAuto)->isChecked());
}

void TExifTools::Toggled(Cmd id, bool on)
{
    RowFor(id)->setting->Write(on);
    ShowState(id, on);
}

void TExifTools::ShowState(Cmd id, bool on)
{
    // The button shows what new labels get now; its hint says what a click
    // changes to.
    QAction *a = commands_.Action(id);
    ApplyStateHint(a, CaptionTable::Open(), QStringLiteral("Main"), QLatin1String(ExifToggleHintKey(id, on)));
    a->setText(a->toolTip());
    // The null check covers the constructor's early call, made before the width boxes are built.
    if (id == Cmd::ExifWidthAuto && titleWidth_) {
        // Measured widths leave the typed ones nothing to do.
        titleWidth_->setEnabled(!on);
        valueWidth_->setEnabled(!on);
    }
}

} // namespace moku
