/*
 * Looks up captions, hints and list items in a CH IniFile held by CaptionTable. Open picks the
 * source: the built-in defaults when no catalogue folder is active, otherwise the CH.tmp working
 * copy in that folder. Only textOrDefault and two menu captions fall back to fixed texts; every
 * other look-up returns what the table holds.
 */
#include "platform/CatalogueCaptions.h"

#include "platform/Catalogue.h"
#include "platform/CatalogueFiles.h"

namespace moku {

Hint SplitHint(const QString &hint)
{
    // "Open|Opens a file" gives "Open" and "Opens a file"; "| text" gives an empty tooltip and "
    // text".
    const qsizetype bar = hint.indexOf(u'|');
    if (bar < 0)
        return {hint, hint};
    return {hint.left(bar), hint.mid(bar + 1)};
}

CaptionTable CaptionTable::Open()
{
    const auto folder = ActiveCatalogueFolder();
    // With no active folder the parsed built-in defaults are copied into the table.
    if (!folder)
        return CaptionTable(BuiltInCh());
    const QString path = *folder + QStringLiteral("CH.tmp");
    IniFile ini;
    // A failed load is reported once per path, and the table is still built from this IniFile.
    if (!ini.load(path))
        ReportCatalogueReadError(path);
    return CaptionTable(std::move(ini));
}

QString CaptionTable::textOrDefault(const QString &section, const QString &key) const
{
    return ini_.hasKey(section, key) ? ini_.readString(section, key) : BuiltInCh().readString(section, key);
}

QString CaptionTable::caption(const QString &section, const QString &component) const
{
    const QString key = component + QStringLiteral("_Caption");
    // The fixed captions apply only when the key is missing; a key that is present, even with an
    // empty text, wins.
    if (!ini_.hasKey(section, key)) {
        // The two entries a window shows even with no catalogue at all.
        if (component.compare(QStringLiteral("MMenu_File"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("File(&F)");
        if (component.compare(QStringLiteral("MMenu_File_ControlsAddNew"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("New(&N)");
    }
    return ini_.readString(section, key);
}

QString CaptionTable::hintText(const QString &section, const QString &component) const
{
    return ini_.readString(section, component + QStringLiteral("_Hint"));
}

QStringList CaptionTable::items(const QString &section, const QString &component) const
{
    QStringList out;
    // Counting stops at the first gap: with _Item_0, _Item_1 and _Item_3 present, two items come
    // back.
    for (int i = 0;; ++i) {
        const QString key = component + QStringLiteral("_Item_") + QString::number(i);
        if (!ini_.hasKey(section, key))
            break;
        out << ini_.readString(section, key);
    }
    return out;
}

QString CaptionTable::item(const QString &section, const QString &component, const QString &suffix) const
{
    return ini_.readString(section, component + QStringLiteral("_Item_") + suffix);
}

MainWindowTexts CaptionTable::mainWindowTexts() const
{
    const QString s = QStringLiteral("Main");
    MainWindowTexts t;
    // Each key has a fallback used when the section lacks it, so a bare catalogue still names the
    // window and its font.
    t.appName = ini_.readString(s, QStringLiteral("APPNAME"), QStringLiteral("Mokuranta"));
    t.noName = ini_.readString(s, QStringLiteral("NONAME"), QStringLiteral("NONAME"));
    t.fontName = ini_.readString(s, QStringLiteral("FONTNAME"), QStringLiteral("ＭＳ Ｐゴシック"));
    t.fontSize = ini_.readInteger(s, QStringLiteral("FONTSIZE"), 9);
    t.fontCharset = ini_.readInteger(s, QStringLiteral("FONTCHARSET"), 1);
    return t;
}

} // namespace moku
