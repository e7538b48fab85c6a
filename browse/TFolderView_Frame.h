#pragma once
// The folder tree the choosers embed.  Two roots: the computer (the file
// system root, the home folder, the documents and pictures folders and the
// mounted volumes) and the network (mounted shares grouped by server).
// Subfolders are read on worker threads, two levels ahead; the threads
// never touch the tree: their results come back to the GUI thread as
// queued calls and are merged into the node that asked, if it still exists.

#include "browse/FolderListing.h"
#include "browse/MountTable.h"
#include "browse/TFolderThread.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <memory>

class QTreeWidgetItem;

namespace moku {

class TFolderView;

// Where the tree's roots come from; tests give their own.
struct FolderRoots {
    QString home;
    QStringList userFolders; // documents, pictures (those that exist)
    MountTable mounts;
    QString gvfsDir;         // $XDG_RUNTIME_DIR/gvfs
    static FolderRoots FromSystem();
};

class TFolderView_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TFolderView_Frame(QWidget *parent = nullptr);
    ~TFolderView_Frame() override;

    void SetRoots(FolderRoots roots) { roots_ = std::move(roots); }

    // Clears the tree and adds both roots; background reads start for every
    // top folder except the one holding `initialPath` (a navigation to it
    // reads that one on the spot).
    void Build(const QString &initialPath);
    // Selects the node of `path`, opening and reading the nodes on the way
    // with expand handling suspended.  False when the path is not reached
    // (the deepest node found is then selected).
    bool Navigate(const QString &path);

    // The selected folder ("" for the roots and servers).
    QString CurrentFolder() const;
    QStringList ListFiles(FileKind kind) const;

    TFolderView *View() const { return view_; }
    // Background reads still under way (tests wait for 0).
    int PendingReads() const { return int(pending_.size()); }

signals:
    void folderSelected(const QString &path);

private:
    QTreeWidgetItem *AddFolderNode(QTreeWidgetItem *parent, const QString &name, const QString &path, int level,
                                   quint8 network);
    void StartRead(QTreeWidgetItem *item);
    void ReadNow(QTreeWidgetItem *item);
    void Merge(QTreeWidgetItem *item, const QList<SubFolder> &folders);
    void Apply(const FolderScan &scan);
    QTreeWidgetItem *TopNodeFor(const QString &path) const;
    void StopReads();

    TFolderView *view_ = nullptr;
    FolderRoots roots_;
    QThreadPool pool_;
    std::shared_ptr<std::atomic_bool> stop_;
    quint64 nextTicket_ = 1;
    QHash<quint64, QPersistentModelIndex> pending_;
};

} // namespace moku
