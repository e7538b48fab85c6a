/*
 * Turns the Windows face names found in layouts into font families and QFont objects. Each name is
 * first stripped of vertical "@" marks and normalised. It is then looked up in a fixed table of
 * substitutes, and a Japanese IPA face is always appended so Japanese glyphs resolve. The size
 * helpers all end in FontAtPixels. FontForCell also shares a mutex-guarded cache of measured
 * cell-to-em ratios.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>

#include "platform/Units.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace moku {

namespace {

const char* const kGothic = "IPAGothic";
const char* const kPGothic = "IPAPGothic";
const char* const kMincho = "IPAMincho";
const char* const kPMincho = "IPAPMincho";
const char* const kSans = "DejaVu Sans";
const char* const kSerif = "DejaVu Serif";

// Face names compared the way a user would read them: full-width letters as
// their ASCII forms, spaces ignored, any case.
QString NormalisedName(const QString& name)
{
    // Example: "ＭＳ Ｐゴシック" becomes "MS Pゴシック" under NFKC, then "ms pゴシック" after lower-casing, and
    // "mspゴシック" without spaces, which is a table key.
    QString n = name.normalized(QString::NormalizationForm_KC).toLower();
    n.remove(QLatin1Char(' '));
    return n;
}

QString StripVertical(const QString& faceName)
{
    QString face = faceName.trimmed();
    // Every leading "@" is removed, not just one, after the outer blanks are trimmed.
    while (face.startsWith(QLatin1Char('@')))
        face.remove(0, 1);
    return face;
}

bool LooksMincho(const QString& normalised)
{
    // Tested first because "sansserif" also contains "serif", which would otherwise make a sans
    // face count as Mincho.
    if (normalised.contains(QStringLiteral("sansserif")))
        return false;
    for (const char* hint : {"明朝", "mincho", "serif", "times", "roman", "century", "georgia", "garamond"})
        if (normalised.contains(QString::fromUtf8(hint)))
            return true;
    return false;
}

} // namespace

QString SubstituteFaceName(const QString& faceName)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("msゴシック"), kGothic},      {QStringLiteral("msgothic"), kGothic},
        {QStringLiteral("mspゴシック"), kPGothic},    {QStringLiteral("mspgothic"), kPGothic},
        {QStringLiteral("msuigothic"), kPGothic},      {QStringLiteral("メイリオ"), kPGothic},
        {QStringLiteral("meiryo"), kPGothic},          {QStringLiteral("meiryoui"), kPGothic},
        {QStringLiteral("游ゴシック"), kPGothic},      {QStringLiteral("yugothic"), kPGothic},
        {QStringLiteral("ms明朝"), kMincho},           {QStringLiteral("msmincho"), kMincho},
        {QStringLiteral("msp明朝"), kPMincho},         {QStringLiteral("mspmincho"), kPMincho},
        {QStringLiteral("游明朝"), kPMincho},          {QStringLiteral("yumincho"), kPMincho},
        {QStringLiteral("mssansserif"), kSans},        {QStringLiteral("microsoftsansserif"), kSans},
        {QStringLiteral("msshellgdlg"), kSans},        {QStringLiteral("msshelldlg2"), kSans},
        {QStringLiteral("msserif"), kSerif},
    };
    const QString face = StripVertical(faceName);
    const auto it = table.constFind(NormalisedName(face));
    // An unmatched name comes back with its own spelling, not the normalised form.
    return it != table.constEnd() ? *it : face;
}

QString JapaneseFaceFor(const QString& faceName)
{
    const QString sub = SubstituteFaceName(faceName);
    // Only the Japanese table targets begin with "IPA". For example, "MS Serif" maps to DejaVu
    // Serif, falls through, and its name contains "serif", so it gets IPAPMincho.
    if (sub.startsWith(QLatin1String("IPA")))
        return sub;
    // The test reads the name as given, not its substitute.
    return QLatin1String(LooksMincho(NormalisedName(StripVertical(faceName))) ? kPMincho : kPGothic);
}

QStringList FontFamiliesFor(const QString& faceName)
{
    const QString sub = SubstituteFaceName(faceName);
    const QString jp = JapaneseFaceFor(faceName);
    QStringList families;
    // A blank or all-"@" name yields an empty substitute, leaving only the Japanese face.
    if (!sub.isEmpty())
        families << sub;
    // Keeps the list free of repeats, e.g. "MS ゴシック" gives just IPAGothic.
    if (!families.contains(jp))
        families << jp;
    return families;
}

QFont FontAtPixels(const QString& faceName, int emPixels)
{
    QFont font;
    font.setFamilies(FontFamiliesFor(faceName));
    font.setStyleHint(QFont::AnyStyle, QFont::PreferAntialias);
    font.setWeight(QFont::Normal);
    // A zero or negative size is raised to 1 pixel.
    font.setPixelSize(std::max(1, emPixels));
    return font;
}

QFont FontAtPoints(const QString& faceName, double points, int dpi)
{
    // Example: 10 points at 300 dpi is 41.67 before Nearest.
    return FontAtPixels(faceName, Nearest(points * dpi / 72.0));
}

QFont FontForCell(const QString& faceName, int cellPixels, int widthPixels)
{
    // Cell height per em of the face, measured once per family list.
    static QMutex mutex;
    // Keyed by the joined family list, since the ratio depends on the faces, not the name typed.
    // The lookup and the insert take the lock separately, so two threads may measure the same key;
    // both store the same ratio.
    static QHash<QString, double> cellPerEm;
    const QStringList families = FontFamiliesFor(faceName);
    const QString key = families.join(QLatin1Char('\n'));
    double ratio = 0;
    {
        QMutexLocker lock(&mutex);
        ratio = cellPerEm.value(key, 0.0);
    }
    if (ratio <= 0) {
        // Measured at 1000 pixels so integer metrics still give a fine ratio.
        const QFontMetricsF fm(FontAtPixels(faceName, 1000));
        ratio = (fm.ascent() + fm.descent()) / 1000.0;
        // Degenerate metrics fall back to a cell equal to the em.
        if (ratio <= 0.1)
            ratio = 1.0;
        QMutexLocker lock(&mutex);
        cellPerEm.insert(key, ratio);
    }
    // Example: ratio 1.2 and a 24-pixel cell give an em of 20.
    const int em = std::max(1, Nearest(cellPixels / ratio));
    QFont font = FontAtPixels(faceName, em);
    if (widthPixels > 0) {
        // With em 20 and width 8, stretch is 100 × 8 / 10 = 80. QFont accepts stretch only from 1
        // to 4000, hence the clamp.
        const int stretch = Nearest(100.0 * widthPixels / (em / 2.0));
        font.setStretch(std::clamp(stretch, 1, 4000));
    }
    return font;
}

QStringList ScreenFontFamilies()
{
    QStringList families;
    for (const QString& f : QFontDatabase::families())
        if (!f.startsWith(u'@'))
            families << f;
    // The Windows faces of older layouts are drawn with their substitutes.
    for (const char* win : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ Ｐ明朝", "ＭＳ 明朝"})
        families << QString::fromUtf8(win);
    families.sort();
    // Removes a Windows name that is also installed, so it is offered once.
    families.removeDuplicates();
    return families;
}

} // namespace moku
