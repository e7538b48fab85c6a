// The user guide in the source tree: its links, pictures and pages, the F1
// pages and the message list checked against the program's own tables.
#include "platform/CatalogueParts.h"
#include "platform/HelpTopics.h"

#include "common/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// MOKU_SOURCE_DIR is built into the test, so the guide is read from the source tree, not from an
// installed copy.
const QDir kHelp(QStringLiteral(MOKU_SOURCE_DIR "/help"));

// An unreadable page gives an empty text, which the callers' checks turn into failures.
QString PageText(const QString &name)
{
    QFile f(kHelp.filePath(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Collects group 1 of every match, so each pattern must have one capturing group.
QStringList Captures(const QString &text, const QString &pattern)
{
    QStringList out;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

QSet<QString> Anchors(const QString &text)
{
    // An id must follow whitespace, so attributes such as data-id are not taken for anchors.
    const QStringList ids = Captures(text, QStringLiteral(R"re(\sid="([^"]+)\")re"));
    return QSet<QString>(ids.begin(), ids.end());
}

// Only the pages at the top level of the help folder are listed.
QStringList Pages() { return kHelp.entryList({QStringLiteral("*.html")}, QDir::Files); }

// Links that leave the guide (web pages, mail) are not ours to check.
bool IsLocal(const QString &href) { return !href.contains(u':'); }

} // namespace

TEST(Guide, ContentsLinksEveryPageAndEveryPageExists)
{
    const QString contents = PageText(QStringLiteral("Mokuranta.html"));
    ASSERT_FALSE(contents.isEmpty()) << "help/Mokuranta.html is missing";
    QSet<QString> linked;
    // Links with a fragment stop before the #, so a contents link to an anchor still counts as a
    // link to its page.
    for (const QString &href : Captures(contents, QStringLiteral(R"re(href="([^"#]+\.html))re")))
        linked.insert(href);
    for (const QString &page : linked)
        EXPECT_TRUE(kHelp.exists(page)) << "the contents link " << page.toStdString() << " to no page";
    for (const QString &page : Pages())
        if (page != QLatin1String("Mokuranta.html"))
            EXPECT_TRUE(linked.contains(page)) << page.toStdString() << " is not in the contents";
}

TEST(Guide, EveryLocalLinkAndAnchorResolves)
{
    const QStringList pages = Pages();
    ASSERT_FALSE(pages.isEmpty());
    for (const QString &page : pages) {
        const QString text = PageText(page);
        for (const QString &href : Captures(text, QStringLiteral(R"re(href="([^"]*)")re"))) {
            if (!IsLocal(href))
                continue;
            // An empty part before the # points to an anchor on the same page.
            const qsizetype hash = href.indexOf(u'#');
            const QString file = hash < 0 ? href : href.left(hash);
            const QString anchor = hash < 0 ? QString() : href.mid(hash + 1);
            const QString target = file.isEmpty() ? page : file;
            // ASSERT stops the whole test at the first missing page, since its anchors could not
            // be checked.
            ASSERT_TRUE(kHelp.exists(target)) << page.toStdString() << ": " << href.toStdString();
            if (!anchor.isEmpty())
                EXPECT_TRUE(Anchors(PageText(target)).contains(anchor))
                    << page.toStdString() << ": no anchor " << href.toStdString();
        }
    }
}

TEST(Guide, EveryPictureExists)
{
    for (const QString &page : Pages())
        for (const QString &src : Captures(PageText(page), QStringLiteral(R"re(<img\s[^>]*src="([^"]+)")re")))
            EXPECT_TRUE(QFileInfo(kHelp.filePath(src)).isFile()) << page.toStdString() << ": " << src.toStdString();
}

TEST(Guide, EveryHelpTopicOpensAPageOfTheGuide)
{
    // Every row of the program's topic table must name a page that exists.
    for (const HelpPage &row : HelpPages())
        EXPECT_TRUE(kHelp.exists(QString::fromLatin1(row.page))) << row.page;
}

TEST(Guide, HelpFileIsTheTopicsPageInTheProgramFolder)
{
    test::PrivateUser user;
    // The environment variable sets the program folder, and help pages are looked up under its
    // help folder.
    test::ScopedEnv program("MOKURANTA_PROGRAM_DIR", QFile::encodeName(user.path("prog")));
    EXPECT_EQ(HelpFile(), user.path("prog") + "/help/Mokuranta.html");
    EXPECT_EQ(HelpFile(HelpTopic::Preview), user.path("prog") + "/help/preview.html");
    EXPECT_EQ(HelpFile(HelpTopic::Browse), user.path("prog") + "/help/browse.html");
}

TEST(Guide, ErrorsPageListsEveryMessageCode)
{
    const QString errors = PageText(QStringLiteral("errors.html"));
    ASSERT_FALSE(errors.isEmpty()) << "help/errors.html is missing";
    const QSet<QString> rows = Anchors(errors);
    for (const CatalogueEntry &e : catalogue::MessageEntries()) {
        const QString key = QString::fromUtf8(e.key);
        // Codes start with E; the only other entry skipped is the version entry.
        if (!key.startsWith(u'E'))
            continue; // the version entry
        EXPECT_TRUE(rows.contains(key)) << key.toStdString() << " has no row in errors.html";
        // The text is HTML-escaped before the search, as it must appear in the page's source.
        EXPECT_TRUE(errors.contains(QString::fromUtf8(e.text).toHtmlEscaped()))
            << key.toStdString() << ": errors.html does not quote its text";
    }
}
