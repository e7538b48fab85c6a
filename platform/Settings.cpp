#include "platform/Settings.h"

#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/Units.h"

#include <QDir>
#include <cmath>

namespace moku {
namespace {

SettingsStore Store() { return SettingsStore(); }

QString ReadString(const char *section, const char *name, const QString &def)
{
    const auto v = Store().value(QLatin1String(section), QLatin1String(name));
    return v ? *v : def;
}

// Missing and empty both give the default.
QString ReadNonEmpty(const char *section, const char *name, const QString &def)
{
    const auto v = Store().value(QLatin1String(section), QLatin1String(name));
    return v && !v->isEmpty() ? *v : def;
}

bool WriteString(const char *section, const char *name, const QString &v)
{
    return Store().write(QLatin1String(section), QLatin1String(name), v);
}

int ReadInt(const char *section, const char *name, int def)
{
    const auto v = Store().value(QLatin1String(section), QLatin1String(name));
    if (!v)
        return def;
    bool ok = false;
    const int n = v->trimmed().toInt(&ok, 10);
    return ok ? n : def;
}

bool WriteInt(const char *section, const char *name, int v)
{
    return WriteString(section, name, QString::number(v));
}

bool ReadBool(const char *section, const char *name, bool def)
{
    return ReadInt(section, name, def ? 1 : 0) != 0;
}

bool WriteBool(const char *section, const char *name, bool v)
{
    return WriteString(section, name, v ? QStringLiteral("1") : QStringLiteral("0"));
}

// Whole millimetres from hundredths: 3..100, below 3 -> 10.
int ClampHeightMm(int mm) { return mm < 3 ? 10 : (mm > 100 ? 100 : mm); }

QString ReadHeight(const char *section, const char *name)
{
    const int hundredths = ReadInt(section, name, 1000);
    return QString::number(ClampHeightMm(Nearest(hundredths / 100.0)));
}

bool WriteHeight(const char *section, const char *name, double mm)
{
    if (!std::isfinite(mm))
        mm = 10;
    mm = mm < 3 ? 10 : (mm > 100 ? 100 : mm);
    return WriteInt(section, name, Nearest(mm * 100));
}

int ClampKoma(int v) { return v <= 0 ? 2 : (v > 20 ? 20 : v); }
int ClampKomaWrite(int v) { return v <= 0 ? 1 : (v > 20 ? 20 : v); }
int ClampThumb(int v) { return v < 1024 || v > 4096 ? 4096 : v; }

QString gRememberedFontName;

QString PlacementName(PlacementKind kind)
{
    return kind == PlacementKind::Main ? QStringLiteral("Mokuranta") : QStringLiteral("PreView");
}

QString PlacementDefault(PlacementKind kind)
{
    return kind == PlacementKind::Main ? QStringLiteral("0,1,-1,-1,-1,-1,-3,0,1770,959")
                                       : QStringLiteral("0,1,-1,-1,-1,-1,-5,0,1291,926");
}

QString LensName(int row) { return QStringLiteral("L%1").arg(row, 3, 10, QLatin1Char('0')); }

QString CustomColorName(int i) { return QStringLiteral("Color") + QChar(u'A' + i); }

} // namespace

// ---- Default font name -------------------------------------------------
QString DefaultFontName()
{
    return gRememberedFontName.isEmpty() ? Message(QStringLiteral("CONSTANT"), QStringLiteral("E050"))
                                         : gRememberedFontName;
}

void RememberDefaultFontName(const QString &name) { gRememberedFontName = name; }

// ---- Windows -------------------------------------------------------------
std::optional<WindowPlacement> ParseWindowPlacement(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 10)
        return std::nullopt;
    int f[10];
    for (int i = 0; i < 10; ++i) {
        bool ok = false;
        f[i] = parts[i].trimmed().toInt(&ok, 10);
        if (!ok)
            return std::nullopt;
    }
    return WindowPlacement{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]};
}

QString FormatWindowPlacement(const WindowPlacement &p)
{
    const int f[10] = {p.flags, p.showCmd, p.minX, p.minY, p.maxX, p.maxY, p.left, p.top, p.right, p.bottom};
    QStringList parts;
    for (int v : f)
        parts << QString::number(v);
    return parts.join(u',');
}

