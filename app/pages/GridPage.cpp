/*
 * Implements the multi-image grid page: a set of fields that mirror one TMlImageWW and write back
 * into it. The constructor builds each field through small helpers that route its change signal to
 * Write, tagged with the kind of edit. Show copies the grid into the fields under updating_, so
 * the signals this raises are ignored. Write applies the ratio lock, rejects sizes out of range,
 * and copies every field into the grid; it rebuilds parts when the counts change and restacks them
 * when a side changes. Lay then lays the grid out. Merge buttons trigger shared command actions,
 * and ResizeTo handles resizing by the grips.
 */
#include "app/pages/GridPage.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogCommon.h"
#include "app/pages/NumberBox.h"
#include "elements/grid/GridGeometry.h"
#include "elements/grid/GridParts.h"
#include "elements/grid/GridMerge.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/Units.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace moku {
namespace {

// Upper limit in millimetres for a cell's width and height; the lower limit comes from
// GridMinPictureMiri and depends on the screen DPI.
constexpr double kMaxPictureMiri = 1000;

// Only the object name is set here; no text is given to the label.
QLabel *Caption(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

TGridPage::TGridPage(CommandSet &commands, int screenDpi, QWidget *parent)
    : QWidget(parent), commands_(commands), screenDpi_(screenDpi)
{
    setObjectName(QStringLiteral("PnlSetMlImage"));
    auto *g = new QGridLayout(this);
    auto beep = [this] { Beep(); };
    // Every numeric field beeps through Beep when its entry is clamped, and passes its Edit kind
    // to Write so width, height and count edits get their special handling.
    auto box = [&](const char *name, double lo, double hi, int decimals, Edit what) {
        auto *b = new ClampBox(this, lo, hi, decimals, beep);
        b->setObjectName(QLatin1String(name));
        // valueChanged also fires when Show sets a value; Write returns early then because
        // updating_ is true.
        connect(b, &QDoubleSpinBox::valueChanged, this, [this, what] { Write(what); });
        return b;
    };
    auto check = [&](const char *name, Edit what = Edit::Other) {
        auto *c = new QCheckBox(this);
        c->setObjectName(QLatin1String(name));
        connect(c, &QCheckBox::toggled, this, [this, what] { Write(what); });
        return c;
    };
    auto colour = [&](const char *name, TColor TMlImageWW::*field) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QToolButton::clicked, this, [this, field] { PickColor(field); });
        return b;
    };
    auto sides = [&](const char *name, QStringList items) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        connect(c, &QComboBox::currentIndexChanged, this, [this] { Write(Edit::Sides); });
        return c;
    };
    const double minMiri = GridMinPictureMiri(screenDpi_);
    // Counts are whole numbers from 1 to 20, held in ClampBox fields with no decimals.
    cols_ = box("EdtKomaSuuH", 1, 20, 0, Edit::Counts);
    rows_ = box("EdtKomaSuuV", 1, 20, 0, Edit::Counts);
    height_ = box("EdtKomaHeight", minMiri, kMaxPictureMiri, 2, Edit::Height);
    width_ = box("EdtKomaWidth", minMiri, kMaxPictureMiri, 2, Edit::Width);
    lock_ = new QToolButton(this);
    lock_->setObjectName(QStringLiteral("SBtnKomaLock"));
    lock_->setCheckable(true);
    lock_->setChecked(Settings::MlImage::KomaLock.Read());
    // Turning the lock on captures the current grid's shape as height over width, so later edits
    // keep it: a 30 mm high, 40 mm wide cell gives ImageRatio 0.75.
    connect(lock_, &QToolButton::toggled, this, [this](bool on) {
        Settings::MlImage::KomaLock.Write(on); // kept at once
        if (TMlImageWW *grid = GridOf(shown_.current); grid && on && grid->ImageWidthMiri > 0)
            grid->ImageRatio = grid->ImageHeightMiri / grid->ImageWidthMiri;
    });
    ratio_ = Caption(this, "LblImageRatioValue");
    gutter_ = check("CBoxKousi");
    gutterW_ = box("EdtKousiWidth", 1, 50, 0, Edit::Other);
    frame_ = check("CBoxWaku");
    frameW_ = box("EdtWakuWidth", 1, 50, 0, Edit::Other);
    title_ = check("CBoxTitle");
    titleSide_ = sides("RGroupTitleIchi", {QStringLiteral("Top"), QStringLiteral("Bottom")});
    titleH_ = box("EdtTitleHeight", 3, 500, 0, Edit::Other);
    titleFrame_ = check("CBoxTitleWaku");
    caption_ = check("CBoxCaption");
    captionSide_ = sides("RGroupCaptionIchi",
                         {QStringLiteral("Top"), QStringLiteral("Right"), QStringLiteral("Bottom"), QStringLiteral("Left")});
    captionH_ = box("EdtCaptionHeight", 3, 500, 0, Edit::Other);

    // r is the layout row; the r++ on a row's last widget moves to the next row, across five
    // columns (0 to 4).
    int r = 0;
    g->addWidget(Caption(this, "LblKomaSuu"), r, 0);
    g->addWidget(Caption(this, "LblKomaSuuH"), r, 1);
    g->addWidget(cols_, r, 2);
    g->addWidget(Caption(this, "LblKomaSuuV"), r, 3);
    g->addWidget(rows_, r++, 4);
    g->addWidget(Caption(this, "LblKomaSize"), r, 0);
    g->addWidget(Caption(this, "LblKomaHeight"), r, 1);
    g->addWidget(height_, r, 2);
    g->addWidget(Caption(this, "LblKomaWidth"), r, 3);
    g->addWidget(width_, r++, 4);
    g->addWidget(lock_, r, 0, 1, 2);
    g->addWidget(Caption(this, "LblImageRatio"), r, 2);
    g->addWidget(ratio_, r++, 3, 1, 2);
    g->addWidget(gutter_, r, 0);
    g->addWidget(Caption(this, "LblKousiWidth"), r, 1);
    g->addWidget(gutterW_, r, 2);
    g->addWidget(colour("SBtnKousiColor", &TMlImageWW::KousiColor), r++, 3, 1, 2);
    g->addWidget(frame_, r, 0);
    g->addWidget(Caption(this, "LblWakuWidth"), r, 1);
    g->addWidget(frameW_, r, 2);
    g->addWidget(colour("SBtnWakuColor", &TMlImageWW::KomaWakuColor), r++, 3, 1, 2);
    g->addWidget(Caption(this, "LblKomaColor"), r, 0, 1, 2);
    g->addWidget(colour("SBtnKomaColor", &TMlImageWW::KomaColor), r++, 3, 1, 2);
    g->addWidget(title_, r, 0, 1, 2);
    g->addWidget(titleSide_, r, 2);
    g->addWidget(colour("SBtnTitleColor", &TMlImageWW::TitleColor), r++, 3, 1, 2);
    g->addWidget(Caption(this, "LblTitleHeight"), r, 1);
    g->addWidget(titleH_, r, 2);
    g->addWidget(titleFrame_, r++, 3, 1, 2);
    g->addWidget(caption_, r, 0, 1, 2);
    g->addWidget(captionSide_, r, 2);
    g->addWidget(colour("SBtnCaptionColor", &TMlImageWW::CaptionColor), r++, 3, 1, 2);
    g->addWidget(Caption(this, "LblCaptionHeight"), r, 1);
    g->addWidget(captionH_, r++, 2);

    // The merge buttons show the Tools menu's commands with the page's own
    // captions: one action, one enabling rule.
    const struct { Cmd id; const char *name; int how; } merges[] = {
        {Cmd::MergeCells, "SBtnKomaRenketu", 0},
        {Cmd::MergeCellsGutters, "SBtnKomaRenketu2", 1},
        {Cmd::UnmergeCells, "SBtnKomaKaijyo", 2}};
    // Bind makes the command run Merge with this button's mode, and the button only triggers the
    // action, so the menu item and the button share one handler. The changed connection then
    // mirrors the action's enabled state onto the button.
    for (auto m : merges) {
        QAction *a = commands_.Action(m.id);
        commands_.Bind(m.id, [this, how = m.how] { Merge(how); });
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(m.name));
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        g->addWidget(b, r++, 0, 1, 5);
    }
    // The stretch row below the last button keeps the fields packed at the top.
    g->setRowStretch(r, 1);
}

