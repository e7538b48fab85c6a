/*
 * Builds the easy design wizard's table of thirty records by joining each record's fixed data from
 * kKantanFixed with texts looked up in the catalogue section FrmKantanDesign. It also derives a
 * sample picture's layout path. Catalogue keys are a prefix with the record number appended, so
 * record 7 reads Param_FName7 and Param_Hint7.
 */
#include "core/KantanTemplates.h"

#include "platform/CatalogueCaptions.h"

#include <QFileInfo>

namespace moku {

namespace {
const QString kSection = QStringLiteral("FrmKantanDesign");

// The record whose own first paper line a record shows (records without one
// share the A4 or postcard text).
int PaperLineRecord(int r)
{
    // Records 0 to 23 borrow record 0's paper text and 24 to 26 borrow record 24's. For example,
    // r=25 reads Param_PaperSize24 and r=28 reads Param_PaperSize28.
    if (r < 24)
        return 0;
    if (r < 27)
        return 24;
    return r;
}
} // namespace

KantanTable ReadKantanTemplates(const CaptionTable &ch)
{
    KantanTable table;
    const QString yoko = ch.text(kSection, QStringLiteral("Yoko_Caption"));
    const QString tate = ch.text(kSection, QStringLiteral("Tate_Caption"));
    const QString fuchi = ch.text(kSection, QStringLiteral("Fuchi_Caption"));
    const QString notFuchi = ch.text(kSection, QStringLiteral("NotFuchi_Caption"));
    const auto paper = [&](const QString &suffix) {
        return ch.text(kSection, QStringLiteral("Param_PaperSize") + suffix);
    };
    for (int r = 0; r < kKantanTemplates; ++r) {
        KantanTemplate &t = table[r];
        const QString n = QString::number(r);
        const KantanFixed &f = kKantanFixed[r];
        t.pictureName = ch.text(kSection, QStringLiteral("Param_FName") + n);
        t.hint = ch.text(kSection, QStringLiteral("Param_Hint") + n);
        t.photos = f.photos;
        t.paperLines[0] = paper(QString::number(PaperLineRecord(r)));
        // Records 27 and 28 add two more lines under keys such as Param_PaperSize27-2 and -3.
        // Records other than these and 29 keep the other lines empty.
        if (r == 27 || r == 28) {
            t.paperLines[1] = paper(n + QStringLiteral("-2"));
            t.paperLines[2] = paper(n + QStringLiteral("-3"));
        } else if (r == 29) {
            // The card sheet's second line is the A4 paper it sits on.
            t.paperLines[1] = paper(QStringLiteral("0"));
        }
        // The orientation and border texts are read once before the loop and chosen per record by
        // the fixed flags.
        t.orientation = f.landscape ? yoko : tate;
        t.border = f.withMargins ? fuchi : notFuchi;
    }
    return table;
}

QString KantanLayoutPath(const QString &picturePath)
{
    const QFileInfo fi(picturePath);
    // completeBaseName drops only the last suffix, so /a/b.x.jpg gives /a/b.x.cp2.
    return fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".cp2");
}

} // namespace moku
