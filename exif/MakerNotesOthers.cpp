// Maker-note decoders of PENTAX (and the PENTAX-type notes of RICOH photos),
// SONY, PANASONIC, OLYMPUS and FUJIFILM.
#include "exif/ExifDataFiles.h"
#include "exif/ExifParser.h"

#include <QHash>
#include <algorithm>
#include <cstdio>

namespace moku {

namespace {

const QString kNone = QStringLiteral("---");

QString Signed(qint64 v) { return v > 0 ? u'+' + QString::number(v) : QString::number(v); }

bool IsEmptyValue(const QString &s) { return s.isEmpty() || s == kNone; }

} // namespace

// --- PENTAX ------------------------------------------------------------------

void ExifParser::decodePentaxType(qint64 ifd, qint64 valueBase, bool useOwnOrder, qint64 orderPos)
{
    // The note names its own byte order after its header when it has one.
    if (useOwnOrder && inRange(orderPos, 2)) {
        if (d_[orderPos] == 'I' && d_[orderPos + 1] == 'I')
            mm_ = false;
        else if (d_[orderPos] == 'M' && d_[orderPos + 1] == 'M')
            mm_ = true;
    }
    walkIfd(ifd, [&](const Entry &e) { pentaxTag(e, valueBase); });
}

void ExifParser::pentaxTag(const Entry &e, qint64 valueBase)
{
    const auto v = integer(e, valueBase);
    const QByteArrayView b = viewOf(e, valueBase);
    switch (e.tag) {
    case 0x0008: if (v) setLabel(x_.Quality, "P15", *v); break;
    case 0x000C: if (v) setLabel(x_.Flash1, "P13", *v); break;
    case 0x000D: if (v) setLabel(x_.AfMode, "P08", *v); break;
    case 0x000E: if (v) setLabel(x_.AfAreaMode, "P09", *v); break;
    case 0x0018: if (v) setLabel(x_.Etc1, "P07", *v); break;
    case 0x0019: if (v) setLabel(x_.WhiteBalance, "P01", *v); break;
    case 0x001F: if (v) setLabel(x_.PictStyle5, "P17", *v); break;
    case 0x0020: if (v) setLabel(x_.PictStyle8, "P17", *v); break;
    case 0x0021: if (v) setLabel(x_.PictStyle6, "P17", *v); break;
    case 0x0067: if (v) setLabel(x_.PictStyle2, "P17", *v); break;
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
        if (quint8(b[1]) != 0 && setLabel(x_.DriveMode, "P03", quint8(b[1])))
            break;
        if (quint8(b[2]) != 0 && setLabel(x_.DriveMode, "P04", quint8(b[2])))
            break;
        setLabel(x_.DriveMode, "P02", quint8(b[0]));
        break;
    }
    case 0x0049: if (v) setLabel(x_.LongExpNr, "P06", *v); break;
    case 0x004D: // flash compensation in 1/256 EV
        if (v) {
            const qint64 s = e.type == 4 ? qint64(static_cast<qint32>(*v)) : *v;
            if (!setLabel(x_.Flash3, "P14", s))
                x_.Flash3 = ExposureBiasText(qint32(s), 256);
        }
        break;
    case 0x004F: if (v) setLabel(x_.PictStyle1, "P16", *v); break;
    case 0x005C: // shake reduction: the second byte of the four-byte record
        if (e.type == 7 && b.size() >= 2)
            setLabel(x_.Vr, "P20", quint8(b[1]));
        else if (v)
            setLabel(x_.Vr, "P20", *v);
        break;
    case 0x0069: if (!b.isEmpty()) setLabel(x_.ActiveD, "P06", quint8(b[0])); break;
    case 0x0070: if (!b.isEmpty()) setLabel(x_.PictStyle7, "P06", quint8(b[0])); break;
    case 0x0071: if (!b.isEmpty()) setLabel(x_.HighIsoNr, "P05", quint8(b[0])); break;
    case 0x0073: if (v) setLabel(x_.PictStyle4, "P18", *v); break;
    case 0x0074: if (v) setLabel(x_.PictStyle3, "P19", *v); break;
    default: break;
    }
}

// --- SONY --------------------------------------------------------------------

