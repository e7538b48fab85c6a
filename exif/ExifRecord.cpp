/*
 * Maps between TExif's text fields and the codes used by layouts and title files. kLayoutFields
 * pairs each layout key with a member pointer; LayoutFieldIndex hashes them once, and
 * ExifLayoutValue, ExifLayoutValueAt and SetExifLayoutValue read and write through them, with
 * GPS_ALTREF routed to the short GpsAltitudeRef. kSlotCodes gives each TitleSlot its code for
 * TitleSlotCode and TitleSlotOfCode. CodesOfGroup lists the codes each maker group offers, and
 * InitExif and ClearExif reset a record, differing in whether the display fields get the "---"
 * placeholder.
 */
#include "exif/ExifRecord.h"

#include <QHash>

namespace moku {

namespace {

// Placeholder that InitExif puts in display fields that no tag has filled yet.
const QString kNone = QStringLiteral("---");

// Field pointers by layout key; GPS_ALTREF is handled apart (an integer).
using Field = QString TExif::*;
struct KeyField {
    const char *key;
    Field field;
};

// Order matters: ExifLayoutValueAt indexes this array and ExifLayoutKeys lists keys in it; BODY_NO
// and COLOR reach Etc1 and Etc2, which slot codes call ETC_1 and ETC_2.
const KeyField kLayoutFields[] = {
    {"FILENM", &TExif::FileName},       {"C_SPC", &TExif::ColorSpace},
    {"M_MAKE", &TExif::Make},           {"M_MODEL", &TExif::Model},
    {"COMMENT", &TExif::Comment},       {"DATETIME", &TExif::DateTime},
    {"DATE", &TExif::DateText},         {"TIME", &TExif::TimeText},
    {"LZ_NM", &TExif::LensName},        {"LZ_STN", &TExif::FocalLength},
    {"LZ_FNO", &TExif::MaxAperture},    {"SYTR", &TExif::ExposureTime},
    {"SBR", &TExif::FNumber},           {"RT_HSI", &TExif::ExposureBias},
    {"RT_MD", &TExif::ExposureProgram}, {"SK_MD", &TExif::MeteringMode},
    {"WHITE_BLC", &TExif::WhiteBalance}, {"ISO", &TExif::Iso},
    {"IMG_SZ", &TExif::ImageSize},      {"FL_SIZE", &TExif::FileSize},
    {"GPS_NS", &TExif::GpsLatitude},    {"GPS_EW", &TExif::GpsLongitude},
    {"GPS_ALTREF", nullptr},            {"GPS_ALT", &TExif::GpsAltitude},
    {"GPS_TIME", &TExif::GpsTime},      {"GPS_DIRREF", &TExif::GpsDirRef},
    {"GPS_DIREC", &TExif::GpsDirection}, {"AF_MD", &TExif::AfMode},
    {"AF_AREA_MD", &TExif::AfAreaMode}, {"VR", &TExif::Vr},
    {"HEIGH_NR", &TExif::HighIsoNr},    {"FPNR", &TExif::LongExpNr},
    {"FLASH_1", &TExif::Flash1},        {"FLASH_2", &TExif::Flash2},
    {"FLASH_3", &TExif::Flash3},        {"FLASH_4", &TExif::Flash4},
    {"QUALITY", &TExif::Quality},       {"ACTIV_D", &TExif::ActiveD},
    {"PICTSTYLE_1", &TExif::PictStyle1}, {"PICTSTYLE_2", &TExif::PictStyle2},
    {"PICTSTYLE_3", &TExif::PictStyle3}, {"PICTSTYLE_4", &TExif::PictStyle4},
    {"PICTSTYLE_5", &TExif::PictStyle5}, {"PICTSTYLE_6", &TExif::PictStyle6},
    {"PICTSTYLE_7", &TExif::PictStyle7}, {"PICTSTYLE_8", &TExif::PictStyle8},
    {"DRIVE_MD", &TExif::DriveMode},    {"BODY_NO", &TExif::Etc1},
    {"COLOR", &TExif::Etc2},            {"TITLE", &TExif::Title},
    {"PLACE", &TExif::Place},
};

// Built on first call from kLayoutFields; GPS_ALTREF maps to a null pointer, which callers test
// before dereferencing.
const QHash<QString, Field> &LayoutFieldIndex()
{
    static const QHash<QString, Field> index = [] {
        QHash<QString, Field> h;
        for (const KeyField &kf : kLayoutFields)
            h.insert(QString::fromLatin1(kf.key), kf.field);
        return h;
    }();
    return index;
}

// Indexed by the TitleSlot value, so entries must stay in the enum's order with exactly
// kTitleSlotCount codes.
const char *const kSlotCodes[kTitleSlotCount] = {
    "FILENM", "DATE", "TIME", "FL_SIZE", "IMG_SZ", "COMMENT", "M_MAKE", "M_MODEL",
    "LZ_NM", "LZ_STN", "LZ_FNO", "AF_MD", "AF_AREA_MD", "VR", "SBR", "SYTR", "RT_MD",
    "RT_HSI", "SK_MD", "ISO", "FLASH_1", "FLASH_2", "FLASH_3", "FLASH_4", "WHITE_BLC",
    "C_SPC", "HEIGH_NR", "FPNR", "ACTIV_D", "PICTSTYLE_1", "PICTSTYLE_2", "PICTSTYLE_3",
    "PICTSTYLE_4", "PICTSTYLE_5", "PICTSTYLE_6", "PICTSTYLE_7", "PICTSTYLE_8",
    "QUALITY", "DRIVE_MD", "ETC_1", "ETC_2", "TITLE", "PLACE", "GPS_NS", "GPS_EW",
    "GPS_ALT", "GPS_TIME",
};

QStringList Split(const char *words)
{
    // SkipEmptyParts keeps doubled spaces in the literal lists from producing empty codes.
    return QString::fromLatin1(words).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

// Any n outside 1..7 lands on PictStyle8, e.g. both 0 and 9 return PictStyle8.
QString &PictStyle(TExif &e, int n)
{
    switch (n) {
    case 1: return e.PictStyle1;
    case 2: return e.PictStyle2;
    case 3: return e.PictStyle3;
    case 4: return e.PictStyle4;
    case 5: return e.PictStyle5;
    case 6: return e.PictStyle6;
    case 7: return e.PictStyle7;
    default: return e.PictStyle8;
    }
}

const QString &PictStyle(const TExif &e, int n)
{
    // Reuses the non-const overload; the reference is handed back as const, so nothing is written
    // through it.
    return PictStyle(const_cast<TExif &>(e), n);
}

void InitExif(TExif &e)
{
    // Defaults come first; FileName, Comment, DateTime, FileSize, ImageSize, Title and Place are
    // not in the list below and keep them.
    e = TExif();
    for (QString *f : {&e.ColorSpace, &e.Make, &e.Model, &e.DateText, &e.TimeText,
                       &e.LensName, &e.FocalLength, &e.MaxAperture, &e.ExposureTime,
                       &e.FNumber, &e.ExposureBias, &e.ExposureProgram, &e.MeteringMode,
                       &e.WhiteBalance, &e.Iso, &e.GpsLatitude, &e.GpsLongitude,
                       &e.GpsAltitude, &e.GpsTime, &e.GpsDirRef, &e.GpsDirection,
                       &e.AfMode, &e.AfAreaMode, &e.Vr, &e.HighIsoNr, &e.LongExpNr,
                       &e.Flash1, &e.Flash2, &e.Flash3, &e.Flash4, &e.Quality,
                       &e.ActiveD, &e.PictStyle1, &e.PictStyle2, &e.PictStyle3,
                       &e.PictStyle4, &e.PictStyle5, &e.PictStyle6, &e.PictStyle7,
                       &e.PictStyle8, &e.DriveMode, &e.Etc1, &e.Etc2})
        *f = kNone;
    // 99 marks the altitude reference as unset; SetExifLayoutValue uses the same value for text
    // that is not a number.
    e.GpsAltitudeRef = 99;
}

void ClearExif(TExif &e)
{
    // Unlike InitExif, every string stays at its default instead of the placeholder.
    e = TExif();
    e.GpsAltitudeRef = 99;
}

QString TitleSlotCode(TitleSlot s)
{
    const int i = static_cast<int>(s);
    // Out-of-range slot values give an empty code instead of reading past the array.
    if (i < 0 || i >= kTitleSlotCount)
        return {};
    return QString::fromLatin1(kSlotCodes[i]);
}

bool TitleSlotOfCode(const QString &code, TitleSlot *slot)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < kTitleSlotCount; ++i)
            h.insert(QString::fromLatin1(kSlotCodes[i]), i);
        // BODY_NO and BLAKET, offered by the CANON and PENTAX lists, resolve to the ETC_1 slot, so
        // three codes share it.
        h.insert(QStringLiteral("BODY_NO"), static_cast<int>(TitleSlot::ETC_1));
        h.insert(QStringLiteral("BLAKET"), static_cast<int>(TitleSlot::ETC_1));
        return h;
    }();
    const auto it = index.constFind(code);
    if (it == index.constEnd())
        return false;
    // slot may be null when the caller only asks whether a code is known.
    if (slot)
        *slot = static_cast<TitleSlot>(*it);
    return true;
}

