/*
 * Builds and maintains the folder tree. Build fills both roots from FolderRoots and starts
 * background reads, Navigate walks to a path with synchronous reads, and Merge folds each listing
 * into a node. Every read carries a ticket, stored on the node and in pending_ against a
 * persistent index. Apply drops a result whose node is gone or whose ticket is stale.
 */
#include "browse/TFolderView_Frame.h"

#include "browse/TFolderView.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

namespace moku {
namespace {

// Holds the ticket of the newest read started for a node, next to the TNodeData kept under
// Qt::UserRole.
constexpr int kTicketRole = Qt::UserRole + 1;

// The roots' names; the tree shows them as a desktop shell would.
const QString kComputerName = QStringLiteral("コンピューター");
const QString kNetworkName = QStringLiteral("ネットワーク");
const QString kFileSystemName = QStringLiteral("ファイルシステム");

// cleanPath drops a trailing slash and doubled slashes before one slash is added back:
// "/home/me//" becomes "/home/me/", and "/" stays "/".
QString Slash(const QString &p) { return WithTrailingSlashPath(QDir::cleanPath(p)); }

QIcon Icon(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }

} // namespace

FolderRoots FolderRoots::FromSystem()
{
    FolderRoots r;
    r.home = Slash(QDir::homePath());
    for (auto loc : {QStandardPaths::DocumentsLocation, QStandardPaths::PicturesLocation}) {
        const QString p = QStandardPaths::writableLocation(loc);
        if (!p.isEmpty() && QDir(p).exists() && Slash(p) != r.home)
            r.userFolders << Slash(p);
    }
    r.mounts = MountTable::Current();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        r.gvfsDir = Slash(runtime + QStringLiteral("/gvfs"));
    return r;
}

TFolderView_Frame::TFolderView_Frame(QWidget *parent)
    : QWidget(parent), roots_(FolderRoots::FromSystem()), stop_(std::make_shared<std::atomic_bool>(false))
{
    setObjectName(QStringLiteral("FolderView_Frame"));
    pool_.setMaxThreadCount(2);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    view_ = new TFolderView(this);
    lay->addWidget(view_);
    connect(view_, &TFolderView::refillWanted, this, [this](QTreeWidgetItem *item) { StartRead(item); });
    connect(view_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            emit folderSelected(TFolderView::NodeData(item).path);
    });
}

TFolderView_Frame::~TFolderView_Frame() { StopReads(); }

void TFolderView_Frame::StopReads()
{
    // Raising the old flag makes running threads stop early and drop their results. clear()
    // removes reads not yet started, and waitForDone() blocks until the running ones end. Results
    // already posted find no pending_ entry in Apply and are ignored. The fresh flag lets later
    // reads run.
    stop_->store(true);
    pool_.clear();
    pool_.waitForDone();
    pending_.clear();
    stop_ = std::make_shared<std::atomic_bool>(false);
}

QTreeWidgetItem *TFolderView_Frame::AddFolderNode(QTreeWidgetItem *parent, const QString &name, const QString &path,
                                                  int level, quint8 network)
{
    auto *item = new QTreeWidgetItem(parent, {name});
    item->setIcon(0, Icon(QStyle::SP_DirIcon));
    TFolderView::SetNodeData(item, TNodeData{level, path, network});
    return item;
}