std::optional<WindowPlacement> ReadWindowPlacement(PlacementKind kind)
{
    const QString name = PlacementName(kind);
    const auto v = Store().value(QStringLiteral("Windows"), name);
    return ParseWindowPlacement(v && !v->isEmpty() ? *v : PlacementDefault(kind));
}

bool WriteWindowPlacement(PlacementKind kind, const WindowPlacement &p)
{
    return Store().write(QStringLiteral("Windows"), PlacementName(kind), FormatWindowPlacement(p));
}

// ---- Env -----------------------------------------------------------------
bool ReadEnvKantanDesign() { return ReadBool("Env", "KantanDesign", false); }
bool WriteEnvKantanDesign(bool v) { return WriteBool("Env", "KantanDesign", v); }
bool ReadEnvExifPanelSize() { return ReadBool("Env", "ExifPanelSize", true); }
bool WriteEnvExifPanelSize(bool v) { return WriteBool("Env", "ExifPanelSize", v); }
int ReadEnvExifPnlWidth() { return std::max(230, ReadInt("Env", "ExifPnlWidth", 230)); }
bool WriteEnvExifPnlWidth(int v) { return WriteInt("Env", "ExifPnlWidth", std::max(230, v)); }
bool ReadEnvToolPanelSize() { return ReadBool("Env", "ToolPanelSize", true); }
bool WriteEnvToolPanelSize(bool v) { return WriteBool("Env", "ToolPanelSize", v); }
int ReadEnvToolPnlWidth()
{
    const int v = ReadInt("Env", "ToolPnlWidth", 236);
    return v <= 235 ? 236 : v;
}
bool WriteEnvToolPnlWidth(int v) { return WriteInt("Env", "ToolPnlWidth", v <= 235 ? 236 : v); }
bool ReadEnvPnlImageListSize() { return ReadBool("Env", "PnlImageListSize", true); }
bool WriteEnvPnlImageListSize(bool v) { return WriteBool("Env", "PnlImageListSize", v); }
int ReadEnvPnlImageListHeight() { return std::max(120, ReadInt("Env", "PnlImageListHeight", 120)); }
bool WriteEnvPnlImageListHeight(int v) { return WriteInt("Env", "PnlImageListHeight", std::max(120, v)); }
bool ReadEnvThumbDisp() { return ReadBool("Env", "ThumbDisp", true); }
bool WriteEnvThumbDisp(bool v) { return WriteBool("Env", "ThumbDisp", v); }
ColorRef ReadEnvPaperWakuColor() { return ReadInt("Env", "PaperWakuColor", 0xA0F3F3); }
bool WriteEnvPaperWakuColor(ColorRef v) { return WriteInt("Env", "PaperWakuColor", v); }
int ReadEnvThumbFileSize() { return ClampThumb(ReadInt("Env", "ThumbFileSize", 4096)); }
bool WriteEnvThumbFileSize(int v) { return WriteInt("Env", "ThumbFileSize", ClampThumb(v)); }
bool ReadEnvCaptionLabel() { return ReadBool("Env", "CaptionLabel", false); }
bool WriteEnvCaptionLabel(bool v) { return WriteBool("Env", "CaptionLabel", v); }
QString ReadEnvInst2Cnt() { return ReadNonEmpty("Env", "Inst2Cnt", QStringLiteral("0")); }
bool WriteEnvInst2Cnt(const QString &v) { return WriteString("Env", "Inst2Cnt", v); }
QString ReadEnvImageReadPath() { return ReadString("Env", "ImageReadPath", {}); }
bool WriteEnvImageReadPath(const QString &v) { return WriteString("Env", "ImageReadPath", v); }
QString ReadEnvLayoutDir() { return ReadString("Env", "LayoutDir", {}); }
bool WriteEnvLayoutDir(const QString &v) { return WriteString("Env", "LayoutDir", v); }

QString ReadSnapShotDir()
{
    const QString stored = ReadNonEmpty("Env", "SnapShotDir", {});
    if (!stored.isEmpty())
        return stored;
    const QString folder = SnapShotFolder();
    EnsureFolder(folder);
    WriteSnapShotDir(folder);
    return folder;
}

bool WriteSnapShotDir(const QString &folder) { return WriteString("Env", "SnapShotDir", folder); }

QString ReadImageFilePath()
{
    const QString stored = ReadEnvImageReadPath();
    if (!stored.isEmpty())
        return stored;
    QString folder = SampleImageFolder();
    if (!QDir(folder).exists()) {
        folder = ImageFolder();
        EnsureFolder(folder);
    }
    WrightImageFilePath(folder);
    return folder;
}

