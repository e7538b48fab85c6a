#pragma once
// Is a photo's file there?  When it is not, the kind of volume its path lies
// on decides what the user is told: a volume that is not mounted, a
// removable medium (asked for, with Yes to look again), a fixed disk, or a
// path that names no volume at all.
//
// The mount table and the removable flag of block devices are looked up
// through ReachEnvironment, so tests can give a mount table of their own.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace moku {

struct MountEntry {
    QString device;     // "/dev/sdb1", "/dev/mapper/x", "tmpfs"
    QString mountPoint; // "/media/user/CARD"
    QString fsType;     // "vfat", "iso9660", "ext4"
};

// The drive type of a path, as the messages tell it.
enum class DriveKind {
    NotAvailable, // its volume is not mounted
    FixedDisk,
    Removable,    // memory card, USB stick
    CdRom,
    Invalid,      // a path that names no place (relative, empty)
    // A Windows drive path (E:\photo.jpg) from an older layout counts as a
    // drive that is not available.
};

struct ReachEnvironment {
    std::function<bool(const QString &path)> fileExists;
    std::function<std::vector<MountEntry>()> mounts;
    // The removable flag of the block device behind a mount's device
    // (/sys/block/NAME/removable); nullopt when it is no block device.
    std::function<std::optional<bool>(const QString &device)> isRemovable;

    // This machine: QFileInfo, /proc/self/mounts and /sys/block.
    static ReachEnvironment System();
};

// /proc/self/mounts text to entries (octal escapes such as "\040" decoded).
std::vector<MountEntry> ParseMounts(const QByteArray &text);

// The machine's removable flag for a device node, through /sys/class/block.
std::optional<bool> SystemDeviceRemovable(const QString &device);

// The mount an absolute path lies on (longest mount point that contains it).
std::optional<MountEntry> MountOf(const QString &path, const std::vector<MountEntry> &mounts);

// The folder under which the path's volume would be mounted ("/media",
// "/run/media", "/mnt"), or empty.  A path there whose mount is not below
// that folder lies on a volume that is not mounted.
QString VolumeBase(const QString &path);

DriveKind ClassifyPath(const QString &path, const ReachEnvironment &env);

// What the user is asked or told.  Texts are the catalogue's composites
// (line break LF CR).
struct ReachUi {
    std::function<void()> beep;
    std::function<void(const QString &text)> error;       // error box, OK
    std::function<void(const QString &text)> information; // information box, OK
    // Information box with Yes and Cancel; true for Yes.
    std::function<bool(const QString &text)> askRetry;
};

// The medium the caller expects the file on, when it knows it.
struct MediumName {
    QString name;
    bool cdRom = false;
};

// True when the file exists, asking for a removable medium as long as the
// user answers Yes.  An empty path fails at once, silently.
bool EnsureReachable(const QString &path, const ReachEnvironment &env, const ReachUi &ui,
                     const std::optional<MediumName> &medium = std::nullopt);

// The render walk's hook for the print path.
std::function<bool(const QString &)> ReachableHook(ReachUi ui, ReachEnvironment env = ReachEnvironment::System());

} // namespace moku
