#include "app/pages/ExifPanel.h"

#include "app/commands/CommandSet.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace moku {

TExifPanel::TExifPanel(CommandSet &commands, QWidget *parent) : QWidget(parent)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("LblExif"));
    title->setWordWrap(true);
    v->addWidget(title);
    grid_ = new QTableWidget(0, 2, this);
    grid_->setObjectName(QStringLiteral("GridExif"));
    grid_->horizontalHeader()->setVisible(false);
    grid_->verticalHeader()->setVisible(false);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    v->addWidget(grid_, 1);

    commands.Bind(Cmd::PrintExif, [this] {
        if (rows_.empty()) {
            Beep();
            if (inform)
                inform(QStringLiteral("E122"));
        } else if (print) {
            print(rows_);
        }
    });
}

void TExifPanel::ShowFor(const ElementSet &elements)
{
    const TImageWW *pic = PictureOf(elements.current);
    rows_ = pic ? PictureExifRows(*pic) : std::vector<ExifRow>{};
    grid_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        grid_->setItem(r, 0, new QTableWidgetItem(rows_[r].title));
        grid_->setItem(r, 1, new QTableWidgetItem(rows_[r].value));
    }
    grid_->resizeColumnToContents(0);
}

} // namespace moku
