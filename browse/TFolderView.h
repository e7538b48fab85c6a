#pragma once
// The folder tree's view: a read-only tree whose nodes carry TNodeData.
// Expanding a folder node asks for its subfolders to be read again, unless
// expand handling is suspended (while a navigation opens nodes itself).

#include "browse/TNodeData.h"

#include <QTreeWidget>

namespace moku {

class TFolderView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TFolderView(QWidget *parent = nullptr);

    static TNodeData NodeData(const QTreeWidgetItem *item);
    static void SetNodeData(QTreeWidgetItem *item, const TNodeData &data);
    // Whether a node shows an expand button before its children are read.
    static void SetExpandable(QTreeWidgetItem *item, bool on);
    static bool HasExpandButton(const QTreeWidgetItem *item);

    void SetExpandHandlingSuspended(bool on) { suspended_ = on; }
    bool ExpandHandlingSuspended() const { return suspended_; }

signals:
    // A folder node was opened by the user: re-read its subfolders.
    void refillWanted(QTreeWidgetItem *item);

private:
    bool suspended_ = false;
};

// Suspends expand handling for the lifetime of the guard.
class ExpandSuspension {
public:
    explicit ExpandSuspension(TFolderView *view) : view_(view), was_(view->ExpandHandlingSuspended())
    {
        view_->SetExpandHandlingSuspended(true);
    }
    ~ExpandSuspension() { view_->SetExpandHandlingSuspended(was_); }
    ExpandSuspension(const ExpandSuspension &) = delete;
    ExpandSuspension &operator=(const ExpandSuspension &) = delete;

private:
    TFolderView *view_;
    bool was_;
};

} // namespace moku
