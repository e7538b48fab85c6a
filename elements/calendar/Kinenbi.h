#pragma once
// Anniversaries: up to ten entries " 5/ 3 = name" kept in the settings under
// "Date0".."Date9", and the day keys the calendar colours with them.

#include <QSet>
#include <QString>
#include <QStringList>

namespace moku {

constexpr int kKinenbiMax = 10;
constexpr int kKinenbiNameMax = 12;

// One anniversary as the dialog edits it.
struct TKinenbi {
    int month = 0;
    int day = 0;
    QString name;
};

// " 5/ 3 = name": month and day right-aligned to two characters, the name cut
// to 12 characters.
QString FormatKinenbi(const TKinenbi& k);

// Reads an entry back; false when it is not "month/day = name" with numbers.
bool ParseKinenbi(const QString& entry, TKinenbi* out);

// Day key of an entry: the texts before "/" and between "/" and "=", each
// trimmed and cut to its last two characters, joined by "/".  Empty when the
// entry has no "/" before an "=".
QString KinenbiKey(const QString& entry);

// Keys of all entries, for the day colouring.
QSet<QString> KinenbiKeys(const QStringList& entries);

// Value name of entry n in the settings: "Date0".."Date9".
QString KinenbiValueName(int n);

// Checks of the anniversary dialog, in the order it makes them.
enum class TKinenbiCheck { Ok, BadMonth, BadDay, BadName };
TKinenbiCheck CheckKinenbi(const QString& monthText, const QString& dayText, const QString& nameText);

// List edits of the anniversary panel.  Each returns false and leaves the list
// as it was when the edit is not possible (full list, bad index).
bool AddKinenbi(QStringList& entries, const TKinenbi& k);
bool ReplaceKinenbi(QStringList& entries, int index, const TKinenbi& k);
// Removes the entries at the given indexes (any order, duplicates ignored).
void DeleteKinenbi(QStringList& entries, QList<int> indexes);
// The add button is enabled below ten entries.
inline bool CanAddKinenbi(const QStringList& entries) { return entries.size() < kKinenbiMax; }

} // namespace moku
