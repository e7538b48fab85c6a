#include "core/ElementKinds.h"

#include "core/ExifKeys.h"
#include "core/LayoutFile.h"
#include "core/LayoutText.h"
#include "core/Placement.h"
#include "imaging/ImagingEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <array>
#include <climits>

namespace moku {
namespace {

// ---- rows -------------------------------------------------------------------

enum KeyFlag : unsigned {
    ReadWrite = 0,
    WriteOnly = 1,  // written, never read back: the fresh element's value stays
    ReadByHook = 2, // written here, read by the layout reader itself
    CopyOnly = 4,   // not in the file; copied with the element
    Format = 8,     // part of a label's text format
};

// The values an integer key may take; a file's value outside is clamped
// before it can reach pixel arithmetic.
struct Range {
    int lo = INT_MIN;
    int hi = INT_MAX;
};
// Integers that take part in arithmetic (counts, numbers, angles) have a
// range in their row; colours and codes that are only compared keep the
// whole int.  The two keys the layout reader takes itself share theirs.
constexpr Range kCtlNoRange{0, kMaxCtlNo}; // beyond it: no kind, the section is skipped
constexpr Range kKomaNoRange{0, kMaxKomaNo};
constexpr Range kCellNumberRange{0, kMaxKomaNo};

// One stored property: its key, the member (or, for a value made from
// state, a function), flags, and a condition on the element for keys that
// only some kinds or states carry.  The default on reading is the member's
// value in a fresh element with the reading defaults applied.
template <class T>
struct Key {
    enum Type { Int, Bool, Float, String, Text };
    const char *key;
    Type type;
    int T::*i = nullptr;
    bool T::*b = nullptr;
    double T::*f = nullptr;
    QString T::*s = nullptr;
    QString (*text)(const T &) = nullptr;
    unsigned flags = ReadWrite;
    bool (*when)(const T &) = nullptr;
    Range range;

