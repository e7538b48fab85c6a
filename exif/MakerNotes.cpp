// Maker-note dispatch, and the NIKON and CANON decoders.
#include "exif/ExifDataFiles.h"
#include "exif/ExifParser.h"
#include "exif/MakerNoteTables.h"

#include <QHash>
#include <cmath>
#include <cstdio>

namespace moku {

namespace {

// The "not provided" marker; IsEmptyValue treats it like an empty text.
const QString kNone = QStringLiteral("---");

// Formats one double through snprintf into a 64-byte buffer, e.g. Printf("%2.1f", 2.8) gives "2.8"
// and Printf("%.0f", 199.6) gives "200".
QString Printf(const char *fmt, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return QString::fromLatin1(buf);
}

// Prefixes "+" only for positive numbers: 3 gives "+3", 0 gives "0", -2 gives "-2".
QString Signed(qint64 v) { return v > 0 ? u'+' + QString::number(v) : QString::number(v); }

bool IsEmptyValue(const QString &s) { return s.isEmpty() || s == kNone; }

// Restores the byte order and base offset a decoder changed, also when a
// read outside the buffer ends it.
struct RestoreFrame {
    // Held by reference so the destructor writes the parser's own members back.
    bool &mm;
    qint64 &base;
    bool savedMm;
    qint64 savedBase;
    RestoreFrame(bool &m, qint64 &b) : mm(m), base(b), savedMm(m), savedBase(b) {}
    // Runs on normal return and during stack unwinding from ExifOutOfRange, so a decoder that
    // switched byte order or base never leaks them to the rest of the parse.
    ~RestoreFrame()
    {
        mm = savedMm;
        base = savedBase;
    }
};

} // namespace

// Reads at most min(count, bytes left in the buffer, 32) bytes, stops at the first NUL, strips
// bytes up to 0x20 at both ends and upper-cases, e.g. "Nikon\0..." gives "NIKON". A position at or
// past the end gives an empty text.
QString ExifParser::makerHeader(qint64 pos, quint32 count) const
{
    const qint64 avail = std::min<qint64>({qint64(count), n_ - pos, 32});
    if (avail <= 0)
        return {};
    qint64 len = 0;
    while (len < avail && d_[pos + len] != 0)
        ++len;
    QString s = QString::fromLatin1(d_ + pos, len);
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b).toUpper();
}

// Titles are loaded before the decoder runs, so replaceTitle calls made while decoding override
// the group's defaults.
void ExifParser::startMaker(const QString &group)
{
    noMakerNote_ = false;
    x_.MakerGroup = group;
    loadTitles(group);
}

// Routes are tried in order; a route matches on MakerKey and, when its header is not null, on the
// exact makerHeader text, so the CANON route accepts any header. Routes without a decoder only set
// the group, e.g. a RICOH note with a "RICOH" header becomes OTHERS.
std::span<const ExifParser::MakerRoute> ExifParser::MakerRoutes()
{
    static const MakerRoute routes[] = {
        {"NIKON", "NIKON", "NIKON", &ExifParser::decodeNikon},
        {"CANON", nullptr, "CANON", &ExifParser::decodeCanon},
        {"PENTAX", "AOC", "PENTAX", &ExifParser::decodePentaxAoc},
        {"PENTAX", "PENTAX", "PENTAX", &ExifParser::decodePentaxNamed},
        {"RICOH", "RICOH", "OTHERS", nullptr},
        {"RICOH", "PENTAX", "PENTAX", &ExifParser::decodePentaxNamed},
        {"SONY", "SONY DSC", "SONY", &ExifParser::decodeSony},
        {"PANASONIC", "PANASONIC", "PANASONIC", &ExifParser::decodePanasonic},
        {"OLYMPUS", "OLYMPUS", "OLYMPUS", &ExifParser::decodeOlympusNew},
        {"OLYMPUS", "OM SYSTEM", "OLYMPUS", &ExifParser::decodeOlympusNew},
        {"OLYMPUS", "OLYMP", "OLYMPUS", &ExifParser::decodeOlympusOld},
        {"FUJIFILM", "FUJIFILM", "FUJIFILM", &ExifParser::decodeFujifilm},
        {"CASIO", "QVC", "OTHERS", nullptr},
    };
    return routes;
}