bool WrightImageFilePath(const QString &folder) { return WriteEnvImageReadPath(folder); }

QString ReadLayoutPath()
{
    const QString stored = ReadEnvLayoutDir();
    if (!stored.isEmpty())
        return stored;
    const QString folder = LayoutFolder();
    EnsureFolder(folder);
    WriteLayoutPath(folder);
    return folder;
}

bool WriteLayoutPath(const QString &folder) { return WriteEnvLayoutDir(folder); }

void FirstTimeCheck()
{
    if (ReadEnvInst2Cnt() != u"1") {
        WriteEnvImageReadPath(QString());
        Inst2CntInc();
    }
}

bool Inst2CntInc() { return WriteEnvInst2Cnt(QStringLiteral("1")); }

// ---- MlImage -------------------------------------------------------------
int ReadMlImageKomaH() { return ClampKoma(ReadInt("MlImage", "KomaH", 2)); }
bool WriteMlImageKomaH(int v) { return WriteInt("MlImage", "KomaH", ClampKomaWrite(v)); }
int ReadMlImageKomaV() { return ClampKoma(ReadInt("MlImage", "KomaV", 2)); }
bool WriteMlImageKomaV(int v) { return WriteInt("MlImage", "KomaV", ClampKomaWrite(v)); }
bool ReadMlImageKousi() { return ReadBool("MlImage", "Kousi", true); }
bool WriteMlImageKousi(bool v) { return WriteBool("MlImage", "Kousi", v); }
ColorRef ReadMlImageKousiColor() { return ReadInt("MlImage", "KousiColor", 0); }
bool WriteMlImageKousiColor(ColorRef v) { return WriteInt("MlImage", "KousiColor", v); }
bool ReadMlImageKomaWaku() { return ReadBool("MlImage", "KomaWaku", false); }
bool WriteMlImageKomaWaku(bool v) { return WriteBool("MlImage", "KomaWaku", v); }
ColorRef ReadMlImageKomaWakuColor() { return ReadInt("MlImage", "KomaWakuColor", 0xFFFFFF); }
bool WriteMlImageKomaWakuColor(ColorRef v) { return WriteInt("MlImage", "KomaWakuColor", v); }
bool ReadMlImageTitle() { return ReadBool("MlImage", "Title", false); }
bool WriteMlImageTitle(bool v) { return WriteBool("MlImage", "Title", v); }
QString ReadMlImageTitleHeight() { return ReadHeight("MlImage", "TitleHeight"); }
bool WriteMlImageTitleHeight(double mm) { return WriteHeight("MlImage", "TitleHeight", mm); }
bool ReadMlImageCaption() { return ReadBool("MlImage", "Caption", false); }
bool WriteMlImageCaption(bool v) { return WriteBool("MlImage", "Caption", v); }
QString ReadMlImageCaptionHeight() { return ReadHeight("MlImage", "CaptionHeight"); }
bool WriteMlImageCaptionHeight(double mm) { return WriteHeight("MlImage", "CaptionHeight", mm); }
bool ReadMlImageKomaLock() { return ReadBool("MlImage", "KomaLock", false); }
bool WriteMlImageKomaLock(bool v) { return WriteBool("MlImage", "KomaLock", v); }

// ---- Contact -------------------------------------------------------------
ColorRef ReadContactBaseColor() { return ReadInt("Contact", "BaseColor", 0); }
bool WriteContactBaseColor(ColorRef v) { return WriteInt("Contact", "BaseColor", v); }
ColorRef ReadContactWakuColor() { return ReadInt("Contact", "WakuColor", 0); }
bool WriteContactWakuColor(ColorRef v) { return WriteInt("Contact", "WakuColor", v); }
int ReadContactKomaCount() { return ReadInt("Contact", "KomaCount", 6); }
bool WriteContactKomaCount(int v) { return WriteInt("Contact", "KomaCount", v); }
ColorRef ReadContactKomaColor() { return ReadInt("Contact", "KomaColor", 0xFFFFFF); }
bool WriteContactKomaColor(ColorRef v) { return WriteInt("Contact", "KomaColor", v); }
QString ReadContactFilmName() { return ReadString("Contact", "FilmName", QStringLiteral("Mokuranta")); }
bool WriteContactFilmName(const QString &v) { return WriteString("Contact", "FilmName", v); }
QString ReadContactFontName() { return ReadString("Contact", "FontName", DefaultFontName()); }
bool WriteContactFontName(const QString &v) { return WriteString("Contact", "FontName", v); }
ColorRef ReadContactFontColor() { return ReadInt("Contact", "FontColor", 0x00D0FF); }
bool WriteContactFontColor(ColorRef v) { return WriteInt("Contact", "FontColor", v); }
bool ReadContactRotate() { return ReadBool("Contact", "Rotate", true); }
bool WriteContactRotate(bool v) { return WriteBool("Contact", "Rotate", v); }

