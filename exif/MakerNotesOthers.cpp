// Maker-note decoders of PENTAX (and the PENTAX-type notes of RICOH photos),
// SONY, PANASONIC, OLYMPUS and FUJIFILM.
#include "exif/ExifDataFiles.h"
#include "exif/ExifParser.h"
#include "exif/MakerNoteTables.h"

#include <QHash>
#include <algorithm>
#include <cstdio>

namespace moku {

namespace {

// Placeholder text for a field that has no meaning; IsEmptyValue counts it as empty, and Fujifilm
// stores it into HighIsoNr and AfAreaMode.
const QString kNone = QStringLiteral("---");

// Adds an explicit plus sign only to positive values: 3 gives "+3", -2 gives "-2" and 0 gives "0".
QString Signed(qint64 v) { return v > 0 ? u'+' + QString::number(v) : QString::number(v); }

// True for an unset field or one holding the kNone placeholder.
bool IsEmptyValue(const QString &s) { return s.isEmpty() || s == kNone; }

} // namespace

// --- PENTAX ------------------------------------------------------------------

void ExifParser::decodePentaxAoc(qint64 mn)
{
    // "AOC\0", an order mark, then the IFD; offsets from the file's header.
    decodePentaxType(mn + 6, base_, mn + 4);
}

// Same layout as the AOC note, but the header is eight bytes long and value offsets count from the
// note itself rather than from base_.
void ExifParser::decodePentaxNamed(qint64 mn)
{
    // "PENTAX \0", an order mark at +8, the IFD at +10; offsets from the
    // note's own start.
    decodePentaxType(mn + 10, mn, mn + 8);
}

// Reads the byte-order mark at orderPos only when it is exactly "II" or "MM"; otherwise the
// current mm_ is kept. mm_ is parser state, so the order chosen here still holds after this
// returns. Unlike the Sony, Panasonic and Fujifilm decoders, this method catches no
// ExifOutOfRange, so one thrown during the walk leaves it.
void ExifParser::decodePentaxType(qint64 ifd, qint64 valueBase, qint64 orderPos)
{
    // The note names its own byte order after its header when it has one.
    if (inRange(orderPos, 2)) {
        if (d_[orderPos] == 'I' && d_[orderPos + 1] == 'I')
            mm_ = false;
        else if (d_[orderPos] == 'M' && d_[orderPos + 1] == 'M')
            mm_ = true;
    }
    // Each entry is handed to pentaxTag with the value base the caller chose.
    walkIfd(ifd, [&](const Entry &e) { pentaxTag(e, valueBase); });
}

// Table rows in kPentaxTags get the first chance at every entry; only tags they do not handle
// reach the switch below.
void ExifParser::pentaxTag(const Entry &e, qint64 valueBase)
{
    if (applyTagRow(kPentaxTags, e, valueBase))
        return;
    // v is the entry read as an integer, and b is its raw value bytes for the byte-record tags.
    const auto v = integer(e, valueBase);
    const QByteArrayView b = viewOf(e, valueBase);
    switch (e.tag) {
    // Modes 0 and 1 look up the sub-mode in their own table. If that lookup finds no label, or the
    // mode is anything else, the mode itself is labelled from P12. For bytes {1, 3}, P11[3] is
    // tried first, then P12[1].
    case 0x0033: { // picture mode: program, sub-mode
        if (b.size() < 2)
            break;
        const int mode = quint8(b[0]), sub = quint8(b[1]);
        bool done = false;
        if (mode == 0)
            done = setLabel(x_.ExposureProgram, "P10", sub);
        else if (mode == 1)
            done = setLabel(x_.ExposureProgram, "P11", sub);
        if (!done)
            setLabel(x_.ExposureProgram, "P12", mode);
        break;
    }
    case 0x0034: { // drive mode: drive, self-timer, remote
        if (b.size() < 3)
            break;
        // Priority runs self-timer byte, then remote byte, then drive byte. A zero byte means "not
        // in use", and a byte with no label falls through to the next one.
        if (quint8(b[1]) != 0 && setLabel(x_.DriveMode, "P03", quint8(b[1])))
            break;
        if (quint8(b[2]) != 0 && setLabel(x_.DriveMode, "P04", quint8(b[2])))
            break;
        setLabel(x_.DriveMode, "P02", quint8(b[0]));
        break;
    }
    case 0x004D: // flash compensation in 1/256 EV
        if (v) {
            // Type 4 is an unsigned LONG, so it is reinterpreted as signed 32-bit: 0xFFFFFF00
            // becomes -256, which is -1 EV at 256 steps. P14 is tried first for special values,
            // and only then is the value formatted as a bias.
            const qint64 s = e.type == 4 ? qint64(static_cast<qint32>(*v)) : *v;
            if (!setLabel(x_.Flash3, "P14", s))
                x_.Flash3 = ExposureBiasText(qint32(s), 256);
        }
        break;
    case 0x005C: // shake reduction: the second byte of the four-byte record
        // Type 7 is an undefined byte block, so the setting is taken from its second byte. Any
        // other type is read as a plain integer.
        if (e.type == 7 && b.size() >= 2)
            setLabel(x_.Vr, "P20", quint8(b[1]));
        else if (v)
            setLabel(x_.Vr, "P20", *v);
        break;
    default: break;
    }
}

// --- SONY --------------------------------------------------------------------

void ExifParser::decodeSony(qint64 mn)
{
    // These values are only collected during the walk, because the white-balance text combines
    // them once every tag has been seen.
    std::optional<qint64> wb, fine, temp, filter, priority;
    // An ExifOutOfRange ends the walk early, but whatever was collected before it is still applied
    // below.
    try {
        walkIfd(mn + 12, [&](const Entry &e) {
            if (applyTagRow(kSonyTags, e, base_))
                return;
            const auto v = integer(e, base_);
            // Reinterprets the unsigned reading as signed 32-bit, for fine tune and filter values
            // that can be negative.
            const auto sv = [&] { return v ? std::optional<qint64>(static_cast<qint32>(*v)) : v; };
            switch (e.tag) {
            // A rational bias becomes the flash compensation text, which is kept only when
            // ExposureBiasText returns something.
            case 0x0104: {
                if (const auto r = rational(e, base_)) {
                    const QString t = ExposureBiasText(qint32(r->first), qint32(r->second));
                    if (!t.isEmpty())
                        x_.Flash3 = t;
                }
                break;
            }
            case 0x0112: fine = sv(); break;
            case 0x0115: wb = v; break;
            case 0xB021: temp = v; break;
            case 0xB022: filter = sv(); break;
            case 0x202B: priority = v; break;
            default: break;
            }
        });
    } catch (const ExifOutOfRange &) {
    }
    // White balance with its fine tune or colour temperature and filter.
    if (wb && setLabel(x_.WhiteBalance, "S01", *wb)) {
        // Modes 1 and 112 append the colour temperature and filter, for example temp 5500 and
        // filter -2 give "(5500K G2)". Other modes append the fine tune instead, so 3 gives
        // "(+3)".
        if (*wb == 1 || *wb == 112) {
            if (temp && *temp > 0) {
                QString t = QString::number(*temp) + u'K';
                if (filter && *filter != 0)
                    t += u' ' + (*filter < 0 ? QStringLiteral("G") + QString::number(-*filter)
                                             : QStringLiteral("M") + QString::number(*filter));
                x_.WhiteBalance += u'(' + t + u')';
            }
        } else if (fine) {
            x_.WhiteBalance += u'(' + Signed(*fine) + u')';
        }
        // Mode 0 also appends the S16 priority label when one exists.
        if (*wb == 0 && priority) {
            const QString p = label("S16", *priority);
            if (!p.isEmpty())
                x_.WhiteBalance += u' ' + p;
        }
    }
}

// --- PANASONIC ---------------------------------------------------------------

void ExifParser::decodePanasonic(qint64 mn)
{
    std::optional<qint64> shooting, advanced, filmMode, contrast, saturation, sharpness, nr;
    std::optional<qint64> temp, shiftAB, shiftGM;
    try {
        walkIfd(mn + 12, [&](const Entry &e) {
            if (applyTagRow(kPanasonicTags, e, base_))
                return;
            const auto v = integer(e, base_);
            // These Panasonic values are signed 16-bit, so 65535 reads as -1.
            const auto sv = [&] { return v ? std::optional<qint64>(static_cast<qint16>(*v)) : v; };
            switch (e.tag) {
            case 0x0001:
                // Quality value 7 is never labelled.
                if (v && *v != 7)
                    setLabel(x_.Quality, "PAN19", *v);
                break;
            case 0x000F: {
                const QByteArrayView b = viewOf(e, base_);
                // The two bytes form one key, high byte first: {16, 1} gives 4097. A single byte
                // is taken as the high byte with a low byte of zero.
                if (b.size() >= 2)
                    setLabel(x_.AfAreaMode, "PAN06", quint8(b[0]) * 256 + quint8(b[1]));
                else if (b.size() == 1)
                    setLabel(x_.AfAreaMode, "PAN06", quint8(b[0]) * 256);
                break;
            }
            case 0x001F: shooting = v; break;
            case 0x002C: contrast = sv(); break;
            case 0x002D: nr = sv(); break;
            case 0x0030: if (v) orientation_ = int(*v); break;
            case 0x003D: advanced = v; break;
            case 0x0040: saturation = sv(); break;
            case 0x0041: sharpness = sv(); break;
            case 0x0042: filmMode = v; break;
            case 0x0044: temp = v; break;
            case 0x0046: shiftAB = sv(); break;
            case 0x0047: shiftGM = sv(); break;
            case 0x0079:
                // The title slot is renamed only when a label was actually set.
                if (v && setLabel(x_.ActiveD, "PAN13", *v))
                    replaceTitle(TitleSlot::ACTIV_D, "ACTIV_D_iD");
                break;
            case 0x0089:
                if (v && setLabel(x_.PictStyle5, "PAN27", *v))
                    replaceTitle(TitleSlot::PICTSTYLE_5, "PICTSTYLE_5_P");
                break;
            case 0x00AD: {
                // Components 0 and 1 are read separately as signed 16-bit values; hue 65535 with
                // saturation 2 gives "[H:-1,S:+2]".
                const auto h = integer(e, base_, 0), s = integer(e, base_, 1);
                if (h && s)
                    x_.PictStyle8 = QStringLiteral("[H:") + Signed(static_cast<qint16>(*h))
                                    + QStringLiteral(",S:") + Signed(static_cast<qint16>(*s)) + u']';
                break;
            }
            default: break;
            }
        });
    } catch (const ExifOutOfRange &) {
    }
    // Scene modes: the shooting mode, refined by the advanced scene type.
    if (shooting && advanced) {
        // Maps a shooting mode to the table that names its advanced scene type. Modes missing from
        // this map keep only the mode label.
        static const QHash<qint64, const char *> tables = {
            {2, "PAN07"},  {3, "PAN09"},  {4, "PAN10"},  {9, "PAN11"},  {21, "PAN12"},
            {27, "PAN28"}, {18, "PAN29"}, {36, "PAN30"}, {26, "PAN31"}, {20, "PAN32"},
            {35, "PAN33"}, {12, "PAN34"}};
        // Nothing is written unless the shooting mode itself has a PAN08 label.
        const QString mode = label("PAN08", *shooting);
        if (!mode.isEmpty()) {
            QString t = mode;
            if (const char *table = tables.value(*shooting, nullptr)) {
                const QString adv = label(table, *advanced);
                if (!adv.isEmpty())
                    t += u' ' + adv;
            }
            x_.ExposureProgram = t;
        }
    }
    // Contrast, saturation, sharpness and noise reduction are shown only with a labelled, non-zero
    // film mode. If one side of a pair has no label, the text becomes like " / x".
    if (filmMode && *filmMode != 0 && setLabel(x_.PictStyle5, "PAN02", *filmMode)) {
        const auto scale = [&](const std::optional<qint64> &v) {
            return v ? label("PAN25", *v) : QString();
        };
        const QString cs = scale(contrast), sa = scale(saturation), sh = scale(sharpness), n = scale(nr);
        if (!cs.isEmpty() || !sa.isEmpty())
            x_.PictStyle6 = cs + QStringLiteral(" / ") + sa;
        if (!sh.isEmpty() || !n.isEmpty())
            x_.PictStyle7 = sh + QStringLiteral(" / ") + n;
    }
    // Temperature and shift are appended only to a white balance that already holds a value once
    // the walk ends. A-B 2 with G-M 0 appends " [A-B:+2,G-M:0]".
    if (!IsEmptyValue(x_.WhiteBalance)) {
        if (temp && *temp > 0)
            x_.WhiteBalance += u'(' + QString::number(*temp) + QStringLiteral("K)");
        if ((shiftAB && *shiftAB) || (shiftGM && *shiftGM))
            x_.WhiteBalance += QStringLiteral(" [A-B:") + Signed(shiftAB.value_or(0))
                               + QStringLiteral(",G-M:") + Signed(shiftGM.value_or(0)) + u']';
    }
}

// --- OLYMPUS -----------------------------------------------------------------

void ExifParser::decodeOlympusNew(qint64 mn) { decodeOlympus(mn, true); }

void ExifParser::decodeOlympusOld(qint64 mn) { decodeOlympus(mn, false); }

// The new form checks a four-byte header after "OLYMPUS\0", and an unknown order mark abandons the
// note. The old form's IFD follows an eight-byte header, with offsets from base_. The main walk is
// not guarded, but each sub-IFD is guarded separately, so one failure does not stop the rest.
void ExifParser::decodeOlympus(qint64 mn, bool newForm)
{
    qint64 ifd, valueBase;
    if (newForm) {
        // "OLYMPUS\0" then a byte-order mark and version 3.
        if (!inRange(mn + 8, 4))
            return;
        if (d_[mn + 8] == 'I' && d_[mn + 9] == 'I')
            mm_ = false;
        else if (d_[mn + 8] == 'M' && d_[mn + 9] == 'M')
            mm_ = true;
        else
            return;
        ifd = mn + 12;
        valueBase = mn;
    } else {
        ifd = mn + 8;
        valueBase = base_;
    }
    // Holds (tag, position) pairs in the order found, so that sub-IFDs are decoded only after the
    // main IFD is finished.
    std::vector<std::pair<quint16, qint64>> subIfds;
    walkIfd(ifd, [&](const Entry &e) {
        if (applyTagRow(kOlympusTags, e, valueBase))
            return;
        switch (e.tag) {
        case 0x2010: case 0x2020: case 0x2030: case 0x2031: case 0x2040: case 0x2050: {
            // Sub-IFDs: an IFD pointer, or a block holding the IFD itself;
            // the first of each tag counts.
            const bool seen = std::any_of(subIfds.begin(), subIfds.end(),
                                          [&](const auto &s) { return s.first == e.tag; });
            if (!seen)
                subIfds.emplace_back(e.tag, valueBase + qint64(e.value));
            break;
        }
        default:
            break;
        }
    });
    for (const auto &[tag, pos] : subIfds) {
        try {
            olympusSubIfd(tag, pos, valueBase);
        } catch (const ExifOutOfRange &) {
        }
    }
}

// With no break in the loop, the last table whose subIfd matches wins. rows stays null when none
// matches, leaving only the cases below.
void ExifParser::olympusSubIfd(quint16 sub, qint64 pos, qint64 valueBase)
{
    const MakerTagTable *rows = nullptr;
    for (const MakerTagTable &t : kOlympusSubTags)
        if (t.subIfd == sub)
            rows = &t;
    // artShown only blocks a scene mode met after the art filter in the walk. An art filter met
    // later overwrites PictStyle1 anyway.
    bool artShown = false;
    std::optional<qint64> rawWhite;
    // The e-Portrait check runs before the table rows, so it still applies when a row also handles
    // that tag.
    walkIfd(pos, [&](const Entry &e) {
        // The picture mode also tells whether e-Portrait (mode 6) was on.
        if ((sub == 0x2020 && e.tag == 0x0520) || (sub == 0x2031 && e.tag == 0x010D))
            if (const auto mode = integer(e, valueBase))
                setLabel(x_.PictStyle3, *mode == 6 ? "OLY18" : "OLY19", *mode == 6 ? 1 : 0);
        if (rows && applyTagRow(*rows, e, valueBase))
            return;
        const auto v = integer(e, valueBase);
        if (sub == 0x2020) {
            switch (e.tag) {
            case 0x0509: // scene mode, unless an art filter is shown
                if (v && *v != 0 && !artShown && setLabel(x_.PictStyle1, "OLY05", *v))
                    replaceTitle(TitleSlot::PICTSTYLE_1, "PICTSTYLE_SCN");
                break;
            case 0x0529:
                if (v && *v != 0 && setLabel(x_.PictStyle1, "OLY02", *v)) {
                    replaceTitle(TitleSlot::PICTSTYLE_1, "PICTSTYLE_ART");
                    artShown = true;
                }
                break;
            default: break;
            }
        } else if (sub == 0x2031) { // settings of a picture developed in the camera
            switch (e.tag) {
            case 0x0101:
                if (const auto r = rational(e, valueBase)) {
                    const QString t = ExposureBiasText(qint32(r->first), qint32(r->second));
                    if (!t.isEmpty())
                        x_.ExposureBias = t;
                }
                break;
            case 0x0102: // 1: colour temperature, 2: grey point
                // Remembered for 0x0103, so it works only when 0x0102 is walked first. Value 1
                // means the next entry is a temperature, and value 2 means it is a label key.
                rawWhite = v;
                break;
            case 0x0103:
                if (v && rawWhite && *rawWhite == 1 && *v > 0)
                    x_.WhiteBalance = QString::number(*v) + u'K';
                else if (v && rawWhite && *rawWhite == 2)
                    setLabel(x_.WhiteBalance, "OLY01", *v);
                break;
            case 0x010A:
                // Values other than 0 and 1 leave ColorSpace untouched.
                if (v && *v == 0)
                    x_.ColorSpace = QStringLiteral("sRGB");
                else if (v && *v == 1)
                    x_.ColorSpace = QStringLiteral("Adobe RGB");
                break;
            case 0x0121:
                if (v && *v != 0 && setLabel(x_.PictStyle1, "OLY02", *v))
                    replaceTitle(TitleSlot::PICTSTYLE_1, "PICTSTYLE_ART");
                break;
            default: break;
            }
        } else if (sub == 0x2050) {
            // Only the value 1 is ever labelled here.
            if (e.tag == 0x1201 && v && *v == 1)
                setLabel(x_.Flash1, "OLY07", *v);
        }
    });
}

// --- FUJIFILM ----------------------------------------------------------------

void ExifParser::decodeFujifilm(qint64 mn)
{
    // The note is little-endian whatever the file's order; the IFD offset
    // follows the header, and value offsets count from the note's start.
    mm_ = false;
    // The four bytes at +8 hold the IFD offset relative to the note's start. mm_ stays
    // little-endian even when this check returns early.
    if (!inRange(mn + 8, 4))
        return;
    const qint64 ifd = mn + u32(mn + 8);
    std::optional<qint64> wb, temp;
    std::optional<std::pair<qint64, qint64>> fine;
    // Set from 0x1021 before the table rows are applied, so it is seen even if a row handles that
    // tag. An unreadable value compares unequal to 1.
    bool manualFocus = false;
    try {
        walkIfd(ifd, [&](const Entry &e) {
            if (e.tag == 0x1021)
                manualFocus = integer(e, mn) == 1;
            if (applyTagRow(kFujifilmTags, e, mn))
                return;
            const auto v = integer(e, mn);
            const auto sv = [&] { return v ? std::optional<qint64>(static_cast<qint32>(*v)) : v; };
            switch (e.tag) {
            case 0x1002: wb = v; break;
            case 0x1003:
                if (v) {
                    // A non-zero value also labels PictStyle1 through a text key: 2 looks up "M2".
                    setLabel(x_.PictStyle4, "FUJ05", *v);
                    if (*v != 0)
                        setLabel(x_.PictStyle1, "FUJ01", u'M' + QString::number(*v));
                }
                break;
            case 0x1005: temp = v; break;
            case 0x100A: {
                const auto r = integer(e, mn, 0), b = integer(e, mn, 1);
                if (r && b)
                    fine = std::make_pair(qint64(static_cast<qint32>(*r)), qint64(static_cast<qint32>(*b)));
                break;
            }
            case 0x1011: {
                if (const auto r = rational(e, mn)) {
                    const QString t = ExposureBiasText(qint32(r->first), qint32(r->second));
                    if (!t.isEmpty())
                        x_.Flash2 = t;
                }
                break;
            }
            case 0x1049:
                // Appends a signed adjustment only when PictStyle1 already holds a value, so it
                // depends on the tag that sets PictStyle1 being walked first.
                if (v && !IsEmptyValue(x_.PictStyle1))
                    x_.PictStyle1 += QStringLiteral(" (") + Signed(*sv()) + u')';
                break;
            case 0x1201:
                // A labelled value takes over PictStyle1 and its title, and blanks the high-ISO
                // noise reduction field.
                if (v && setLabel(x_.PictStyle1, "FUJ02", *v)) {
                    replaceTitle(TitleSlot::PICTSTYLE_1, "PICTSTYLE_1_ADB");
                    x_.HighIsoNr = kNone;
                }
                break;
            // 0x1403 and 0x140B both write PictStyle3, so whichever is walked later wins.
            case 0x1403: if (v) x_.PictStyle3 = QString::number(*v) + u'%'; break;
            case 0x140B: if (v) x_.PictStyle3 = QString::number(*v) + QStringLiteral("% (AUTO)"); break;
            case 0x140A:
                if (v) {
                    // Only 0, 19 and 4 are recognised; any other value leaves Etc2 as it was.
                    if (*v == 0) x_.Etc2 = QStringLiteral("OFF");
                    else if (*v == 19) x_.Etc2 = QStringLiteral("ON");
                    else if (*v == 4) setLabel(x_.Etc2, "FUJ13", *v);
                }
                break;
            default: break;
            }
        });
    } catch (const ExifOutOfRange &) {
    }
    // Overrides any AF area that was set during the walk.
    if (manualFocus)
        x_.AfAreaMode = kNone; // an AF area means nothing with manual focus
    if (wb && setLabel(x_.WhiteBalance, "FUJ11", *wb)) {
        if (temp && *temp > 0)
            x_.WhiteBalance += u' ' + QString::number(*temp) + u'K';
        // Fine tune is divided by 20, truncating toward zero: R 40 and B -30 append " R2,B-1".
        if (fine && (fine->first || fine->second))
            x_.WhiteBalance += QStringLiteral(" R") + QString::number(fine->first / 20)
                               + QStringLiteral(",B") + QString::number(fine->second / 20);
    }
}

} // namespace moku
