/*
 * Builds the built-in text catalogue from fixed entry tables. The CH and ER lists are each joined
 * once from their parts, in the order the default files use, then turned into INI text and parsed
 * once into IniFile objects kept for the run. MessageSection looks a code up in the ER list
 * without regard to case, and DefaultMessage reads its text through the parsed built-in ER.
 */
#include "platform/Catalogue.h"

#include "platform/CatalogueParts.h"

#include <vector>

namespace moku {
namespace {

// The INI reader trims blanks and one pair of outer quotes from a value;
// texts that begin or end with a blank (" キャンセルされました。", tab
// captions like " 基本") keep them inside quotes.
QString Stored(const QString &v)
{
    // Values are quoted when they start or end with a blank, or are already wrapped in a matching
    // pair of quotes, so that the reader's trimming returns them unchanged: 'x' is stored as "'x'"
    // and read back as 'x'.
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    const bool quote = !v.isEmpty() && (blank(v.front()) || blank(v.back()) ||
                                        (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') &&
                                         v.back() == v.front()));
    return quote ? u'"' + v + u'"' : v;
}

QString ToText(std::span<const CatalogueEntry> entries)
{
    IniFile ini;
    for (const CatalogueEntry &e : entries)
        ini.writeString(QString::fromUtf8(e.section), QString::fromUtf8(e.key), Stored(QString::fromUtf8(e.text)));
    return ini.toText();
}

} // namespace

std::span<const CatalogueEntry> DefaultChEntries()
{
    // The lambda runs once, on first call; the parts are appended in the order listed, which is
    // the file order.
    static const std::vector<CatalogueEntry> all = [] {
        std::vector<CatalogueEntry> v;
        for (auto part : {catalogue::MainEntries(), catalogue::PanelEntries(), catalogue::ConfigEntries(),
                          catalogue::KantanEntries(), catalogue::DialogEntries(), catalogue::ColourEntries()})
            v.insert(v.end(), part.begin(), part.end());
        return v;
    }();
    return all;
}

std::span<const CatalogueEntry> DefaultErEntries()
{
    static const std::vector<CatalogueEntry> all = [] {
        std::vector<CatalogueEntry> v;
        for (auto part : {catalogue::MessageEntries(), catalogue::ColourMessageEntries()})
            v.insert(v.end(), part.begin(), part.end());
        return v;
    }();
    return all;
}

QString DefaultChText() { return ToText(DefaultChEntries()); }
QString DefaultErText() { return ToText(DefaultErEntries()); }

const IniFile &BuiltInCh()
{
    // Parsed from the same text the default files are written from, so built-in look-ups match a
    // freshly made file.
    static const IniFile ini = IniFile::FromText(DefaultChText());
    return ini;
}

const IniFile &BuiltInEr()
{
    static const IniFile ini = IniFile::FromText(DefaultErText());
    return ini;
}

QString MessageSection(const QString &code)
{
    // A linear search in which the first key matching without case wins.
    for (const CatalogueEntry &e : DefaultErEntries())
        if (code.compare(QLatin1String(e.key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(e.section);
    return {};
}

QString DefaultMessage(const QString &code)
{
    const QString section = MessageSection(code);
    // An unknown code gives an empty string without reading the parsed table.
    return section.isEmpty() ? QString() : BuiltInEr().readString(section, code);
}

} // namespace moku