// Returns false only when the table has no row for the tag, letting the caller decode it by hand;
// it returns true even when the value could not be read.
bool ExifParser::applyTagRow(const MakerTagTable &table, const Entry &e, qint64 valueBase)
{
    const MakerTagRow *row = table.find(e.tag);
    if (!row)
        return false;
    QString &field = x_.*(row->field);
    // Numeric forms set n; the text forms set text, except Hex4, which builds a four-digit key
    // such as "001A" from 0x1A.
    std::optional<qint64> n; // the number of the numeric forms
    QString text;            // the key or shown text of the others
    switch (row->value) {
    case MakerValue::Number:
        n = integer(e, valueBase);
        break;
    case MakerValue::Signed16:
        if (const auto v = integer(e, valueBase))
            n = static_cast<qint16>(*v);
        break;
    case MakerValue::Signed32:
        if (const auto v = integer(e, valueBase))
            n = static_cast<qint32>(*v);
        break;
    case MakerValue::LowBit:
        if (const auto v = integer(e, valueBase))
            n = *v & 1;
        break;
    case MakerValue::Byte: {
        const QByteArrayView b = viewOf(e, valueBase);
        // The Byte form needs the value to be longer than the index, e.g. at 4 needs five bytes.
        if (b.size() > row->at)
            n = quint8(b[row->at]);
        break;
    }
    case MakerValue::Hex4:
        if (const auto v = integer(e, valueBase))
            text = QStringLiteral("%1").arg(*v & 0xFFFF, 4, 16, QChar(u'0')).toUpper();
        break;
    case MakerValue::Upper:
        text = EntryValueText(e, valueBase).value_or(QString()).toUpper();
        break;
    case MakerValue::Text:
        text = EntryValueText(e, valueBase).value_or(QString());
        break;
    case MakerValue::OnOff:
        if (const auto v = integer(e, valueBase))
            text = *v == 0 ? QStringLiteral("OFF") : QStringLiteral("ON");
        break;
    }
    // With a label table, a number or text key is looked up in it; without one, a number is shown
    // signed and a non-empty text is copied, while an empty text leaves the field as it was.
    if (row->table) {
        if (n)
            setLabel(field, row->table, *n);
        else
            setLabel(field, row->table, text);
    } else if (n) {
        field = Signed(*n);
    } else if (!text.isEmpty()) {
        field = text;
    }
    return true;
}

void ExifParser::makerNote(const Entry &e)
{
    // Decoders walk IFDs that may hold another maker-note tag; depth_ keeps a note from being
    // decoded inside another.
    if (depth_ > 0)
        return;
    const qint64 mn = base_ + qint64(e.value);
    // The value offset is taken from the current base; a note shorter than five bytes or starting
    // outside the buffer is ignored.
    if (e.count < 5 || !inRange(mn, 1))
        return;
    const QString header = makerHeader(mn, e.count);
    // noteEnd_ is clipped to the buffer; canonValueBase uses it to check that values stay inside
    // the note.
    noteEnd_ = std::min<qint64>(mn + qint64(e.count), n_);
    // This header only sets the group to OTHERS: no titles are loaded and nothing is decoded.
    if (header == QLatin1String("ISLMAKERNOTE000")) {
        x_.MakerGroup = ExifGroup::OTHERS;
        return;
    }
    // depth_ is raised before the frame is built, so byte order and base are restored only when
    // the frame goes out of scope at the end of the function.
    ++depth_;
    RestoreFrame frame(mm_, base_);
    try {
        // The first matching route wins; when none matches, the group and titles stay as they
        // were.
        for (const MakerRoute &r : MakerRoutes()) {
            if (x_.MakerKey != QLatin1String(r.makerKey)
                || (r.header && header != QLatin1String(r.header)))
                continue;
            startMaker(QLatin1String(r.group));
            if (r.decode)
                (this->*r.decode)(mn);
            break;
        }
    } catch (const ExifOutOfRange &) {
        // A read outside the buffer ends the decoder; its fields stay.
    }
    --depth_;
}

// --- NIKON -------------------------------------------------------------------

void ExifParser::decodeNikon(qint64 mn)
{
    // The NIKON note carries its own TIFF header 10 bytes in, with the "II" or "MM" byte-order
    // mark and the number 42.
    const qint64 hdr = mn + 10;
    if (!inRange(hdr, 8))
        return;
    const auto *p = reinterpret_cast<const quint8 *>(d_ + hdr);
    if (p[0] == 'I' && p[1] == 'I' && p[2] == 42 && p[3] == 0)
        mm_ = false;
    else if (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && p[3] == 42)
        mm_ = true;
    else
        return;
    // Offsets inside the note are relative to that header, and the first IFD offset at header + 4
    // is read in the byte order just set.
    base_ = hdr;
    walkIfd(base_ + u32(base_ + 4), [this](const Entry &e) { nikonTag(e); });
}

