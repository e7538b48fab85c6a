/*
 * Tests for deciding whether a photo's path can be reached and for asking the user to insert the
 * medium that holds it. ReachEnvironment supplies the file check, the mount table and the
 * removable-device query as functions, so FakeMachine can give a fixed table instead of the real
 * system's. ReachUi supplies the beep, error, information and retry-question callbacks, which
 * Recorder captures together with queued answers. ClassifyPath maps a path to the kind of volume
 * holding it, and EnsureReachable uses that kind to succeed, report an error, or ask again until
 * the file appears or the user cancels.
 */
#include "platform/Messages.h"
#include "platform/reach/PhotoReach.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// A machine with a system disk, a home disk, a memory card and a DVD.
ReachEnvironment FakeMachine(QSet<QString> *existing)
{
    ReachEnvironment env;
    // existing is held by pointer, so files that a test adds later, even while a question is open,
    // are seen by the next check.
    env.fileExists = [existing](const QString &p) { return existing->contains(p); };
    env.mounts = [] {
        // Mount points escape blanks as \040, as /proc/mounts does; tmpfs and the network share
        // have no /dev/ device.
        return ParseMounts("/dev/sda2 / ext4 rw 0 0\n"
                           "tmpfs /run tmpfs rw 0 0\n"
                           "/dev/sda3 /home ext4 rw 0 0\n"
                           "/dev/sdb1 /media/u/MY\\040CARD vfat rw 0 0\n"
                           "/dev/sr0 /media/u/DISC iso9660 ro 0 0\n"
                           "server:/photos /srv/photos nfs rw 0 0\n");
    };
    // Only /dev/ devices get an answer: sdb counts as removable and the other disks as fixed,
    // while tmpfs and the network share get none.
    env.isRemovable = [](const QString &dev) -> std::optional<bool> {
        if (!dev.startsWith(u"/dev/"))
            return std::nullopt;
        return dev.startsWith(u"/dev/sdb");
    };
    return env;
}

struct Recorder {
    int beeps = 0;
    QStringList errors, infos, questions;
    QList<bool> answers; // answers to the Yes/Cancel question, in order
    std::function<void()> onAsk;
    ReachUi Ui()
    {
        ReachUi ui;
        ui.beep = [this] { ++beeps; };
        ui.error = [this](const QString &t) { errors << t; };
        ui.information = [this](const QString &t) { infos << t; };
        ui.askRetry = [this](const QString &t) {
            questions << t;
            // onAsk runs before the answer is taken, so a test can change the machine before the
            // Yes is returned.
            if (onAsk)
                onAsk();
            // With no answers queued, the question is answered as Cancel.
            return answers.isEmpty() ? false : answers.takeFirst();
        };
        return ui;
    }
};

} // namespace

TEST(PhotoReach, MountTableFieldsAreDecoded)
{
    // The blank line at the end yields no entry, and \040 becomes a space.
    const auto m = ParseMounts("/dev/sdb1 /media/u/MY\\040CARD vfat rw 0 0\n\n");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].mountPoint, QStringLiteral("/media/u/MY CARD"));
    EXPECT_EQ(m[0].fsType, QStringLiteral("vfat"));
}

TEST(PhotoReach, PathsAreClassifiedByTheirVolume)
{
    QSet<QString> none;
    const ReachEnvironment env = FakeMachine(&none);
    // The table shows that a path under an unmounted /media, /run/media or /mnt folder is not
    // available although / contains it, that the network share counts as a fixed disk, that '..'
    // is resolved before matching, and that a drive-letter path is not available while a relative
    // path is invalid.
    const struct {
        const char *path;
        DriveKind kind;
    } cases[] = {
        {"/home/u/Pictures/a.jpg", DriveKind::FixedDisk},
        {"/srv/photos/a.jpg", DriveKind::FixedDisk},
        {"/media/u/MY CARD/DCIM/a.jpg", DriveKind::Removable},
        {"/media/u/DISC/a.jpg", DriveKind::CdRom},
        {"/media/u/OTHER CARD/a.jpg", DriveKind::NotAvailable}, // not mounted
        {"/run/media/u/STICK/a.jpg", DriveKind::NotAvailable},
        {"/mnt/backup/a.jpg", DriveKind::NotAvailable},
        {"/home/u/../../media/u/MY CARD/a.jpg", DriveKind::Removable},
        {"E:\\photos\\a.jpg", DriveKind::NotAvailable}, // an older layout's drive
        {"photos/a.jpg", DriveKind::Invalid},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClassifyPath(QString::fromUtf8(c.path), env), c.kind) << c.path;
}