// ---- Photo ---------------------------------------------------------------
bool ReadPhotoFuchi() { return ReadBool("Photo", "Fuchi", false); }
bool WritePhotoFuchi(bool v) { return WriteBool("Photo", "Fuchi", v); }
int ReadPhotoFuchiWidth() { return ReadInt("Photo", "FuchiWidth", 1); }
bool WritePhotoFuchiWidth(int v) { return WriteInt("Photo", "FuchiWidth", v); }
ColorRef ReadPhotoFuchiColor() { return ReadInt("Photo", "FuchiColor", 0); }
bool WritePhotoFuchiColor(ColorRef v) { return WriteInt("Photo", "FuchiColor", v); }
bool ReadPhotoCaption() { return ReadBool("Photo", "Caption", false); }
bool WritePhotoCaption(bool v) { return WriteBool("Photo", "Caption", v); }
int ReadPhotoCaptionHeight() { return ReadInt("Photo", "CaptionHeight", 10); }
bool WritePhotoCaptionHeight(int v) { return WriteInt("Photo", "CaptionHeight", v); }

// ---- Calendar ------------------------------------------------------------
int ReadCalendarType() { return ReadInt("Calendar", "Type", 1); }
bool WriteCalendarType(int v) { return WriteInt("Calendar", "Type", v); }
bool ReadCalendarEnglish() { return ReadBool("Calendar", "English", true); }
bool WriteCalendarEnglish(bool v) { return WriteBool("Calendar", "English", v); }
int ReadCalendarBox() { return ReadInt("Calendar", "Box", 1); }
bool WriteCalendarBox(int v) { return WriteInt("Calendar", "Box", v); }
QString ReadCalendarYearFontName() { return ReadString("Calendar", "YearFontName", DefaultFontName()); }
bool WriteCalendarYearFontName(const QString &v) { return WriteString("Calendar", "YearFontName", v); }
QString ReadCalendarMonthFontName() { return ReadString("Calendar", "MonthFontName", DefaultFontName()); }
bool WriteCalendarMonthFontName(const QString &v) { return WriteString("Calendar", "MonthFontName", v); }
QString ReadCalendarDayFontName() { return ReadString("Calendar", "DayFontName", DefaultFontName()); }
bool WriteCalendarDayFontName(const QString &v) { return WriteString("Calendar", "DayFontName", v); }
ColorRef ReadCalendarYearColor() { return ReadInt("Calendar", "YearColor", 0); }
bool WriteCalendarYearColor(ColorRef v) { return WriteInt("Calendar", "YearColor", v); }
ColorRef ReadCalendarMonthColor() { return ReadInt("Calendar", "MonthColor", 255); }
bool WriteCalendarMonthColor(ColorRef v) { return WriteInt("Calendar", "MonthColor", v); }
ColorRef ReadCalendarDayColor() { return ReadInt("Calendar", "DayColor", 0); }
bool WriteCalendarDayColor(ColorRef v) { return WriteInt("Calendar", "DayColor", v); }
// Read as HolidayColor, written as HoliDayColor: one value, names ignore case.
ColorRef ReadCalendarHolidayColor() { return ReadInt("Calendar", "HolidayColor", 255); }
bool WriteCalendarHoliDayColor(ColorRef v) { return WriteInt("Calendar", "HoliDayColor", v); }
ColorRef ReadCalendarKinenbiColor() { return ReadInt("Calendar", "KinenbiColor", 255); }
bool WriteCalendarKinenbiColor(ColorRef v) { return WriteInt("Calendar", "KinenbiColor", v); }
ColorRef ReadCalendarSunColor() { return ReadInt("Calendar", "SunColor", 255); }
bool WriteCalendarSunColor(ColorRef v) { return WriteInt("Calendar", "SunColor", v); }
ColorRef ReadCalendarSatColor() { return ReadInt("Calendar", "SatColor", 0xFF0000); }
bool WriteCalendarSatColor(ColorRef v) { return WriteInt("Calendar", "SatColor", v); }