TMlImageWW *TGridPage::GridOf(TControl *el)
{
    // A grid element is returned as is; a part whose CtlNo is in the multi-image range yields its
    // MlImageOya; null and any other element give nullptr.
    if (auto *grid = dynamic_cast<TMlImageWW *>(el))
        return grid;
    if (el && InMlImageRange(el->CtlNo))
        return dynamic_cast<TMlImageWW *>(el->MlImageOya);
    return nullptr;
}

void TGridPage::ShowFor(const ElementSet &elements)
{
    // shown_ is stored even when no grid is found, so Write, PickColor and Merge then find no
    // grid, and the fields keep the previous values.
    shown_ = elements;
    if (TMlImageWW *grid = GridOf(elements.current))
        Show(*grid);
}

void TGridPage::Show(const TMlImageWW &grid)
{
    // updating_ stays set until every field is filled, so none of the change signals reaches
    // Write.
    updating_ = true;
    cols_->setValue(grid.ImageHCnt);
    rows_->setValue(grid.ImageVCnt);
    height_->setValue(grid.ImageHeightMiri);
    width_->setValue(grid.ImageWidthMiri);
    // Width for a height of 1, as the label says ("縦横比  1：").
    const double r = grid.ImageHeightMiri > 0 ? grid.ImageWidthMiri / grid.ImageHeightMiri : 0;
    ratio_->setText(QString::number(r, 'f', 2));
    gutter_->setChecked(grid.KousiFlg);
    gutterW_->setValue(grid.KousiMiri);
    frame_->setChecked(grid.KomaWakuFlg);
    frameW_->setValue(grid.KomaWakuMiri);
    title_->setChecked(grid.TitleFlg);
    // Bottom maps to index 1; any other TitleIchi value shows as Top.
    titleSide_->setCurrentIndex(grid.TitleIchi == kTitleBottom ? 1 : 0);
    titleH_->setValue(grid.TitleMiri);
    titleFrame_->setChecked(grid.TitleWakuFlg);
    caption_->setChecked(grid.CaptionFlg);
    // Clamped to the four items of the caption side combo box.
    captionSide_->setCurrentIndex(std::clamp(grid.CaptionIchi, 0, 3));
    captionH_->setValue(grid.CaptionMiri);
    updating_ = false;
}

