/*
 * Parses the kernel's mountinfo lines into mount entries and sorts them into plugged-in or
 * hand-mounted volumes and network shares. Parse or Current builds the table once; Volumes,
 * NetworkShares and Containing only read the stored entries. Free helpers turn share sources into
 * server names, udev label links into volume labels, and GVFS folder names into shares.
 */
#include "browse/MountTable.h"

#include "platform/reach/MountField.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace moku {
namespace {

// Mount points are stored with a trailing slash so prefix tests match whole path parts: "/mnt/a/"
// does not match "/mnt/ab/".
QString WithSlash(QString p)
{
    if (!p.endsWith(u'/'))
        p += u'/';
    return p;
}

// Trailing slashes are ignored: "/export/photos/" gives "photos"; a string with no slash comes
// back whole.
QString LastPart(QString s)
{
    while (s.endsWith(u'/'))
        s.chop(1);
    const int at = s.lastIndexOf(u'/');
    return at >= 0 ? s.mid(at + 1) : s;
}

} // namespace

MountTable MountTable::Parse(const QByteArray &mountinfo)
{
    MountTable t;
    for (const QByteArray &line : mountinfo.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // id parent major:minor root mount-point options [optional...] - type source super
        const int dash = f.indexOf("-");
        // The "-" separator must come after the six fixed fields (id through options, indices 0 to
        // 5) and be followed by the type and the source; the mount point is field 4. An empty line
        // has no "-" and is skipped.
        if (dash < 6 || dash + 2 >= f.size())
            continue;
        MountEntry e;
        e.mountPoint = WithSlash(DecodeMountField(f[4]));
        e.fsType = QString::fromLatin1(f[dash + 1]);
        e.source = DecodeMountField(f[dash + 2]);
        if (!e.mountPoint.startsWith(u'/'))
            continue;
        t.entries_ << e;
    }
    return t;
}

MountTable MountTable::Current()
{
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return Parse(f.readAll());
}

QList<MountEntry> MountTable::Volumes() const
{
    static const char *const kPlaces[] = {"/media/", "/run/media/", "/mnt/"};
    QList<MountEntry> out;
    for (const MountEntry &e : entries_) {
        if (IsNetworkType(e.fsType))
            continue;
        for (const char *place : kPlaces) {
            const QString p = QLatin1String(place);
            // The length test leaves out the base folders themselves, so "/mnt/" is no volume but
            // "/mnt/usb/" is.
            if (e.mountPoint.startsWith(p) && e.mountPoint.size() > p.size()) {
                out << e;
                break;
            }
        }
    }
    return out;
}

QList<NetworkShare> MountTable::NetworkShares() const
{
    QList<NetworkShare> out;
    for (const MountEntry &e : entries_)
        if (IsNetworkType(e.fsType))
            out << NetworkShare{ServerOf(e.source), LastPart(e.source.section(u':', -1)), e.mountPoint};
    return out;
}

const MountEntry *MountTable::Containing(const QString &path) const
{
    const QString p = WithSlash(path);
    const MountEntry *best = nullptr;
    for (const MountEntry &e : entries_)
        if (p.startsWith(e.mountPoint) && (!best || e.mountPoint.size() >= best->mountPoint.size()))
            best = &e;
    return best;
}

bool MountTable::IsNetworkType(const QString &fsType)
{
    static const char *const kTypes[] = {"cifs", "smb3", "smbfs", "nfs", "nfs4", "fuse.sshfs", "sshfs"};
    for (const char *t : kTypes)
        if (fsType == QLatin1String(t))
            return true;
    return false;
}

QString MountTable::ServerOf(const QString &source)
{
    QString s = source;
    // Sources starting with two slashes or two backslashes name the server up to the next slash or
    // backslash.
    if (s.startsWith(QLatin1String("//")) || s.startsWith(QLatin1String("\\\\")))
        return s.mid(2).section(QRegularExpression(QStringLiteral("[/\\\\]")), 0, 0);
    if (s.contains(u'@'))
        s = s.section(u'@', 1);
    // IPv6 addresses come in brackets: "[fe80::1]:/export".
    if (s.startsWith(u'['))
        return s.mid(1).section(u']', 0, 0);
    return s.section(u':', 0, 0);
}

QString MountTable::LabelOf(const QString &source, const QString &byLabelDir)
{
    // The device path is resolved through links; an empty result, as for a source that is no
    // existing file, means no label.
    const QString device = QFileInfo(source).canonicalFilePath();
    if (device.isEmpty())
        return {};
    const QDir dir(byLabelDir);
    for (const QFileInfo &link : dir.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (link.canonicalFilePath() != device)
            continue;
        QString label = link.fileName();
        QByteArray bytes = label.toUtf8();
        // Undo udev's \xNN escapes byte-wise so multi-byte labels come back whole.
        QByteArray out;
        for (int i = 0; i < bytes.size(); ++i) {
            // An escape needs two hex digits after the x, so index i + 3 must exist; "My\x20Disk"
            // decodes to "My Disk".
            if (bytes[i] == '\\' && i + 3 < bytes.size() && bytes[i + 1] == 'x') {
                bool ok = false;
                const int v = bytes.mid(i + 2, 2).toInt(&ok, 16);
                if (ok) {
                    out += char(v);
                    i += 3;
                    continue;
                }
            }
            out += bytes[i];
        }
        return QString::fromUtf8(out);
    }
    return {};
}

NetworkShare GvfsShare(const QString &gvfsDir, const QString &folderName)
{
    NetworkShare share;
    const int colon = folderName.indexOf(u':');
    if (colon <= 0)
        return share;
    QString host, name;
    for (const QString &kv : folderName.mid(colon + 1).split(u',')) {
        const QString key = kv.section(u'=', 0, 0);
        const QString value = kv.section(u'=', 1);
        // For "smb-share:server=nas,share=photos" the host is "nas" and the name is "photos". A
        // prefix such as "%2Fexport%2Fpics" has its escaped slashes restored and gives "pics". An
        // sftp folder has only a host, so its name falls back to the host.
        if (key == QLatin1String("server") || key == QLatin1String("host"))
            host = value;
        else if (key == QLatin1String("share") || key == QLatin1String("prefix"))
            name = LastPart(QString(value).replace(QLatin1String("%2F"), QLatin1String("/"), Qt::CaseInsensitive));
    }
    if (host.isEmpty())
        return share;
    share.server = host;
    share.name = name.isEmpty() ? host : name;
    share.path = WithSlash(WithSlash(gvfsDir) + folderName);
    return share;
}

} // namespace moku
