#pragma once
// Text values of the element body.  The body is cp932 INI text read by the
// profile functions, which end a value at a line break, trim blanks and
// strip one pair of quotes, and cp932 holds only part of Unicode.  Each text
// key is written so that older readers get the closest text they can show
// (line breaks as "~^", the value quoted when its ends would be trimmed),
// and when even that reads back different from the value, the exact text
// goes beside it in "<key>_UTF8" (percent-encoded UTF-8, plain ASCII).
// Older readers ignore the extra key; ours prefers it while it still
// matches the key beside it.

#include "platform/IniFile.h"

#include <QString>

namespace moku {

// How a stored text turns back into the value.
enum class TextCodec {
    Plain,       // "~^" is a line break (CR LF)
    Caption,     // label captions: lines joined by "~^"
    ExifCaption, // captions of EXIF labels: one blank before every line
};

// Label captions in files: lines joined by "~^".
QString EncodeCaption(const QString &caption);
QString DecodeCaption(const QString &stored, bool exifItem);

struct StoredText {
    QString value; // the key's value as written (cp932 text)
    QString exact; // the "<key>_UTF8" value; empty when none is needed
};
StoredText StoreText(const QString &value, TextCodec codec);

// The value of a text key: the exact key when present and still matching,
// else the key itself decoded; def when neither is there.
QString LoadText(const IniFile &ini, const QString &section, const QString &key, const QString &def,
                 TextCodec codec);

QString ExactKeyOf(const QString &key);

// The element body written in one buffer: sections and key lines in order.
class BodyText {
public:
    void Section(const QString &name);
    void Key(QLatin1String key, const QString &value);
    void Text(QLatin1String key, const QString &value, TextCodec codec = TextCodec::Plain);
    const QString &Str() const { return text_; }
    QByteArray Bytes() const; // cp932

private:
    QString text_;
};

} // namespace moku
