/*
 * Holds an INI file as a preamble plus sections of entries. Comment and blank lines are kept raw,
 * so toText writes the file back line for line. Each section keeps keys_, an index of case-folded
 * key hashes sorted by hash. FromText sorts it once after parsing, and append keeps it sorted.
 * Reads go through Profiled (trimmed, one quote pair removed), while the stored value keeps the
 * text after "=". Sections are found through sectionIndex_, which eraseSection rebuilds.
 */
#include "platform/IniFile.h"

#include "platform/Cp932.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace moku {
namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView TrimBlanks(QStringView s)
{
    // Example: "  a\t\r" becomes "a"; a carriage return is dropped only at the end.
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == u'\r'))
        --e;
    return s.sliced(b, e - b);
}

// The profile functions strip one pair of matching quotes around a value.
QStringView Unquote(QStringView v)
{
    // Both ends must hold the same quote, so "'x\"" and a lone quote stay as they are.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.sliced(1, v.size() - 2);
    return v;
}

// What a read sees of a stored value.
QStringView Profiled(const QString &value) { return Unquote(TrimBlanks(value)); }

} // namespace

size_t IniFile::FoldedHash::operator()(QStringView s) const noexcept
{
    // Surrogates stay out of the hash: the comparison folds whole code
    // points, and names equal under it must hash alike.
    size_t h = 1469598103934665603ull;
    for (QChar c : s) {
        char16_t u = c.unicode();
        if (u < 0x80)
            u = (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
        else if (c.isSurrogate())
            continue;
        else
            u = c.toCaseFolded().unicode();
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}

void IniFile::Section::add(Entry e)
{
    // Raw lines have no key and get no index slot.
    if (!e.key.isEmpty())
        keys_.push_back({FoldedHash{}(e.key), entries.size()});
    entries.push_back(std::move(e));
}

void IniFile::Section::sortKeys()
{
    // A stable sort keeps file order among equal hashes, so find returns the first of duplicate
    // keys.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Hashed &a, const Hashed &b) { return a.hash < b.hash; });
}

const IniFile::Entry *IniFile::Section::find(QStringView key) const
{
    const size_t h = FoldedHash{}(key);
    // All entries sharing the hash are scanned and compared by name, so a hash collision cannot
    // return the wrong key.
    auto it = std::lower_bound(keys_.begin(), keys_.end(), h, [](const Hashed &k, size_t v) { return k.hash < v; });
    for (; it != keys_.end() && it->hash == h; ++it)
        if (FoldedEqual{}(entries[it->entry].key, key))
            return &entries[it->entry];
    return nullptr;
}

IniFile::Entry *IniFile::Section::find(QStringView key)
{
    return const_cast<Entry *>(static_cast<const Section *>(this)->find(key));
}

// Existing index slots are not shifted, so `at` must lie after every keyed entry, as writeString
// ensures. upper_bound places the new slot after equal hashes, matching its later file position.
void IniFile::Section::append(Entry e, size_t at)
{
    const size_t h = FoldedHash{}(e.key);
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
    // Last of its hash: later in the file than every key already there.
    auto pos = std::upper_bound(keys_.begin(), keys_.end(), h, [](size_t v, const Hashed &k) { return v < k.hash; });
    keys_.insert(pos, {h, at});
}

void IniFile::Section::erase(const Entry *e)
{
    // `e` must point into this section's entries. Later slots are moved down one so they still
    // name the same entries.
    const size_t at = static_cast<size_t>(e - entries.data());
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
    std::erase_if(keys_, [at](const Hashed &k) { return k.entry == at; });
    for (Hashed &k : keys_)
        if (k.entry > at)
            --k.entry;
}

IniFile IniFile::FromBytes(const QByteArray &cp932) { return FromText(FromCp932(cp932)); }

IniFile IniFile::FromText(const QString &text)
{
    IniFile ini;
    Section *cur = nullptr;
    const QStringView all(text);
    for (qsizetype at = 0; at < all.size();) {
        qsizetype nl = all.indexOf(u'\n', at);
        if (nl < 0)
            nl = all.size();
        QStringView line = all.sliced(at, nl - at);
        at = nl + 1;
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only a final empty piece is skipped: "a\r\nb\r\n" gives two lines, while blank lines in
        // the middle are kept raw.
        if (nl == all.size() && line.isEmpty())
            break; // text ended with a line break
        const QStringView t = TrimBlanks(line);
        if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            // The name is the trimmed text up to the first "]", or the rest of the line when there
            // is none.
            cur = &ini.addSection(TrimBlanks(close < 0 ? t.sliced(1) : t.sliced(1, close - 1)).toString());
            continue;
        }
        Entry e;
        const qsizetype eq = t.indexOf(u'=');
        // eq > 0 keeps lines starting with "=" raw, and lines starting with ";" stay raw even with
        // "=". The key is trimmed; the value keeps its leading blanks.
        if (eq > 0 && !t.startsWith(u';'))
            e.key = TrimBlanks(t.first(eq)).toString(), e.value = t.sliced(eq + 1).toString();
        else
            e.raw = line.toString();
        // Lines before the first header go to the preamble.
        if (cur)
            cur->add(std::move(e));
        else
            ini.preamble_.push_back(std::move(e));
    }
    for (Section &s : ini.sections_)
        s.sortKeys();
    return ini;
}

bool IniFile::load(const QString &path)
{
    auto bytes = ReadWholeFile(path);
    if (!bytes) {
        // A failed read leaves the object empty rather than holding the old contents.
        clear();
        return false;
    }
    *this = FromBytes(*bytes);
    return true;
}

QString IniFile::toText() const
{
    QString out;
    auto put = [&out](const Entry &e) {
        // Keyed lines are rebuilt, so "a = b" is written as "a= b"; raw lines are copied
        // unchanged.
        out += e.key.isEmpty() ? e.raw : e.key + u'=' + e.value;
        out += QStringLiteral("\r\n");
    };
    for (const Entry &e : preamble_)
        put(e);
    for (const Section &s : sections_) {
        out += u'[' + s.name + QStringLiteral("]\r\n");
        for (const Entry &e : s.entries)
            put(e);
    }
    return out;
}

QByteArray IniFile::toBytes() const { return ToCp932(toText()); }

bool IniFile::save(const QString &path) const { return WriteFileAtomically(path, toBytes()); }

void IniFile::clear()
{
    preamble_.clear();
    sections_.clear();
    sectionIndex_.clear();
}

IniFile::Section &IniFile::addSection(QString name)
{
    // For duplicate names try_emplace keeps the first section's index, so lookups reach the first
    // one while every section is still written out.
    sectionIndex_.try_emplace(name, sections_.size());
    sections_.emplace_back().name = std::move(name);
    return sections_.back();
}

void IniFile::reindexSections()
{
    sectionIndex_.clear();
    for (size_t i = 0; i < sections_.size(); ++i)
        sectionIndex_.try_emplace(sections_[i].name, i);
}

const IniFile::Section *IniFile::findSection(QStringView name) const
{
    auto it = sectionIndex_.find(TrimBlanks(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

IniFile::Section *IniFile::findSection(QStringView name)
{
    return const_cast<Section *>(static_cast<const IniFile *>(this)->findSection(name));
}

const IniFile::Entry *IniFile::findEntry(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    return s ? s->find(TrimBlanks(key)) : nullptr;
}

bool IniFile::hasSection(const QString &section) const { return findSection(section) != nullptr; }

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return findEntry(section, key) != nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Entry *e = findEntry(section, key);
    if (!e)
        return def;
    return Profiled(e->value).toString();
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Entry *e = findEntry(section, key);
    if (!e)
        return def;
    const QStringView v = Profiled(e->value);
    bool ok = false;
    int r = 0;
    // "$FF" reads as 255. Hex is parsed unsigned and converted, so "0xFFFFFFFF" gives -1. Decimal
    // text out of int range fails and returns def.
    if (v.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) || v.startsWith(u'$'))
        r = static_cast<int>(v.sliced(v.startsWith(u'$') ? 1 : 2).toUInt(&ok, 16));
    else
        r = v.toInt(&ok, 10);
    return ok ? r : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any nonzero number is true; words such as "true" are not numbers and give def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    const Entry *e = findEntry(section, key);
    if (!e)
        return def;
    bool ok = false;
    const double r = Profiled(e->value).toDouble(&ok);
    // NaN and infinities are rejected like unparsable text.
    return ok && std::isfinite(r) ? r : def;
}

QStringList IniFile::sections() const
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(sections_.size()));
    for (const Section &s : sections_)
        out << s.name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (!e.key.isEmpty())
                out << e.key;
    return out;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Section *s = findSection(section);
    if (!s)
        s = &addSection(TrimBlanks(section).toString());
    const QStringView k = TrimBlanks(key);
    // An existing key keeps its place and spelling; only the value changes.
    if (Entry *e = s->find(k)) {
        e->value = value;
        return;
    }
    // Append after the section's last key line, before trailing blank lines;
    // only blank lines follow, so no indexed entry moves.
    auto pos = s->entries.end();
    // The walk stops at any keyed or non-blank raw line. Example: [a=1, ";c", "", ""] inserts at
    // position 2, after the comment.
    while (pos != s->entries.begin() && std::prev(pos)->key.isEmpty() &&
           TrimBlanks(std::prev(pos)->raw).isEmpty())
        --pos;
    s->append(Entry{k.toString(), value, {}}, static_cast<size_t>(pos - s->entries.begin()));
}

void IniFile::writeInteger(const QString &section, const QString &key, long long value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    writeString(section, key, FormatFloat(value));
}

QString IniFile::FormatFloat(double value)
{
    // Non-finite values are written as 0, which readFloat accepts.
    if (!std::isfinite(value))
        value = 0;
    char buf[40];
    // 15 significant digits; 0.1 prints as "0.1" and 1e20 as "1E+20".
    std::snprintf(buf, sizeof buf, "%.15G", value);
    // "%G" uses the C locale's point; we never call setlocale for numerics.
    QString s = QString::fromLatin1(buf);
    s.replace(u',', u'.');
    return s;
}

void IniFile::eraseSection(const QString &section)
{
    auto it = sectionIndex_.find(TrimBlanks(section));
    if (it == sectionIndex_.end())
        return;
    // Only the section the index names is removed. Reindexing fixes the shifted positions and lets
    // a later section of the same name be found.
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
    reindexSections();
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    if (const Entry *e = s->find(TrimBlanks(key)))
        s->erase(e); // a later duplicate, if any, is found next
}

} // namespace moku
