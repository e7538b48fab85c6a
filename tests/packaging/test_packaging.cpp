// The Debian package and what it tells the desktop and the user: the manual
// page against the options the program really knows, the desktop entry and
// the AppStream metadata against their validators, and the built package
// against lintian.  A missing validator skips its test with its name.

#include "app/Artwork.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

const QString kSource = QStringLiteral(MOKU_SOURCE_DIR);
const QString kBuild = QStringLiteral(MOKU_BINARY_DIR);

// Options that other work is adding to the command line: the manual page
// names them already (marked as coming), so they may be documented before
// the program knows them.  Once the program knows them they are checked
// like every other option.
const QSet<QString> kComing = {
    QStringLiteral("--output-profile"), QStringLiteral("--proof-profile"), QStringLiteral("--intent"),
    QStringLiteral("--bpc"),            QStringLiteral("--no-bpc"),        QStringLiteral("--sort"),
};

struct ToolRun {
    int code = -1;
    QString out, err;
};

ToolRun RunTool(const QString &program, const QStringList &args, int timeoutMs = 120000)
{
    QProcess p;
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(timeoutMs))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

ToolRun Mokuranta(const QStringList &args) { return RunTool(kBuild + QStringLiteral("/mokuranta"), args); }

QString ReadText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The manual page's text with the troff escapes that matter here undone:
// "\-" is a hyphen, font changes and comments go.
QString ManText()
{
    QString t = ReadText(kSource + QStringLiteral("/packaging/mokuranta.1"));
    t.remove(QRegularExpression(QStringLiteral("^\\.\\\\\".*$"), QRegularExpression::MultilineOption));
    t.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    t.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    return t;
}

QSet<QString> Matches(const QString &text, const QString &pattern, int group = 0)
{
    QSet<QString> found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured(group));
    return found;
}

// Option words: "--render", "--no-bpc"; "---" and a bare "--" are not.
QSet<QString> Options(const QString &text)
{
    return Matches(text, QStringLiteral("(?<![\\w-])--[a-z][a-z0-9]*(?:-[a-z0-9]+)*(?![\\w-])"));
}

// String literals in the sources of the given folders.
QSet<QString> SourceLiterals(const QStringList &folders, const QString &pattern)
{
    QSet<QString> found;
    for (const QString &folder : folders) {
        QDirIterator it(kSource + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found += Matches(ReadText(it.next()), u'"' + pattern + u'"', 1);
    }
    return found;
}

QStringList Sorted(const QSet<QString> &s)
{
    QStringList l(s.begin(), s.end());
    l.sort();
    return l;
}

QString Tool(const char *name) { return QStandardPaths::findExecutable(QLatin1String(name)); }

} // namespace

// The program's own list of options (its usage text and every option its
// parsers compare against) and every MOKURANTA_ variable it reads are in the
// manual page; the page names no option the program does not know.
TEST(ManPage, NamesEveryOptionAndVariableTheProgramKnows)
{
    const ToolRun help = Mokuranta({QStringLiteral("--help")});
    ASSERT_EQ(help.code, 0) << help.err.toStdString();
    QSet<QString> known = Options(help.out);
    ASSERT_TRUE(known.contains(QStringLiteral("--render"))) << help.out.toStdString();
    known += SourceLiterals({QStringLiteral("cli"), QStringLiteral("print"), QStringLiteral("output"),
                             QStringLiteral("app")},
                            QStringLiteral("(--[a-z][a-z0-9-]*)"));

    const QString man = ManText();
    ASSERT_FALSE(man.isEmpty());
    const QSet<QString> documented = Options(man);
    EXPECT_EQ(Sorted(known - documented), QStringList()) << "options the manual page does not name";
    EXPECT_EQ(Sorted(documented - known - kComing), QStringList()) << "options the program does not know";

    const QSet<QString> variables =
        SourceLiterals({QStringLiteral("app"), QStringLiteral("browse"), QStringLiteral("cli"),
                        QStringLiteral("core"), QStringLiteral("elements"), QStringLiteral("exif"),
                        QStringLiteral("imaging"), QStringLiteral("output"), QStringLiteral("platform"),
                        QStringLiteral("print")},
                       QStringLiteral("(MOKURANTA_[A-Z0-9_]+)"));
    ASSERT_TRUE(variables.contains(QStringLiteral("MOKURANTA_NO_PRINTER")));
    EXPECT_EQ(Sorted(variables - Matches(man, QStringLiteral("MOKURANTA_[A-Z0-9_]+"))), QStringList())
        << "variables the manual page does not name";
}

