#include "platform/IniFile.h"

#include "platform/Cp932.h"
#include "platform/SafeFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace moku {
namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString TrimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == u'\r'))
        --e;
    return s.mid(b, e - b);
}

// The profile functions strip one pair of matching quotes around a value.
QString Unquote(const QString &v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniFile IniFile::FromBytes(const QByteArray &cp932) { return FromText(FromCp932(cp932)); }

IniFile IniFile::FromText(const QString &text)
{
    IniFile ini;
    Section *cur = nullptr;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (i == lines.size() - 1 && line.isEmpty())
            break; // text ended with a line break
        const QString t = TrimBlanks(line);
        if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            const QString name = TrimBlanks(close < 0 ? t.mid(1) : t.mid(1, close - 1));
            ini.sections_.push_back(Section{name, {}});
            cur = &ini.sections_.back();
            continue;
        }
        Entry e;
        e.raw = line;
        const qsizetype eq = t.indexOf(u'=');
        if (eq > 0 && !t.startsWith(u';'))
            e.key = TrimBlanks(t.left(eq)), e.value = t.mid(eq + 1);
        (cur ? cur->entries : ini.preamble_).push_back(std::move(e));
    }
    return ini;
}

bool IniFile::load(const QString &path)
{
    auto bytes = ReadWholeFile(path);
    if (!bytes) {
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
    indexStale_ = true;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    if (indexStale_) {
        index_.clear();
        for (size_t i = 0; i < sections_.size(); ++i) {
            const QString k = sections_[i].name.toLower();
            if (!index_.contains(k))
                index_.insert(k, i);
        }
        indexStale_ = false;
    }
    auto it = index_.constFind(TrimBlanks(name).toLower());
    return it == index_.cend() ? nullptr : &sections_[*it];
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    return const_cast<Section *>(static_cast<const IniFile *>(this)->findSection(name));
}

const IniFile::Entry *IniFile::findEntry(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    const QString k = TrimBlanks(key);
    for (const Entry &e : s->entries)
        if (!e.key.isEmpty() && e.key.compare(k, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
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
    return Unquote(TrimBlanks(e->value));
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Entry *e = findEntry(section, key);
    if (!e)
        return def;
    const QString v = Unquote(TrimBlanks(e->value));
    bool ok = false;
    int r = 0;
    if (v.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) || v.startsWith(u'$'))
        r = static_cast<int>(v.mid(v.startsWith(u'$') ? 1 : 2).toUInt(&ok, 16));
    else
        r = v.toInt(&ok, 10);
    return ok ? r : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    const Entry *e = findEntry(section, key);
    if (!e)
        return def;
    bool ok = false;
    const double r = Unquote(TrimBlanks(e->value)).toDouble(&ok);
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
    if (!s) {
        sections_.push_back(Section{TrimBlanks(section), {}});
        indexStale_ = true;
        s = &sections_.back();
    }
    const QString k = TrimBlanks(key);
    for (Entry &e : s->entries)
        if (!e.key.isEmpty() && e.key.compare(k, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    // Append after the section's last key line, before trailing blank lines.
    auto pos = s->entries.end();
    while (pos != s->entries.begin() && std::prev(pos)->key.isEmpty() &&
           TrimBlanks(std::prev(pos)->raw).isEmpty())
        --pos;
    s->entries.insert(pos, Entry{k, value, {}});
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
    if (!std::isfinite(value))
        value = 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    // "%G" uses the C locale's point; we never call setlocale for numerics.
    QString s = QString::fromLatin1(buf);
    s.replace(u',', u'.');
    return s;
}

void IniFile::eraseSection(const QString &section)
{
    const QString k = TrimBlanks(section);
    for (auto it = sections_.begin(); it != sections_.end(); ++it)
        if (it->name.compare(k, Qt::CaseInsensitive) == 0) {
            sections_.erase(it);
            indexStale_ = true;
            return;
        }
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    const QString k = TrimBlanks(key);
    for (auto it = s->entries.begin(); it != s->entries.end(); ++it)
        if (!it->key.isEmpty() && it->key.compare(k, Qt::CaseInsensitive) == 0) {
            s->entries.erase(it);
            return;
        }
}

} // namespace moku