void ExifParser::nikonTag(const Entry &e)
{
    // Rows in kNikonTags win; only tags without a row reach the switch.
    if (applyTagRow(kNikonTags, e, base_))
        return;
    const auto text = [&]() { return EntryValueText(e, base_).value_or(QString()); };
    switch (e.tag) {
    case 0x0002: { // ISO
        // The second value is the ISO number; a nonzero signed first value adds the "TAI" label,
        // its magnitude and a sign label, while (0, 400) gives just "400".
        const auto a = integer(e, base_, 0), b = integer(e, base_, 1);
        if (!b || *b == 0)
            break;
        QString iso = QString::number(*b);
        const int av = static_cast<qint16>(a.value_or(0));
        if (av != 0) {
            iso += label("N22", QStringLiteral("TAI")) + QString::number(std::abs(av))
                   + label("N22", av > 0 ? QStringLiteral("+") : QStringLiteral("-"));
        }
        x_.Iso = iso;
        break;
    }
    case 0x0003:
        // Kept for tag 0x008D, so it counts only when 0x0003 is walked earlier.
        colourMode_ = text();
        break;
    case 0x0008:
        // flashFired_ is set outside this function; without it the flash mode stays unset.
        if (flashFired_)
            setLabel(x_.Flash1, "N04", text().trimmed().toUpper());
        break;
    case 0x0009: {
        const QString t = text();
        if (t.isEmpty())
            break;
        // The text is split at its first comma and each half is looked up in N05; two labels are
        // joined with ". ", and one missing label leaves the other alone.
        const int comma = t.indexOf(u',');
        const QString first = (comma < 0 ? t : t.left(comma)).trimmed().toUpper();
        const QString second = comma < 0 ? QString() : t.mid(comma + 1).trimmed().toUpper();
        const QString l1 = label("N05", first), l2 = label("N05", second);
        const QString joined = l1.isEmpty() ? l2 : (l2.isEmpty() ? l1 : l1 + QStringLiteral(". ") + l2);
        if (!joined.isEmpty())
            x_.Flash2 = joined;
        break;
    }
    case 0x000B: { // white-balance fine tune
        const auto a = integer(e, base_, 0);
        // Needs WhiteBalance already filled, by the 0x0005 row, earlier in the walk.
        if (!a || IsEmptyValue(x_.WhiteBalance))
            break;
        const qint64 av = static_cast<qint16>(*a);
        const qint64 bv = static_cast<qint16>(integer(e, base_, 1).value_or(0));
        QString s = x_.WhiteBalance;
        // For example, values (-3, 2) append ", A3" and ". G2", and (2, 0) append ". B2" and ".
        // 0".
        s += av < 0 ? QStringLiteral(", A") + QString::number(-av)
                    : av == 0 ? QStringLiteral(". 0") : QStringLiteral(". B") + QString::number(av);
        s += bv < 0 ? QStringLiteral(". M") + QString::number(-bv)
                    : bv == 0 ? QStringLiteral(". 0") : QStringLiteral(". G") + QString::number(bv);
        x_.WhiteBalance = s;
        break;
    }
    case 0x0012: { // flash compensation: signed steps and their divisor
        if (!flashFired_)
            break;
        const QByteArrayView b = viewOf(e, base_);
        if (b.size() < 3 || b[2] == 0)
            break;
        // Steps are divided by the divisor and rounded to one decimal: b[0]=-4, b[2]=6 gives -0.7
        // and "-0.7EV"; 3 and 6 give "+0.5EV"; a zero result gives "0EV".
        const double v = std::round(double(static_cast<qint8>(b[0])) / quint8(b[2]) * 10) / 10;
        x_.Flash3 = v > 0 ? u'+' + Printf("%.1f", v) + QStringLiteral("EV")
                    : v < 0 ? Printf("%.1f", v) + QStringLiteral("EV") : QStringLiteral("0EV");
        break;
    }
    case 0x0023:   // picture control (0x00BD on the compact cameras)
    case 0x00BD: {
        const QByteArrayView b = viewOf(e, base_);
        // Bytes up to index 56 are read, so shorter values are skipped.
        if (b.size() >= 58) {
            nikonPictureControl(b);
            if (x_.PictureStyleKind == QLatin1String("SIAGARI")) {
                // A finish setting met first: the picture control wins, with its titles.
                static const char *const keys[] = {"PIC_CONTROL", "PIC_QUIC", "PIC_CONTRAST",
                                                   "PIC_IROAI", "PIC_SAIDO", "PIC_RINKAKU",
                                                   "PIC_AKARUSA", "PIC_FILTER"};
                for (int i = 0; i < 8; ++i)
                    replaceTitle(static_cast<TitleSlot>(static_cast<int>(TitleSlot::PICTSTYLE_1) + i), keys[i]);
                replaceTitle(TitleSlot::ETC_1, "PIC_CYOUSYOKU");
            }
            // Setting the kind here makes a later 0x00A9 tag leave the finish setting alone.
            x_.PictureStyleKind = QStringLiteral("PICTURECONTROL");
        }
        break;
    }
    case 0x0025: { // ISO information: expansion beyond the normal range
        const QByteArrayView b = viewOf(e, base_);
        if (b.size() < 6)
            break;
        const quint8 isoByte = quint8(b[0]);
        // The expansion word is read from bytes 4 and 5 in the note's byte order: the high byte is
        // the direction (1 or 2), the low byte the step index 1 to 8 into amounts.
        const quint16 exp = mm_ ? quint16((quint8(b[4]) << 8) | quint8(b[5]))
                                : quint16((quint8(b[5]) << 8) | quint8(b[4]));
        const int dir = exp >> 8, steps = exp & 0xFF;
        static const double amounts[] = {0, 0.3, 0.5, 0.7, 1.0, 1.3, 1.5, 1.7, 2.0};
        if ((dir != 1 && dir != 2) || steps < 1 || steps > 8 || isoByte == 0)
            break;
        // The ISO byte is logarithmic: 72 gives 100 and 84 gives 200.
        const double iso = 100.0 * std::pow(2.0, (isoByte - 72) / 12.0);
        const double amount = amounts[steps];
        // Direction 1 divides by 2^amount, direction 2 multiplies. With byte 72, direction 2 and
        // step 4 (amount 1.0) the basis is 200, printed as "200" + TAI + "1" + the "-" label.
        const double basis = dir == 1 ? iso / std::pow(2.0, amount) : iso * std::pow(2.0, amount);
        // Rounded to hundreds; when that rounds to zero (basis below 50) the unrounded basis is
        // printed instead.
        const double nice = std::round(basis / 100.0) * 100.0;
        x_.Iso = Printf("%.0f", nice > 0 ? nice : basis) + label("N22", QStringLiteral("TAI"))
                 + Printf(amount == std::floor(amount) ? "%.0f" : "%.1f", amount)
                 + label("N22", dir == 1 ? QStringLiteral("+") : QStringLiteral("-"));
        break;
    }
    case 0x004F: {
        const QString t = text();
        // A colour temperature such as "5000" appends " (5000K)"; "0" and empty are ignored.
        if (!t.isEmpty() && t != QLatin1String("0"))
            x_.WhiteBalance += QStringLiteral(" (") + t + QStringLiteral("K)");
        break;
    }
    case 0x0083:
        if (const auto v = integer(e, base_)) {
            // Stored for nikonLens, so it counts only when 0x0083 is walked before 0x0084.
            nikonLensType_ = quint8(*v);
            nikonHasLensType_ = true;
        }
        break;
    case 0x0084:
        nikonLens(e);
        break;
    case 0x0088: { // AF information
        // A manual AF mode is relabelled and leaves no area mode.
        if (x_.AfMode.toUpper() == QLatin1String("MANUAL")) {
            setLabel(x_.AfMode, "N07", QStringLiteral("MANUAL"));
            x_.AfAreaMode = kNone;
        } else {
            const QByteArrayView b = viewOf(e, base_);
            if (!b.isEmpty())
                setLabel(x_.AfAreaMode, "N06", quint8(b[0]));
        }
        break;
    }
    case 0x008D:
        // A "B & W" colour mode from tag 0x0003 overrides this tag's own text as the key.
        if (colourMode_.trimmed().toUpper() == QLatin1String("B & W"))
            setLabel(x_.PictStyle2, "N15", QStringLiteral("B & W"));
        else
            setLabel(x_.PictStyle2, "N15", text().toUpper());
        break;
    case 0x008F: { // scene mode
        const QString t = text().toUpper();
        if (t.isEmpty())
            break;
        // When the scene key has a label the exposure program title switches to the scene title;
        // otherwise the program falls back to the "PROGRAM AUTO" label.
        if (setLabel(x_.ExposureProgram, "N12", t))
            replaceTitle(TitleSlot::RT_MD, "RT_MD_S");
        else
            setLabel(x_.ExposureProgram, "N12", QStringLiteral("PROGRAM AUTO"));
        break;
    }
    case 0x0092:
        // The value is shown signed in degrees, e.g. -3 gives "-3°".
        if (const auto v = integer(e, base_))
            x_.PictStyle4 = Signed(static_cast<qint16>(*v)) + QStringLiteral("°");
        break;
    case 0x0098: { // lens data: a name when the lens tag is missing
        const QByteArrayView b = viewOf(e, base_);
        // Used only when no lens name was set yet; version "0101" reads bytes 13 to 16, which
        // needs 17 bytes.
        if (b.size() < 17 || !IsEmptyValue(x_.LensName))
            break;
        const QByteArrayView ver = b.first(4);
        int at = -1;
        if (ver == QByteArrayView("0100"))
            at = 8;
        else if (ver == QByteArrayView("0101"))
            at = 13;
        if (at < 0 || quint8(b[at]) == 0)
            break;
        // Focal length is 5·2^(b/24), so 48 gives 20 mm; the aperture is 2^(b/24), so 36 gives
        // "2.8". Equal minimum and maximum print once.
        const auto focal = [&](int i) { return 5.0 * std::pow(2.0, quint8(b[at + i]) / 24.0); };
        const auto fno = [&](int i) { return std::pow(2.0, quint8(b[at + i]) / 24.0); };
        const QString f1 = Printf("%.0f", focal(0)), f2 = Printf("%.0f", focal(1));
        const QString a1 = Printf("%2.1f", fno(2)), a2 = Printf("%2.1f", fno(3));
        x_.LensName = (f1 == f2 ? f1 : f1 + u'-' + f2) + QStringLiteral("mm F")
                      + (a1 == a2 ? a1 : a1 + u'-' + a2);
        break;
    }
    case 0x00A9: // image optimisation of the finish-setting cameras
        // A picture control walked earlier takes precedence; otherwise this tag sets the finish
        // kind and its titles.
        if (x_.PictureStyleKind == QLatin1String("PICTURECONTROL"))
            break; // a picture control, when present, is the finish that applies
        setLabel(x_.PictStyle1, "N14", text().toUpper());
        x_.PictureStyleKind = QStringLiteral("SIAGARI");
        LoadNikonFinishTitles(ext_, t_);
        break;
    case 0x00AB:
        // exposureProgram_ is set outside this function; the label is used only when it is 0.
        if (exposureProgram_ == 0 && setLabel(x_.ExposureProgram, "N10", text().toUpper()))
            replaceTitle(TitleSlot::RT_MD, "RT_MD_S");
        break;
    case 0x00AC: {
        QString t = text();
        // Only the first word counts, and "VR-ON" or "VR-OFF" shorten to "ON" or "OFF".
        const int blank = t.indexOf(u' ');
        if (blank >= 0)
            t = t.left(blank);
        if (t.toUpper() == QLatin1String("VR-ON"))
            t = QStringLiteral("ON");
        else if (t.toUpper() == QLatin1String("VR-OFF"))
            t = QStringLiteral("OFF");
        if (!t.isEmpty())
            x_.Vr = t;
        break;
    }
    case 0x00B7: { // AF information 2: phase-detect area mode; none with manual focus
        const QByteArrayView b = viewOf(e, base_);
        // Both the raw and the relabelled form are checked, since 0x0088 may already have
        // relabelled AfMode.
        const bool manual = x_.AfMode.toUpper() == QLatin1String("MANUAL")
                            || x_.AfMode == label("N07", QStringLiteral("MANUAL"));
        if (b.size() >= 6 && b[4] == 0 && !manual)
            setLabel(x_.AfAreaMode, "N26", quint8(b[5]));
        break;
    }
    default:
        break;
    }
}

