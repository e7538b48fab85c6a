#include "core/LayoutText.h"

#include "platform/Cp932.h"

#include <QUrl>

namespace moku {
namespace {

const QString kBreak = QStringLiteral("~^");
const QString kCrLf = QStringLiteral("\r\n");

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool IsQuote(QChar c) { return c == u'"' || c == u'\''; }

// What the profile functions return for a stored value.
QString AsProfileReads(const QString &stored)
{
    qsizetype b = 0, e = stored.size();
    while (b < e && IsBlank(stored[b]))
        ++b;
    while (e > b && (IsBlank(stored[e - 1]) || stored[e - 1] == u'\r'))
        --e;
    if (e - b >= 2 && IsQuote(stored[b]) && stored[e - 1] == stored[b])
        ++b, --e;
    return stored.mid(b, e - b);
}

QString Decode(const QString &stored, TextCodec codec)
{
    if (codec == TextCodec::Plain) {
        QString s = stored;
        return s.replace(kBreak, kCrLf);
    }
    return DecodeCaption(stored, codec == TextCodec::ExifCaption);
}

// The line-break form older readers understand, with any other control
// character (which the file cannot carry safely) shown as a blank.
QString Legacy(const QString &value, TextCodec codec)
{
    QString s;
    if (codec == TextCodec::Plain) {
        s = value;
        s.replace(kCrLf, QStringLiteral("\n")).replace(u'\r', u'\n').replace(QStringLiteral("\n"), kBreak);
    } else {
        s = EncodeCaption(value);
    }
    for (QChar &c : s)
        if (c.unicode() < 0x20 && c != u'\t')
            c = u' ';
        else if (c.unicode() == 0x7F)
            c = u' ';
    return s;
}

// Values that need no thought: printable ASCII whose ends survive trimming
// and that holds no line-break mark.
bool Simple(const QString &v, TextCodec codec)
{
    if (v.isEmpty())
        return true;
    if (codec == TextCodec::ExifCaption || IsBlank(v.front()) || IsBlank(v.back()) || IsQuote(v.front()) ||
        IsQuote(v.back()))
        return false;
    for (QChar c : v)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return !v.contains(kBreak);
}

bool ReadsBackAs(const QString &stored, const QString &value, TextCodec codec)
{
    return Decode(AsProfileReads(FromCp932(ToCp932(stored))), codec) == value;
}

} // namespace

QString EncodeCaption(const QString &caption)
{
    QString s = caption;
    s.replace(kCrLf, QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    QStringList lines = s.split(u'\n');
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast(); // a final line break makes no extra line
    return lines.join(kBreak);
}

QString DecodeCaption(const QString &stored, bool exifItem)
{
    const QStringList pieces = stored.split(kBreak);
    QStringList lines;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString piece = i == 0 ? pieces[i] : pieces[i].left(999);
        // EXIF labels show their values after one blank; the file trims the
        // first one away, so put exactly one back.
        if (exifItem && !piece.startsWith(u' '))
            piece.prepend(u' ');
        lines << piece;
    }
    QString out = lines.join(kCrLf);
    if (out.endsWith(kCrLf))
        out.chop(2);
    return out;
}

StoredText StoreText(const QString &value, TextCodec codec)
{
    if (Simple(value, codec))
        return {value, {}};
    const QString legacy = Legacy(value, codec);
    if (ReadsBackAs(legacy, value, codec))
        return {legacy, {}};
    // Quoted, the profile functions give back blanks and quotes at the ends.
    const QString quoted = u'"' + legacy + u'"';
    if (ReadsBackAs(quoted, value, codec))
        return {quoted, {}};
    const bool edges = !legacy.isEmpty() && (IsBlank(legacy.front()) || IsBlank(legacy.back()) ||
                                             IsQuote(legacy.front()) || IsQuote(legacy.back()));
    return {edges ? quoted : legacy, QString::fromLatin1(QUrl::toPercentEncoding(value))};
}

QString ExactKeyOf(const QString &key) { return key + QStringLiteral("_UTF8"); }

QString LoadText(const IniFile &ini, const QString &section, const QString &key, const QString &def,
                 TextCodec codec)
{
    const QString exactKey = ExactKeyOf(key);
    if (ini.hasKey(section, exactKey) && ini.hasKey(section, key)) {
        const QByteArray utf8 = QByteArray::fromPercentEncoding(ini.readString(section, exactKey).toLatin1());
        const QString exact = QString::fromUtf8(utf8);
        // An exact key that no longer matches its neighbour was left by a
        // hand edit (or broken): the neighbour wins.
        if (exact.toUtf8() == utf8 &&
            AsProfileReads(FromCp932(ToCp932(StoreText(exact, codec).value))) == ini.readString(section, key))
            return exact;
    }
    if (!ini.hasKey(section, key))
        return def;
    return Decode(ini.readString(section, key), codec);
}

void BodyText::Section(const QString &name)
{
    text_ += u'[';
    text_ += name;
    text_ += QLatin1String("]\r\n");
}

void BodyText::Key(QLatin1String key, const QString &value)
{
    text_ += key;
    text_ += u'=';
    text_ += value;
    text_ += kCrLf;
}

void BodyText::Text(QLatin1String key, const QString &value, TextCodec codec)
{
    const StoredText t = StoreText(value, codec);
    Key(key, t.value);
    if (!t.exact.isEmpty()) {
        const QString exactKey = ExactKeyOf(key);
        text_ += exactKey;
        text_ += u'=';
        text_ += t.exact;
        text_ += kCrLf;
    }
}

QByteArray BodyText::Bytes() const { return ToCp932(text_); }

} // namespace moku