// The exit statuses the page lists are the ones the program ends with:
// 0 for help, 1 for a file it cannot read, 2 for a wrong command line.
TEST(ManPage, ListsTheExitStatusesTheProgramEndsWith)
{
    const QString man = ManText();
    const qsizetype from = man.indexOf(QStringLiteral(".SH EXIT STATUS"));
    ASSERT_GE(from, 0);
    const QString section = man.mid(from, man.indexOf(QStringLiteral(".SH "), from + 1) - from);
    const QSet<QString> listed = Matches(section, QStringLiteral("\\.TP\\n\\.B (\\d+)"), 1);

    const QStringList missing = {QStringLiteral("--dump-layout"), QDir::tempPath() + QStringLiteral("/no-such.cp2")};
    const int codes[] = {Mokuranta({QStringLiteral("--help")}).code, Mokuranta(missing).code,
                         Mokuranta({QStringLiteral("--no-such-option")}).code};
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 1);
    EXPECT_EQ(codes[2], 2);
    QSet<QString> ended;
    for (int c : codes)
        ended.insert(QString::number(c));
    EXPECT_EQ(Sorted(listed), Sorted(ended));
}

// man formats the page without a warning (lintian runs the same check).
TEST(ManPage, FormatsWithoutWarnings)
{
    const QString man = Tool("man");
    if (man.isEmpty())
        GTEST_SKIP() << "man (man-db) is not installed";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("MANROFFSEQ"), QString());
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    p.setProcessEnvironment(env);
    p.start(man, {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"), QStringLiteral("-l"),
                  QStringLiteral("-Tutf8"), QStringLiteral("-Z"), kSource + QStringLiteral("/packaging/mokuranta.1")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), QString());
}

// The desktop entry offers the program for layouts and for the photo types;
// the AppStream metadata names that entry, the same types and the version
// the program shows, and both pass their validators.
TEST(DesktopEntry, ValidatesAndOffersLayoutsAndPhotos)
{
    const QString desktop = kBuild + QStringLiteral("/packaging/mokuranta.desktop");
    const QString entry = ReadText(desktop);
    ASSERT_FALSE(entry.isEmpty()) << desktop.toStdString();
    const QRegularExpressionMatch mime =
        QRegularExpression(QStringLiteral("^MimeType=(.*)$"), QRegularExpression::MultilineOption).match(entry);
    ASSERT_TRUE(mime.hasMatch());
    const QStringList types = mime.captured(1).split(u';', Qt::SkipEmptyParts);
    for (const char *t : {"application/x-mokuranta-layout", "image/jpeg", "image/tiff", "image/heif", "image/heic",
                          "image/avif", "image/webp", "image/png"})
        EXPECT_TRUE(types.contains(QLatin1String(t))) << t;
    // Several photos chosen in a file manager arrive in one start.
    EXPECT_TRUE(entry.contains(QRegularExpression(QStringLiteral("^Exec=mokuranta %F$"),
                                                  QRegularExpression::MultilineOption)));

    const QStringList metainfos =
        QDir(kBuild + QStringLiteral("/packaging")).entryList({QStringLiteral("*.metainfo.xml")}, QDir::Files);
    ASSERT_EQ(metainfos.size(), 1) << metainfos.join(u' ').toStdString();
    const QString metainfoPath = kBuild + QStringLiteral("/packaging/") + metainfos.front();
    const QString metainfo = ReadText(metainfoPath);
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<id>") + metainfos.front().chopped(int(strlen(".metainfo.xml"))) +
                                  QStringLiteral("</id>")));
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<launchable type=\"desktop-id\">mokuranta.desktop</launchable>")));
    EXPECT_EQ(Sorted(Matches(metainfo, QStringLiteral("<mediatype>([^<]+)</mediatype>"), 1)),
              Sorted(QSet<QString>(types.begin(), types.end())));
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<release version=\"%1\"").arg(QLatin1String(moku::kProgramVersion))));
    EXPECT_TRUE(ReadText(kSource + QStringLiteral("/packaging/debian/changelog"))
                    .startsWith(QStringLiteral("mokuranta (%1)").arg(QLatin1String(moku::kProgramVersion))));

    if (const QString tool = Tool("desktop-file-validate"); tool.isEmpty()) {
        ADD_FAILURE() << "desktop-file-validate is not installed";
    } else {
        const ToolRun r = RunTool(tool, {desktop});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out + r.err, QString());
    }
    if (const QString tool = Tool("appstreamcli"); tool.isEmpty()) {
        GTEST_SKIP() << "appstreamcli (appstream) is not installed";
    } else {
        const ToolRun r = RunTool(tool, {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfoPath});
        EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    }
}