void ExifParser::nikonPictureControl(QByteArrayView b)
{
    // Reads a NUL-terminated, trimmed Latin-1 text from a fixed slot of the block.
    const auto cstr = [&](int from, int len) {
        QByteArrayView v = b.sliced(from, len);
        const qsizetype nul = v.indexOf('\0');
        if (nul >= 0)
            v = v.first(nul);
        return QString::fromLatin1(v).trimmed();
    };
    const QString name = cstr(4, 20);
    if (!name.isEmpty()) {
        // A known name uses its N24 label; an unknown one becomes the N25 "USER" label with the
        // name in brackets, or the bare name when that label is empty.
        QString l = label("N24", name.toUpper());
        if (l.isEmpty()) {
            const QString user = label("N25", QStringLiteral("USER"));
            l = user.isEmpty() ? name : user + u'(' + name + u')';
        }
        x_.PictStyle1 = l;
    }
    const auto at = [&](int i) { return int(quint8(b[i])); };
    // Bytes store values offset by 128 and are used only inside the given range, e.g. 130 gives
    // "+2" and 128 gives "0"; out-of-range bytes leave the field unchanged.
    const auto offset128 = [&](QString &field, int v, int lo, int hi) {
        if (v >= lo && v <= hi)
            field = Signed(v - 128);
    };
    offset128(x_.PictStyle2, at(49), 126, 130);       // quick adjust
    // Sharpening is unsigned: 128 to 137 give "0" to "9".
    if (at(50) >= 128 && at(50) <= 137)                // sharpening
        x_.PictStyle6 = QString::number(at(50) - 128);
    offset128(x_.PictStyle3, at(51), 125, 131);       // contrast
    offset128(x_.PictStyle7, at(52), 127, 129);       // brightness
    offset128(x_.PictStyle5, at(53), 125, 131);       // saturation
    offset128(x_.PictStyle4, at(54), 125, 131);       // hue
    static const char *const filters[] = {"OFF", "Yellow", "Orange", "Red", "Green"};
    // Filter and toning bytes index their name lists from 128, e.g. 131 gives "Red".
    if (at(55) >= 128 && at(55) < 128 + 5)
        x_.PictStyle8 = QLatin1String(filters[at(55) - 128]);
    static const char *const tonings[] = {"B&W",   "Sepia", "Cyanotype", "Red",         "Yellow",
                                          "Green", "Blue Green", "Blue", "Purple Blue", "Red Purple"};
    if (at(56) >= 128 && at(56) < 128 + 10)
        x_.Etc1 = QLatin1String(tonings[at(56) - 128]);
}

