/*
 * Builds and parses the one-line item list kept by one-line labels, and produces EXIF label
 * captions from a record, its titles and the value options. The creation functions map unlisted
 * makers to OTHERS through CreationGroup and use leading blanks or ": " separators. The refreshed
 * functions use the record's own group, give nothing without one, and join items with ":" and
 * single blanks. Both sides obtain their text through TitleOf and ValueOf.
 */
#include "exif/ExifLabelText.h"

#include "platform/Settings.h"

namespace moku {

namespace {

const QString kSep = QStringLiteral("~^");
const QString kMulti = QStringLiteral("MULCHEXIF");
const QString kWidthTitle = QStringLiteral("WIDTHTITLE");

// Empty text stays empty; anything else gets one leading blank, e.g. "F2.8" gives " F2.8".
QString Blanked(const QString &text) { return text.isEmpty() ? text : u' ' + text; }

} // namespace

QString OneLineItemList(bool titles, const QStringList &codes)
{
    // Example: titles true and codes {A, B} give "MULCHEXIF~^WIDTHTITLE~^A~^B".
    QString list = kMulti + kSep;
    if (titles)
        list += kWidthTitle + kSep;
    return list + codes.join(kSep);
}

bool IsOneLineItemList(const QString &exifItem) { return exifItem.contains(kMulti + kSep); }

OneLineItems ParseOneLineItemList(const QString &exifItem)
{
    OneLineItems items;
    // The marker may stand anywhere, text before it is ignored, and a string without it yields no
    // titles and no codes.
    const qsizetype at = exifItem.indexOf(kMulti + kSep);
    if (at < 0)
        return items;
    QString rest = exifItem.mid(at + kMulti.size() + kSep.size());
    if (rest.startsWith(kWidthTitle + kSep)) {
        items.titles = true;
        rest = rest.mid(kWidthTitle.size() + kSep.size());
    }
    // An empty rest gives one empty code, since split keeps empty parts.
    items.codes = rest.split(kSep);
    return items;
}

ExifValueOptions ExifValueOptionsFromSettings()
{
    ExifValueOptions o;
    o.FilePath = Settings::Exif::FilePath.Read();
    o.DateFormat = Settings::Exif::DateFormat.Read();
    o.TimeFormat = Settings::Exif::TimeFormat.Read();
    return o;
}

QString CreationGroup(const QString &makerGroup)
{
    static const QStringList makers = {ExifGroup::NIKON,     ExifGroup::CANON,   ExifGroup::PENTAX,
                                       ExifGroup::SONY,      ExifGroup::PANASONIC, ExifGroup::OLYMPUS,
                                       ExifGroup::FUJIFILM};
    return makers.contains(makerGroup) ? makerGroup : ExifGroup::OTHERS;
}

ExifRowTexts CreationRowTexts(const TExif &exif, const TExifTitle &titles, const QString &code,
                              const ExifValueOptions &options)
{
    const QString group = CreationGroup(exif.MakerGroup);
    return {Blanked(TitleOf(titles, group, code)), Blanked(ValueOf(exif, group, code, options))};
}

QString CreationOneLineText(const TExif &exif, const TExifTitle &titles, const QStringList &codes,
                            bool withTitles, const ExifValueOptions &options)
{
    const QString group = CreationGroup(exif.MakerGroup);
    QStringList parts;
    for (const QString &code : codes) {
        const QString title = TitleOf(titles, group, code);
        const QString value = ValueOf(exif, group, code, options);
        // With titles, title "ISO" and value "200" give "ISO: 200", a missing title leaves the
        // value alone, and an item with both empty is dropped.
        if (withTitles && (!title.isEmpty() || !value.isEmpty()))
            parts << (title.isEmpty() ? QString() : title + QStringLiteral(": ")) + value;
        else if (!withTitles && !value.isEmpty())
            parts << value;
    }
    return parts.join(u' ');
}

std::optional<QString> RefreshedRowCaption(const TExif &exif, const TExifTitle &titles, const QString &code,
                                           bool isTitle, const ExifValueOptions &options)
{
    const QString &group = exif.MakerGroup;
    if (group.isEmpty())
        return std::nullopt;
    // A title row always gets the leading blank, even when the title is empty, unlike a value row.
    if (isTitle)
        return u' ' + TitleOf(titles, group, code);
    return Blanked(ValueOf(exif, group, code, options));
}

QString RefreshedOneLineCaption(const TExif &exif, const TExifTitle &titles, const QString &exifItem,
                                const ExifValueOptions &options)
{
    const QString &group = exif.MakerGroup;
    QString caption;
    if (group.isEmpty())
        return caption;
    const OneLineItems items = ParseOneLineItemList(exifItem);
    for (const QString &code : items.codes) {
        const QString value = ValueOf(exif, group, code, options);
        if (items.titles) {
            const QString title = TitleOf(titles, group, code);
            // Example with titles ISO and F and values 200 and F2.8: "ISO:" then "ISO:200", then "
            // F:" and "F2.8" give "ISO:200 F:F2.8"; an item with an empty title glues its value to
            // the text before it.
            if (!title.isEmpty())
                caption += (caption.isEmpty() ? QString() : QStringLiteral(" ")) + title + u':';
            caption += value;
        } else {
            // Without titles an empty value still adds its blank, so 200, empty and F2.8 give "200
            // F2.8".
            caption += (caption.isEmpty() ? QString() : QStringLiteral(" ")) + value;
        }
    }
    return caption;
}

} // namespace moku