void TGridPage::Lay(TMlImageWW &grid, EditStep step)
{
    // If layout fails, E051 goes to showError, or to an error box when showError is unset; the
    // grid is not re-shown and no change is reported.
    if (!LayoutGrid(grid, shown_.metrics)) {
        const QString text = Message(QStringLiteral("E051"));
        showError ? showError(text) : void(QMessageBox::critical(window(), QStringLiteral("Mokuranta"), text));
        return;
    }
    Show(grid);
    Changed(step);
}

void TGridPage::Write(Edit what)
{
    TMlImageWW *grid = GridOf(shown_.current);
    if (updating_ || !grid)
        return;
    // An ImageRatio of 0 or less counts as unlocked even when the lock button is on.
    const bool locked = lock_->isChecked() && grid->ImageRatio > 0;
    double w = width_->value(), h = height_->value();
    // With ImageRatio 0.75, typing width 40 sets height to 30; typing height 30 sets width to 40.
    if (what == Edit::Width && locked)
        h = w * grid->ImageRatio;
    else if (what == Edit::Height && locked)
        w = h / grid->ImageRatio;
    const double minMiri = GridMinPictureMiri(screenDpi_);
    // The cells must stay within the size limits, and cols × rows × width × height must not exceed
    // kGridMaxPictureProduct. With ImageRatio 2, for example, a width of 600 forces a height of
    // 1200, which is over 1000, so the entry is refused. Show then puts the grid's stored values
    // back into the fields.
    if (w < minMiri || h < minMiri || w > kMaxPictureMiri || h > kMaxPictureMiri ||
        cols_->value() * rows_->value() * w * h > kGridMaxPictureProduct) {
        Beep(); // the ratio would take the other side out of its range
        Show(*grid);
        return;
    }
    grid->ImageWidthMiri = w;
    grid->ImageHeightMiri = h;
    // While unlocked, the ratio follows each new shape, so locking later keeps the latest one.
    if (!locked && w > 0)
        grid->ImageRatio = h / w;
    // Every field is copied on every edit, not only the one that changed.
    grid->KousiFlg = gutter_->isChecked();
    grid->KousiMiri = gutterW_->value();
    grid->KomaWakuFlg = frame_->isChecked();
    grid->KomaWakuMiri = frameW_->value();
    grid->TitleFlg = title_->isChecked();
    grid->TitleIchi = titleSide_->currentIndex();
    grid->TitleMiri = titleH_->value();
    grid->TitleWakuFlg = titleFrame_->isChecked();
    grid->CaptionFlg = caption_->isChecked();
    grid->CaptionIchi = captionSide_->currentIndex();
    grid->CaptionMiri = captionH_->value();
    if (what == Edit::Counts) {
        grid->ImageHCnt = int(cols_->value());
        grid->ImageVCnt = int(rows_->value());
        // When build is unset, a default GridBuild is used for the new parts.
        BuildGridParts(*grid, build ? build() : GridBuild{});
        // The current element may have been a part that is gone now.
        shown_.current = grid;
        shown_.selection = {grid};
    } else if (what == Edit::Sides) {
        // A side change moves the existing title and caption parts without rebuilding them.
        RestackGridParts(*grid);
    }
    Lay(*grid);
}

