/*
 * Checks the two pieces that read the file system for browsing. MountTable turns mountinfo text
 * into mount entries, local volumes and network shares, and finds which mount holds a path.
 * FolderListing reads one folder's visible subfolders and its files of one kind. Each test builds
 * its input in memory or in a QTemporaryDir, so no result depends on the machine's real mounts or
 * folders. Names that are not valid UTF-8 are made and removed with raw system calls, since Qt
 * cannot spell them.
 */
#include "BrowseTestSupport.h"

#include "browse/FolderListing.h"
#include "browse/MountTable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace moku;
using namespace moku::test;

namespace {

// A slice of a real mountinfo: the root, proc, a USB stick with a space in
// its name, a disk under /mnt, and network shares of every kind.
const char kMountInfo[] =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro\n"
    "23 22 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "90 22 8:17 / /media/me/MY\\040STICK rw,nosuid,nodev,relatime shared:50 - vfat /dev/sdb1 rw,fmask=0022\n"
    "91 22 8:33 / /mnt/backup rw,relatime shared:51 - ext4 /dev/sdc1 rw\n"
    "92 22 0:55 / /srv/nas-photos rw,relatime shared:60 - cifs //nas/photos rw,vers=3.1.1\n"
    "93 22 0:56 / /net/archive rw,relatime shared:61 - nfs4 fileserver:/export/archive rw,vers=4.2\n"
    "94 22 0:57 / /home/me/pi rw,nosuid,nodev,relatime shared:62 - fuse.sshfs me@raspberry:/home/pi rw\n"
    "broken line without the separator\n";

TEST(MountTable, SortsVolumesAndSharesAndFindsTheMountOfAPath)
{
    // The last line of kMountInfo has no separator, so only seven of its eight lines become
    // entries.
    const MountTable t = MountTable::Parse(kMountInfo);
    ASSERT_EQ(t.Entries().size(), 7);

    const QList<MountEntry> volumes = t.Volumes();
    // Only the disks under /media and /mnt count as volumes; the root, proc and the three network
    // mounts are left out. Mount points come back with the \040 escape turned into a space and
    // with a trailing slash added.
    ASSERT_EQ(volumes.size(), 2);
    EXPECT_EQ(volumes[0].mountPoint, QStringLiteral("/media/me/MY STICK/"));
    EXPECT_EQ(volumes[1].mountPoint, QStringLiteral("/mnt/backup/"));

    const QList<NetworkShare> shares = t.NetworkShares();
    // The cifs, nfs4 and fuse.sshfs entries become shares in this order. The server comes from the
    // mount's source and the name from its last path part, so //nas/photos gives nas and photos.
    ASSERT_EQ(shares.size(), 3);
    EXPECT_EQ(shares[0].server, QStringLiteral("nas"));
    EXPECT_EQ(shares[0].name, QStringLiteral("photos"));
    EXPECT_EQ(shares[0].path, QStringLiteral("/srv/nas-photos/"));
    EXPECT_EQ(shares[1].server, QStringLiteral("fileserver"));
    EXPECT_EQ(shares[1].name, QStringLiteral("archive"));
    EXPECT_EQ(shares[2].server, QStringLiteral("raspberry"));

    // Both the root and the cifs mount are prefixes of /srv/nas-photos/2024/trip, and the more
    // specific cifs mount wins. /srv/other only matches the root, because /srv/nas-photos is not
    // its prefix.
    ASSERT_NE(t.Containing(QStringLiteral("/srv/nas-photos/2024/trip")), nullptr);
    EXPECT_EQ(t.Containing(QStringLiteral("/srv/nas-photos/2024/trip"))->fsType, QStringLiteral("cifs"));
    EXPECT_EQ(t.Containing(QStringLiteral("/srv/other"))->mountPoint, QStringLiteral("/"));
}

TEST(MountTable, ServerNamesAndGvfsFolders)
{
    // Each source form gives the bare host. Leading slashes or backslashes and the trailing path
    // are dropped, a user@ part is cut off, and brackets around an IPv6 address are removed.
    const struct {
        const char *source, *server;
    } cases[] = {
        {"//nas/photos", "nas"},         {"\\\\nas\\photos", "nas"}, {"fileserver:/export", "fileserver"},
        {"me@raspberry:/home", "raspberry"}, {"[fe80::1]:/x", "fe80::1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MountTable::ServerOf(QString::fromUtf8(c.source)), QString::fromUtf8(c.server)) << c.source;

    // GvfsShare takes the server and share from the key=value pairs of a gvfs folder name. For the
    // path it joins the folder and that name, then adds a trailing slash.
    const NetworkShare smb = GvfsShare(QStringLiteral("/run/user/1000/gvfs"), QStringLiteral("smb-share:server=nas,share=photos"));
    EXPECT_EQ(smb.server, QStringLiteral("nas"));
    EXPECT_EQ(smb.name, QStringLiteral("photos"));
    EXPECT_EQ(smb.path, QStringLiteral("/run/user/1000/gvfs/smb-share:server=nas,share=photos/"));
    // An sftp entry names its server with host= rather than server=. An entry with neither key,
    // such as trash:, gets an empty server.
    EXPECT_EQ(GvfsShare(QStringLiteral("/g"), QStringLiteral("sftp:host=pi,user=me")).server, QStringLiteral("pi"));
    EXPECT_TRUE(GvfsShare(QStringLiteral("/g"), QStringLiteral("trash:")).server.isEmpty());
}

TEST(FolderListing, LeavesOutHiddenAndUnusableNamesAndUnreadableFolders)
{
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QDir d(root);
    // .git and .hidden-only are hidden. a/.hidden-only/deep gives a a subfolder that exists but
    // must not count as a visible child.
    for (const char *f : {"b", "a/.hidden-only/deep", "c/sub", ".git/objects", "locked/inside"})
        ASSERT_TRUE(d.mkpath(QLatin1String(f)));
    // A folder whose name is not valid UTF-8 cannot be opened again by name.
    ASSERT_EQ(::mkdir((QFile::encodeName(root) + "bad\xff").constData(), 0755), 0);
    for (const char *f : {"x.JPG", "y.jpeg", "z.Tif", "w.tiff", "v.png", "s.HEIC", "r.webp", "q.CR2", "p.mov", "u.cp2",
                          "t.CP0", ".hidden.jpg"})
        ASSERT_TRUE(WriteBytes(root + QLatin1String(f), "x"));
    ASSERT_TRUE(WriteBytes(root + QStringLiteral("ok.jpg"), "x"));
    // A file whose name is not valid UTF-8 must be left out of the photo list, even though its
    // extension matches.
    ASSERT_EQ(::close(::open((QFile::encodeName(root) + "bad\xfe.jpg").constData(), O_CREAT | O_WRONLY, 0644)), 0);

    const QList<SubFolder> subs = FolderListing::SubFolders(root);
    QStringList names;
    for (const SubFolder &s : subs)
        names << s.name;
    // Subfolders come sorted by name, without .git and without the non-UTF-8 folder. locked is
    // still readable at this point.
    EXPECT_EQ(names, (QStringList{"a", "b", "c", "locked"}));
    EXPECT_FALSE(subs[0].hasChildren) << "only hidden subfolders";
    // b has no subfolders at all and c holds sub, so of these three only c has children.
    EXPECT_FALSE(subs[1].hasChildren);
    EXPECT_TRUE(subs[2].hasChildren);

    // Photos match jpg, jpeg, png, tif, tiff, heic and webp in any letter case, sorted by name.
    // CR2, mov, the hidden .hidden.jpg and the non-UTF-8 name are dropped.
    EXPECT_EQ(FolderListing::Files(root, FileKind::Photos),
              (QStringList{"ok.jpg", "r.webp", "s.HEIC", "v.png", "w.tiff", "x.JPG", "y.jpeg", "z.Tif"}));
    // Layouts are the .cp2 files and templates are the .cp0 files, matched whatever the letter
    // case.
    EXPECT_EQ(FolderListing::Files(root, FileKind::Layouts), QStringList{"u.cp2"});
    EXPECT_EQ(FolderListing::Files(root, FileKind::Templates), QStringList{"t.CP0"});

    // No permission: lists as empty, nothing thrown or reported.
    ASSERT_EQ(::chmod(QFile::encodeName(root + "locked").constData(), 0), 0);
    // The root user passes permission checks even with mode 0, so these checks only hold for other
    // users.
    if (::geteuid() != 0) {
        EXPECT_TRUE(FolderListing::SubFolders(root + "locked").isEmpty());
        EXPECT_TRUE(FolderListing::Files(root + "locked", FileKind::Photos).isEmpty());
    }
    // A folder that does not exist also lists as empty.
    EXPECT_TRUE(FolderListing::SubFolders(root + "gone").isEmpty());
    ::chmod(QFile::encodeName(root + "locked").constData(), 0755);
    // Qt cannot remove names it cannot spell.
    ::rmdir((QFile::encodeName(root) + "bad\xff").constData());
    ::unlink((QFile::encodeName(root) + "bad\xfe.jpg").constData());
}

} // namespace

// Photos come in the order people read their names, whatever order the file
// system keeps them in: case ignored, numbers by value.
TEST(FolderListingOrder, FilesInNameOrderWithNumbersByValue)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + u'/';
    // The names are mixed in letter case and in digit count. Plain byte order would put DSC before
    // dsc and IMG_10 before IMG_9.
    const QStringList shuffled = {"IMG_10.JPG", "dsc_0002.jpg", "IMG_9.jpg", "DSC_0010.jpg", "img_100.tif", "DSC_0001.JPG"};
    for (const QString &f : shuffled)
        ASSERT_TRUE(WriteBytes(root + f, "x"));
    // Numbers compare by value, so 0001 < 0002 < 0010 and 9 < 10 < 100, while DSC and dsc sort
    // together.
    EXPECT_EQ(FolderListing::Files(root, FileKind::Photos),
              (QStringList{"DSC_0001.JPG", "dsc_0002.jpg", "DSC_0010.jpg", "IMG_9.jpg", "IMG_10.JPG", "img_100.tif"}));
}
