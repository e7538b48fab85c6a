/*
 * Walks a TIFF/EXIF block held in memory and fills a TExif record and its titles with display
 * texts. run checks the byte-order header, then walks IFD0, which leads into the Exif and GPS
 * IFDs; each entry goes through exifTag or gpsTag, which convert raw values with the primitives
 * and turn codes into labels from the exk01 tables. Fields such as MakerKey, the width text and
 * the GPS reference are set by earlier tags and read by later ones, so tag order within an IFD
 * matters. Reads past the buffer throw ExifOutOfRange, caught by run and the sub-IFD readers, and
 * endRules settles colour space, group and titles once at the end.
 */
#include "exif/ExifParser.h"

#include "exif/ExifDataFiles.h"
#include "platform/Cp932.h"

#include <QFileInfo>
#include <cmath>
#include <cstdio>

namespace moku {

namespace {

// Fields holding this text count as having nothing to show; FocalLength and the GPS latitude and
// longitude are only extended while they differ from it.
const QString kNone = QStringLiteral("---");

// Longest text taken from one ASCII value; no real tag comes near it.
constexpr qint64 kMaxText = 4096;
// Longest user comment scanned for its character-code marker.
constexpr qint64 kMaxComment = 65536;

QString Printf(const char *fmt, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return QString::fromLatin1(buf);
}

// Shortest general text of a number (15 significant digits).
QString General(double v) { return IniFile::FormatFloat(v); }

// Trims blanks and control characters at both ends.
QString TrimControls(const QString &s)
{
    // Anything at or below U+0020 is trimmed, so "\t ab\n" becomes "ab"; characters inside are
    // kept.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

QString DecodeText(QByteArrayView bytes)
{
    // One byte at or above 0x80 switches the whole text to CP932; pure 7-bit text is read as
    // Latin-1.
    for (char c : bytes)
        if (static_cast<quint8>(c) >= 0x80)
            return FromCp932(bytes.toByteArray());
    return QString::fromLatin1(bytes);
}

} // namespace

ExifParser::ExifParser(QByteArrayView buffer, const ExifKeyIndex &ext01, const ExifKeyIndex &exk01,
                       TExif &exif, TExifTitle &titles)
    : d_(buffer.data()), n_(buffer.size()), ext_(ext01), exk_(exk01), x_(exif), t_(titles)
{
}

// --- primitives ------------------------------------------------------------

quint8 ExifParser::u8(qint64 pos) const
{
    // Every primitive read checks its span first; a failure throws ExifOutOfRange, which unwinds
    // to the nearest IFD reader.
    if (!inRange(pos, 1))
        throw ExifOutOfRange{};
    return static_cast<quint8>(d_[pos]);
}

quint16 ExifParser::u16(qint64 pos) const
{
    if (!inRange(pos, 2))
        throw ExifOutOfRange{};
    const auto *p = reinterpret_cast<const quint8 *>(d_ + pos);
    // mm_ picks big-endian ("MM") over little-endian ("II"): bytes 12 34 read as 0x1234 when mm_
    // is set and as 0x3412 otherwise.
    return mm_ ? quint16((p[0] << 8) | p[1]) : quint16((p[1] << 8) | p[0]);
}

quint32 ExifParser::u32(qint64 pos) const
{
    if (!inRange(pos, 4))
        throw ExifOutOfRange{};
    const auto *p = reinterpret_cast<const quint8 *>(d_ + pos);
    return mm_ ? (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]
               : (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | p[0];
}

ExifParser::Entry ExifParser::entryAt(qint64 pos) const
{
    // An entry is 12 bytes: tag, type, count, and a 4-byte field that holds either the value
    // itself or its offset from the TIFF header; field keeps that position for inline reads.
    Entry e;
    e.tag = u16(pos);
    e.type = u16(pos + 2);
    e.count = u32(pos + 4);
    e.value = u32(pos + 8);
    e.field = pos + 8;
    return e;
}

int ExifParser::typeSize(quint16 type)
{
    // Sizes follow the TIFF/EXIF field types; an unknown type gives 0, which makes valueBytes
    // reject the entry.
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

std::optional<std::pair<qint64, qint64>> ExifParser::valueBytes(const Entry &e, qint64 base) const
{
    // The product is taken in 64 bits so a large count times 8 cannot wrap.
    const qint64 len = qint64(e.count) * typeSize(e.type);
    if (len <= 0)
        return std::nullopt;
    // Values of at most 4 bytes are stored inline, e.g. SHORT count 2 (4 bytes) in the field,
    // SHORT count 3 (6 bytes) at base plus offset.
    const qint64 pos = len <= 4 ? e.field : base + qint64(e.value);
    if (!inRange(pos, len))
        return std::nullopt;
    return std::make_pair(pos, len);
}

QByteArrayView ExifParser::viewOf(const Entry &e, qint64 base) const
{
    const auto vb = valueBytes(e, base);
    if (!vb)
        return {};
    return QByteArrayView(d_ + vb->first, vb->second);
}

// --- generic values ----------------------------------------------------------

std::optional<QString> ExifParser::asciiText(const Entry &e, qint64 base) const
{
    // Short texts sit in the value field itself; longer ones at the offset.
    const qint64 pos = e.count <= 4 ? e.field : base + qint64(e.value);
    // A zero count gives an empty text rather than a failure.
    if (e.count == 0)
        return QString();
    if (!inRange(pos, 1))
        return std::nullopt;
    // The text ends at the first NUL, the declared count, the buffer's end or kMaxText bytes,
    // whichever comes first.
    const qint64 avail = std::min<qint64>({qint64(e.count), n_ - pos, kMaxText});
    const char *p = d_ + pos;
    qint64 len = 0;
    while (len < avail && p[len] != 0)
        ++len;
    return TrimControls(DecodeText(QByteArrayView(p, len)));
}

std::optional<std::pair<quint32, quint32>> ExifParser::rationalAt(qint64 pos) const
{
    if (!inRange(pos, 8))
        return std::nullopt;
    return std::make_pair(u32(pos), u32(pos + 4));
}

std::optional<std::pair<quint32, quint32>> ExifParser::rational(const Entry &e, qint64 base,
                                                                int index) const
{
    if (e.type != 5 && e.type != 10)
        return std::nullopt;
    // The cast turns a negative index into a huge one, so it fails the count check too.
    if (quint32(index) >= e.count)
        return std::nullopt;
    // Rationals are 8 bytes each and never fit inline, so the offset is always used; index 2 reads
    // at offset + 16.
    return rationalAt(base + qint64(e.value) + 8 * qint64(index));
}

std::optional<qint64> ExifParser::integer(const Entry &e, qint64 base, int index) const
{
    if (quint32(index) >= e.count)
        return std::nullopt;
    const int size = typeSize(e.type);
    const qint64 len = qint64(e.count) * size;
    // Inline values are indexed inside the field: a SHORT at index 1 reads field + 2.
    const qint64 pos = (len <= 4 ? e.field : base + qint64(e.value)) + qint64(index) * size;
    if (!inRange(pos, size))
        return std::nullopt;
    switch (e.type) {
    case 1: case 7: return qint64(u8(pos));
    case 6: return qint64(static_cast<qint8>(u8(pos)));
    case 3: return qint64(u16(pos));
    case 8: return qint64(static_cast<qint16>(u16(pos)));
    case 4: case 13: return qint64(u32(pos));
    case 9: return qint64(static_cast<qint32>(u32(pos)));
    default: return std::nullopt;
    }
}

std::optional<double> ExifParser::number(const Entry &e, qint64 base) const
{
    // Type 10 is signed, so its parts are read as qint32 before dividing; a zero denominator gives
    // no number.
    if (e.type == 5 || e.type == 10) {
        const auto r = rational(e, base);
        if (!r || r->second == 0)
            return std::nullopt;
        if (e.type == 10)
            return double(qint32(r->first)) / double(qint32(r->second));
        return double(r->first) / double(r->second);
    }
    if (const auto v = integer(e, base))
        return double(*v);
    return std::nullopt;
}

std::optional<QString> ExifParser::EntryValueText(const Entry &e, qint64 base) const
{
    switch (e.type) {
    case 1:
        // A BYTE sits in the first byte of the value field in either order.
        return QString::number(static_cast<quint8>(d_[e.field]));
    case 4:
        return QString::number(e.value);
    case 2:
        return asciiText(e, base);
    // Only the first SHORT is read, straight from the field.
    case 3:
        return QString::number(u16(e.field));
    case 5:
    case 10: {
        const auto r = rational(e, base);
        if (!r)
            return std::nullopt;
        // A zero denominator gives an empty text, while an unreadable rational gives no text at
        // all, which callers tell apart.
        if (r->second == 0)
            return QString();
        if (e.type == 10)
            return General(double(qint32(r->first)) / double(qint32(r->second)));
        return General(double(r->first) / double(r->second));
    }
    case 7: {
        // Up to four UNDEFINED bytes are shown as hex pairs between asterisks, e.g. bytes 30 32 31
        // 30 give "*30,32,31,30*"; longer values become one uppercase hex run of at most kMaxText
        // bytes.
        if (e.count >= 1 && e.count <= 4) {
            QString s = QStringLiteral("*");
            for (quint32 i = 0; i < e.count; ++i) {
                if (i)
                    s += u',';
                s += QStringLiteral("%1").arg(static_cast<quint8>(d_[e.field + i]), 2, 16,
                                              QChar(u'0')).toUpper();
            }
            return s + u'*';
        }
        if (e.count == 0)
            return QString();
        const qint64 pos = base + qint64(e.value);
        const qint64 len = std::min<qint64>(e.count, kMaxText);
        if (!inRange(pos, len))
            return std::nullopt;
        return QString::fromLatin1(QByteArray(d_ + pos, len).toHex().toUpper());
    }
    case 9:
        return QString::number(static_cast<qint32>(e.value));
    default:
        // Types above 10 give "0"; the other types not handled above give an empty text.
        if (e.type > 10)
            return QStringLiteral("0");
        return QString();
    }
}

QString ExifParser::ExposureTimeText(quint32 num, quint32 den) const
{
    // Example: 10/25 is 0.4, whose inverse 2.5 gives "1/2.5"; 1/250 gives "1/250"; one second or
    // more, like 5/4, stays plain as "1.25".
    const double x = double(num) / double(den);
    if (x <= 0 || x >= 1)
        return General(x);
    QString s = General(1.0 / x);
    const int p = s.indexOf(u'.');
    // The inverse keeps at most one decimal and drops it when it is 0: "2.56" becomes "2.5",
    // "3.04" becomes "3".
    if (p >= 0) {
        if (p + 1 < s.size() && s.at(p + 1) != u'0')
            s = s.left(p + 2);
        else
            s = s.left(p);
    }
    return QStringLiteral("1/") + s;
}

QString ExifParser::ExposureBiasText(qint32 num, qint32 den)
{
    if (den == 0)
        return {};
    // Example: -2/3 gives "-0.7EV", 1/3 gives "+0.3EV", and zero gives "0EV" without a sign.
    const double v = double(num) / double(den);
    if (v == 0)
        return QStringLiteral("0EV");
    if (v > 0)
        return u'+' + Printf("%1.1f", v) + QStringLiteral("EV");
    return Printf("%1.1f", v) + QStringLiteral("EV");
}

QString ExifParser::DmsText(const Entry &e) const
{
    // Some phones write the position as SRATIONAL; the parts read the same.
    if ((e.type != 5 && e.type != 10) || e.count < 3)
        return {};
    const auto deg = rational(e, base_, 0);
    const auto min = rational(e, base_, 1);
    const auto sec = rational(e, base_, 2);
    if (!deg || !min || !sec)
        return {};
    const auto value = [&](const std::pair<quint32, quint32> &r) {
        return e.type == 10 ? double(qint32(r.first)) / double(qint32(r.second))
                            : double(r.first) / double(r.second);
    };
    QString d, m, s;
    double minutes = 0, seconds = 0;
    // A part with a zero denominator is left out of the text and counts as 0 in the decimal
    // minutes.
    if (deg->second != 0)
        d = General(value(*deg)) + QStringLiteral("°");
    if (min->second != 0) {
        minutes = value(*min);
        m = General(minutes) + u'\'';
    }
    if (sec->second != 0) {
        seconds = value(*sec);
        s = Printf("%2.1f", seconds) + u'"';
    }
    // Example: 35/1, 40/1, 30/1 give "35°40.500' (35°40'30.0")": minutes plus seconds/60 with
    // three decimals, then the parts as stored.
    const QString dm = Printf("%2.3f", seconds / 60 + minutes) + u'\'';
    return d + dm + QStringLiteral(" (") + d + m + s + u')';
}

QString ExifParser::GpsTimeText(const Entry &e) const
{
    if (e.type != 5 || e.count < 3)
        return {};
    QStringList parts;
    for (int i = 0; i < 3; ++i) {
        const auto r = rational(e, base_, i);
        if (!r || r->second == 0)
            return {};
        // Each part is truncated to a whole number and zero-padded, e.g. 14/1, 5/1, 9/1 give
        // "14:05:09"; any zero denominator drops the whole time.
        const qint64 v = qint64(double(r->first) / r->second);
        parts << QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
    }
    return parts.join(u':');
}

QString ExifParser::label(const QString &table, const QString &key) const
{
    // An empty key skips the lookup and gives an empty label.
    return key.isEmpty() ? QString() : exk_.value(table, key);
}

QString ExifParser::label(const char *table, const QString &key) const
{
    if (key.isEmpty())
        return {};
    const QHash<QString, QString> *section = nullptr;
    bool found = false;
    // Section pointers are cached per table name in tables_, so each table is looked up once per
    // parser; a missing section is cached as null and yields empty labels.
    for (const auto &[name, s] : tables_)
        if (name == table) {
            section = s;
            found = true;
            break;
        }
    if (!found) {
        section = exk_.section(QString::fromLatin1(table));
        tables_.emplace_back(table, section);
    }
    return section ? section->value(ExifKeyIndex::Key(key)) : QString();
}

bool ExifParser::setLabel(QString &field, const char *table, const QString &key) const
{
    // An empty label leaves the field as it was, so a text set earlier survives a code the table
    // lacks.
    const QString l = label(table, key);
    if (l.isEmpty())
        return false;
    field = l;
    return true;
}

void ExifParser::loadTitles(const QString &group)
{
    LoadTitles(ext_, group, t_);
    titlesLoaded_ = true;
}

void ExifParser::replaceTitle(TitleSlot slot, const char *key)
{
    SetTitleSlot(ext_, x_.MakerGroup, slot, QLatin1String(key), t_);
}

// --- the walk ----------------------------------------------------------------

bool ExifParser::run(qint64 base, const QString &path, qint64 fileSize)
{
    base_ = base;
    bool valid = false;
    if (inRange(base, 8)) {
        const auto *p = reinterpret_cast<const quint8 *>(d_ + base);
        // The header must read "II" 42 0 or "MM" 0 42; it fixes mm_ for every later read.
        if (p[0] == 'I' && p[1] == 'I' && p[2] == 42 && p[3] == 0)
            valid = true, mm_ = false;
        else if (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && p[3] == 42)
            valid = true, mm_ = true;
    }
    if (valid) {
        x_.FileName = path;
        // The size is given in MiB with two decimals: 3145728 bytes give "3.00MB".
        x_.FileSize = Printf("%.2f", double(fileSize) / 1048576.0) + QStringLiteral("MB");
        try {
            // The IFD0 offset at header + 4 is relative to base_, like every offset in the block.
            readIfd0(base_ + u32(base_ + 4));
        } catch (const ExifOutOfRange &) {
            // A broken IFD0 ends the read; what was read stays.
        }
    }
    // endRules runs even when the header is not valid, so group and titles are settled in every
    // case.
    endRules();
    return valid;
}

void ExifParser::readIfd0(qint64 pos)
{
    walkIfd(pos, [this](const Entry &e) {
        switch (e.tag) {
        case 271: { // Make
            const auto v = EntryValueText(e, base_);
            if (!v)
                break;
            x_.Make = *v;
            // MakerKey becomes the first listed name found in the upper-cased Make, e.g. "NIKON
            // CORPORATION" gives "NIKON"; without a match the Make text itself is kept.
            const QString up = v->toUpper();
            static const char *const makers[] = {"NIKON",   "CANON", "PENTAX",   "PANASONIC", "SONY",
                                                 "OLYMPUS", "CASIO", "FUJIFILM", "RICOH"};
            x_.MakerKey = *v;
            for (const char *m : makers)
                if (up.contains(QLatin1String(m))) {
                    x_.MakerKey = QLatin1String(m);
                    break;
                }
            // FUJIFILM and RICOH set the group here; RICOH is not among the seven grouped makers
            // and so ends as OTHERS, as does any unlisted maker.
            if (x_.MakerKey == QLatin1String("FUJIFILM") || x_.MakerKey == QLatin1String("RICOH"))
                x_.MakerGroup = x_.MakerKey;
            static const QStringList grouped = {ExifGroup::NIKON, ExifGroup::CANON, ExifGroup::PENTAX,
                                                ExifGroup::PANASONIC, ExifGroup::SONY,
                                                ExifGroup::OLYMPUS, ExifGroup::FUJIFILM};
            if (!grouped.contains(x_.MakerKey))
                x_.MakerGroup = ExifGroup::OTHERS;
            break;
        }
        case 272: // Model
            if (const auto v = EntryValueText(e, base_))
                x_.Model = *v;
            // The count grows even when the value cannot be read; endRules marks a photo NON_EXIF
            // only when it stays 0.
            ++modelCount_;
            break;
        case 34665:
            // Titles of OTHERS are loaded before the Exif IFD is walked, and titlesLoaded_ keeps
            // endRules from loading them again unless the group ends NON_EXIF.
            loadTitles(ExifGroup::OTHERS);
            readExifIfd(base_ + qint64(e.value));
            break;
        case 34853:
            readGpsIfd(base_ + qint64(e.value));
            break;
        default:
            break;
        }
    });
}

void ExifParser::readExifIfd(qint64 pos)
{
    try {
        // Catching here keeps a broken Exif IFD from ending the IFD0 walk, so a GPS IFD after it
        // is still read.
        walkIfd(pos, [this](const Entry &e) { exifTag(e); });
    } catch (const ExifOutOfRange &) {
        // The walk ends here; fields already set stay.
    }
}

void ExifParser::readGpsIfd(qint64 pos)
{
    try {
        walkIfd(pos, [this](const Entry &e) { gpsTag(e); });
    } catch (const ExifOutOfRange &) {
    }
}

void ExifParser::exifTag(const Entry &e)
{
    // MakerKey comes from Make (tag 271), which in ascending TIFF tag order precedes the Exif IFD
    // pointer.
    const QString &key = x_.MakerKey;
    switch (e.tag) {
    case 0x829A: { // ExposureTime
        const auto r = rational(e, base_);
        // The exposure text gets the label of key SEC from table X07 appended as its unit.
        if (r && r->second != 0)
            x_.ExposureTime = ExposureTimeText(r->first, r->second) + label("X07", QStringLiteral("SEC"));
        break;
    }
    case 0x829D: { // FNumber
        const auto v = EntryValueText(e, base_);
        if (v && !v->isEmpty())
            x_.FNumber = u'F' + *v;
        break;
    }
    case 0x8822: { // ExposureProgram
        const auto v = integer(e, base_);
        if (!v)
            break;
        exposureProgram_ = *v;
        // Each maker reads its own label table; NIKON, SONY and the generic X02 add 200 to the
        // code, PANASONIC and OLYMPUS use it as is.
        if (key == ExifGroup::NIKON)
            setLabel(x_.ExposureProgram, "N08", *v + 200);
        else if (key == ExifGroup::SONY)
            setLabel(x_.ExposureProgram, "S03", *v + 200);
        else if (key == ExifGroup::PANASONIC)
            setLabel(x_.ExposureProgram, "PAN03", *v);
        else if (key == ExifGroup::OLYMPUS)
            setLabel(x_.ExposureProgram, "OLY04", *v);
        else
            setLabel(x_.ExposureProgram, "X02", *v + 200);
        break;
    }
    case 0x8827: // ISOSpeedRatings
    case 0x8831: { // StandardOutputSensitivity
        const auto v = EntryValueText(e, base_);
        // A value of 65535 is skipped; when both ISO tags are present, the one read last wins.
        if (v && !v->isEmpty() && *v != QLatin1String("65535"))
            x_.Iso = *v;
        break;
    }
    case 0x8832: // RecommendedExposureIndex
        // For SONY and CANON this tag overrides the ISO text set by the tags above.
        if (key == ExifGroup::SONY || key == ExifGroup::CANON)
            if (const auto v = EntryValueText(e, base_))
                x_.Iso = *v;
        break;
    case 0x9003: // DateTimeOriginal
        if (const auto v = EntryValueText(e, base_))
            x_.DateTime = *v;
        break;
    case 0x9204: { // ExposureBiasValue
        const auto r = rational(e, base_);
        if (!r)
            break;
        const QString t = ExposureBiasText(qint32(r->first), qint32(r->second));
        if (!t.isEmpty())
            x_.ExposureBias = t;
        break;
    }
    case 0x9205: { // MaxApertureValue
        const auto v = number(e, base_);
        // The APEX aperture becomes an f-number as sqrt(2)^v, so v = 3 gives "F2.8"; values of 100
        // or more are ignored.
        if (v && *v < 100)
            x_.MaxAperture = u'F' + Printf("%2.1f", std::pow(std::sqrt(2.0), *v));
        break;
    }
    case 0x9207: { // MeteringMode
        const auto v = integer(e, base_);
        if (!v)
            break;
        if (key == ExifGroup::NIKON)
            setLabel(x_.MeteringMode, "N23", *v + 200);
        else if (key == ExifGroup::SONY)
            setLabel(x_.MeteringMode, "S04", *v + 200);
        else if (key == ExifGroup::PANASONIC)
            setLabel(x_.MeteringMode, "PAN04", *v);
        else
            setLabel(x_.MeteringMode, "X03", *v + 200);
        break;
    }
    case 0x9208: { // LightSource
        const auto v = integer(e, base_);
        if (v)
            setLabel(x_.WhiteBalance, key == ExifGroup::NIKON ? "N01" : "X01", *v);
        break;
    }
    case 0x9209: { // Flash
        const auto v = integer(e, base_);
        if (!v)
            break;
        flashValue_ = *v;
        // Codes 0, 16 and 24 count as not fired; only NIKON and PANASONIC record the result in
        // flashFired_.
        const bool fired = *v != 0 && *v != 16 && *v != 24;
        if (key == ExifGroup::NIKON) {
            flashFired_ = fired;
            setLabel(x_.Flash1, "N03", *v);
        } else if (key == ExifGroup::CANON) {
            // CANON keeps the raw number when table C05 has no label for it.
            x_.Flash1 = QString::number(*v);
            setLabel(x_.Flash1, "C05", *v);
        } else if (key == ExifGroup::SONY) {
            setLabel(x_.Flash1, "S08", *v);
        } else if (key == ExifGroup::PANASONIC) {
            flashFired_ = fired;
            setLabel(x_.Flash1, "PAN20", *v);
        } else {
            setLabel(x_.Flash1, "X04", *v);
        }
        break;
    }
    case 0x920A: { // FocalLength
        const auto v = number(e, base_);
        // A whole length prints without decimals, otherwise with one: 50 gives "50mm", 5.6 gives
        // "5.6mm"; lengths above 10000 are ignored.
        if (v && *v <= 10000)
            x_.FocalLength = Printf(*v == std::floor(*v) ? "%.0f" : "%.1f", *v) + QStringLiteral("mm");
        break;
    }
    case 0x927C: // MakerNote
        makerNote(e);
        break;
    case 0x9286: // UserComment
        userComment(e);
        break;
    case 0xA001: // ColorSpace
        if (const auto v = EntryValueText(e, base_))
            x_.ColorSpace = *v;
        break;
    case 0xA002: // PixelXDimension
        if (const auto v = integer(e, base_))
            widthText_ = QString::number(*v);
        break;
    case 0xA003: // PixelYDimension
        if (const auto v = integer(e, base_)) {
            heightText_ = QString::number(*v);
            // PixelXDimension precedes PixelYDimension in tag order, so the size text is built
            // once both are known.
            if (!widthText_.isEmpty())
                pictureSize();
        }
        break;
    case 0xA405: { // FocalLengthIn35mmFilm
        if (key != ExifGroup::SONY && key != ExifGroup::NIKON && key != ExifGroup::FUJIFILM
            && key != ExifGroup::PANASONIC)
            break;
        const auto v = number(e, base_);
        // The 35 mm length is appended in parentheses, e.g. "50mm(75mm)", only for these four
        // makers and while the focal length is not "---".
        if (v && *v > 0 && *v <= 10000 && x_.FocalLength != kNone)
            x_.FocalLength += u'(' + Printf(*v == std::floor(*v) ? "%.0f" : "%.1f", *v)
                              + QStringLiteral("mm)");
        break;
    }
    case 0xA431: // BodySerialNumber
        if (key == ExifGroup::CANON)
            if (const auto v = EntryValueText(e, base_))
                x_.Etc1 = *v;
        break;
    case 0xA434: { // LensModel
        const auto v = EntryValueText(e, base_);
        if (!v)
            break;
        if (key == ExifGroup::SONY) {
            x_.LensName = *v;
            // A SONY lens text of "----" sets every lens-dependent field to "---".
            if (*v == QLatin1String("----"))
                x_.FNumber = x_.MaxAperture = x_.FocalLength = x_.LensName = kNone;
        } else if (key == ExifGroup::FUJIFILM) {
            x_.LensName = *v;
        }
        break;
    }
    default:
        break;
    }
}

void ExifParser::userComment(const Entry &e)
{
    if (e.count == 0)
        return;
    const qint64 len = std::min<qint64>(e.count, kMaxComment);
    const qint64 pos = e.count <= 4 ? e.field : base_ + qint64(e.value);
    // Each comment draws its scanned length from commentBudget_; once the budget goes below zero,
    // no further comment is read.
    if (!inRange(pos, len) || (commentBudget_ -= len) < 0)
        return;
    const QByteArrayView raw(d_ + pos, len);
    // A "False" anywhere in the bytes clears the comment.
    if (raw.indexOf(QByteArrayView("False")) >= 0) {
        x_.Comment.clear();
        return;
    }
    // Text after the character-code marker, at most 256 characters.  The
    // markers are found in any letter case ("UNICODE" is the usual form).
    const QByteArray upper = raw.toByteArray().toUpper();
    const auto after = [&](const char *marker) -> std::optional<QByteArrayView> {
        const qsizetype at = upper.indexOf(QByteArray(marker).toUpper());
        if (at < 0)
            return std::nullopt;
        return raw.sliced(at + qsizetype(strlen(marker)));
    };
    QString text;
    // Markers are tried in the order ASCII, JIS, Unicode, and the text starts right after the
    // first one found; with none, the comment is cleared.
    if (const auto a = after("ASCII")) {
        text = DecodeText(*a);
    } else if (const auto j = after("JIS")) {
        text = DecodeText(*j);
    } else if (const auto u = after("Unicode")) {
        // UCS-2 in the byte order of the file, after the 8-byte code field.
        QByteArrayView b = u->isEmpty() ? *u : u->sliced(1);
        QString s;
        // Pairs follow the file's byte order: "MM" 00 41 and "II" 41 00 both give "A"; a trailing
        // odd byte is dropped.
        for (qsizetype i = 0; i + 1 < b.size(); i += 2) {
            const quint8 b0 = quint8(b[i]), b1 = quint8(b[i + 1]);
            s += QChar(mm_ ? char16_t((b0 << 8) | b1) : char16_t((b1 << 8) | b0));
        }
        text = s;
    } else {
        x_.Comment.clear();
        return;
    }
    text = TrimControls(text);
    // Text after an embedded NUL is cut off, then the result is limited to 256 characters.
    const int nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text = TrimControls(text.left(nul));
    x_.Comment = TrimControls(text.left(256));
}

void ExifParser::pictureSize()
{
    const QString &w = widthText_;
    const QString &h = heightText_;
    if (x_.MakerKey == ExifGroup::PANASONIC) {
        const double wd = w.toDouble(), hd = h.toDouble();
        if (hd > 0) {
            const QString r = Printf("%.2f", wd / hd);
            // The ratio is compared as two-decimal text: 4000 by 3000 gives "1.33" and so "4:3";
            // an unmatched ratio leaves whatever aspect_ already holds.
            if (r == QLatin1String("1.33")) aspect_ = QStringLiteral("4:3");
            else if (r == QLatin1String("1.50")) aspect_ = QStringLiteral("3:2");
            else if (r == QLatin1String("1.78")) aspect_ = QStringLiteral("16:9");
            else if (r == QLatin1String("1.00")) aspect_ = QStringLiteral("1:1");
        }
        const QString mp = Printf("%.f", wd * hd / 1000000.0);
        // Example: 4000 by 3000 gives "12M 4:3(W: 4000 * H: 3000)"; orientation_ 6 swaps the W and
        // H numbers.
        const bool turned = orientation_ == 6;
        x_.ImageSize = mp + QStringLiteral("M ") + aspect_ + QStringLiteral("(W: ")
                       + (turned ? h : w) + QStringLiteral(" * H: ") + (turned ? w : h) + u')';
    } else if (x_.MakerKey == ExifGroup::OLYMPUS) {
        const QString dims = u'(' + w + u'*' + h + u')';
        // OLYMPUS appends the dimensions to any size text already set instead of replacing it.
        x_.ImageSize = x_.ImageSize.isEmpty() ? dims : x_.ImageSize + u' ' + dims;
    } else {
        x_.ImageSize = u'(' + w + u'*' + h + u')';
    }
}

void ExifParser::gpsTag(const Entry &e)
{
    switch (e.tag) {
    case 1:
    case 3: {
        // The reference letter sits in the first byte of the field and picks the label from X05 or
        // X06; tags 2 and 4 append the coordinates to that text afterwards.
        const char c = d_[e.field];
        if (c == 0)
            break;
        const QString ref = QString(QLatin1Char(c));
        setLabel(e.tag == 1 ? x_.GpsLatitude : x_.GpsLongitude, e.tag == 1 ? "X05" : "X06", ref);
        break;
    }
    case 2:
    case 4: {
        QString &f = e.tag == 2 ? x_.GpsLatitude : x_.GpsLongitude;
        // A field holding "---" gets no coordinates; a reference without a label leaves the field
        // as it was before the numbers are added.
        if (f != kNone) {
            const QString dms = DmsText(e);
            if (!dms.isEmpty())
                f += u' ' + dms;
        }
        break;
    }
    case 5:
        if (const auto v = integer(e, base_))
            x_.GpsAltitudeRef = static_cast<short>(*v);
        break;
    case 6:
        // Altitude is kept only while the reference is 0, so tag 5 must have been read before tag
        // 6.
        if (x_.GpsAltitudeRef == 0) {
            const auto v = EntryValueText(e, base_);
            if (v && !v->isEmpty())
                x_.GpsAltitude = *v + u'm';
        }
        break;
    case 7: {
        const QString t = GpsTimeText(e);
        if (!t.isEmpty())
            x_.GpsTime = t;
        break;
    }
    default:
        break;
    }
}

void ExifParser::endRules()
{
    // A NIKON in B & W colour mode shows PictStyle2 as its colour space; otherwise codes 1 and
    // 65535 become sRGB and Adobe RGB, those two names stay, and anything else is cleared.
    if (colourMode_.trimmed().toUpper() == QLatin1String("B & W")
        && x_.MakerKey == ExifGroup::NIKON) {
        x_.ColorSpace = x_.PictStyle2;
    } else if (x_.ColorSpace == QLatin1String("1")) {
        x_.ColorSpace = QStringLiteral("sRGB");
    } else if (x_.ColorSpace == QLatin1String("65535")) {
        x_.ColorSpace = QStringLiteral("Adobe RGB");
    } else if (x_.ColorSpace != QLatin1String("sRGB") && x_.ColorSpace != QLatin1String("Adobe RGB")) {
        x_.ColorSpace.clear();
    }
    if (noMakerNote_)
        x_.MakerGroup = ExifGroup::OTHERS;
    // NON_EXIF is applied after OTHERS, so a photo without a Model tag ends NON_EXIF whatever its
    // maker note.
    if (modelCount_ == 0)
        x_.MakerGroup = ExifGroup::NON_EXIF;
    // The titles always belong to the group the photo ends in.
    if (x_.MakerGroup == ExifGroup::NON_EXIF || !titlesLoaded_)
        loadTitles(x_.MakerGroup);
}

} // namespace moku
