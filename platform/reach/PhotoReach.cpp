/*
 * Decides whether a photo file can be reached and, when it cannot, what to tell or ask.
 * ParseMounts turns the kernel's mount table into entries, MountOf picks the entry whose mount
 * point holds a path, and ClassifyPath combines it with VolumeBase and the device's removable flag
 * into a DriveKind. EnsureReachable loops on that kind, either failing with a message or asking
 * for the medium and looking again. All machine access goes through the ReachEnvironment
 * functions, which System() fills from /proc and /sys.
 */
#include "platform/reach/PhotoReach.h"
#include "platform/reach/MountField.h"

#include "platform/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace moku {

namespace {


// Compares whole path components, so "/media/ca" does not contain "/media/card"; the root folder
// contains every absolute path.
bool IsBelow(const QString &path, const QString &folder)
{
    if (folder == u"/")
        return path.startsWith(u'/');
    return path == folder || path.startsWith(folder + u'/');
}

bool IsWindowsDrivePath(const QString &path)
{
    return path.size() >= 2 && path[0].isLetter() && path[1] == u':';
}

void Beep(const ReachUi &ui)
{
    if (ui.beep)
        ui.beep();
}

} // namespace

// "\040" and friends: the kernel escapes blanks, tabs, newlines and
// backslashes in mount points.
QString DecodeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // An escape is a backslash followed by exactly three octal digits, e.g. "CARD\040A"
        // becomes "CARD A"; anything else is copied unchanged. Bytes are gathered first and read
        // as UTF-8 only at the end.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray oct = field.mid(i + 1, 3);
            bool ok = oct.size() == 3;
            for (char c : oct)
                ok = ok && c >= '0' && c <= '7';
            if (ok) {
                out += char(oct.toInt(nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

std::vector<MountEntry> ParseMounts(const QByteArray &text)
{
    std::vector<MountEntry> out;
    for (const QByteArray &line : text.split('\n')) {
        // simplified() collapses runs of blanks, so the fields are device, mount point and type;
        // blanks inside a mount point are escaped and survive the split. Lines with fewer than
        // three fields, such as the empty last one, are skipped.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 3 || f[0].isEmpty())
            continue;
        out.push_back({DecodeMountField(f[0]), DecodeMountField(f[1]), QString::fromUtf8(f[2])});
    }
    return out;
}

std::optional<bool> SystemDeviceRemovable(const QString &device)
{
    if (!device.startsWith(u"/dev/"))
        return std::nullopt;
    // /dev/disk/by-label/X, /dev/mapper/x -> the kernel's own name.
    const QString node = QFileInfo(device).canonicalFilePath();
    // canonicalFilePath follows links and is empty when the node does not exist.
    if (node.isEmpty())
        return std::nullopt;
    const QString name = QFileInfo(node).fileName();
    QString disk = name;
    // A partition's folder sits inside its disk's folder.
    const QString classDir = QStringLiteral("/sys/class/block/") + name;
    // For a partition, /sys/class/block/sdb1 resolves into its disk's folder, so the parent
    // folder's name (sdb) is where the removable flag is read.
    if (QFileInfo::exists(classDir + QStringLiteral("/partition")))
        disk = QFileInfo(QFileInfo(classDir).canonicalFilePath()).dir().dirName();
    QFile f(QStringLiteral("/sys/block/") + disk + QStringLiteral("/removable"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll().trimmed() == "1";
}

ReachEnvironment ReachEnvironment::System()
{
    ReachEnvironment env;
    // Only a regular file counts; a folder of that name is missing.
    env.fileExists = [](const QString &path) { return QFileInfo(path).isFile(); };
    // An unreadable mount table gives no entries, and ClassifyPath then answers NotAvailable.
    env.mounts = [] {
        QFile f(QStringLiteral("/proc/self/mounts"));
        if (!f.open(QIODevice::ReadOnly))
            return std::vector<MountEntry>{};
        return ParseMounts(f.readAll());
    };
    env.isRemovable = SystemDeviceRemovable;
    return env;
}

std::optional<MountEntry> MountOf(const QString &path, const std::vector<MountEntry> &mounts)
{
    const QString clean = QDir::cleanPath(path);
    std::optional<MountEntry> best;
    for (const MountEntry &m : mounts) {
        // With ">=", a later entry on the same point replaces an earlier one; "/" and
        // "/media/user/CARD" both contain "/media/user/CARD/a.jpg", and the longer point wins.
        const QString point = QDir::cleanPath(m.mountPoint);
        // The last mount on a point hides the earlier ones.
        if (IsBelow(clean, point) && (!best || point.size() >= QDir::cleanPath(best->mountPoint).size()))
            best = m;
    }
    return best;
}

QString VolumeBase(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    for (const char *base : {"/run/media", "/media", "/mnt"}) {
        const QString b = QString::fromLatin1(base);
        // The trailing slash is required, so "/mnt" itself yields no base.
        if (clean.startsWith(b + u'/'))
            return b;
    }
    return {};
}

DriveKind ClassifyPath(const QString &path, const ReachEnvironment &env)
{
    if (IsWindowsDrivePath(path))
        return DriveKind::NotAvailable;
    if (path.isEmpty() || !path.startsWith(u'/'))
        return DriveKind::Invalid;
    const std::vector<MountEntry> mounts = env.mounts ? env.mounts() : std::vector<MountEntry>{};
    const std::optional<MountEntry> mount = MountOf(path, mounts);
    if (!mount)
        return DriveKind::NotAvailable;
    const QString base = VolumeBase(path);
    const QString point = QDir::cleanPath(mount->mountPoint);
    // E.g. "/media/user/CARD/a.jpg" while the card is out: the best mount is "/", which is not
    // below "/media", so the volume counts as not mounted.
    if (!base.isEmpty() && !(point.startsWith(base + u'/')))
        return DriveKind::NotAvailable; // the card or stick is not mounted
    const QString fs = mount->fsType.toLower();
    const QString node = QFileInfo(mount->device).fileName();
    // Optical media are recognised by file system type or an "sr" device name such as /dev/sr0.
    if (fs == u"iso9660" || fs == u"udf" || node.startsWith(u"sr"))
        return DriveKind::CdRom;
    const std::optional<bool> removable = env.isRemovable ? env.isRemovable(mount->device) : std::nullopt;
    // An unknown removable flag counts as a fixed disk.
    return removable.value_or(false) ? DriveKind::Removable : DriveKind::FixedDisk;
}

bool EnsureReachable(const QString &path, const ReachEnvironment &env, const ReachUi &ui,
                     const std::optional<MediumName> &medium)
{
    if (path.isEmpty())
        return false;
    const auto exists = [&] { return env.fileExists ? env.fileExists(path) : QFileInfo(path).isFile(); };
    // Each pass rereads the mount table through ClassifyPath; only Removable and CdRom with a Yes
    // answer come round again, and each missing pass beeps twice.
    while (!exists()) {
        Beep(ui);
        switch (ClassifyPath(path, env)) {
        case DriveKind::NotAvailable:
            Beep(ui);
            if (ui.error)
                ui.error(DriveNotAvailableMessage(path));
            return false;
        case DriveKind::FixedDisk:
            Beep(ui);
            if (ui.error)
                ui.error(FixedDiskFileMissingMessage(path));
            return false;
        case DriveKind::Removable:
        case DriveKind::CdRom: {
            Beep(ui);
            // A known medium gets the message naming it; otherwise the message names the path.
            const QString question = medium ? MediumMissingMessage(medium->cdRom, medium->name)
                                            : RemovableFileMissingMessage(path);
            // Without anyone to ask, the answer is Cancel.
            if (ui.askRetry && ui.askRetry(question))
                continue;
            if (ui.information)
                ui.information(MediumCancelledMessage());
            return false;
        }
        case DriveKind::Invalid:
            Beep(ui);
            if (ui.error)
                ui.error(InvalidDriveMessage(path));
            return false;
        }
    }
    return true;
}

std::function<bool(const QString &)> ReachableHook(ReachUi ui, ReachEnvironment env)
{
    // The hook keeps its own copies of ui and env and never passes a medium.
    return [ui = std::move(ui), env = std::move(env)](const QString &path) { return EnsureReachable(path, env, ui); };
}

} // namespace moku
