#pragma once
// INI text with the semantics of the Windows private-profile functions:
// section and key names compare without case, the first match wins, names
// and values are trimmed of blanks, a value wrapped in matching quotes loses
// them, and writing a key replaces its first occurrence or appends it at the
// end of its section (the section is appended when missing).  On disk the
// text is cp932 with CR LF line ends.
//
// The object holds the text in memory; load()/save() move it to and from a
// file (save is atomic).  Callers that need "every call goes to the file"
// load, change and save around each call.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <unordered_map>
#include <vector>

namespace moku {

class IniFile {
public:
    IniFile() = default;

    // Parse cp932 bytes / a file.  A missing file is an empty document and
    // returns false; a present file always parses (the format has no errors).
    static IniFile FromBytes(const QByteArray &cp932);
    static IniFile FromText(const QString &text);
    bool load(const QString &path);

    QByteArray toBytes() const; // cp932, CR LF
    QString toText() const;     // LF-free: CR LF joined
    bool save(const QString &path) const;

    // Reading.
    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    // Integer as the profile functions read it: leading blanks, optional sign,
    // decimal digits (a "0x" prefix reads hex); anything else gives def.
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    // Decimal with '.' whatever the locale; def when not a number.
    double readFloat(const QString &section, const QString &key, double def) const;
    QStringList sections() const;                     // file order, duplicates kept
    QStringList keys(const QString &section) const;   // of the first such section

    // Writing.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, long long value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeFloat(const QString &section, const QString &key, double value);
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);
    void clear();

    // General-format decimal text of a double, up to 15 significant digits.
    static QString FormatFloat(double value);

private:
    // Names compared as the profile functions compare them: case-folded,
    // looked up by view so a lookup copies nothing.
    struct FoldedHash {
        using is_transparent = void;
        size_t operator()(QStringView s) const noexcept;
    };
    struct FoldedEqual {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept
        {
            return a.compare(b, Qt::CaseInsensitive) == 0;
        }
    };
    // Section name -> index of its first occurrence.
    using FirstIndex = std::unordered_map<QString, size_t, FoldedHash, FoldedEqual>;

    struct Entry {
        QString key;    // trimmed; empty for lines kept verbatim
        QString value;  // raw text after '=' (trimmed when read)
        QString raw;    // the whole line, kept only when key is empty
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;

        void add(Entry e);  // while parsing: call sortKeys() when done
        void sortKeys();
        const Entry *find(QStringView key) const;
        Entry *find(QStringView key);
        void append(Entry e, size_t at); // at: after every key line
        void erase(const Entry *e);

    private:
        // Entries with a key, by hash of the folded key, file order among
        // equal hashes: a binary search finds the first occurrence without
        // a node per key.
        struct Hashed {
            size_t hash;
            size_t entry;
        };
        std::vector<Hashed> keys_;
    };

    const Section *findSection(QStringView name) const;
    Section *findSection(QStringView name);
    Section &addSection(QString name);
    const Entry *findEntry(const QString &section, const QString &key) const;
    void reindexSections();

    std::vector<Entry> preamble_; // lines before the first section
    std::vector<Section> sections_;
    FirstIndex sectionIndex_;     // of sections_
};

} // namespace moku
