/*
 * Handles anniversary entries kept as text of the form "m/d = name". It formats and parses them,
 * reduces them to day keys like the holiday keys, checks user input, and adds, replaces or deletes
 * entries in a list. ParseKinenbi and KinenbiKey both split an entry at its first slash and the
 * first equals sign after it.
 */
#include "elements/calendar/Kinenbi.h"

#include <algorithm>

namespace moku {

namespace {

// The last two characters of a trimmed part; a number loses leading zeros so
// that "05" and " 5" name the same day as the holiday keys do.
QString KeyPart(const QString& text)
{
    // Only the last two characters count: " 5" gives "5", "112" gives "12", "05" gives "5".
    // Non-numeric text is kept as it is.
    QString part = text.trimmed().right(2).trimmed();
    bool ok = false;
    const int n = part.toInt(&ok);
    if (ok && n >= 0)
        part = QString::number(n);
    return part;
}

int DaysAllowed(int month)
{
    switch (month) {
    // February allows 29 whatever the year, so a leap-day anniversary can be entered.
    case 2: return 29;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
    }
}

bool ParseNumber(const QString& text, int* out)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // On failure *out is left untouched.
    if (ok)
        *out = n;
    return ok;
}

} // namespace

QString FormatKinenbi(const TKinenbi& k)
{
    // Month and day are right-aligned to width 2 with spaces, and the name is cut to
    // kKinenbiNameMax: 5/3 becomes " 5/ 3 = name".
    return QStringLiteral("%1/%2 = %3")
        .arg(k.month, 2, 10, QLatin1Char(' '))
        .arg(k.day, 2, 10, QLatin1Char(' '))
        .arg(k.name.left(kKinenbiNameMax));
}

bool ParseKinenbi(const QString& entry, TKinenbi* out)
{
    const int slash = entry.indexOf(QLatin1Char('/'));
    // The equals sign is searched only after the slash. When the slash is missing the search
    // starts at 0, and the slash test rejects the entry.
    const int eq = entry.indexOf(QLatin1Char('='), slash + 1);
    if (slash < 0 || eq < 0)
        return false;
    TKinenbi k;
    // Month and day are only checked to be numbers, not checked for range.
    if (!ParseNumber(entry.left(slash), &k.month) || !ParseNumber(entry.mid(slash + 1, eq - slash - 1), &k.day))
        return false;
    k.name = entry.mid(eq + 1).trimmed();
    // out may be null, to test an entry without keeping it.
    if (out)
        *out = k;
    return true;
}

QString KinenbiKey(const QString& entry)
{
    const int slash = entry.indexOf(QLatin1Char('/'));
    const int eq = entry.indexOf(QLatin1Char('='), slash + 1);
    if (slash < 0 || eq < 0)
        return {};
    // " 5/ 3 = name" gives "5/3", the form DayKey produces.
    return KeyPart(entry.left(slash)) + QLatin1Char('/') + KeyPart(entry.mid(slash + 1, eq - slash - 1));
}

QSet<QString> KinenbiKeys(const QStringList& entries)
{
    QSet<QString> keys;
    for (const QString& e : entries) {
        const QString key = KinenbiKey(e);
        // Entries without a key are skipped; repeated days collapse into one key.
        if (!key.isEmpty())
            keys.insert(key);
    }
    return keys;
}

QString KinenbiValueName(int n)
{
    return QStringLiteral("Date") + QString::number(n);
}

TKinenbiCheck CheckKinenbi(const QString& monthText, const QString& dayText, const QString& nameText)
{
    int month = 0, day = 0;
    // The checks run in the order month, day, name, and only the first failure is reported.
    if (!ParseNumber(monthText, &month) || month < 1 || month > 12)
        return TKinenbiCheck::BadMonth;
    if (!ParseNumber(dayText, &day) || day < 1 || day > DaysAllowed(month))
        return TKinenbiCheck::BadDay;
    if (nameText.trimmed().isEmpty())
        return TKinenbiCheck::BadName;
    return TKinenbiCheck::Ok;
}

bool AddKinenbi(QStringList& entries, const TKinenbi& k)
{
    if (!CanAddKinenbi(entries))
        return false;
    entries << FormatKinenbi(k);
    return true;
}

bool ReplaceKinenbi(QStringList& entries, int index, const TKinenbi& k)
{
    if (index < 0 || index >= entries.size())
        return false;
    entries[index] = FormatKinenbi(k);
    return true;
}

void DeleteKinenbi(QStringList& entries, QList<int> indexes)
{
    // Highest index first so earlier removals do not shift later ones.
    std::sort(indexes.begin(), indexes.end(), std::greater<int>());
    // Duplicate indexes are dropped, so a repeated index does not remove a second, different
    // entry.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (int i : indexes)
        if (i >= 0 && i < entries.size())
            entries.removeAt(i);
}

} // namespace moku
