// Every photo that cannot be printed stops the print before anything is
// delivered, and the user is told which photo it is.

#include "PrintFixture.h"

#include "platform/Messages.h"
#include "platform/SafeFile.h"
#include "print/PrintJob.h"
#include "print/PrintPhotos.h"
#include "print/Printer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace moku;
using namespace moku::test;

namespace {

const QString kSoundPhoto = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/Canon_40D.jpg");

QByteArray Bytes(const QString &path) { return ReadWholeFile(path).value_or(QByteArray()); }

void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A grey TIFF whose header announces 70000 x 70000 pixels over a few bytes.
QByteArray HugeTiff()
{
    QByteArray t("II*\0\x08\0\0\0", 8);
    const struct {
        quint16 tag, type;
        quint32 value;
    } entries[] = {
        {256, 4, 70000}, {257, 4, 70000}, {258, 3, 8},     {259, 3, 1},   {262, 3, 1},
        {273, 4, 200},   {277, 3, 1},     {278, 4, 70000}, {279, 4, 4900000000u & 0xFFFFFFFFu},
    };
    QByteArray ifd;
    auto put16 = [&ifd](quint16 v) { char b[2]; qToLittleEndian(v, b); ifd.append(b, 2); };
    auto put32 = [&ifd](quint32 v) { char b[4]; qToLittleEndian(v, b); ifd.append(b, 4); };
    put16(quint16(std::size(entries)));
    for (const auto &e : entries) {
        put16(e.tag);
        put16(e.type);
        put32(1);
        if (e.type == 3) {
            put16(quint16(e.value));
            put16(0);
        } else {
            put32(e.value);
        }
    }
    put32(0);
    t.append(ifd);
    t.append(QByteArray(300 - t.size(), '\x80'));
    return t;
}

struct Told {
    int beeps = 0;
    QStringList errors, infos;
    ReachUi ui()
    {
        ReachUi u;
        u.beep = [this] { ++beeps; };
        u.error = [this](const QString &t) { errors << t; };
        u.information = [this](const QString &t) { infos << t; };
        u.askRetry = [this](const QString &t) { infos << t; return false; };
        return u;
    }
};

struct Case {
    const char *what;
    std::function<void(const QString &photo)> make; // makes the photo's file
    QString reason;                                 // a message code its text must show
};

std::vector<Case> Cases()
{
    return {
        {"missing", [](const QString &) {}, QStringLiteral("E011")},
        {"truncated", [](const QString &p) { Put(p, Bytes(kSoundPhoto).left(300)); }, QStringLiteral("E076")},
        {"empty", [](const QString &p) { Put(p, {}); }, QStringLiteral("E059")},
        // Decoding is reduced strip by strip, so the size alone is no longer
        // refused; the missing strips are what make it fail.
        {"70000x70000 header", [](const QString &p) { Put(p, HugeTiff()); }, QStringLiteral("E076")},
        // Root reads every file, so an unreadable photo is made of what is
        // no file: a folder or a FIFO under the photo's name.  Neither is a
        // photo file, so the reach rules tell it as not found.
        {"a folder", [](const QString &p) { ASSERT_TRUE(QDir().mkpath(p)); }, QStringLiteral("E011")},
        {"a FIFO", [](const QString &p) { ASSERT_EQ(mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         QStringLiteral("E011")},
    };
}

std::unique_ptr<TLayout> PageWithPhoto(const QString &photo)
{
    auto page = MakePage(1);
    // A sound photo first: the failing one must still stop the whole page.
    AddMissingPhoto(*page)->FileName = kSoundPhoto;
    TImageWW *pic = AddMissingPhoto(*page);
    pic->FileName = photo;
    pic->TopMiri = 150;
    return page;
}

void ExpectToldAbout(const Told &told, const QString &photo, const QString &reason)
{
    ASSERT_EQ(told.errors.size(), 1) << told.errors.join(u'|').toStdString();
    const QString &text = told.errors.front();
    EXPECT_TRUE(text.contains(photo)) << text.toStdString();
    EXPECT_TRUE(text.contains(Message(QStringLiteral("E008")))) << text.toStdString();
    if (!reason.isEmpty()) {
        EXPECT_TRUE(text.contains(Message(reason))) << text.toStdString();
    }
    EXPECT_GE(told.beeps, 1);
}

// Jobs of the "PDF" queue, finished ones included, whose title names this
// page.  Other test programs print on the same queue at the same time, so
// only our own title tells.
int QueueJobsTitled(const QString &name)
{
    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs(&jobs, "PDF", 0, CUPS_WHICHJOBS_ALL);
    int found = 0;
    for (int i = 0; i < n; ++i)
        found += QString::fromUtf8(jobs[i].title).contains(name) ? 1 : 0;
    cupsFreeJobs(n, jobs);
    return found;
}

} // namespace

TEST(PrintFailures, EachPhotoFailureIsToldByNameAndTheOldPdfStays)
{
    for (const Case &c : Cases()) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("photos/photo.jpg"));
        QDir().mkpath(dir.filePath(QStringLiteral("photos")));
        c.make(photo);
        Printer p;
        p.UseBuiltInPdf(150);
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        Put(pdf, "the previous print");
        p.PdfOutputFile = pdf;
        auto page = PageWithPhoto(photo);
        LayOutForPrinter(*page, p, 96, 100);
        Told told;
        const PrintResult r = PrintPageTold(p, *page, RenderOptions{}, told.ui());
        EXPECT_EQ(r.status, PrintResult::Aborted);
        EXPECT_EQ(r.detail, photo);
        ExpectToldAbout(told, photo, c.reason);
        EXPECT_EQ(Bytes(pdf), "the previous print");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});
    }
}

TEST(PrintFailures, NothingReachesTheQueue)
{
    if (Printer::NoPrinterSwitch() || !Printer::Available().contains(QStringLiteral("PDF")))
        GTEST_SKIP() << "no CUPS queue named PDF";
    const QString name = QStringLiteral("never-printed-%1").arg(QCoreApplication::applicationPid());
    for (const Case &c : Cases()) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
        c.make(photo);
        Printer p;
        ASSERT_TRUE(p.Select(QStringLiteral("PDF")));
        auto page = PageWithPhoto(photo);
        page->FileName = dir.filePath(name + QStringLiteral(".cp2"));
        LayOutForPrinter(*page, p, 96, 100);
        Told told;
        EXPECT_EQ(PrintPageTold(p, *page, RenderOptions{}, told.ui()).status, PrintResult::Aborted);
        ExpectToldAbout(told, photo, c.reason);
        EXPECT_EQ(QueueJobsTitled(name), 0);
    }
}

TEST(PrintFailures, SoundPhotosPrint)
{
    QTemporaryDir dir;
    Printer p;
    p.UseBuiltInPdf(150);
    p.PdfOutputFile = dir.filePath(QStringLiteral("out.pdf"));
    auto page = PageWithPhoto(kSoundPhoto);
    LayOutForPrinter(*page, p, 96, 100);
    Told told;
    ASSERT_TRUE(PrintPageTold(p, *page, RenderOptions{}, told.ui()).ok());
    EXPECT_TRUE(told.errors.isEmpty());
    EXPECT_TRUE(Bytes(p.PdfOutputFile).startsWith("%PDF-"));
}
