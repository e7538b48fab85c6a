/*
 * Shows the shooting information of the current picture in a two-column grid: a tickable title and
 * a value for each item of the selected group table. Values can be edited and stored back into the
 * picture, items can be ticked and reordered, and a fold-out list edits lens names. ShowFor reads
 * the picture into exif_, titles_ and rows_. Fill selects the maker group's table, and FillValues
 * rebuilds every cell while filling_ holds back itemChanged. A cell edit reaches SaveExif, which
 * writes only values that differ into picture_->Exif. Close saves the values, the tables, the
 * settings and the lens rows.
 */
#include "app/pages/ExifPanel.h"

#include <QAbstractItemDelegate>

#include "app/Palette.h"
#include "app/commands/CommandSet.h"
#include "exif/ExifDataFiles.h"
#include "exif/ExifLabelText.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace moku {

namespace {

// Rows are 14 + 4 pixels tall, the title column is 120 pixels wide, and the open lens list is 394
// pixels tall.
constexpr int kRowHeight = 14;
constexpr int kTitleWidth = 120;
constexpr int kLensExpanded = 394;

// The layout key that keeps an edited value; FILENM is never written back.
QString LayoutKeyOfCode(const QString &code)
{
    // BLAKET and ETC_1 both store under BODY_NO and ETC_2 under COLOR; any other code is its own
    // key. The empty key for FILENM makes SaveExif skip it.
    if (code == ExifCode::BLAKET || code == ExifCode::ETC_1)
        return QStringLiteral("BODY_NO");
    if (code == ExifCode::ETC_2)
        return QStringLiteral("COLOR");
    if (code == ExifCode::FILENM)
        return {};
    return code;
}

// A label that starts a tool drag when the mouse moves with the button held.
class DragLabel : public QLabel {
public:
    DragLabel(DragSource source, QWidget *parent) : QLabel(parent), source_(source) {}
    std::function<void()> clicked;

protected:
    // Only the press point is kept; the QLabel handler is not called.
    void mousePressEvent(QMouseEvent *e) override { pressAt_ = e->position().toPoint(); }
    // Any release calls clicked, also at the end of a drag.
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (clicked)
            clicked();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // A drag starts once the left button has moved 4 pixels or more in Manhattan distance. A
        // press at (10,10) and a move to (12,13) gives 2 + 3 = 5, which starts it.
        // DragSource::Other never drags.
        if (source_ != DragSource::Other && (e->buttons() & Qt::LeftButton) &&
            (e->position().toPoint() - pressAt_).manhattanLength() >= 4)
            StartToolDrag(this, source_);
    }

private:
    DragSource source_;
    QPoint pressAt_;
};

QTableWidgetItem *Cell(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    // The editable flag is added or removed; the other default flags stay.
    item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TExifPanel::TExifPanel(CommandSet &commands, QWidget *parent)
    : QWidget(parent), tables_(std::make_unique<ExifItemTables>())
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    title_ = new DragLabel(DragSource::LblExif, this);
    title_->setObjectName(QStringLiteral("LblExif"));
    v->addWidget(title_);

    auto *bar = new QHBoxLayout;
    // One button for each item group, numbered from 1.
    for (int g = 0; g < kExifItemGroups; ++g) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("SBtnGroup%1").arg(g + 1));
        b->setText(QString::number(g + 1));
        connect(b, &QToolButton::clicked, this, [this, g] { SelectGroup(g); });
        groupButtons_[g] = b;
        bar->addWidget(b);
    }
    bar->addStretch(1);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("SBtnMoveUp"));
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("SBtnMoveDwn"));
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { Move(true); });
    connect(down_, &QToolButton::clicked, this, [this] { Move(false); });
    bar->addWidget(up_);
    bar->addWidget(down_);
    v->addLayout(bar);

    grid_ = new QTableWidget(kExifGridRows, 2, this);
    grid_->setObjectName(QStringLiteral("SGrdExif"));
    grid_->horizontalHeader()->setVisible(false);
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight + 4);
    grid_->setColumnWidth(0, kTitleWidth);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setMouseTracking(true);
    // setItem also fires itemChanged, and filling_ keeps FillValues from reaching CellEdited.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!filling_)
            CellEdited(item->row(), item->column());
    });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { UpdateMoveButtons(); });
    v->addWidget(grid_, 1);

    auto *lensHost = new QWidget(this);
    BuildLensList(lensHost);
    v->addWidget(lensHost);

    // With no rows it beeps and, if inform is set, passes E122. With rows and no print function
    // set, nothing happens.
    commands.Bind(Cmd::PrintExif, [this] {
        if (rows_.empty()) {
            Beep();
            if (inform)
                inform(QStringLiteral("E122"));
        } else if (print) {
            print(rows_);
        }
    });
    // The tables load their settings before the first Fill, which then uses MakerName because
    // there is no picture yet.
    tables_->ReadSettings();
    Fill();
}