void ExifParser::decodeSony(qint64 mn)
{
    std::optional<qint64> wb, fine, temp, filter, priority;
    try {
        walkIfd(mn + 12, [&](const Entry &e) {
            const auto v = integer(e, base_);
            const auto sv = [&] { return v ? std::optional<qint64>(static_cast<qint32>(*v)) : v; };
            switch (e.tag) {
            case 0x0102: if (v) setLabel(x_.Quality, "S09", *v); break;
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
            case 0x2004: if (v) x_.PictStyle3 = Signed(*sv()); break;
            case 0x2005: if (v) x_.PictStyle2 = Signed(*sv()); break;
            case 0x2006: if (v) x_.PictStyle4 = Signed(*sv()); break;
            case 0x2008: if (v) setLabel(x_.LongExpNr, "S12", *v); break;
            case 0x2009: if (v) setLabel(x_.HighIsoNr, "S11", *v); break;
            case 0x200A: if (v) setLabel(x_.PictStyle5, "S06", *v); break;
            case 0x200E: if (v) setLabel(x_.PictStyle6, "S13", *v); break;
            case 0x202B: priority = v; break;
            case 0xB023: if (v) setLabel(x_.PictStyle7, "S02", *v); break;
            case 0xB025: if (v) setLabel(x_.ActiveD, "S05", *v); break;
            case 0xB026: if (v) setLabel(x_.Vr, "S10", *v); break;
            case 0xB029: if (v) setLabel(x_.PictStyle1, "S07", *v); break;
            default: break;
            }
        });
    } catch (const ExifOutOfRange &) {
    }
    // White balance with its fine tune or colour temperature and filter.
    if (wb && setLabel(x_.WhiteBalance, "S01", *wb)) {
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
            const auto v = integer(e, base_);
            const auto sv = [&] { return v ? std::optional<qint64>(static_cast<qint16>(*v)) : v; };
            switch (e.tag) {
            case 0x0001:
                if (v && *v != 7)
                    setLabel(x_.Quality, "PAN19", *v);
                break;
            case 0x0003: if (v) setLabel(x_.WhiteBalance, "PAN01", *v); break;
            case 0x0007: if (v) setLabel(x_.AfMode, "PAN05", *v); break;
            case 0x000F: {
                const QByteArrayView b = viewOf(e, base_);
                if (b.size() >= 2)
                    setLabel(x_.AfAreaMode, "PAN06", quint8(b[0]) * 256 + quint8(b[1]));
                else if (b.size() == 1)
                    setLabel(x_.AfAreaMode, "PAN06", quint8(b[0]) * 256);
                break;
            }
            case 0x001A: if (v) setLabel(x_.Vr, "PAN18", *v); break;
            case 0x001F: shooting = v; break;
            case 0x0024: if (v) setLabel(x_.Flash3, "PAN22", *sv()); break;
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
            case 0x0048: if (v) setLabel(x_.Flash2, "PAN21", *v); break;
            case 0x0049: if (v) setLabel(x_.LongExpNr, "PAN24", *v); break;
            case 0x0051:
                if (const auto t = asciiText(e, base_); t && !t->isEmpty())
                    x_.LensName = *t;
                break;
            case 0x005A: if (v) x_.PictStyle3 = Signed(*sv()); break;
            case 0x005B: if (v) x_.PictStyle1 = Signed(*sv()); break;
            case 0x005C: if (v) x_.PictStyle2 = Signed(*sv()); break;
            case 0x005D: if (v) setLabel(x_.ActiveD, "PAN23", *v); break;
            case 0x0070: if (v) setLabel(x_.PictStyle4, "PAN23", *v); break;
            case 0x0079:
                if (v && setLabel(x_.ActiveD, "PAN13", *v))
                    replaceTitle(TitleSlot::ACTIV_D, "ACTIV_D_iD");
                break;
            case 0x0089:
                if (v && setLabel(x_.PictStyle5, "PAN27", *v))
                    replaceTitle(TitleSlot::PICTSTYLE_5, "PICTSTYLE_5_P");
                break;
            case 0x00AD: {
                const auto h = integer(e, base_, 0), s = integer(e, base_, 1);
                if (h && s)
                    x_.PictStyle8 = QStringLiteral("[H:") + Signed(static_cast<qint16>(*h))
                                    + QStringLiteral(",S:") + Signed(static_cast<qint16>(*s)) + u']';
                break;
            }
            case 0x00D2: if (v) setLabel(x_.Etc1, "PAN35", *v); break;
            default: break;
            }
        });
    } catch (const ExifOutOfRange &) {
    }
    // Scene modes: the shooting mode, refined by the advanced scene type.
    if (shooting && advanced) {
        static const QHash<qint64, const char *> tables = {
            {2, "PAN07"},  {3, "PAN09"},  {4, "PAN10"},  {9, "PAN11"},  {21, "PAN12"},
            {27, "PAN28"}, {18, "PAN29"}, {36, "PAN30"}, {26, "PAN31"}, {20, "PAN32"},
            {35, "PAN33"}, {12, "PAN34"}};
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
    if (!IsEmptyValue(x_.WhiteBalance)) {
        if (temp && *temp > 0)
            x_.WhiteBalance += u'(' + QString::number(*temp) + QStringLiteral("K)");
        if ((shiftAB && *shiftAB) || (shiftGM && *shiftGM))
            x_.WhiteBalance += QStringLiteral(" [A-B:") + Signed(shiftAB.value_or(0))
                               + QStringLiteral(",G-M:") + Signed(shiftGM.value_or(0)) + u']';
    }
}

