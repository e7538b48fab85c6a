#pragma once
// The texts of EXIF labels: what a new label shows, what a refreshed label
// shows after its photo changed, and the item list a one-line label keeps.
// A label made now and one refreshed later deliberately differ in small
// ways (": " against ":", blanks for empty items) that users' layouts
// already depend on.

#include "exif/ExifRecord.h"
#include "exif/ExifVocabulary.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace moku {

// One-line item list: "MULCHEXIF~^", "WIDTHTITLE~^" when titles show, then
// the codes joined by "~^".
QString OneLineItemList(bool titles, const QStringList &codes);
bool IsOneLineItemList(const QString &exifItem);
struct OneLineItems {
    bool titles = false;
    QStringList codes;
};
OneLineItems ParseOneLineItemList(const QString &exifItem);

// The settings that shape values, as the store holds them now.
ExifValueOptions ExifValueOptionsFromSettings();

// The group whose rules apply when a label is made: the seven makers keep
// theirs, everything else uses the generic rules.
QString CreationGroup(const QString &makerGroup);

// Title and value of a two-column row at creation: a non-empty text gets a
// leading blank.
struct ExifRowTexts {
    QString title, value;
};
ExifRowTexts CreationRowTexts(const TExif &exif, const TExifTitle &titles, const QString &code,
                              const ExifValueOptions &options);

// The running text of a new one-line label: items "title: value" (or the
// value alone without titles) joined by one blank; an item with nothing to
// show is left out.
QString CreationOneLineText(const TExif &exif, const TExifTitle &titles, const QStringList &codes,
                            bool withTitles, const ExifValueOptions &options);

// A two-column label's caption after its photo changed; nullopt leaves the
// caption as it is (a photo without EXIF has no group).
std::optional<QString> RefreshedRowCaption(const TExif &exif, const TExifTitle &titles, const QString &code,
                                           bool isTitle, const ExifValueOptions &options);
// A one-line label's caption after its photo changed (empty without group).
QString RefreshedOneLineCaption(const TExif &exif, const TExifTitle &titles, const QString &exifItem,
                                const ExifValueOptions &options);

} // namespace moku