QStringList CodesOfGroup(const QString &group)
{
    // The 27 codes every EXIF group starts from; DATETIME is among them though it has no
    // TitleSlot.
    static const QStringList generic = Split(
        "FILENM DATETIME DATE TIME FL_SIZE IMG_SZ COMMENT M_MAKE M_MODEL LZ_NM LZ_STN "
        "LZ_FNO SBR SYTR RT_MD RT_HSI SK_MD ISO FLASH_1 WHITE_BLC C_SPC TITLE PLACE "
        "GPS_NS GPS_EW GPS_ALT GPS_TIME");
    // Takes the list by value, so removing a code never alters the shared static generic list.
    auto without = [](QStringList l, const QString &code) {
        l.removeAll(code);
        return l;
    };
    auto styles = [](int n) {
        QStringList l;
        for (int i = 1; i <= n; ++i)
            l << QStringLiteral("PICTSTYLE_%1").arg(i);
        return l;
    };
    if (group == ExifGroup::NON_EXIF)
        return Split("FILENM FL_SIZE IMG_SZ COMMENT TITLE PLACE");
    // NIKON gives 27 generic + 9 extras + 8 picture styles + ETC_1 = 45 codes.
    if (group == ExifGroup::NIKON)
        return generic + Split("QUALITY AF_MD AF_AREA_MD VR FLASH_2 FLASH_3 HEIGH_NR FPNR ACTIV_D")
               + styles(8) + Split("ETC_1");
    if (group == ExifGroup::CANON)
        return without(generic, ExifCode::LZ_FNO)
               + Split("QUALITY AF_MD AF_AREA_MD FLASH_2 FLASH_3 FLASH_4 HEIGH_NR FPNR ACTIV_D")
               + styles(5) + Split("DRIVE_MD BODY_NO");
    if (group == ExifGroup::PENTAX)
        return without(generic, ExifCode::LZ_FNO)
               + Split("QUALITY AF_MD AF_AREA_MD VR FLASH_3 HEIGH_NR FPNR ACTIV_D") + styles(8)
               + Split("DRIVE_MD BLAKET");
    if (group == ExifGroup::SONY)
        return generic + Split("QUALITY VR FLASH_3 HEIGH_NR FPNR ACTIV_D") + styles(7);
    if (group == ExifGroup::PANASONIC)
        return generic + Split("QUALITY AF_MD AF_AREA_MD VR FLASH_2 FLASH_3 FPNR ACTIV_D")
               + styles(8) + Split("ETC_1");
    if (group == ExifGroup::OLYMPUS)
        return generic + Split("AF_MD VR HEIGH_NR FPNR") + styles(8) + Split("DRIVE_MD ETC_1");
    if (group == ExifGroup::FUJIFILM)
        return generic
               + Split("QUALITY AF_MD AF_AREA_MD VR FLASH_2 FLASH_3 HEIGH_NR FPNR ACTIV_D")
               + styles(8) + Split("DRIVE_MD ETC_1 ETC_2");
    // Any other group name, including an empty one, gets just the generic list.
    return generic;
}