    constexpr Key(const char *k, int T::*m, unsigned fl = ReadWrite, bool (*w)(const T &) = nullptr)
        : key(k), type(Int), i(m), flags(fl), when(w) {}
    constexpr Key(const char *k, int T::*m, Range r, unsigned fl = ReadWrite, bool (*w)(const T &) = nullptr)
        : key(k), type(Int), i(m), flags(fl), when(w), range(r) {}
    constexpr Key(const char *k, bool T::*m, unsigned fl = ReadWrite, bool (*w)(const T &) = nullptr)
        : key(k), type(Bool), b(m), flags(fl), when(w) {}
    constexpr Key(const char *k, double T::*m, unsigned fl = ReadWrite, bool (*w)(const T &) = nullptr)
        : key(k), type(Float), f(m), flags(fl), when(w) {}
    constexpr Key(const char *k, QString T::*m, unsigned fl = ReadWrite, bool (*w)(const T &) = nullptr)
        : key(k), type(String), s(m), flags(fl), when(w) {}
    constexpr Key(const char *k, QString (*t)(const T &), unsigned fl)
        : key(k), type(Text), text(t), flags(fl) {}
};

struct Out {
    BodyText &body;
    const KeyContext &ctx;
    void Int(const char *k, long long v) { body.Key(QLatin1String(k), QString::number(v)); }
    void Bool(const char *k, bool v) { body.Key(QLatin1String(k), v ? QStringLiteral("1") : QStringLiteral("0")); }
    void Float(const char *k, double v) { body.Key(QLatin1String(k), IniFile::FormatFloat(v)); }
    void Str(const char *k, const QString &v, TextCodec c = TextCodec::Plain) { body.Text(QLatin1String(k), v, c); }
};

struct In {
    const IniFile &ini;
    const QString &sec;
    const KeyContext &ctx;
    int Int(const char *k, int def) const { return ini.readInteger(sec, QLatin1String(k), def); }
    int Int(const char *k, int def, Range r) const { return std::clamp(Int(k, def), r.lo, r.hi); }
    bool Bool(const char *k, bool def) const { return ini.readBool(sec, QLatin1String(k), def); }
    double Float(const char *k, double def) const { return ini.readFloat(sec, QLatin1String(k), def); }
    QString Str(const char *k, const QString &def = {}, TextCodec c = TextCodec::Plain) const
    {
        return LoadText(ini, sec, QLatin1String(k), def, c);
    }
};

template <class T, size_t N>
void WriteRows(const Key<T> (&rows)[N], const T &el, Out &o)
{
    for (const Key<T> &r : rows) {
        if ((r.flags & CopyOnly) || (r.when && !r.when(el)))
            continue;
        switch (r.type) {
        case Key<T>::Int: o.Int(r.key, el.*r.i); break;
        case Key<T>::Bool: o.Bool(r.key, el.*r.b); break;
        case Key<T>::Float: o.Float(r.key, el.*r.f); break;
        case Key<T>::String: o.Str(r.key, el.*r.s); break;
        case Key<T>::Text: o.Str(r.key, r.text(el)); break;
        }
    }
}

template <class T, size_t N>
void ReadRows(const Key<T> (&rows)[N], T &el, const In &in)
{
    for (const Key<T> &r : rows) {
        if ((r.flags & (WriteOnly | ReadByHook | CopyOnly)) || (r.when && !r.when(el)))
            continue;
        switch (r.type) {
        case Key<T>::Int: el.*r.i = in.Int(r.key, el.*r.i, r.range); break;
        case Key<T>::Bool: el.*r.b = in.Bool(r.key, el.*r.b); break;
        // Every stored float is a length in mm or a ratio of lengths.
        case Key<T>::Float: el.*r.f = ClampMiri(in.Float(r.key, el.*r.f)); break;
        case Key<T>::String: el.*r.s = in.Str(r.key, el.*r.s); break;
        case Key<T>::Text: break; // made from state, nothing to read
        }
    }
}

// Copies the rows whose flags meet `only` (every row when 0).
template <class T, size_t N>
void CopyRows(const Key<T> (&rows)[N], const T &src, T &dst, unsigned only = 0)
{
    for (const Key<T> &r : rows) {
        if (only && !(r.flags & only))
            continue;
        switch (r.type) {
        case Key<T>::Int: dst.*r.i = src.*r.i; break;
        case Key<T>::Bool: dst.*r.b = src.*r.b; break;
        case Key<T>::Float: dst.*r.f = src.*r.f; break;
        case Key<T>::String: dst.*r.s = src.*r.s; break;
        case Key<T>::Text: break;
        }
    }
}

// The three walks of one table, with the element's class restored.
template <class T, const auto &Rows>
struct Table {
    static void Write(const TControl &el, Out &o) { WriteRows(Rows, static_cast<const T &>(el), o); }
    static void Read(TControl &el, const In &in) { ReadRows(Rows, static_cast<T &>(el), in); }
    static void Copy(const TControl &s, TControl &d) { CopyRows(Rows, static_cast<const T &>(s), static_cast<T &>(d)); }
    static void CopyUnstored(const TControl &s, TControl &d)
    {
        CopyRows(Rows, static_cast<const T &>(s), static_cast<T &>(d), WriteOnly | CopyOnly);
    }
};

// ---- common keys ------------------------------------------------------------

QString ParentName(const TControl &el)
{
    const TControlWW *parent = el.Parent();
    return !parent || dynamic_cast<const TDesignBase *>(parent) ? QStringLiteral("DesignCtl") : parent->Name;
}

constexpr Key<TControl> kCommonKeys[] = {
    {kKeyCtlNo, &TControl::CtlNo, kCtlNoRange, ReadByHook},
    // The millimetres are the master geometry; writing them (not values
    // re-derived from screen pixels) keeps typed sizes exact.
    {kKeyLeft, &TControl::LeftMiri, ReadByHook},
    {kKeyTop, &TControl::TopMiri, ReadByHook},
    {kKeyWidth, &TControl::WidthMiri, ReadByHook},
    {kKeyHeight, &TControl::HeightMiri, ReadByHook},
    {kKeyParent, ParentName, ReadByHook},
    {"Print", &TControl::PrintFlg},
    {"Template", &TControl::Template},
    {"CanMove", &TControl::CanMoveFlg},
    {"TateVisible", &TControl::TateVisible},
    {"YokoVisible", &TControl::YokoVisible},
    {"Shadow", &TControl::Shadow},
    {kKeyKomaNo, &TControl::KomaNo, kKomaNoRange, ReadByHook, [](const TControl &c) { return StoresKomaNo(c.CtlNo); }},
};

// ---- picture ----------------------------------------------------------------

constexpr char kKeyFileName[] = "FileName";
constexpr char kKeyUpright[] = "Upright"; // absent in older files: turns against the stored pixels

constexpr Key<TImageWW> kPictureKeys[] = {
    {nullptr, &TImageWW::FileName, CopyOnly}, // relative to the program folder: hooks
    {"Rotate", &TImageWW::Rotate, Range{-35999, 35999}}, // 1/100 degree, less than a turn
    {"TurnX", &TImageWW::TurnX},
    {"TurnY", &TImageWW::TurnY},
    {"MAKERNM", &TImageWW::MAKERNM},
    {"LAYOUTTYPE", &TImageWW::LAYOUTTYPE},
    {nullptr, &TImageWW::Center, CopyOnly},
    {nullptr, &TImageWW::Stretch, CopyOnly},
    {nullptr, &TImageWW::Transparent, CopyOnly},
    {nullptr, &TImageWW::OldImageCtlName, CopyOnly},
    {nullptr, &TImageWW::Upright, CopyOnly}, // hooks: written only when set
};

// The switched EXIF titles, after the EXIF values, by maker group.
constexpr Key<TImageWW> kNikonKeys[] = {
    {"ExifTitle_RT_MD", &TImageWW::ExifTitle_RT_MD},
    {"EXIFTYPE", &TImageWW::EXIFTYPE},
};
constexpr Key<TImageWW> kCanonKeys[] = {
    {"ExifTitle_PICTSTYLE_4", &TImageWW::ExifTitle_PICTSTYLE_4},
    {"ExifTitle_PICTSTYLE_5", &TImageWW::ExifTitle_PICTSTYLE_5},
};

QString StoredPicturePath(const QString &file, const QString &programDir)
{
    if (file.isEmpty() || programDir.isEmpty())
        return file;
    // A file on another file system keeps its full path, as a file on another
    // drive does; everything else is relative to the program folder.
    const QStorageInfo a(QFileInfo(file).absolutePath()), b(programDir);
    if (a.isValid() && b.isValid() && a.rootPath() != b.rootPath())
        return file;
    return QDir(programDir).relativeFilePath(file);
}

QString ExpandPicturePath(QString stored, const QString &programDir)
{
    if (stored.isEmpty())
        return stored;
    stored.replace(u'\\', u'/'); // files made on Windows
    if (QDir::isAbsolutePath(stored) || programDir.isEmpty() || (stored.size() > 1 && stored[1] == u':'))
        return stored;
    return QDir::cleanPath(QDir(programDir).filePath(stored));
}

bool IsAltRef(const char *key) { return qstrcmp(key, "GPS_ALTREF") == 0; } // the one integer

void WritePictureFile(const TControl &el, Out &o)
{
    const auto &p = static_cast<const TImageWW &>(el);
    o.Str(kKeyFileName, StoredPicturePath(p.FileName, o.ctx.programDir));
    if (p.Upright)
        o.Int(kKeyUpright, 1);
}

void WritePictureExif(const TControl &el, Out &o)
{
    const auto &p = static_cast<const TImageWW &>(el);
    for (const char *key : kExifLayoutKeys) {
        const auto it = p.Exif.find(QLatin1String(key));
        const QString v = it == p.Exif.end() ? QString() : it->second;
        if (IsAltRef(key))
            o.Int(key, v.toInt());
        else
            o.Str(key, v);
    }
    if (p.MAKERNM == QLatin1String("NIKON"))
        WriteRows(kNikonKeys, p, o);
    else if (p.MAKERNM == QLatin1String("CANON"))
        WriteRows(kCanonKeys, p, o);
}

void ReadPicture(TControl &el, const In &in)
{
    auto &p = static_cast<TImageWW &>(el);
    p.FileName = ExpandPicturePath(in.Str(kKeyFileName), in.ctx.programDir);
    p.Upright = in.Int(kKeyUpright, 0) != 0;
    for (const char *key : kExifLayoutKeys)
        p.Exif[QLatin1String(key)] = IsAltRef(key) ? QString::number(in.Int(key, 0)) : in.Str(key);
    if (p.MAKERNM == QLatin1String("NIKON"))
        ReadRows(kNikonKeys, p, in);
    else if (p.MAKERNM == QLatin1String("CANON"))
        ReadRows(kCanonKeys, p, in);
}

void CopyPicture(const TControl &src, TControl &dst)
{
    const auto &s = static_cast<const TImageWW &>(src);
    auto &d = static_cast<TImageWW &>(dst);
    d.SetWorkingCopy(s.hImage ? IKCopyImage(s.hImage) : 0);
    d.Exif = s.Exif;
    CopyRows(kNikonKeys, s, d);
    CopyRows(kCanonKeys, s, d);
    d.DisplayJpeg = s.DisplayJpeg;
    d.DisplayImage = s.DisplayImage;
}

// ---- label ------------------------------------------------------------------

constexpr char kKeyCaption[] = "Caption";

constexpr Key<TCustomLabelNW> kLabelKeys[] = {
    {"Transparent", &TCustomLabelNW::Transparent, Format},
    {"BackColor", &TCustomLabelNW::BackColor, Format},
    {"FontName", &TCustomLabelNW::FontName, Format},
    {"FontColor", &TCustomLabelNW::FontColor, Format},
    {"FSize", &TCustomLabelNW::FSize, Range{1, 1000}, Format},
    {"fsBold", &TCustomLabelNW::fsBold, Format},
    {"fsItalic", &TCustomLabelNW::fsItalic, Format},
    {"fsUnderline", &TCustomLabelNW::UnderLine, Format},
    {"UnderlineColor", &TCustomLabelNW::UnderlineColor, Format},
    {"fsStrikeOut", &TCustomLabelNW::fsStrikeOut, Format},
    {"WordWrap", &TCustomLabelNW::WordWrap},
    {"Layout", &TCustomLabelNW::Layout, Format},
    {"Alignment", &TCustomLabelNW::Alignment, Format},
    {"Yoko", &TCustomLabelNW::TateYokoKbn}, // turning the box goes with it: the caller's
    {"Gyoukan", &TCustomLabelNW::Gyoukan, Range{0, 1000}, Format},
    {"Edit", &TCustomLabelNW::EditKbn},
    {"Length", &TCustomLabelNW::MaxLength, Range{0, 65535}},
    {"ItemCord", &TCustomLabelNW::ItemCord, WriteOnly},
    {"Format", &TCustomLabelNW::Format, WriteOnly | Format},
    {"ImageCtlNM", &TCustomLabelNW::ImageCtlName},
    {"ExifItem", &TCustomLabelNW::ExifItem},
    {"ExifTitle", &TCustomLabelNW::ExifTitle},
    {"ExifCtlNM", &TCustomLabelNW::ExifCtlNM},
    {nullptr, &TCustomLabelNW::Caption, CopyOnly}, // "~^" lines: hooks
    {nullptr, &TCustomLabelNW::OldImageCtlName, CopyOnly},
    {nullptr, &TCustomLabelNW::KM_NM, CopyOnly},
    {nullptr, &TCustomLabelNW::FrameKbn, CopyOnly},
    {nullptr, &TCustomLabelNW::ScaleFlg, CopyOnly},
    {nullptr, &TCustomLabelNW::LongString, CopyOnly},
};

void WriteLabelCaption(const TControl &el, Out &o)
{
    const auto &l = static_cast<const TCustomLabelNW &>(el);
    o.Str(kKeyCaption, l.Caption, l.ExifItem.isEmpty() ? TextCodec::Caption : TextCodec::ExifCaption);
    o.Str("KM_NM", QString()); // kept by the file format, always empty
    o.Bool("HD_KBN", false);
}

void ReadLabelCaption(TControl &el, const In &in)
{
    // EXIF labels put back the blank before their values: ExifItem first.
    auto &l = static_cast<TCustomLabelNW &>(el);
    l.Caption = in.Str(kKeyCaption, l.Caption, l.ExifItem.isEmpty() ? TextCodec::Caption : TextCodec::ExifCaption);
}

// ---- lines, calendar, box, panel ------------------------------------------------

constexpr Key<TLineNW> kLineKeys[] = {
    {"Yoko", &TLineNW::Yoko},
    {"LineWidth", &TLineNW::LineWidth, Range{0, 1440}}, // up to 10 inches
    {"LineColor", &TLineNW::LineColor},
    {"PenStyle", &TLineNW::PenStyle},
    {"ImageCtlNM", &TLineNW::ImageCtlName},
    {nullptr, &TLineNW::Transparent, CopyOnly},
    {nullptr, &TLineNW::OldImageCtlName, CopyOnly},
};

constexpr Key<TImageNW> kCalendarKeys[] = {
    {"CalendarType", &TImageNW::CalendarType},
    {"BoxType", &TImageNW::BoxType},
    {"YearFlg", &TImageNW::YearFlg},
    {"MonthIchi", &TImageNW::MonthIchi},
    {"English", &TImageNW::English},
    {"Months", &TImageNW::Months},
    {"Shift", &TImageNW::Shift, Range{-1200, 1200}}, // months, a century either way
    {"FontYearColor", &TImageNW::FontYearColor},
    {"FontMonthColor", &TImageNW::FontMonthColor},
    {"FontDayColor", &TImageNW::FontDayColor},
    {"FontSunColor", &TImageNW::FontSunColor},
    {"FontSatColor", &TImageNW::FontSatColor},
    {"FontHolidayColor", &TImageNW::FontHolidayColor},
    {"FontKinenbiColor", &TImageNW::FontKinenbiColor},
    {"YearFontName", &TImageNW::YearFontName},
    {"MonthFontName", &TImageNW::MonthFontName},
    {"DayFontName", &TImageNW::DayFontName},
    {nullptr, &TImageNW::CBoxType, CopyOnly},
};

constexpr Key<TImageNW> kBoxKeys[] = {
    {"LineWidth", &TImageNW::LineWidth, Range{0, 1440}},
    {"LineColor", &TImageNW::LineColor},
    {"PenStyle", &TImageNW::PenStyle},
};

constexpr Key<TPaintBoxWW> kPanelKeys[] = {
    {"Color", &TPaintBoxWW::Color}, // also the panel's pen and brush
};

// Pen styles 0 solid .. 6 inside-frame; anything else draws solid.
void ClampPenStyle(int &style)
{
    if (style < 0 || style > 6)
        style = 0;
}
void ReadLine(TControl &el, const In &) { ClampPenStyle(static_cast<TLineNW &>(el).PenStyle); }
void ReadBox(TControl &el, const In &) { ClampPenStyle(static_cast<TImageNW &>(el).PenStyle); }

// Calendar and box are one class: a copy of either keeps the other's rows.
void CopyBoxRows(const TControl &s, TControl &d) { Table<TImageNW, kBoxKeys>::Copy(s, d); }
void CopyCalendarRows(const TControl &s, TControl &d) { Table<TImageNW, kCalendarKeys>::Copy(s, d); }

void CalendarDefaults(TControl &el, const KeyContext &)
{
    auto &c = static_cast<TImageNW &>(el);
    c.YearFontName = c.MonthFontName = c.DayFontName = QStringLiteral("ＭＳ Ｐゴシック");
}

// ---- containers and their parts ----------------------------------------------------

constexpr Key<TMlImageWW> kGridKeys[] = {
    {"KousiFlg", &TMlImageWW::KousiFlg},
    {"KousiMiri", &TMlImageWW::KousiMiri},
    {"KousiColor", &TMlImageWW::KousiColor},
    {"ImageSetMuki", &TMlImageWW::ImageSetMuki},
    {"ImageHCnt", &TMlImageWW::ImageHCnt, Range{1, 20}},
    {"ImageVCnt", &TMlImageWW::ImageVCnt, Range{1, 20}},
    {"MlColor", &TMlImageWW::MlColor},
    {"RenCnt", &TMlImageWW::RenCnt, kCellNumberRange},
    {"KomaColor", &TMlImageWW::KomaColor},
    {"ImageWidthMiri", &TMlImageWW::ImageWidthMiri},
    {"ImageHeightMiri", &TMlImageWW::ImageHeightMiri},
    {"KomaWakuFlg", &TMlImageWW::KomaWakuFlg},
    {"KomaWakuMiri", &TMlImageWW::KomaWakuMiri},
    {"KomaWakuColor", &TMlImageWW::KomaWakuColor},
    {"TitleFlg", &TMlImageWW::TitleFlg},
    {"TitleMiri", &TMlImageWW::TitleMiri},
    {"TitleWakuFlg", &TMlImageWW::TitleWakuFlg},
    {"TitleIchi", &TMlImageWW::TitleIchi},
    {"TitleColor", &TMlImageWW::TitleColor},
    {"CaptionFlg", &TMlImageWW::CaptionFlg},
    {"CaptionMiri", &TMlImageWW::CaptionMiri},
    {"CaptionIchi", &TMlImageWW::CaptionIchi},
    {"CaptionColor", &TMlImageWW::CaptionColor},
    {nullptr, &TMlImageWW::Color, CopyOnly},
    {nullptr, &TMlImageWW::ImageRatio, CopyOnly},
    {nullptr, &TMlImageWW::LeftTopCtl, CopyOnly},
};

void GridDefaults(TControl &el, const KeyContext &)
{
    // Grid and cell frame lines default to the grid's own colour.
    auto &g = static_cast<TMlImageWW &>(el);
    g.KousiColor = g.KomaWakuColor = g.Color;
}

void ReadGrid(TControl &el, const In &)
{
    // The gutter colour is the grid's own colour, showing through the gaps;
    // the ratio is not stored but follows from the picture area.
    auto &g = static_cast<TMlImageWW &>(el);
    g.Color = g.KousiColor;
    if (g.ImageWidthMiri > 0)
        g.ImageRatio = g.ImageHeightMiri / g.ImageWidthMiri;
}

constexpr Key<TContactWW> kContactKeys[] = {
    {"FilmType", &TContactWW::FilmType},
    {"KomaCnt", &TContactWW::KomaCnt, Range{1, 20}},
    {"BaseColor", &TContactWW::BaseColor},
    {"WakuColor", &TContactWW::WakuColor},
    {"FilmName", &TContactWW::FilmName},
    {"KomaColor", &TContactWW::KomaColor},
    {"FontName", &TContactWW::FontName},
    {"FontColor", &TContactWW::FontColor},
    {"InjiMode", &TContactWW::InjiMode},
    {"KomaWakuPrint", &TContactWW::KomaWakuPrint},
    {"KomaKankaku", &TContactWW::KomaKankaku},
    {"StartKomaNo", &TContactWW::StartKomaNo, Range{0, kContactMaxStartNo}},
    {"StartParfolationNo", &TContactWW::StartParfolationNo, kCellNumberRange},
    {nullptr, &TContactWW::Color, CopyOnly},
};

void ContactDefaults(TControl &el, const KeyContext &ctx)
{
    static_cast<TContactWW &>(el).FontName = ctx.defaultFontName;
}

constexpr Key<TPhoto> kPhotoKeys[] = {
    {"KomaWidthMiri", &TPhoto::KomaWidthMiri},
    {"KomaHeightMiri", &TPhoto::KomaHeightMiri},
    {"KomaRatio", &TPhoto::KomaRatio, WriteOnly},
    {"FuchiFlg", &TPhoto::FuchiFlg},
    {"FuchiTopMiri", &TPhoto::FuchiTopMiri},
    {"FuchiBottomMiri", &TPhoto::FuchiBottomMiri},
    {"FuchiRightMiri", &TPhoto::FuchiRightMiri},
    {"FuchiLeftMiri", &TPhoto::FuchiLeftMiri},
    {"FuchiColor", &TPhoto::FuchiColor},
    {"CaptionFlg", &TPhoto::CaptionFlg},
    {"CaptionMiri", &TPhoto::CaptionMiri},
    {"CaptionIchi", &TPhoto::CaptionIchi},
    {"CaptionFuchiFlg", &TPhoto::CaptionFuchiFlg},
    {"CaptionColor", &TPhoto::CaptionColor},
    {nullptr, &TPhoto::Color, CopyOnly},
};

void PhotoDefaults(TControl &el, const KeyContext &)
{
    auto &p = static_cast<TPhoto &>(el);
    p.FuchiTopMiri = p.FuchiBottomMiri = p.FuchiRightMiri = p.FuchiLeftMiri = 1;
}

void ReadPhoto(TControl &el, const In &)
{
    auto &p = static_cast<TPhoto &>(el);
    p.Color = p.FuchiColor; // the border is the element's own colour
}

bool IsCellPart(const TMlKomaBaseWW &p)
{
    const int k = p.CtlNo;
    return k == kMlCaption || k == kMlKoma || k == kMlKomaImage || k == kMlGutterH || k == kMlGutterV;
}
bool IsContactFrame(const TMlKomaBaseWW &p) { return p.CtlNo == kContactKoma; }

constexpr Key<TMlKomaBaseWW> kPartKeys[] = {
    {"KomaColor", &TMlKomaBaseWW::KomaColor},
    {"Gyou", &TMlKomaBaseWW::Gyou, kCellNumberRange, ReadWrite, IsCellPart},
    {"Retu", &TMlKomaBaseWW::Retu, kCellNumberRange, ReadWrite, IsCellPart},
    {"RenNo", &TMlKomaBaseWW::RenNo, kCellNumberRange, ReadWrite, IsCellPart},
    {"RenNo2", &TMlKomaBaseWW::RenNo2, kCellNumberRange, ReadWrite, IsCellPart},
    {"HCount", &TMlKomaBaseWW::HCount, kCellNumberRange, ReadWrite, IsCellPart},
    {"VCount", &TMlKomaBaseWW::VCount, kCellNumberRange, ReadWrite, IsCellPart},
    {"LTControl", &TMlKomaBaseWW::LTControl, ReadWrite, IsCellPart},
    {"Aspect", &TMlKomaBaseWW::Aspect, ReadWrite, IsContactFrame},
    // The proportion in force; read back so an Auto frame reopens exactly as
    // wide as it was saved (its photo is not decoded when a file is read).
    {"Aspect2", &TMlKomaBaseWW::Aspect2, ReadWrite, IsContactFrame},
    {nullptr, &TMlKomaBaseWW::Color, CopyOnly},
};

void ReadPart(TControl &el, const In &)
{
    auto &p = static_cast<TMlKomaBaseWW &>(el);
    p.Color = p.KomaColor; // a part is drawn in its own colour
}

// ---- the registry -----------------------------------------------------------

template <class T>
std::unique_ptr<TControl> Make(int) { return std::make_unique<T>(); }

struct ElementKind {
    bool (*is)(int ctlNo);
    std::unique_ptr<TControl> (*make)(int ctlNo);
    void (*write)(const TControl &, Out &);
    void (*read)(TControl &, const In &);
    void (*copy)(const TControl &, TControl &);
    void (*copyUnstored)(const TControl &, TControl &); // the rows a read does not give back
    // Hooks, each optional:
    void (*defaults)(TControl &, const KeyContext &) = nullptr; // reading defaults beyond the class's
    void (*writeFirst)(const TControl &, Out &) = nullptr;      // keys before the rows
    void (*writeLast)(const TControl &, Out &) = nullptr;       // keys after the rows
    void (*readLast)(TControl &, const In &) = nullptr;         // after the rows are read
    void (*copyMore)(const TControl &, TControl &) = nullptr;   // state that is no row
};

template <class T, const auto &Rows>
constexpr ElementKind Kind(bool (*is)(int), std::unique_ptr<TControl> (*make)(int) = Make<T>)
{
    return {is, make, Table<T, Rows>::Write, Table<T, Rows>::Read, Table<T, Rows>::Copy, Table<T, Rows>::CopyUnstored};
}

std::unique_ptr<TControl> MakeLine(int ctlNo)
{
    auto line = std::make_unique<TLineNW>();
    line->Yoko = FreeKind(ctlNo) == kLineYoko;
    return line;
}

std::unique_ptr<TControl> MakeBox(int)
{
    auto box = std::make_unique<TImageNW>();
    box->CBoxType = 1;
    return box;
}

ElementKind With(ElementKind k, void (*defaults)(TControl &, const KeyContext &),
                 void (*writeFirst)(const TControl &, Out &), void (*writeLast)(const TControl &, Out &),
                 void (*readLast)(TControl &, const In &), void (*copyMore)(const TControl &, TControl &) = nullptr)
{
    k.defaults = defaults;
    k.writeFirst = writeFirst;
    k.writeLast = writeLast;
    k.readLast = readLast;
    k.copyMore = copyMore;
    return k;
}

const std::array<ElementKind, 10> &Registry()
{
    static const std::array<ElementKind, 10> kinds = {
        With(Kind<TImageWW, kPictureKeys>(IsPictureKind), nullptr, WritePictureFile, WritePictureExif, ReadPicture,
             CopyPicture),
        With(Kind<TCustomLabelNW, kLabelKeys>(IsLabelKind, Make<TLabelNW>), nullptr, WriteLabelCaption, nullptr, ReadLabelCaption),
        With(Kind<TImageNW, kCalendarKeys>(IsCalendarKind), CalendarDefaults, nullptr, nullptr, nullptr,
             CopyBoxRows),
        With(Kind<TLineNW, kLineKeys>(IsLineKind, MakeLine), nullptr, nullptr, nullptr, ReadLine),
        Kind<TPaintBoxWW, kPanelKeys>(IsPanelKind),
        With(Kind<TImageNW, kBoxKeys>(IsBoxKind, MakeBox), nullptr, nullptr, nullptr, ReadBox, CopyCalendarRows),
        With(Kind<TMlImageWW, kGridKeys>([](int k) { return k == kMlImage; }), GridDefaults, nullptr, nullptr,
             ReadGrid),
        With(Kind<TContactWW, kContactKeys>([](int k) { return k == kContact; }), ContactDefaults, nullptr, nullptr,
             nullptr),
        With(Kind<TPhoto, kPhotoKeys>([](int k) { return k == kPhoto; }), PhotoDefaults, nullptr, nullptr, ReadPhoto),
        With(Kind<TMlKomaBaseWW, kPartKeys>(IsKomaPartKind), nullptr, nullptr, nullptr, ReadPart),
    };
    return kinds;
}

const ElementKind *ForNumber(int ctlNo)
{
    for (const ElementKind &k : Registry())
        if (k.is(ctlNo))
            return &k;
    return nullptr;
}

// Calendar and box share a class; its box flag, not the number, decides.
const ElementKind *EntryFor(const TControl &el)
{
    if (auto *c = dynamic_cast<const TImageNW *>(&el))
        return ForNumber(c->CBoxType == 1 ? kBox : kCalendar);
    return ForNumber(el.CtlNo);
}

} // namespace

std::unique_ptr<TControl> CreateElement(int ctlNo)
{
    const ElementKind *k = ForNumber(ctlNo);
    if (!k)
        return nullptr;
    std::unique_ptr<TControl> el = k->make(ctlNo);
    el->CtlNo = ctlNo;
    return el;
}

void WriteElementKeys(const TControl &el, BodyText &body, const KeyContext &ctx)
{
    body.Section(el.Name);
    Out o{body, ctx};
    WriteRows(kCommonKeys, el, o);
    const ElementKind *k = EntryFor(el);
    if (!k)
        return;
    if (k->writeFirst)
        k->writeFirst(el, o);
    k->write(el, o);
    if (k->writeLast)
        k->writeLast(el, o);
}

std::unique_ptr<TControl> ReadElementKeys(int ctlNo, const IniFile &ini, const QString &section,
                                          const KeyContext &ctx)
{
    std::unique_ptr<TControl> el = CreateElement(ctlNo);
    if (!el)
        return nullptr;
    In in{ini, section, ctx};
    // Older files mark a box by a key on a calendar's kind.
    if (auto *c = dynamic_cast<TImageNW *>(el.get()); c && in.Int(kKeyBoxControlType, 0) == 1)
        c->CBoxType = 1;
    const ElementKind &k = *EntryFor(*el);
    if (k.defaults)
        k.defaults(*el, ctx);
    ReadRows(kCommonKeys, *el, in);
    k.read(*el, in);
    if (k.readLast)
        k.readLast(*el, in);
    return el;
}

void CopyElementFields(const TControl &src, TControl &dst)
{
    CopyRows(kCommonKeys, src, dst);
    const ElementKind *k = EntryFor(src);
    if (!k)
        return;
    k->copy(src, dst);
    if (k->copyMore)
        k->copyMore(src, dst);
}

void CopyUnstoredFields(const TControl &src, TControl &dst)
{
    CopyRows(kCommonKeys, src, dst, WriteOnly | CopyOnly);
    if (const ElementKind *k = EntryFor(src))
        k->copyUnstored(src, dst);
}

int ReadCtlNo(const IniFile &ini, const QString &section)
{
    return In{ini, section, KeyContext{}}.Int(kKeyCtlNo, 0, kCtlNoRange);
}

int ReadKomaNo(const IniFile &ini, const QString &section)
{
    return In{ini, section, KeyContext{}}.Int(kKeyKomaNo, 0, kKomaNoRange);
}

void CopyLabelFormatFields(const TCustomLabelNW &from, TCustomLabelNW &to)
{
    CopyRows(kLabelKeys, from, to, Format);
}

} // namespace moku