// --- OLYMPUS -----------------------------------------------------------------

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
    std::vector<std::pair<quint16, qint64>> subIfds;
    walkIfd(ifd, [&](const Entry &e) {
        switch (e.tag) {
        case 0x0201: // old form: JPEG quality
            if (const auto v = integer(e, valueBase))
                setLabel(x_.Quality, "OLY03", *v);
            break;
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

void ExifParser::olympusSubIfd(quint16 sub, qint64 pos, qint64 valueBase)
{
    bool artShown = false;
    std::optional<qint64> rawWhite;
    walkIfd(pos, [&](const Entry &e) {
        const auto v = integer(e, valueBase);
        const auto sv = [&] { return v ? std::optional<qint64>(static_cast<qint16>(*v)) : v; };
        if (sub == 0x2010) {
            if (e.tag == 0x0203)
                if (const auto t = asciiText(e, valueBase); t && !t->isEmpty())
                    x_.LensName = *t;
            return;
        }
        if (sub == 0x2020) {
            switch (e.tag) {
            case 0x0202: if (v) setLabel(x_.MeteringMode, "OLY16", *v); break;
            case 0x0301: if (v) setLabel(x_.AfMode, "OLY15", *v); break;
            case 0x0400: if (v) setLabel(x_.Flash1, "OLY07", *v); break;
            case 0x0500: if (v) setLabel(x_.WhiteBalance, "OLY01", *v); break;
            case 0x0509: // scene mode, unless an art filter is shown
                if (v && *v != 0 && !artShown && setLabel(x_.PictStyle1, "OLY05", *v))
                    replaceTitle(TitleSlot::PICTSTYLE_1, "PICTSTYLE_SCN");
                break;
            case 0x050A: if (v) setLabel(x_.LongExpNr, "OLY14", *v & 1); break;
            case 0x050F: if (v) setLabel(x_.PictStyle7, "OLY09", *sv()); break;
            case 0x0520: if (v) setLabel(x_.PictStyle2, "OLY08", *v); break;
            case 0x0521: if (v) x_.PictStyle5 = Signed(*sv()); break;
            case 0x0523: if (v) x_.PictStyle4 = Signed(*sv()); break;
            case 0x0524: if (v) x_.PictStyle6 = Signed(*sv()); break;
            case 0x0525: if (v) setLabel(x_.PictStyle8, "OLY10", *v); break;
            case 0x0526: if (v) setLabel(x_.Etc1, "OLY11", *v); break;
            case 0x0527: if (v) setLabel(x_.HighIsoNr, "OLY13", *sv()); break;
            case 0x0529:
                if (v && *v != 0 && setLabel(x_.PictStyle1, "OLY02", *v)) {
                    replaceTitle(TitleSlot::PICTSTYLE_1, "PICTSTYLE_ART");
                    artShown = true;
                }
                break;
            case 0x0600: if (v) setLabel(x_.DriveMode, "OLY12", *v); break;
            case 0x0604: if (v) setLabel(x_.Vr, "OLY06", *v); break;
            default: break;
            }
            return;
        }
        if (sub == 0x2031) { // settings of a picture developed in the camera
            switch (e.tag) {
            case 0x0101:
                if (const auto r = rational(e, valueBase)) {
                    const QString t = ExposureBiasText(qint32(r->first), qint32(r->second));
                    if (!t.isEmpty())
                        x_.ExposureBias = t;
                }
                break;
            case 0x0102: // 1: colour temperature, 2: grey point
                rawWhite = v;
                break;
            case 0x0103:
                if (v && rawWhite && *rawWhite == 1 && *v > 0)
                    x_.WhiteBalance = QString::number(*v) + u'K';
                else if (v && rawWhite && *rawWhite == 2)
                    setLabel(x_.WhiteBalance, "OLY01", *v);
                break;
            case 0x010A:
                if (v && *v == 0)
                    x_.ColorSpace = QStringLiteral("sRGB");
                else if (v && *v == 1)
                    x_.ColorSpace = QStringLiteral("Adobe RGB");
                break;
            case 0x010D: if (v) setLabel(x_.PictStyle2, "OLY08", *v); break;
            case 0x010E: if (v) x_.PictStyle5 = Signed(*sv()); break;
            case 0x010F: if (v) x_.PictStyle4 = Signed(*sv()); break;
            case 0x0110: if (v) x_.PictStyle6 = Signed(*sv()); break;
            case 0x0111: if (v) setLabel(x_.PictStyle8, "OLY10", *v); break;
            case 0x0112: if (v) setLabel(x_.Etc1, "OLY11", *v); break;
            case 0x0113: if (v) setLabel(x_.PictStyle7, "OLY09", *sv()); break;
            case 0x0120: if (v) setLabel(x_.HighIsoNr, "OLY13", *sv()); break;
            case 0x0121:
                if (v && *v != 0 && setLabel(x_.PictStyle1, "OLY02", *v))
                    replaceTitle(TitleSlot::PICTSTYLE_1, "PICTSTYLE_ART");
                break;
            default: break;
            }
            return;
        }
        if (sub == 0x2040) {
            if (e.tag == 0x1112 && v)
                setLabel(x_.ImageSize, "OLY17", *v);
            return;
        }
        if (sub == 0x2050) {
            if (e.tag == 0x1201 && v && *v == 1)
                setLabel(x_.Flash1, "OLY07", *v);
            return;
        }
    });
}

// --- FUJIFILM ----------------------------------------------------------------

void ExifParser::decodeFujifilm(qint64 mn)
{
    // The note is little-endian whatever the file's order; the IFD offset
    // follows the header, and value offsets count from the note's start.
    mm_ = false;
    if (!inRange(mn + 8, 4))
        return;
    const qint64 ifd = mn + u32(mn + 8);
    std::optional<qint64> wb, temp;
    std::optional<std::pair<qint64, qint64>> fine;
    try {
        walkIfd(ifd, [&](const Entry &e) {
            const auto v = integer(e, mn);
            const auto sv = [&] { return v ? std::optional<qint64>(static_cast<qint32>(*v)) : v; };
            switch (e.tag) {
            case 0x1000:
                if (const auto t = asciiText(e, mn); t && !t->isEmpty())
                    x_.Quality = *t;
                break;
            case 0x1001: if (v) setLabel(x_.PictStyle5, "FUJ06", *v); break;
            case 0x1002: wb = v; break;
            case 0x1003:
                if (v) {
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
            case 0x100E: if (v) setLabel(x_.HighIsoNr, "FUJ04", *v); break;
            case 0x1010: if (v) setLabel(x_.Flash1, "FUJ12", *v); break;
            case 0x1011: {
                if (const auto r = rational(e, mn)) {
                    const QString t = ExposureBiasText(qint32(r->first), qint32(r->second));
                    if (!t.isEmpty())
                        x_.Flash2 = t;
                }
                break;
            }
            case 0x1020: if (v) x_.Etc1 = *v == 0 ? QStringLiteral("OFF") : QStringLiteral("ON"); break;
            case 0x1021: if (v) setLabel(x_.AfMode, "FUJ09", *v); break;
            case 0x1022: if (v) setLabel(x_.AfAreaMode, "FUJ10", *v); break;
            case 0x1030: if (v) setLabel(x_.Flash1, "FUJ13", *v); break;
            case 0x1032: if (v) setLabel(x_.PictStyle2, "FUJ03", *v); break;
            case 0x1040: if (v) setLabel(x_.PictStyle7, "FUJ07", *sv()); break;
            case 0x1041: if (v) setLabel(x_.PictStyle6, "FUJ07", *sv()); break;
            case 0x1045: if (v) x_.PictStyle8 = *v == 0 ? QStringLiteral("OFF") : QStringLiteral("ON"); break;
            case 0x1047: if (v) setLabel(x_.Flash3, "FUJ14", *v); break;
            case 0x1048: if (v) setLabel(x_.ActiveD, "FUJ15", *v); break;
            case 0x1049:
                if (v && !IsEmptyValue(x_.PictStyle1))
                    x_.PictStyle1 += QStringLiteral(" (") + Signed(*sv()) + u')';
                break;
            case 0x1201:
                if (v && setLabel(x_.PictStyle1, "FUJ02", *v)) {
                    replaceTitle(TitleSlot::PICTSTYLE_1, "PICTSTYLE_1_ADB");
                    x_.HighIsoNr = kNone;
                }
                break;
            case 0x1401: if (v) setLabel(x_.PictStyle1, "FUJ01", *v); break;
            case 0x1403: if (v) x_.PictStyle3 = QString::number(*v) + u'%'; break;
            case 0x140B: if (v) x_.PictStyle3 = QString::number(*v) + QStringLiteral("% (AUTO)"); break;
            case 0x140A:
                if (v) {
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
    if (wb && setLabel(x_.WhiteBalance, "FUJ11", *wb)) {
        if (temp && *temp > 0)
            x_.WhiteBalance += u' ' + QString::number(*temp) + u'K';
        if (fine && (fine->first || fine->second))
            x_.WhiteBalance += QStringLiteral(" R") + QString::number(fine->first / 20)
                               + QStringLiteral(",B") + QString::number(fine->second / 20);
    }
}

} // namespace moku