void ExifParser::nikonLens(const Entry &e)
{
    // Needs four RATIONAL values: minimum and maximum focal length, then the apertures at those.
    if (e.type != 5 || e.count < 4)
        return;
    const auto part = [&](int i) -> QString {
        const auto r = rational(e, base_, i);
        // A zero denominator yields an empty part.
        if (!r || r->second == 0)
            return {};
        return IniFile::FormatFloat(double(r->first) / r->second);
    };
    const QString f1 = part(0), f2 = part(1), a1 = part(2), a2 = part(3);
    if (f1.isEmpty() || f1 == QLatin1String("0"))
        return;
    QString name;
    // A missing or zero maximum focal length leaves a single focal length, e.g. "50mm".
    if (f1 == f2)
        name = f1 + QStringLiteral("mm");
    else if (!f2.isEmpty() && f2 != QLatin1String("0"))
        name = f1 + u'-' + f2 + QStringLiteral("mm");
    else
        name = f1 + QStringLiteral("mm");
    const auto fmt = [](const QString &a) { return a.isEmpty() ? a : Printf("%2.1f", a.toDouble()); };
    const QString fa1 = fmt(a1), fa2 = fmt(a2);
    // Apertures are printed with one decimal; a zero or equal second aperture is dropped, e.g.
    // "18-55mm F3.5-5.6" or "50mm F1.8".
    if (!fa1.isEmpty() && fa1 != QLatin1String("0.0"))
        name += QStringLiteral(" F") + fa1 + (fa2.isEmpty() || fa2 == fa1 || fa2 == QLatin1String("0.0")
                                                  ? QString() : u'-' + fa2);
    // The lens type from tag 0x0083 adds a suffix, a "VR " prefix, or both; e.g. 6 appends "G" and
    // 10 gives "VR ...D". Other types leave the name as built.
    const int t = nikonHasLensType_ ? nikonLensType_ : 0;
    switch (t) {
    case 2: case 12: case 18:
        name += u'D';
        break;
    case 4: case 6: case 14: case 20: case 22:
        name += u'G';
        break;
    case 8: case 24:
        name = QStringLiteral("VR ") + name;
        break;
    case 10: case 26:
        name = QStringLiteral("VR ") + name + u'D';
        break;
    case 28: case 30:
        name = QStringLiteral("VR ") + name + u'G';
        break;
    default:
        break;
    }
    x_.LensName = name;
}