// The package as a distribution would judge it: no lintian error or
// warning, the documents and metadata in it, computed dependencies and the
// fonts recommended; the AppStream tree of the installed files is valid.
TEST(DebianPackage, IsLintianCleanAndHoldsItsDocuments)
{
#ifdef MOKU_SANITIZED_BUILD
    GTEST_SKIP() << "a sanitizer build is not what the package ships; the plain build checks it";
#endif
    const QString cpack = Tool("cpack"), lintian = Tool("lintian"), dpkgDeb = Tool("dpkg-deb");
    if (cpack.isEmpty() || dpkgDeb.isEmpty() || lintian.isEmpty())
        GTEST_SKIP() << "cpack, dpkg-deb or lintian is not installed";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const ToolRun packed = RunTool(cpack,
                               {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                kBuild + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), out.path()},
                               600000);
    ASSERT_EQ(packed.code, 0) << packed.out.toStdString() << packed.err.toStdString();
    const QStringList debs = QDir(out.path()).entryList({QStringLiteral("mokuranta_*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1);
    const QString deb = out.filePath(debs.front());

    const ToolRun lint = RunTool(lintian, {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), deb}, 600000);
    EXPECT_EQ(lint.code, 0) << lint.out.toStdString() << lint.err.toStdString();

    const QString files = RunTool(dpkgDeb, {QStringLiteral("--contents"), deb}).out;
    for (const char *path : {"./usr/bin/mokuranta", "./usr/lib/mokuranta/mokuranta", "./usr/lib/mokuranta/help/",
                             "./usr/share/man/man1/mokuranta.1.gz", "./usr/share/doc/mokuranta/changelog.gz",
                             "./usr/share/doc/mokuranta/copyright", "./usr/share/applications/mokuranta.desktop",
                             "./usr/share/metainfo/", "./usr/share/mime/packages/mokuranta.xml"})
        EXPECT_TRUE(files.contains(QLatin1String(path))) << path;
    const auto field = [&](const char *name) {
        return RunTool(dpkgDeb, {QStringLiteral("--field"), deb, QLatin1String(name)}).out;
    };
    EXPECT_TRUE(field("Depends").contains(QStringLiteral("libqt6core6"))) << "dependencies not computed";
    for (const char *font : {"fonts-ipafont-gothic", "fonts-ipafont-mincho"})
        EXPECT_TRUE(field("Recommends").contains(QLatin1String(font))) << font;

    const QString appstreamcli = Tool("appstreamcli");
    if (appstreamcli.isEmpty())
        return;
    const QString root = out.filePath(QStringLiteral("root"));
    ASSERT_EQ(RunTool(dpkgDeb, {QStringLiteral("-x"), deb, root}).code, 0);
    const ToolRun tree = RunTool(appstreamcli, {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), root});
    EXPECT_EQ(tree.code, 0) << tree.out.toStdString() << tree.err.toStdString();
}