void TFolderView_Frame::Build(const QString &initialPath)
{
    StopReads();
    view_->clear();
    const QString initial = initialPath.isEmpty() ? QString() : Slash(initialPath);

    auto *computer = new QTreeWidgetItem(view_, {kComputerName});
    computer->setIcon(0, Icon(QStyle::SP_ComputerIcon));
    TFolderView::SetNodeData(computer, TNodeData{0, {}, 0});
    QStringList seen;
    auto top = [&](const QString &name, const QString &path, QStyle::StandardPixmap icon) {
        // Duplicate paths and folders that do not exist get no node, so a volume mounted at a path
        // already shown appears only once.
        if (seen.contains(path) || !QDir(path).exists())
            return;
        seen << path;
        QTreeWidgetItem *item = AddFolderNode(computer, name, path, 1, 0);
        item->setIcon(0, Icon(icon));
        TFolderView::SetExpandable(item, true);
    };
    top(kFileSystemName, QStringLiteral("/"), QStyle::SP_DriveHDIcon);
    if (!roots_.home.isEmpty())
        top(QDir(roots_.home).dirName(), roots_.home, QStyle::SP_DirHomeIcon);
    for (const QString &f : roots_.userFolders)
        top(QDir(f).dirName(), f, QStyle::SP_DirIcon);
    for (const MountEntry &v : roots_.mounts.Volumes()) {
        // A volume is named by its udev label, or else by its mount point's last part:
        // "/media/me/USB/" gives "USB".
        QString name = MountTable::LabelOf(v.source);
        if (name.isEmpty())
            name = QDir(v.mountPoint).dirName();
        top(name, v.mountPoint, QStyle::SP_DriveCDIcon);
    }

    auto *network = new QTreeWidgetItem(view_, {kNetworkName});
    network->setIcon(0, Icon(QStyle::SP_DriveNetIcon));
    TFolderView::SetNodeData(network, TNodeData{0, {}, 1});
    QList<NetworkShare> shares = roots_.mounts.NetworkShares();
    if (!roots_.gvfsDir.isEmpty())
        for (const QString &d : QDir(roots_.gvfsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const NetworkShare s = GvfsShare(roots_.gvfsDir, d);
            if (!s.server.isEmpty())
                shares << s;
        }
    QHash<QString, QTreeWidgetItem *> servers;
    for (const NetworkShare &s : shares) {
        // The hash reference starts null for a new server, so each server gets one node and all
        // its shares gather beneath it.
        QTreeWidgetItem *&server = servers[s.server];
        if (!server) {
            server = new QTreeWidgetItem(network, {s.server});
            server->setIcon(0, Icon(QStyle::SP_DriveNetIcon));
            TFolderView::SetNodeData(server, TNodeData{1, {}, 1});
        }
        QTreeWidgetItem *share = AddFolderNode(server, s.name, s.path, 2, 1);
        TFolderView::SetExpandable(share, true);
    }

    // Read every top folder ahead, except the one a navigation reads now.
    QTreeWidgetItem *initialTop = TopNodeFor(initial);
    for (QTreeWidgetItem *root : {computer, network}) {
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem *c = root->child(i);
            // Under the network root the top folders are the shares two levels down; the server
            // nodes have no path to read.
            if (root == network) {
                for (int j = 0; j < c->childCount(); ++j)
                    if (c->child(j) != initialTop)
                        StartRead(c->child(j));
            } else if (c != initialTop) {
                StartRead(c);
            }
        }
    }
    ExpandSuspension hold(view_);
    computer->setExpanded(true);
    network->setExpanded(true);
}

QTreeWidgetItem *TFolderView_Frame::TopNodeFor(const QString &path) const
{
    if (path.isEmpty())
        return nullptr;
    QTreeWidgetItem *best = nullptr;
    int bestLen = -1;
    std::function<void(QTreeWidgetItem *)> visit = [&](QTreeWidgetItem *item) {
        const TNodeData d = TFolderView::NodeData(item);
        // A top folder is a level-1 node under the computer root or a level-2 share under a
        // server; the recursion goes no deeper than those.
        const bool top = (d.network == 0 && d.level == 1) || (d.network == 1 && d.level == 2);
        // The longest matching path wins: for "/home/me/Pictures/2020/", the nodes "/",
        // "/home/me/" and "/home/me/Pictures/" all match, and the last one is chosen.
        if (top && !d.path.isEmpty() && path.startsWith(d.path) && d.path.size() > bestLen) {
            best = item;
            bestLen = int(d.path.size());
        }
        if (d.level < (d.network ? 2 : 1))
            for (int i = 0; i < item->childCount(); ++i)
                visit(item->child(i));
    };
    for (int i = 0; i < view_->topLevelItemCount(); ++i)
        visit(view_->topLevelItem(i));
    return best;
}

void TFolderView_Frame::StartRead(QTreeWidgetItem *item)
{
    const TNodeData d = TFolderView::NodeData(item);
    if (d.path.isEmpty())
        return;
    // Each read takes a new ticket; storing it on the node makes any earlier read of the same node
    // stale when its result arrives.
    const quint64 ticket = nextTicket_++;
    item->setData(0, kTicketRole, ticket);
    // Unlike the item pointer, a persistent index turns invalid when the node leaves the tree,
    // which is what Apply checks.
    pending_.insert(ticket, QPersistentModelIndex(view_->indexFromItem(item)));
    auto deliver = [this](FolderScan scan) {
        // The worker thread only posts; Apply then runs on the thread this object lives in.
        QMetaObject::invokeMethod(this, [this, scan = std::move(scan)] { Apply(scan); }, Qt::QueuedConnection);
    };
    pool_.start(new TFolderThread(ticket, d.path, stop_, deliver));
}

