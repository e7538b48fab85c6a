#pragma once
// The mounted file systems, read from the kernel's mountinfo text: which
// mounts are volumes the user plugged in or mounted by hand (shown under the
// computer root) and which are network shares (shown under the network root,
// grouped by server).

#include <QList>
#include <QString>

namespace moku {

struct MountEntry {
    QString mountPoint; // with a trailing "/"
    QString fsType;     // "ext4", "cifs", "fuse.sshfs", ...
    QString source;     // "/dev/sdb1", "//nas/photos", "host:/export", ...
};

// A network share as the tree shows it: the server name and the folder.
struct NetworkShare {
    QString server;
    QString name; // the share's own name (last part of the source)
    QString path; // the local folder it is reachable at, ending in "/"
};

class MountTable {
public:
    // Parses mountinfo text (one mount per line; "\040"-style escapes).
    // Lines that do not follow the format are skipped.
    static MountTable Parse(const QByteArray &mountinfo);
    // This process's view: /proc/self/mountinfo (empty when unreadable).
    static MountTable Current();

    const QList<MountEntry> &Entries() const { return entries_; }

    // Mounts below /media, /run/media and /mnt (the places desktops and
    // users mount removable and extra disks), in table order.
    QList<MountEntry> Volumes() const;
    // cifs/smb, nfs and sshfs mounts anywhere.
    QList<NetworkShare> NetworkShares() const;

    // The mount that holds `path` (the longest mount point that is a
    // prefix of it); nullptr when none does.
    const MountEntry *Containing(const QString &path) const;

    static bool IsNetworkType(const QString &fsType);
    // The label a volume was given (udev's /dev/disk/by-label links, whose
    // names escape a space as "\x20"); empty when it has none.
    static QString LabelOf(const QString &source, const QString &byLabelDir = QStringLiteral("/dev/disk/by-label"));
    // "//nas/photos" -> "nas"; "nas:/export" -> "nas"; "me@host:/x" -> "host".
    static QString ServerOf(const QString &source);

private:
    QList<MountEntry> entries_;
};

// GVFS keeps one folder per mounted location below $XDG_RUNTIME_DIR/gvfs,
// named like "smb-share:server=nas,share=photos" or "sftp:host=pi,user=me".
// The share for such a folder name, or an empty server when it is none.
NetworkShare GvfsShare(const QString &gvfsDir, const QString &folderName);

} // namespace moku