// --- CANON -------------------------------------------------------------------

qint64 ExifParser::canonValueBase(qint64 mn) const
{
    // The note's values sit inside the note, after its IFD.  Editing
    // software that moves the note leaves the offsets pointing where it used
    // to be; then the base that puts the lowest value right after the IFD is
    // taken, when every value lands inside the note with it.
    const int count = u16(mn);
    // End of the IFD: count word, 12-byte entries and the 4-byte next-IFD offset, e.g. 10 entries
    // end 126 bytes after mn.
    const qint64 ifdEnd = mn + 2 + 12 * qint64(count) + 4;
    if (!inRange(mn, ifdEnd - mn))
        return base_;
    // Only values longer than 4 bytes live outside their entry; each must start at or after ifdEnd
    // and end within noteEnd_.
    const auto fits = [&](qint64 base) {
        for (int i = 0; i < count; ++i) {
            const Entry e = entryAt(mn + 2 + 12 * qint64(i));
            const qint64 len = qint64(e.count) * typeSize(e.type);
            const qint64 pos = base + qint64(e.value);
            if (len > 4 && (pos < ifdEnd || len > noteEnd_ - pos))
                return false;
        }
        return true;
    };
    if (fits(base_))
        return base_;
    std::optional<quint32> lowest;
    for (int i = 0; i < count; ++i) {
        const Entry e = entryAt(mn + 2 + 12 * qint64(i));
        if (qint64(e.count) * typeSize(e.type) > 4 && (!lowest || e.value < *lowest))
            lowest = e.value;
    }
    if (!lowest)
        return base_;
    // The moved base puts the lowest out-of-line value exactly at ifdEnd: ifdEnd 1126 and lowest
    // 3000 give base -1874. If that base does not fit either, the current base is kept.
    const qint64 moved = ifdEnd - qint64(*lowest);
    return fits(moved) ? moved : base_;
}