TExifPanel::~TExifPanel() = default;

void TExifPanel::BuildLensList(QWidget *host)
{
    auto *v = new QVBoxLayout(host);
    v->setContentsMargins(0, 0, 0, 0);
    auto *title = new DragLabel(DragSource::Other, host);
    title->setObjectName(QStringLiteral("LblLensDB"));
    lensTitle_ = title;
    v->addWidget(title);
    lensBody_ = new QWidget(host);
    auto *bv = new QVBoxLayout(lensBody_);
    bv->setContentsMargins(0, 0, 0, 0);
    lens_ = new QTableWidget(kLensRows, 2, lensBody_);
    lens_->setObjectName(QStringLiteral("SGridLensDB"));
    lens_->horizontalHeader()->setVisible(false);
    lens_->verticalHeader()->setVisible(false);
    lens_->setColumnWidth(0, 28);
    lens_->horizontalHeader()->setStretchLastSection(true);
    bool failed = false;
    for (int r = 0; r < kLensRows; ++r) {
        // Right-aligned row numbers three wide: row 0 shows "  1".
        auto *number = Cell(QStringLiteral("%1").arg(r + 1, 3), false);
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lens_->setItem(r, 0, number);
        const auto name = ReadLensRow(r);
        // A row that fails to read shows empty; all failures are reported once, after the loop.
        failed = failed || !name;
        auto *cell = Cell(name.value_or(QString()), true);
        // The tooltip is "| " plus the name, and the itemChanged handler below keeps it in step
        // with edits.
        if (!cell->text().isEmpty())
            cell->setToolTip(QStringLiteral("| ") + cell->text());
        lens_->setItem(r, 1, cell);
    }
    if (failed)
        ReportDataError(QStringLiteral("ReadError"));
    connect(lens_, &QTableWidget::itemChanged, this, [](QTableWidgetItem *item) {
        item->setToolTip(item->text().isEmpty() ? QString() : QStringLiteral("| ") + item->text());
    });
    bv->addWidget(lens_, 1);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QToolButton(lensBody_);
    ok->setObjectName(QStringLiteral("SBtnSetExif"));
    auto *cancel = new QToolButton(lensBody_);
    cancel->setObjectName(QStringLiteral("SBtnLensCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    bv->addLayout(buttons);
    v->addWidget(lensBody_);
    // The list is folded away at start; its fixed height keeps the layout steady when it opens.
    lensBody_->setFixedHeight(kLensExpanded);
    lensBody_->hide();
    // Flips the list open or shut and colours the title red while it is open.
    auto toggle = [this] {
        lensBody_->setVisible(!lensBody_->isVisible());
        QPalette p = lensTitle_->palette();
        p.setColor(QPalette::WindowText, lensBody_->isVisible() ? Qt::red : palette().color(QPalette::WindowText));
        lensTitle_->setPalette(p);
    };
    title->clicked = toggle;
    connect(cancel, &QToolButton::clicked, this, toggle);
    connect(ok, &QToolButton::clicked, this, [this, toggle] {
        // With no current row, row 0 is used.
        const int row = std::max(0, lens_->currentRow());
        const QString name = lens_->item(row, 1)->text();
        if (name.isEmpty()) {
            Beep();
            return;
        }
        // Changed is recorded only if some selected label took the name. SetLensName then writes
        // it into the editable lens cells, whose itemChanged reaches SaveExif.
        if (SetLensNameOnLabels(selection_, name))
            Changed(EditStep::Exif);
        SetLensName(name);
        toggle();
    });
}

void TExifPanel::ShowFor(const ElementSet &elements)
{
    selection_ = elements.selection;
    TImageWW *pic = PictureOf(elements.current);
    // A picture with no display image, no image handle and no file name counts as none.
    if (pic && !pic->HasDisplayImage() && !pic->hImage && pic->FileName.isEmpty())
        pic = nullptr;
    if (!pic) {
        // Edits still on the grid are stored into the old picture before it is dropped.
        SaveExif();
        picture_ = nullptr;
        rows_.clear();
        FillValues();
        return;
    }
    picture_ = pic;
    PictureExifRecord(*pic, exif_, titles_);
    rows_ = PictureExifRows(*pic);
    Fill();
}

void TExifPanel::Forget()
{
    selection_.clear();
    picture_ = nullptr;
    rows_.clear();
    FillValues();
}

void TExifPanel::Unlink() { Forget(); }

void TExifPanel::Fill()
{
    // With a picture its maker group is used; without one, the tables' maker name. An empty group
    // leaves the tables as they are.
    QString group = picture_ ? exif_.MakerGroup : tables_->MakerName();
    if (!group.isEmpty()) {
        tables_->Show(group);
        // With a picture, PictureExifRecord has already filled titles_.
        if (!picture_)
            LoadTitles(group, titles_);
    }
    grid_->scrollToTop();
    FillValues();
    for (int g = 0; g < kExifItemGroups; ++g) {
        QPalette p = groupButtons_[g]->palette();
        // The button of the current group shows red text.
        p.setColor(QPalette::ButtonText, g == tables_->CurrentItemGroup() ? QColor(Qt::red)
                                                                          : palette().color(QPalette::WindowText));
        groupButtons_[g]->setPalette(p);
    }
    // Row 0's value cell becomes current.
    grid_->setCurrentCell(0, 1);
    UpdateMoveButtons();
}

void TExifPanel::FillValues()
{
    filling_ = true;
    const QString group = tables_->LoadedGroup();
    const auto &items = tables_->Items();
    const ExifValueOptions options = ExifValueOptionsFromSettings();
    // A picture without a maker group shows a value only for FILENM, taken from the OTHERS group.
    const bool noGroup = picture_ && exif_.MakerGroup.isEmpty();
    for (int r = 0; r < kExifGridRows; ++r) {
        // Rows past the table's items get blank, untickable cells with no tooltip and an empty
        // code.
        const bool used = r < static_cast<int>(items.size());
        const QString code = used ? items[r].code : QString();
        const QString title = used ? TitleOf(titles_, group, code) : QString();
        QString value;
        if (picture_ && used)
            value = noGroup ? (code == ExifCode::FILENM ? ValueOf(exif_, ExifGroup::OTHERS, code, options) : QString())
                            : ValueOf(exif_, group, code, options);
        auto *t = Cell(title, false);
        if (used) {
            t->setFlags(t->flags() | Qt::ItemIsUserCheckable);
            t->setCheckState(items[r].ticked ? Qt::Checked : Qt::Unchecked);
        }
        // A value is editable only with a picture, on a used row that is not FILENM.
        auto *v = Cell(value, picture_ && used && code != ExifCode::FILENM);
        // The tooltip reads "| title = value", or "| title" when the value is empty.
        const QString hint = QStringLiteral("| ") + title + (value.isEmpty() ? QString() : QStringLiteral(" = ") + value);
        t->setToolTip(used ? hint : QString());
        v->setToolTip(used ? hint : QString());
        t->setData(Qt::UserRole, code);
        grid_->setItem(r, 0, t);
        grid_->setItem(r, 1, v);
    }
    filling_ = false;
}

void TExifPanel::SelectGroup(int group)
{
    if (group == tables_->CurrentItemGroup())
        return;
    tables_->SelectItemGroup(group);
    Fill();
}

void TExifPanel::Move(bool up)
{
    const int row = grid_->currentRow();
    // The tables return the row the item moved to; the same row means it was already at the end.
    const int to = up ? tables_->MoveUp(row) : tables_->MoveDown(row);
    if (to == row)
        return;
    const int column = std::max(0, grid_->currentColumn());
    // Every cell is rebuilt in the new order, keeping the column the cursor was in.
    FillValues();
    grid_->setCurrentCell(to, column);
    UpdateMoveButtons();
}

void TExifPanel::UpdateMoveButtons()
{
    const int row = grid_->currentRow();
    up_->setEnabled(tables_->CanMoveUp(row));
    down_->setEnabled(tables_->CanMoveDown(row));
}

void TExifPanel::CellEdited(int row, int column)
{
    if (column == 0) {
        const auto &items = tables_->Items();
        // The tick toggles only when the cell's state differs from the table, so other changes to
        // column 0 are ignored.
        if (row < static_cast<int>(items.size()) &&
            items[row].ticked != (grid_->item(row, 0)->checkState() == Qt::Checked))
            tables_->ToggleTick(row);
        return;
    }
    // Changed is recorded only when SaveExif found a differing value.
    if (SaveExif())
        Changed(EditStep::Exif);
}

bool TExifPanel::SaveExif()
{
    if (!picture_)
        return false;
    TExif edited = exif_;
    const auto &items = tables_->Items();
    // Bounded by both the item count and the grid's row count.
    for (int r = 0; r < static_cast<int>(items.size()) && r < kExifGridRows; ++r) {
        const QString key = LayoutKeyOfCode(items[r].code);
        const QTableWidgetItem *cell = grid_->item(r, 1);
        if (key.isEmpty() || !cell)
            continue;
        const ExifValueOptions options = ExifValueOptionsFromSettings();
        // Only cells whose text differs from the formatted stored value are written, so unedited
        // cells never replace the stored value with display text.
        if (cell->text() != ValueOf(exif_, tables_->LoadedGroup(), items[r].code, options))
            SetExifLayoutValue(edited, key, cell->text());
    }
    // No difference leaves the picture untouched and returns false.
    if (edited == exif_)
        return false;
    exif_ = edited;
    // Every layout key is copied into the picture. The change flag is set and the picture's labels
    // are refreshed.
    for (const QString &key : ExifLayoutKeys())
        picture_->Exif[key] = ExifLayoutValue(exif_, key);
    picture_->ChangeFlg = true;
    RefreshExifLabels(*picture_);
    return true;
}

// With tickedRows, codes and measured pairs come from the ticked rows. Without it, only the
// current row's code is taken, but every row is measured. With three items and current row 1, that
// gives one code and three pairs.
ExifLabelRequest TExifPanel::LabelRequest(bool tickedRows) const
{
    ExifLabelRequest r;
    const auto &items = tables_->Items();
    const int current = grid_->currentRow();
    for (int row = 0; row < static_cast<int>(items.size()); ++row) {
        const bool wanted = tickedRows ? items[row].ticked : row == current;
        if (wanted)
            r.codes << items[row].code;
        if (wanted || !tickedRows)
            r.measured.emplace_back(grid_->item(row, 0)->text(), grid_->item(row, 1)->text());
    }
    r.style = ExifLabelStyleFromSettings(Settings::Exif::TitleWidth.Read(), Settings::Exif::KoumokuWidth.Read());
    return r;
}

void TExifPanel::SetLensName(const QString &name)
{
    const auto &items = tables_->Items();
    // Only editable value cells take the name, so nothing changes without a picture. Every
    // lens-name row gets it.
    for (int r = 0; r < static_cast<int>(items.size()); ++r)
        if (items[r].code == ExifCode::LZ_NM && grid_->item(r, 1)->flags() & Qt::ItemIsEditable)
            grid_->item(r, 1)->setText(name);
}

void TExifPanel::StorePendingEdit()
{
    // An open editor is the viewport's only visible child: it hands its text
    // to the cell, which stores it (CellEdited).
    for (QWidget *editor : grid_->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible())
            continue;
        // commitData and closeEditor are protected slots of the view, so they are called through
        // the meta-object.
        QMetaObject::invokeMethod(grid_, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(grid_, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

void TExifPanel::Close()
{
    // Values, tables and settings are saved first. The first lens row that fails to write reports
    // once and stops the remaining rows.
    SaveExif();
    tables_->SaveIfChanged();
    tables_->WriteSettings();
    for (int r = 0; r < kLensRows; ++r)
        if (!WriteLensRow(r, lens_->item(r, 1)->text())) {
            ReportDataError(QStringLiteral("WriteError"));
            break;
        }
}

} // namespace moku