// ---- Panel, Line, Label ----------------------------------------------------
ColorRef ReadPanelColor() { return ReadInt("Panel", "Color", 0xFF0000); }
bool WritePanelColor(ColorRef v) { return WriteInt("Panel", "Color", v); }
ColorRef ReadLineLineColor() { return ReadInt("Line", "LineColor", 0); }
bool WriteLineLineColor(ColorRef v) { return WriteInt("Line", "LineColor", v); }
int ReadLineLineWidth() { return ReadInt("Line", "LineWidth", 1); }
bool WriteLineLineWidth(int v) { return WriteInt("Line", "LineWidth", v); }
QString ReadLabelFontName() { return ReadString("Label", "FontName", DefaultFontName()); }
bool WriteLabelFontName(const QString &v) { return WriteString("Label", "FontName", v); }
int ReadLabelFontSize() { return ReadInt("Label", "FontSize", 11); }
bool WriteLabelFontSize(int v) { return WriteInt("Label", "FontSize", v); }
ColorRef ReadLabelFontColor() { return ReadInt("Label", "FontColor", 0); }
bool WriteLabelFontColor(ColorRef v) { return WriteInt("Label", "FontColor", v); }
ColorRef ReadLabelBackColor() { return ReadInt("Label", "BackColor", 0xFFFFFF); }
bool WriteLabelBackColor(ColorRef v) { return WriteInt("Label", "BackColor", v); }
bool ReadLabelTransparent() { return ReadBool("Label", "Transparent", true); }
bool WriteLabelTransparent(bool v) { return WriteBool("Label", "Transparent", v); }
int ReadLabelAlignment() { return ReadInt("Label", "Alignment", 2); }
bool WriteLabelAlignment(int v) { return WriteInt("Label", "Alignment", v); }
int ReadLabelLayout() { return ReadInt("Label", "Layout", 1); }
bool WriteLabelLayout(int v) { return WriteInt("Label", "Layout", v); }

// ---- Exif ----------------------------------------------------------------
int ReadExifTitleWidth()
{
    const int v = ReadInt("Exif", "TitleWidth", 29);
    return v < 10 ? 29 : v;
}
bool WriteExifTitleWidth(int v) { return WriteInt("Exif", "TitleWidth", v < 10 ? 29 : v); }
int ReadExifKoumokuWidth()
{
    const int v = ReadInt("Exif", "KoumokuWidth", 38);
    return v < 10 ? 38 : v;
}
bool WriteExifKoumokuWidth(int v) { return WriteInt("Exif", "KoumokuWidth", v < 10 ? 38 : v); }
bool ReadExifTitle() { return ReadBool("Exif", "Title", true); }
bool WriteExifTitle(bool v) { return WriteBool("Exif", "Title", v); }
bool ReadExif1Gyou() { return ReadBool("Exif", "1Gyou", false); }
bool WriteExif1Gyou(bool v) { return WriteBool("Exif", "1Gyou", v); }
bool ReadExifWidth_Auto() { return ReadBool("Exif", "Width_Auto", false); }
bool WriteExifWidth_Auto(bool v) { return WriteBool("Exif", "Width_Auto", v); }
bool ReadExifULine() { return ReadBool("Exif", "ULine", true); }
bool WriteExifULine(bool v) { return WriteBool("Exif", "ULine", v); }
ColorRef ReadExifULineColor() { return ReadInt("Exif", "ULineColor", 0); }
bool WriteExifULineColor(ColorRef v) { return WriteInt("Exif", "ULineColor", v); }
ColorRef ReadExifTitleFontColor() { return ReadInt("Exif", "TitleFontColor", 0); }
bool WriteExifTitleFontColor(ColorRef v) { return WriteInt("Exif", "TitleFontColor", v); }
ColorRef ReadExifTitleBackColor() { return ReadInt("Exif", "TitleBackColor", 0xFF8080); }
bool WriteExifTitleBackColor(ColorRef v) { return WriteInt("Exif", "TitleBackColor", v); }
bool ReadExifTitleLabelTransparent() { return ReadBool("Exif", "TitleLabelTransparent", true); }
bool WriteExifTitleLabelTransparent(bool v) { return WriteBool("Exif", "TitleLabelTransparent", v); }
ColorRef ReadExifKoumokuFontColor() { return ReadInt("Exif", "KoumokuFontColor", 0); }
bool WriteExifKoumokuFontColor(ColorRef v) { return WriteInt("Exif", "KoumokuFontColor", v); }
ColorRef ReadExifKoumokuBackColor() { return ReadInt("Exif", "KoumokuBackColor", 0xC0C0C0); }
bool WriteExifKoumokuBackColor(ColorRef v) { return WriteInt("Exif", "KoumokuBackColor", v); }
bool ReadExifKoumokuTransparent() { return ReadBool("Exif", "KoumokuTransparent", true); }
bool WriteExifKoumokuTransparent(bool v) { return WriteBool("Exif", "KoumokuTransparent", v); }
int ReadExifDateFormat() { return ReadInt("Exif", "DateFormat", 0); }
bool WriteExifDateFormat(int v) { return WriteInt("Exif", "DateFormat", v); }
int ReadExifTimeFormat() { return ReadInt("Exif", "TimeFormat", 0); }
bool WriteExifTimeFormat(int v) { return WriteInt("Exif", "TimeFormat", v); }
bool ReadExifFilePath() { return ReadBool("Exif", "FilePath", false); }
bool WriteExifFilePath(bool v) { return WriteBool("Exif", "FilePath", v); }