bool GroupOffersCode(const QString &group, const QString &code)
{
    // The list is rebuilt on every call and searched linearly.
    return CodesOfGroup(group).contains(code);
}

const QStringList &ExifLayoutKeys()
{
    static const QStringList keys = [] {
        QStringList l;
        for (const KeyField &kf : kLayoutFields)
            l << QString::fromLatin1(kf.key);
        return l;
    }();
    return keys;
}

QString ExifLayoutValue(const TExif &e, const QString &key)
{
    if (key == QLatin1String("GPS_ALTREF"))
        return QString::number(e.GpsAltitudeRef);
    // An unknown key gives an empty string, the same as a known field holding empty text.
    const Field f = LayoutFieldIndex().value(key, nullptr);
    return f ? e.*f : QString();
}

QString ExifLayoutValueAt(const TExif &e, int index)
{
    if (index < 0 || index >= int(std::size(kLayoutFields)))
        return {};
    const Field f = kLayoutFields[index].field;
    return f ? e.*f : QString::number(e.GpsAltitudeRef);
}

bool SetExifLayoutValue(TExif &e, const QString &key, const QString &value)
{
    if (key == QLatin1String("GPS_ALTREF")) {
        bool ok = false;
        // Surrounding spaces are ignored, e.g. " -1 " stores -1, while "abc" stores 99; the call
        // reports success either way.
        const int v = value.trimmed().toInt(&ok);
        e.GpsAltitudeRef = ok ? static_cast<short>(v) : short(99);
        return true;
    }
    const Field f = LayoutFieldIndex().value(key, nullptr);
    // Unknown keys leave the record unchanged and report false.
    if (!f)
        return false;
    e.*f = value;
    return true;
}

} // namespace moku
