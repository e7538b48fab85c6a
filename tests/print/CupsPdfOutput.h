#pragma once
// What the CUPS queue "PDF" (cups-pdf) made of a job: its file, found by a
// token in the job's title, and the job's attributes as CUPS keeps them.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

namespace moku::test {

// Where cups-pdf puts its files: its "Out" setting (with ${HOME} and
// ${USER} of the account, not of this process's private environment), else
// the anonymous spool folder.
inline QStringList CupsPdfFolders()
{
    QStringList dirs;
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
    if (conf.open(QIODevice::ReadOnly))
        for (const QByteArray &line : conf.readAll().split('\n'))
            if (line.startsWith("Out "))
                out = QString::fromUtf8(line.mid(4)).trimmed();
    const passwd *account = ::getpwuid(::getuid());
    if (!account)
        return {QStringLiteral("/var/spool/cups-pdf/ANONYMOUS")};
    out.replace(QStringLiteral("${HOME}"), QFile::decodeName(account->pw_dir));
    out.replace(QStringLiteral("${USER}"), QFile::decodeName(account->pw_name));
    dirs << out << QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
    return dirs;
}

// Waits for the cups-pdf file whose name carries token.
inline QString WaitForCupsPdf(const QString &token, int timeoutMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        for (const QString &dir : CupsPdfFolders())
            for (const QFileInfo &fi : QDir(dir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
                if (fi.fileName().contains(token) && fi.size() > 0) {
                    // cups-pdf writes in place: wait until the size settles
                    QThread::msleep(500);
                    if (QFileInfo(fi.absoluteFilePath()).size() == fi.size())
                        return fi.absoluteFilePath();
                }
        QThread::msleep(250);
    }
    return {};
}

inline QString UniqueToken()
{
    return QStringLiteral("mokutest%1x%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch() % 100000000);
}

// The attributes CUPS keeps for the job of the queue whose name holds
// token, as ipptool prints them ("name (type) = value" lines); empty when
// there is no such job.  Get-Jobs may answer a finished job without its
// name, so each job is asked for itself, newest first; names are shown to
// their owner only.
inline QString JobAttributes(const QString &queue, const QString &token)
{
    QTemporaryDir dir;
    const auto request = [&dir](const char *name, const QByteArray &operation) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("{\n OPERATION " + operation + "\n GROUP operation-attributes-tag\n"
                    " ATTR charset attributes-charset utf-8\n ATTR language attributes-natural-language en\n"
                    " ATTR name requesting-user-name $user\n" +
                    (operation == "Get-Jobs" ? QByteArray(" ATTR uri printer-uri $uri\n ATTR keyword which-jobs all\n"
                                                          " ATTR keyword requested-attributes job-id\n")
                                             : QByteArray(" ATTR uri job-uri $uri\n")) +
                    " STATUS successful-ok\n}\n");
        return path;
    };
    const QString jobs = request("jobs.test", "Get-Jobs");
    const QString job = request("job.test", "Get-Job-Attributes");
    const auto run = [](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral("ipptool"), args);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    QStringList ids;
    for (const QString &line : run({QStringLiteral("-tv"), QStringLiteral("ipp://localhost/printers/") + queue, jobs}).split(u'\n'))
        if (line.trimmed().startsWith(QStringLiteral("job-id (integer) = ")))
            ids.prepend(line.section(u'=', 1).trimmed());
    for (const QString &id : ids) {
        const QString attributes = run({QStringLiteral("-tv"), QStringLiteral("ipp://localhost/jobs/") + id, job});
        for (const QString &line : attributes.split(u'\n'))
            if (line.trimmed().startsWith(QStringLiteral("job-name ")) && line.contains(token))
                return attributes;
    }
    return {};
}

} // namespace moku::test
