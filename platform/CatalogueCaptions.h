#pragma once
// Caption and hint look-ups in the CH catalogue.  Keys are formed from a
// component's name: name + "_Caption", name + "_Hint" (a few stored in
// upper case; names compare without case), name + "_Item_" + number or
// suffix for list entries, and "Caption" for a window's own title.
// A hint is "short|long": the tooltip and the status-bar text.

#include "platform/IniFile.h"

#include <QString>
#include <QStringList>

namespace moku {

struct Hint {
    QString shortText; // tooltip
    QString longText;  // status bar
};
// Splits at the first "|"; without one the whole text is both parts.
Hint SplitHint(const QString &hint);

// The main window's own texts from section "Main".
struct MainWindowTexts {
    QString appName;   // APPNAME
    QString noName;    // NONAME, "NONAME" when missing
    QString fontName;  // FONTNAME, "ＭＳ Ｐゴシック" when missing
    int fontSize = 9;  // FONTSIZE
    int fontCharset = 1;
};

class CaptionTable {
public:
    // CH.tmp of the started catalogue, or the built-in defaults before the
    // catalogue is started.  An unreadable working copy reports "ReadError"
    // and gives a table of empty texts.
    static CaptionTable Open();
    explicit CaptionTable(IniFile ini) : ini_(std::move(ini)) {}

    bool has(const QString &section, const QString &key) const { return ini_.hasKey(section, key); }
    QString text(const QString &section, const QString &key) const { return ini_.readString(section, key); }

    QString caption(const QString &section, const QString &component) const;
    QString hintText(const QString &section, const QString &component) const;
    Hint hint(const QString &section, const QString &component) const { return SplitHint(hintText(section, component)); }
    // name_Item_0, name_Item_1, ... up to the first missing number.
    QStringList items(const QString &section, const QString &component) const;
    QString item(const QString &section, const QString &component, const QString &suffix) const;
    MainWindowTexts mainWindowTexts() const;
    // For texts newer than the catalogue files a user may keep: the key's
    // text, or the built-in default when the table lacks the key.
    QString textOrDefault(const QString &section, const QString &key) const;

private:
    IniFile ini_;
};

} // namespace moku
