/*
 * Sets up the read-only folder tree and keeps each node's TNodeData in its user-role slot. When a
 * node with a path is expanded while expand handling is not suspended, the view emits refillWanted
 * so the frame reads that folder again.
 */
#include "browse/TFolderView.h"

#include <QHeaderView>

namespace moku {

TFolderView::TFolderView(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("FolderView"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (suspended_)
            return;
        const TNodeData d = NodeData(item);
        // The computer and network roots and the server nodes carry an empty path, so opening them
        // asks for nothing.
        if (!d.path.isEmpty())
            emit refillWanted(item);
    });
}

TNodeData TFolderView::NodeData(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).value<TNodeData>() : TNodeData{};
}

void TFolderView::SetNodeData(QTreeWidgetItem *item, const TNodeData &data)
{
    item->setData(0, Qt::UserRole, QVariant::fromValue(data));
}

void TFolderView::SetExpandable(QTreeWidgetItem *item, bool on)
{
    // ShowIndicator draws the expand button even before any children exist; the other policy shows
    // it only once children are present.
    item->setChildIndicatorPolicy(on ? QTreeWidgetItem::ShowIndicator
                                     : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool TFolderView::HasExpandButton(const QTreeWidgetItem *item)
{
    return item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

} // namespace moku