void TGridPage::PickColor(TColor TMlImageWW::*field)
{
    TMlImageWW *grid = GridOf(shown_.current);
    if (!grid)
        return;
    // The qualified name calls the free colour picker, not this member; an empty result means the
    // choice was cancelled, and nothing changes.
    const std::optional<TColor> c = moku::PickColor(grid->*field, window());
    if (!c)
        return;
    grid->*field = *c;
    Lay(*grid);
}

void TGridPage::Merge(int how)
{
    TMlImageWW *grid = nullptr;
    // SelectedGridCells also reports the grid the selected cells belong to. Mode 2 splits cells,
    // and mode 1 merges across gutters; if there is no grid or the operation fails, the page only
    // beeps.
    const std::vector<TMlKomaBaseWW *> cells = SelectedGridCells(shown_.selection, &grid);
    const bool done = grid && (how == 2 ? UnmergeGridCells(*grid, cells)
                                        : MergeGridCells(*grid, cells, how == 1, build ? build() : GridBuild{}));
    if (!done) {
        Beep();
        return;
    }
    // Reported as a cell step rather than a property step.
    Lay(*grid, EditStep::Cells);
}

void TGridPage::ResizeTo(TMlImageWW &grid, const QRect &bounds, const QRect &room, const DesignMetrics &m)
{
    GridSizing s;
    s.minMiri = GridMinPictureMiri(screenDpi_);
    s.ratioLock = Settings::MlImage::KomaLock.Read();
    // Width leads when the width changed or the height did not: dragging only the height makes
    // height lead, and changing both makes width lead.
    s.widthLeads = bounds.width() != grid.Bounds.width() || bounds.height() == grid.Bounds.height();
    // The largest outer size runs from the grid's top-left corner to the room's right and bottom
    // edges. These are inclusive in QRect, hence +1: room right 999 and bounds left 200 give 800
    // px. It is at least 1 px, converted at the zoom DPI.
    s.maxOuterMiri = QSizeF(PxToMm(std::max(1, room.right() + 1 - bounds.left()), m.zoomDpi),
                            PxToMm(std::max(1, room.bottom() + 1 - bounds.top()), m.zoomDpi));
    SizeGridToOuter(grid, QSizeF(PxToMm(bounds.width(), m.zoomDpi), PxToMm(bounds.height(), m.zoomDpi)), s);
    // Only the position comes from bounds; SizeGridToOuter has already set the size.
    grid.Bounds.moveTopLeft(bounds.topLeft());
    StoreMillimetres(grid, m);
    // Unlike Lay, a failure here only reports E051; neither the fields nor the change are updated.
    if (!LayoutGrid(grid, m)) {
        const QString text = Message(QStringLiteral("E051"));
        showError ? showError(text) : void(QMessageBox::critical(window(), QStringLiteral("Mokuranta"), text));
    }
}

} // namespace moku