QString ReadExifMakerName(bool *ioError)
{
    const auto r = Store().read(QStringLiteral("Exif"), QStringLiteral("MAKERNAME"));
    if (ioError)
        *ioError = r.ioError;
    return r.value ? *r.value : QStringLiteral("OTHERS");
}

bool WriteExifMakerName(const QString &v)
{
    return Store().write(QStringLiteral("Exif"), QStringLiteral("MAKERNAME"), v);
}

int ReadExifMakerGroup(const QString &maker, bool *ioError)
{
    const auto r = Store().read(QStringLiteral("Exif"), maker);
    if (ioError)
        *ioError = r.ioError;
    bool ok = false;
    const int n = r.value ? r.value->trimmed().toInt(&ok, 10) : 0;
    return ok ? n : 0;
}

bool WriteExifMakerGroup(const QString &maker, int group)
{
    return Store().write(QStringLiteral("Exif"), maker, QString::number(group));
}

// ---- Lens list -------------------------------------------------------------
std::optional<QString> ReadLensRow(int row)
{
    const auto r = Store().read(QStringLiteral("Lens"), LensName(row));
    if (r.ioError)
        return std::nullopt;
    return r.value ? *r.value : QString();
}

bool WriteLensRow(int row, const QString &name)
{
    return Store().write(QStringLiteral("Lens"), LensName(row), name);
}

// ---- Preview -------------------------------------------------------------
int ReadPreviewScale() { return ReadInt("Preview", "Scale", 100); }
bool WritePreviewScale(int v) { return WriteInt("Preview", "Scale", v); }

// ---- Colour dialog custom colours ------------------------------------------
std::array<QString, kCustomColors> ReadCustomColors()
{
    std::array<QString, kCustomColors> out;
    for (int i = 0; i < kCustomColors; ++i) {
        const auto v = Store().value(QStringLiteral("Color"), CustomColorName(i));
        out[i] = v && !v->isEmpty() ? *v : QStringLiteral("FFFFFF");
    }
    return out;
}

bool WriteCustomColors(const std::array<QString, kCustomColors> &hex)
{
    bool ok = true;
    for (int i = 0; i < kCustomColors; ++i) {
        const QString v = hex[i].left(6);
        if (v.compare(QStringLiteral("FFFFFF"), Qt::CaseInsensitive) == 0)
            continue; // white means "unused": the stored colour stays
        ok = Store().write(QStringLiteral("Color"), CustomColorName(i), v) && ok;
    }
    return ok;
}

std::optional<ColorRef> ColorFromHex(const QString &hex)
{
    const QString t = hex.trimmed();
    if (t.isEmpty() || t.size() > 6)
        return std::nullopt;
    bool ok = false;
    const uint v = t.toUInt(&ok, 16);
    return ok ? std::optional<ColorRef>(static_cast<ColorRef>(v)) : std::nullopt;
}

QString HexFromColor(ColorRef c)
{
    return QStringLiteral("%1").arg(static_cast<uint>(c) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace moku