void ExifParser::decodeCanon(qint64 mn)
{
    // Arrays of 16-bit values by tag; the records are combined at the end.
    QHash<quint16, std::vector<qint64>> arrays;
    QHash<int, qint64> custom; // custom functions by their number
    // Only SHORT (3) and SSHORT (8) entries are read, at most 4096 values, stopping at the first
    // value that cannot be read.
    const auto readArray = [&](const Entry &e) {
        std::vector<qint64> v;
        if (e.type != 3 && e.type != 8)
            return v;
        const quint32 count = std::min<quint32>(e.count, 4096);
        for (quint32 i = 0; i < count; ++i) {
            const auto x = integer(e, base_, int(i));
            if (!x)
                break;
            v.push_back(*x);
        }
        return v;
    };
    const auto combine = [&] {
        // A missing tag or index yields nullopt, so each step below runs only when its value was
        // recorded.
        const auto get = [&](quint16 tag, size_t i) -> std::optional<qint64> {
            const auto it = arrays.constFind(tag);
            if (it == arrays.constEnd() || i >= it->size())
                return std::nullopt;
            return (*it)[i];
        };
        const auto s16 = [](qint64 v) { return qint64(static_cast<qint16>(v)); };
        const auto cs = [&](size_t i) { return get(0x0001, i); };
        const auto si = [&](size_t i) { return get(0x0004, i); };
        const auto pi = [&](size_t i) { return get(0x00A0, i); };
        const auto fi = [&](size_t i) { return get(0x0093, i); };

        if (const auto fm = cs(7)) {
            // The focus mode is looked up at its value plus 200; when C04 has no such entry,
            // cs(32) plus 100 is tried.
            if (!setLabel(x_.AfMode, "C04", *fm + 200))
                if (const auto fc = cs(32))
                    setLabel(x_.AfMode, "C04", *fc + 100);
        }
        if (const auto area = get(0x0026, 1))
            setLabel(x_.AfAreaMode, "C18", *area);
        if (const auto em = cs(20)) {
            // The exposure mode is always looked up at value plus 200; mode 0 is then overwritten
            // by cs(11) plus 100.
            setLabel(x_.ExposureProgram, "C02", *em + 200);
            if (*em == 0)
                if (const auto easy = cs(11))
                    setLabel(x_.ExposureProgram, "C02", *easy + 100);
        }
        if (const auto mm = cs(17)) {
            // Mode 1 is refined by cs(39) plus 300.
            setLabel(x_.MeteringMode, "C03", *mm + 200);
            if (*mm == 1)
                if (const auto spot = cs(39))
                    setLabel(x_.MeteringMode, "C03", *spot + 300);
        }
        if (flashValue_ >= 0)
            setLabel(x_.Flash1, "C05", flashValue_);
        // Compact cameras record no EXIF ISO: the camera's own setting.
        if (IsEmptyValue(x_.Iso)) {
            if (const auto iso = cs(16)) {
                static const QHash<qint64, int> speeds = {{16, 50}, {17, 100}, {18, 200}, {19, 400}, {20, 800}};
                // With bit 0x4000 set the low 14 bits are the ISO itself, e.g. 0x4064 gives "100";
                // otherwise only codes 16 to 20 map to a speed.
                if (*iso & 0x4000)
                    x_.Iso = QString::number(*iso & 0x3FFF);
                else if (speeds.contains(*iso))
                    x_.Iso = QString::number(speeds.value(*iso));
            }
        }
        // The camera records these details for the compulsory flash.
        if (flashValue_ == 9) {
            if (const auto bits = cs(29)) {
                if (*bits & 0x6000)
                    setLabel(x_.Flash2, "C06", (*bits & 0x4000) ? 1 : 0);
                setLabel(x_.Flash4, "C07", (*bits & 0x80) ? 1 : 0);
            }
            if (const auto comp = si(15)) {
                static const QHash<int, QString> steps = {
                    {0, QStringLiteral("0")},        {12, QStringLiteral("+1/3")},
                    {16, QStringLiteral("+1/2")},    {20, QStringLiteral("+2/3")},
                    {32, QStringLiteral("+1")},      {44, QStringLiteral("+1 1/3")},
                    {48, QStringLiteral("+1 1/2")},  {52, QStringLiteral("+1 2/3")},
                    {64, QStringLiteral("+2")},      {-12, QStringLiteral("-1/3")},
                    {-16, QStringLiteral("-1/2")},   {-20, QStringLiteral("-2/3")},
                    {-32, QStringLiteral("-1")},     {-44, QStringLiteral("-1 1/3")},
                    {-48, QStringLiteral("-1 1/2")}, {-52, QStringLiteral("-1 2/3")},
                    {-64, QStringLiteral("-2")}};
                // Compensation is a signed 16-bit step count, e.g. 12 gives "+1/3" and -32 gives
                // "-1"; values outside the table leave Flash3 unset.
                const auto it = steps.constFind(int(s16(*comp)));
                if (it != steps.constEnd())
                    x_.Flash3 = *it;
            }
        }
        if (const auto q = cs(3))
            setLabel(x_.Quality, "C08", *q);
        if (custom.contains(0x0204))
            setLabel(x_.ActiveD, "C17", custom.value(0x0204));
        if (custom.contains(0x0202))
            setLabel(x_.HighIsoNr, "C16", custom.value(0x0202));
        if (custom.contains(0x0201))
            setLabel(x_.LongExpNr, "C15", custom.value(0x0201));

        // White balance with its shifts or colour temperature.
        std::optional<qint64> wb = pi(8);
        // The value from array 0x00A0 is preferred over the one from array 0x0004.
        if (!wb)
            wb = si(7);
        if (wb) {
            if (*wb == 9) {
                const QString t = label("C09", QStringLiteral("IROONDO"));
                // Value 9 shows the label with the temperature from pi(9), e.g. 5200 gives
                // "...(5200K)"; a missing temperature gives "(0K)".
                if (!t.isEmpty())
                    x_.WhiteBalance = t + u'(' + QString::number(pi(9).value_or(0)) + QStringLiteral("K)");
            } else {
                QString t = label("C09", *wb);
                if (!t.isEmpty()) {
                    const auto shift = [&](std::optional<qint64> v, char plus, char minus) -> QString {
                        if (!v)
                            return {};
                        const qint64 s = s16(*v);
                        // Shifts outside ±9 are dropped; pi(12)=2 and pi(13)=-1 append ". A2. M1".
                        if (s >= 1 && s <= 9)
                            return QLatin1Char(plus) + QString::number(s);
                        if (s <= -1 && s >= -9)
                            return QLatin1Char(minus) + QString::number(-s);
                        return {};
                    };
                    const QString ab = shift(pi(12), 'A', 'B'), gm = shift(pi(13), 'G', 'M');
                    if (!ab.isEmpty() || !gm.isEmpty())
                        t += QStringLiteral(". ") + ab + QStringLiteral(". ") + gm;
                    x_.WhiteBalance = t;
                }
            }
        }

        // Picture style and its parameters.
        const auto param = [&](std::optional<qint64> v) -> QString {
            if (!v)
                return {};
            const qint64 s = s16(*v);
            // Both extremes of the signed 16-bit range count as no value.
            if (s == 0x7FFF || s == -32768)
                return {};
            return Signed(s);
        };
        const auto style = pi(10);
        // Style 0x86 takes the filter and toning labels from array 0x0093 for the fourth and fifth
        // parameters; other styles take numbers from the camera settings array.
        const bool mono = style && *style == 0x86;
        QString p2 = param(pi(2)), p3 = param(cs(13)), p4, p5;
        if (p2.isEmpty())
            p2 = param(cs(15));
        if (mono) {
            if (const auto f = fi(14)) p4 = label("C13", *f);
            if (const auto t = fi(15)) p5 = label("C14", *t);
        } else {
            p4 = param(cs(14));
            p5 = param(cs(42));
        }
        if (style) {
            QString name = label("C10", *style);
            if (!name.isEmpty()) {
                QStringList details;
                for (const QString &d : {p2, p3, p4, p5})
                    if (!d.isEmpty())
                        details << d;
                // Non-empty parameters are appended in brackets, e.g. "+1", "0" and "-2" give
                // "name(+1,0,-2)".
                if (!details.isEmpty())
                    name += u'(' + details.join(u',') + u')';
                x_.PictStyle1 = name;
            }
        }
        if (!p2.isEmpty()) x_.PictStyle2 = p2;
        if (!p3.isEmpty()) x_.PictStyle3 = p3;
        if (!p4.isEmpty()) x_.PictStyle4 = p4;
        if (!p5.isEmpty()) x_.PictStyle5 = p5;
        // The titles of slots 4 and 5 are replaced on every Canon note, even when no style was
        // recorded.
        replaceTitle(TitleSlot::PICTSTYLE_4, mono ? "PICTSTYLE_4_86" : "PICTSTYLE_4_0");
        replaceTitle(TitleSlot::PICTSTYLE_5, mono ? "PICTSTYLE_5_86" : "PICTSTYLE_5_0");

        // Drive mode, the self-timer first.
        if (const auto timer = cs(2); timer && *timer != 0) {
            // A nonzero self-timer wins over the drive mode; when its low 14 bits have no C12
            // label, the "ON" key is used.
            if (!setLabel(x_.DriveMode, "C12", *timer & 0x3FFF))
                setLabel(x_.DriveMode, "C12", QStringLiteral("ON"));
        } else if (const auto drive = cs(5)) {
            setLabel(x_.DriveMode, "C11", *drive);
        }

        // A lens name from the focal range when none was recorded.
        if (IsEmptyValue(x_.LensName)) {
            const auto maxF = cs(23), minF = cs(24);
            // Focal lengths are divided by units, with a missing or non-positive unit treated as
            // 1: 18 and 55 give "18 - 55mm", 175 over 10 gives "17.5mm".
            qint64 units = cs(25).value_or(1);
            if (units <= 0)
                units = 1;
            if (maxF && minF && *maxF > 0 && *minF > 0) {
                const double a = double(*minF) / units, b = double(*maxF) / units;
                const auto f = [](double v) { return Printf(v == std::floor(v) ? "%.0f" : "%.1f", v); };
                x_.LensName = (a == b ? f(a) : f(a) + QStringLiteral(" - ") + f(b)) + QStringLiteral("mm");
            }
        }
    };

    try {
        // base_ is moved for this note only; RestoreFrame in makerNote puts it back afterwards.
        base_ = canonValueBase(mn);
        walkIfd(mn, [&](const Entry &e) {
            switch (e.tag) {
            case 0x0001: case 0x0004: case 0x0026: case 0x0093: case 0x00A0: case 0x00AA:
            case 0x000D: case 0x00E0:
                // A repeated tag replaces the earlier array.
                arrays.insert(e.tag, readArray(e));
                break;
            case 0x0099: { // custom functions: groups of (number, count, values)
                const auto vb = valueBytes(e, base_);
                if (!vb || e.type != 4)
                    break;
                const qint64 start = vb->first, end = vb->first + vb->second;
                // The first 8 bytes hold the size and group count; each record then has a number,
                // a length and an entry count, and each entry has a number, a value count and
                // values, of which only the first is kept as signed 32-bit.
                qint64 p = start + 8; // size, group count
                int guard = 0;
                // At most 64 records are read, and a record's entries are clipped to its stated
                // length and the value's end.
                while (p + 12 <= end && guard++ < 64) {
                    const qint64 recLen = u32(p + 4), recCount = u32(p + 8);
                    qint64 q = p + 12;
                    const qint64 recEnd = std::min<qint64>(end, p + 8 + recLen);
                    for (qint64 i = 0; i < recCount && q + 8 <= recEnd; ++i) {
                        const qint64 tag = u32(q), cnt = u32(q + 4);
                        if (cnt >= 1 && q + 12 <= recEnd)
                            custom.insert(int(tag), qint64(static_cast<qint32>(u32(q + 8))));
                        if (cnt > 1024)
                            break;
                        q += 8 + 4 * cnt;
                    }
                    // A zero record length would never advance p, so the loop stops.
                    if (recLen <= 0)
                        break;
                    p += 8 + recLen;
                }
                break;
            }
            case 0x000C:
                if (const auto v = EntryValueText(e, base_); v && !v->isEmpty())
                    x_.Etc1 = *v;
                break;
            case 0x0095:
                if (const auto v = asciiText(e, base_); v && !v->isEmpty())
                    x_.LensName = *v;
                break;
            default:
                break;
            }
        });
    } catch (const ExifOutOfRange &) {
        // What was read before the break is still combined.
    }
    // combine runs after the walk, also after a read outside the buffer, so every array read
    // before that is still used.
    combine();
}

} // namespace moku