void TFolderView_Frame::Apply(const FolderScan &scan)
{
    // take() removes the entry even when the result is then dropped, so PendingReads returns to
    // zero once every posted result has arrived.
    const QPersistentModelIndex index = pending_.take(scan.ticket);
    if (!index.isValid())
        return; // the node went while its folder was read
    QTreeWidgetItem *item = view_->itemFromIndex(index);
    if (!item || item->data(0, kTicketRole).toULongLong() != scan.ticket)
        return; // a newer read of the same node is on its way
    Merge(item, scan.folders);
}

void TFolderView_Frame::ReadNow(QTreeWidgetItem *item)
{
    const TNodeData d = TFolderView::NodeData(item);
    if (d.path.isEmpty())
        return;
    item->setData(0, kTicketRole, nextTicket_++); // results of older reads no longer apply
    // The listing runs on the calling thread, so the node's children are in place when ReadNow
    // returns; Navigate relies on this to find its next step.
    Merge(item, FolderListing::SubFolders(d.path));
}

// Puts the read subfolders under the node, keeping the nodes (and the
// opened state) of folders that are still there.
void TFolderView_Frame::Merge(QTreeWidgetItem *item, const QList<SubFolder> &folders)
{
    const TNodeData d = TFolderView::NodeData(item);
    QHash<QString, QTreeWidgetItem *> old;
    QHash<QTreeWidgetItem *, bool> wasOpen;
    for (QTreeWidgetItem *c : item->takeChildren()) {
        // Old children are keyed by full path, so a folder that is still present keeps its node
        // and whatever was read beneath it.
        old.insert(TFolderView::NodeData(c).path, c);
        wasOpen.insert(c, c->isExpanded());
    }
    QList<QTreeWidgetItem *> children;
    for (const SubFolder &f : folders) {
        const QString path = d.path + f.name + u'/';
        QTreeWidgetItem *c = old.take(path);
        if (!c) {
            c = new QTreeWidgetItem({f.name});
            c->setIcon(0, Icon(QStyle::SP_DirIcon));
            TFolderView::SetNodeData(c, TNodeData{d.level + 1, path, d.network});
        }
        // A kept folder that now has no subfolders loses its old children, so no stale subtree
        // stays under a node without an expand button.
        if (!f.hasChildren)
            qDeleteAll(c->takeChildren());
        TFolderView::SetExpandable(c, f.hasChildren);
        children << c;
    }
    qDeleteAll(old); // folders that are gone (pending reads of them lapse)
    item->addChildren(children);
    TFolderView::SetExpandable(item, !children.isEmpty());
    // Kept children are reopened with expand handling suspended, so reopening them starts no
    // refill for each one.
    ExpandSuspension hold(view_);
    for (QTreeWidgetItem *c : children)
        if (wasOpen.value(c))
            c->setExpanded(true);
}

bool TFolderView_Frame::Navigate(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString target = Slash(path);
    QTreeWidgetItem *node = TopNodeFor(target);
    if (!node)
        return false;
    ExpandSuspension hold(view_);
    for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    QString matched = TFolderView::NodeData(node).path;
    bool reached = matched == target;
    while (!reached) {
        ReadNow(node);
        // matched ends in a slash, so the search starts past it and finds the end of the next
        // part. With matched "/home/me/" and target "/home/me/Pictures/2020/", matched becomes
        // "/home/me/Pictures/".
        const int next = target.indexOf(u'/', matched.size());
        if (next < 0)
            break;
        matched = target.left(next + 1);
        QTreeWidgetItem *child = nullptr;
        for (int i = 0; i < node->childCount() && !child; ++i)
            if (TFolderView::NodeData(node->child(i)).path == matched)
                child = node->child(i);
        if (!child)
            break; // hidden or unreadable on the way: stop at the deepest folder found
        node->setExpanded(true);
        node = child;
        reached = matched == target;
    }
    if (reached)
        ReadNow(node);
    view_->setCurrentItem(node);
    view_->scrollToItem(node);
    return reached;
}

QString TFolderView_Frame::CurrentFolder() const
{
    return TFolderView::NodeData(view_->currentItem()).path;
}

QStringList TFolderView_Frame::ListFiles(FileKind kind) const
{
    const QString folder = CurrentFolder();
    return folder.isEmpty() ? QStringList() : FolderListing::Files(folder, kind);
}

} // namespace moku