TEST(PhotoReach, AnInsertedCardIsFoundAfterYes)
{
    QSet<QString> files;
    const QString path = QStringLiteral("/media/u/MY CARD/DCIM/a.jpg");
    Recorder rec;
    // Two Yes answers: the first finds nothing, the card appears during the second question, and
    // the check after it succeeds.
    rec.answers = {true, true};
    int asked = 0;
    rec.onAsk = [&] {
        if (++asked == 2)
            files << path; // the user put the card in before the second Yes
    };
    EXPECT_TRUE(EnsureReachable(path, FakeMachine(&files), rec.Ui()));
    ASSERT_EQ(rec.questions.size(), 2);
    // Only the first question's text is checked against the removable-medium message.
    EXPECT_EQ(rec.questions[0], RemovableFileMissingMessage(path));
    EXPECT_TRUE(rec.errors.isEmpty());
    EXPECT_TRUE(rec.infos.isEmpty());
}

TEST(PhotoReach, CancelOrAFixedDiskOrAMissingVolumeFails)
{
    QSet<QString> files;
    const ReachEnvironment env = FakeMachine(&files);
    {
        // No answers are queued, so the first question returns Cancel and an information message
        // reports the cancellation.
        Recorder rec; // Cancel at once
        EXPECT_FALSE(EnsureReachable(QStringLiteral("/media/u/DISC/a.jpg"), env, rec.Ui()));
        EXPECT_EQ(rec.questions.size(), 1);
        EXPECT_EQ(rec.infos, QStringList{MediumCancelledMessage()});
    }
    {
        Recorder rec; // the caller knows the medium's name
        rec.answers = {false};
        // With a MediumName given, the question is built from the medium's name rather than from
        // the path.
        EXPECT_FALSE(EnsureReachable(QStringLiteral("/media/u/DISC/a.jpg"), env, rec.Ui(),
                                     MediumName{QStringLiteral("TRIP"), true}));
        EXPECT_EQ(rec.questions, QStringList{MediumMissingMessage(true, QStringLiteral("TRIP"))});
    }
    const struct {
        QString path;
        QString message;
    } failures[] = {
        {QStringLiteral("/home/u/a.jpg"), FixedDiskFileMissingMessage(QStringLiteral("/home/u/a.jpg"))},
        {QStringLiteral("/mnt/x/a.jpg"), DriveNotAvailableMessage(QStringLiteral("/mnt/x/a.jpg"))},
        {QStringLiteral("a.jpg"), InvalidDriveMessage(QStringLiteral("a.jpg"))},
    };
    // Fixed disks, unavailable drives and invalid paths are never retried: each gives one error,
    // no question and at least one beep.
    for (const auto &f : failures) {
        Recorder rec;
        EXPECT_FALSE(EnsureReachable(f.path, env, rec.Ui()));
        EXPECT_EQ(rec.errors, QStringList{f.message}) << f.path.toStdString();
        EXPECT_TRUE(rec.questions.isEmpty());
        EXPECT_GE(rec.beeps, 1);
    }
}

TEST(PhotoReach, PresentOrEmptyPathsAskNothing)
{
    QSet<QString> files{QStringLiteral("/home/u/a.jpg")};
    Recorder rec;
    EXPECT_TRUE(EnsureReachable(QStringLiteral("/home/u/a.jpg"), FakeMachine(&files), rec.Ui()));
    // An empty path fails without a beep, an error or a question.
    EXPECT_FALSE(EnsureReachable(QString(), FakeMachine(&files), rec.Ui()));
    EXPECT_EQ(rec.beeps, 0);
    EXPECT_TRUE(rec.errors.isEmpty() && rec.questions.isEmpty());
}

TEST(PhotoReach, ThisMachine)
{
    // System() works on this machine's own mounts and files.
    const ReachEnvironment env = ReachEnvironment::System();
    // The root file system is always mounted, and a source file is there.
    ASSERT_TRUE(MountOf(QStringLiteral("/"), env.mounts()).has_value());
    EXPECT_TRUE(EnsureReachable(QStringLiteral(MOKU_SOURCE_DIR "/CMakeLists.txt"), env, ReachUi{}));
    // A name that is not a device path gets no removable answer.
    EXPECT_FALSE(SystemDeviceRemovable(QStringLiteral("tmpfs")).has_value());
    // Nobody to ask: a missing file simply fails.
    EXPECT_FALSE(ReachableHook(ReachUi{})(QStringLiteral("/nonexistent-mokuranta/a.jpg")));
}
