#pragma once
// Every setting of the per-user store, declared once: section, value name,
// type, default and clamp.  Read() returns the value already clamped (the
// default when the value, its section or the whole store is missing, or when
// the text is not a number where a number is wanted); Write() clamps the same
// way, writes at once and returns false when the store could not be written.
// Nothing is cached.  Value names compare without case.
//
//     const int across = Settings::MlImage::KomaH.Read();
//     Settings::MlImage::KomaH.Write(across);
//
// Value forms: integers as decimal text, booleans "1"/"0" (any non-zero
// integer reads as true), colours as the decimal of a 0x00BBGGRR value
// (red in the low byte), strings as they are.

#include <QString>
#include <array>
#include <limits>
#include <optional>
#include <variant>

namespace moku {

using ColorRef = int; // 0x00BBGGRR

// What an integer setting makes of values outside lo..hi.  Most simply
// clamp; some replace the value with another one (ThumbFileSize: 4096 on
// either side), and the grid's cell counts read 0 as 2 but write it as 1.
struct Clamp {
    int lo = std::numeric_limits<int>::min();
    int hi = std::numeric_limits<int>::max();
    int belowLo = lo;             // read for a value below lo
    int aboveHi = hi;             // read and written for a value above hi
    int belowLoWritten = belowLo; // written for a value below lo

    constexpr int OnRead(int v) const { return v < lo ? belowLo : (v > hi ? aboveHi : v); }
    constexpr int OnWrite(int v) const { return v < lo ? belowLoWritten : (v > hi ? aboveHi : v); }
};

struct BoolSetting {
    const char *section;
    const char *name;
    bool def;
    bool Read() const;
    bool Write(bool v) const;
};

struct IntSetting {
    const char *section;
    const char *name;
    int def;
    Clamp clamp{};
    int Read() const;
    bool Write(int v) const;
};

struct ColorSetting {
    const char *section;
    const char *name;
    ColorRef def;
    ColorRef Read() const;
    bool Write(ColorRef v) const;
};

struct TextSetting {
    const char *section;
    const char *name;
    const char *def = ""; // UTF-8
    bool emptyIsMissing = false;
    // ioError (when given) tells a store that exists but cannot be read.
    QString Read(bool *ioError = nullptr) const;
    bool Write(const QString &v) const;
};

// A face name whose default is DefaultFontName().
struct FontNameSetting {
    const char *section;
    const char *name;
    QString Read() const;
    bool Write(const QString &v) const;
};

// Stored in hundredths of a millimetre (default 1000); read as whole
// millimetres in text (halves to even; below 3 -> 10, above 100 -> 100),
// written from millimetres with the same limits.
struct HeightSetting {
    const char *section;
    const char *name;
    QString Read() const;
    bool Write(double mm) const;
};

namespace Settings {

namespace Windows {
// Ten comma-separated integers; empty counts as missing.  See ReadWindowPlacement.
inline constexpr TextSetting Mokuranta{"Windows", "Mokuranta", "0,1,-1,-1,-1,-1,-3,0,1770,959", true};
inline constexpr TextSetting PreView{"Windows", "PreView", "0,1,-1,-1,-1,-1,-5,0,1291,926", true};
} // namespace Windows

namespace Main {
// Seconds between writes of a modified page to its recovery file; 0: never.
inline constexpr IntSetting AutoSaveSec{"Main", "AutoSaveSec", 120, Clamp{.lo = 0, .hi = 86400}};
// The zoom the window opens with: 0 the whole page (when it is larger than
// the window), 1 the page's width, else a percent.
inline constexpr IntSetting Zoom{"Main", "Zoom", 0, Clamp{.lo = 0, .hi = 400}};
} // namespace Main

namespace Env {
inline constexpr BoolSetting KantanDesign{"Env", "KantanDesign", false};
inline constexpr BoolSetting ExifPanelSize{"Env", "ExifPanelSize", true};
inline constexpr IntSetting ExifPnlWidth{"Env", "ExifPnlWidth", 230, Clamp{.lo = 230}};
inline constexpr BoolSetting ToolPanelSize{"Env", "ToolPanelSize", true};
inline constexpr IntSetting ToolPnlWidth{"Env", "ToolPnlWidth", 236, Clamp{.lo = 236}};
inline constexpr BoolSetting PnlImageListSize{"Env", "PnlImageListSize", true};
inline constexpr IntSetting PnlImageListHeight{"Env", "PnlImageListHeight", 120, Clamp{.lo = 120}};
inline constexpr BoolSetting ThumbDisp{"Env", "ThumbDisp", true};
inline constexpr ColorSetting PaperWakuColor{"Env", "PaperWakuColor", 0xA0F3F3};
inline constexpr IntSetting ThumbFileSize{"Env", "ThumbFileSize", 4096,
                                          Clamp{.lo = 1024, .hi = 4096, .belowLo = 4096}};
inline constexpr BoolSetting CaptionLabel{"Env", "CaptionLabel", false};
// First-run marker: "1" once the first start has been handled.
inline constexpr TextSetting Inst2Cnt{"Env", "Inst2Cnt", "0", true};
// Raw folders; ReadImageFilePath / ReadLayoutPath / ReadSnapShotDir apply the
// folder rules.
inline constexpr TextSetting ImageReadPath{"Env", "ImageReadPath"};
inline constexpr TextSetting LayoutDir{"Env", "LayoutDir"};
inline constexpr TextSetting SnapShotDir{"Env", "SnapShotDir", "", true};
} // namespace Env

namespace MlImage {
inline constexpr Clamp kKomaClamp{.lo = 1, .hi = 20, .belowLo = 2, .belowLoWritten = 1};
inline constexpr IntSetting KomaH{"MlImage", "KomaH", 2, kKomaClamp};
inline constexpr IntSetting KomaV{"MlImage", "KomaV", 2, kKomaClamp};
inline constexpr BoolSetting Kousi{"MlImage", "Kousi", true};
inline constexpr ColorSetting KousiColor{"MlImage", "KousiColor", 0};
inline constexpr BoolSetting KomaWaku{"MlImage", "KomaWaku", false};
inline constexpr ColorSetting KomaWakuColor{"MlImage", "KomaWakuColor", 0xFFFFFF};
inline constexpr BoolSetting Title{"MlImage", "Title", false};
inline constexpr HeightSetting TitleHeight{"MlImage", "TitleHeight"};
inline constexpr BoolSetting Caption{"MlImage", "Caption", false};
inline constexpr HeightSetting CaptionHeight{"MlImage", "CaptionHeight"};
inline constexpr BoolSetting KomaLock{"MlImage", "KomaLock", false};
} // namespace MlImage

namespace Contact {
inline constexpr ColorSetting BaseColor{"Contact", "BaseColor", 0};
inline constexpr ColorSetting WakuColor{"Contact", "WakuColor", 0};
inline constexpr IntSetting KomaCount{"Contact", "KomaCount", 6};
inline constexpr ColorSetting KomaColor{"Contact", "KomaColor", 0xFFFFFF};
inline constexpr TextSetting FilmName{"Contact", "FilmName", "Mokuranta"};
inline constexpr FontNameSetting FontName{"Contact", "FontName"};
inline constexpr ColorSetting FontColor{"Contact", "FontColor", 0x00D0FF};
inline constexpr BoolSetting Rotate{"Contact", "Rotate", true};
} // namespace Contact

namespace Photo {
inline constexpr BoolSetting Fuchi{"Photo", "Fuchi", false};
inline constexpr IntSetting FuchiWidth{"Photo", "FuchiWidth", 1};
inline constexpr ColorSetting FuchiColor{"Photo", "FuchiColor", 0};
inline constexpr BoolSetting Caption{"Photo", "Caption", false};
inline constexpr IntSetting CaptionHeight{"Photo", "CaptionHeight", 10};
} // namespace Photo

namespace Calendar {
inline constexpr IntSetting Type{"Calendar", "Type", 1};
inline constexpr BoolSetting English{"Calendar", "English", true};
inline constexpr IntSetting Box{"Calendar", "Box", 1};
inline constexpr FontNameSetting YearFontName{"Calendar", "YearFontName"};
inline constexpr FontNameSetting MonthFontName{"Calendar", "MonthFontName"};
inline constexpr FontNameSetting DayFontName{"Calendar", "DayFontName"};
inline constexpr ColorSetting YearColor{"Calendar", "YearColor", 0};
inline constexpr ColorSetting MonthColor{"Calendar", "MonthColor", 255};
inline constexpr ColorSetting DayColor{"Calendar", "DayColor", 0};
// Spelt "HoliDayColor" as the setter always wrote it; names ignore case, so
// older files holding "HolidayColor" read the same value.
inline constexpr ColorSetting HolidayColor{"Calendar", "HoliDayColor", 255};
inline constexpr ColorSetting KinenbiColor{"Calendar", "KinenbiColor", 255};
inline constexpr ColorSetting SunColor{"Calendar", "SunColor", 255};
inline constexpr ColorSetting SatColor{"Calendar", "SatColor", 0xFF0000};
} // namespace Calendar

namespace Panel {
inline constexpr ColorSetting Color{"Panel", "Color", 0xFF0000};
} // namespace Panel

namespace Line {
inline constexpr ColorSetting LineColor{"Line", "LineColor", 0};
inline constexpr IntSetting LineWidth{"Line", "LineWidth", 1};
} // namespace Line

namespace Label {
inline constexpr FontNameSetting FontName{"Label", "FontName"};
inline constexpr IntSetting FontSize{"Label", "FontSize", 11};
inline constexpr ColorSetting FontColor{"Label", "FontColor", 0};
inline constexpr ColorSetting BackColor{"Label", "BackColor", 0xFFFFFF};
inline constexpr BoolSetting Transparent{"Label", "Transparent", true};
inline constexpr IntSetting Alignment{"Label", "Alignment", 2};
inline constexpr IntSetting Layout{"Label", "Layout", 1};
} // namespace Label

namespace Exif {
// Widths below 10 mm fall back to the default, not to 10.
inline constexpr IntSetting TitleWidth{"Exif", "TitleWidth", 29, Clamp{.lo = 10, .belowLo = 29}};
inline constexpr IntSetting KoumokuWidth{"Exif", "KoumokuWidth", 38, Clamp{.lo = 10, .belowLo = 38}};
inline constexpr BoolSetting Title{"Exif", "Title", true};
inline constexpr BoolSetting OneGyou{"Exif", "1Gyou", false}; // one-line EXIF labels
inline constexpr BoolSetting Width_Auto{"Exif", "Width_Auto", false};
inline constexpr BoolSetting ULine{"Exif", "ULine", true};
inline constexpr ColorSetting ULineColor{"Exif", "ULineColor", 0};
inline constexpr ColorSetting TitleFontColor{"Exif", "TitleFontColor", 0};
inline constexpr ColorSetting TitleBackColor{"Exif", "TitleBackColor", 0xFF8080};
inline constexpr BoolSetting TitleLabelTransparent{"Exif", "TitleLabelTransparent", true};
inline constexpr ColorSetting KoumokuFontColor{"Exif", "KoumokuFontColor", 0};
inline constexpr ColorSetting KoumokuBackColor{"Exif", "KoumokuBackColor", 0xC0C0C0};
inline constexpr BoolSetting KoumokuTransparent{"Exif", "KoumokuTransparent", true};
inline constexpr IntSetting DateFormat{"Exif", "DateFormat", 0};
inline constexpr IntSetting TimeFormat{"Exif", "TimeFormat", 0};
inline constexpr BoolSetting FilePath{"Exif", "FilePath", false};
// The maker group last shown (OTHERS, NON_EXIF, NIKON, ...); the item group
// chosen per maker group is ReadExifMakerGroup.
inline constexpr TextSetting MakerName{"Exif", "MAKERNAME", "OTHERS"};
} // namespace Exif

namespace Preview {
inline constexpr IntSetting Scale{"Preview", "Scale", 100};
// The soft proof through the current printer's profile, and its warning
// for colours the printer cannot reach.
inline constexpr BoolSetting SoftProof{"Preview", "SoftProof", false};
inline constexpr BoolSetting GamutWarning{"Preview", "GamutWarning", false};
} // namespace Preview

namespace PrintColor {
// Per printer queue: the value name is the name below + "_" + the queue's
// name (see ReadPrinterColour).  The profile is an ICC file's path, empty
// for none; the intent 0 perceptual, 1 relative colorimetric, 2 saturation,
// 3 absolute colorimetric.
inline constexpr TextSetting Profile{"PrintColor", "Profile", ""};
inline constexpr IntSetting Intent{"PrintColor", "Intent", 1, Clamp{.lo = 0, .hi = 3, .belowLo = 1, .aboveHi = 1}};
inline constexpr BoolSetting Bpc{"PrintColor", "Bpc", true};
} // namespace PrintColor

namespace Color {
// The colour dialog's 16 custom colours, six hexadecimal digits of a
// 0x00BBGGRR value each.  See ReadCustomColors.
inline constexpr std::array<TextSetting, 16> Custom{{
    {"Color", "ColorA", "FFFFFF", true}, {"Color", "ColorB", "FFFFFF", true},
    {"Color", "ColorC", "FFFFFF", true}, {"Color", "ColorD", "FFFFFF", true},
    {"Color", "ColorE", "FFFFFF", true}, {"Color", "ColorF", "FFFFFF", true},
    {"Color", "ColorG", "FFFFFF", true}, {"Color", "ColorH", "FFFFFF", true},
    {"Color", "ColorI", "FFFFFF", true}, {"Color", "ColorJ", "FFFFFF", true},
    {"Color", "ColorK", "FFFFFF", true}, {"Color", "ColorL", "FFFFFF", true},
    {"Color", "ColorM", "FFFFFF", true}, {"Color", "ColorN", "FFFFFF", true},
    {"Color", "ColorO", "FFFFFF", true}, {"Color", "ColorP", "FFFFFF", true},
}};
} // namespace Color

// Every declaration above, for code that walks them all (a configuration
// dialog binding its controls, tests).  Lens rows and the per-maker item
// groups have names made at run time and are not listed.
using AnySetting = std::variant<const BoolSetting *, const IntSetting *, const ColorSetting *,
                                const TextSetting *, const FontNameSetting *, const HeightSetting *>;
inline constexpr AnySetting kAll[] = {
    &Windows::Mokuranta, &Windows::PreView,

    &Env::KantanDesign, &Env::ExifPanelSize, &Env::ExifPnlWidth, &Env::ToolPanelSize, &Env::ToolPnlWidth,
    &Env::PnlImageListSize, &Env::PnlImageListHeight, &Env::ThumbDisp, &Env::PaperWakuColor,
    &Env::ThumbFileSize, &Env::CaptionLabel, &Env::Inst2Cnt, &Env::ImageReadPath, &Env::LayoutDir,
    &Env::SnapShotDir,

    &MlImage::KomaH, &MlImage::KomaV, &MlImage::Kousi, &MlImage::KousiColor, &MlImage::KomaWaku,
    &MlImage::KomaWakuColor, &MlImage::Title, &MlImage::TitleHeight, &MlImage::Caption,
    &MlImage::CaptionHeight, &MlImage::KomaLock,

    &Contact::BaseColor, &Contact::WakuColor, &Contact::KomaCount, &Contact::KomaColor, &Contact::FilmName,
    &Contact::FontName, &Contact::FontColor, &Contact::Rotate,

    &Photo::Fuchi, &Photo::FuchiWidth, &Photo::FuchiColor, &Photo::Caption, &Photo::CaptionHeight,

    &Calendar::Type, &Calendar::English, &Calendar::Box, &Calendar::YearFontName, &Calendar::MonthFontName,
    &Calendar::DayFontName, &Calendar::YearColor, &Calendar::MonthColor, &Calendar::DayColor,
    &Calendar::HolidayColor, &Calendar::KinenbiColor, &Calendar::SunColor, &Calendar::SatColor,

    &Panel::Color, &Line::LineColor, &Line::LineWidth,

    &Label::FontName, &Label::FontSize, &Label::FontColor, &Label::BackColor, &Label::Transparent,
    &Label::Alignment, &Label::Layout,

    &Exif::TitleWidth, &Exif::KoumokuWidth, &Exif::Title, &Exif::OneGyou, &Exif::Width_Auto, &Exif::ULine,
    &Exif::ULineColor, &Exif::TitleFontColor, &Exif::TitleBackColor, &Exif::TitleLabelTransparent,
    &Exif::KoumokuFontColor, &Exif::KoumokuBackColor, &Exif::KoumokuTransparent, &Exif::DateFormat,
    &Exif::TimeFormat, &Exif::FilePath, &Exif::MakerName,

    &Preview::Scale, &Preview::SoftProof, &Preview::GamutWarning,

    &Color::Custom[0], &Color::Custom[1], &Color::Custom[2], &Color::Custom[3], &Color::Custom[4],
    &Color::Custom[5], &Color::Custom[6], &Color::Custom[7], &Color::Custom[8], &Color::Custom[9],
    &Color::Custom[10], &Color::Custom[11], &Color::Custom[12], &Color::Custom[13], &Color::Custom[14],
    &Color::Custom[15],
};

} // namespace Settings

// ---- Default font name -------------------------------------------------
// The font name that font settings fall back to: what RememberDefaultFontName
// was given (the main window keeps the catalogue's text for the run), else
// the catalogue's current text of CONSTANT/E050.
QString DefaultFontName();
void RememberDefaultFontName(const QString &name);

// ---- Window placement ------------------------------------------------------
// The ten fields of a window placement, in stored order.
struct WindowPlacement {
    int flags = 0;       // 2: restore to maximised
    int showCmd = 1;     // 1 normal, 2 minimised, 3 maximised
    int minX = -1, minY = -1;
    int maxX = -1, maxY = -1;
    int left = 0, top = 0, right = 0, bottom = 0; // normal rectangle
};
enum class PlacementKind { Main = 1, Preview = 2 };

// Ten comma-separated integers; anything else gives nullopt.
std::optional<WindowPlacement> ParseWindowPlacement(const QString &text);
QString FormatWindowPlacement(const WindowPlacement &p);
// The stored placement (the default text when missing or empty); nullopt
// when the text does not hold ten integers, and the window stays as it is.
std::optional<WindowPlacement> ReadWindowPlacement(PlacementKind kind);
bool WriteWindowPlacement(PlacementKind kind, const WindowPlacement &p);

// ---- Folders ---------------------------------------------------------------
// Snapshot folder: the stored folder, or (missing or empty) the documents
// folder's Mokuranta/SnapShot/, created and written back.
QString ReadSnapShotDir();
bool WriteSnapShotDir(const QString &folder);

// The main window's folder rules.
// Photo folder: the stored one, or SampleImage/ of the program folder when
// it exists, else the documents folder's Mokuranta/Image/ (created); the
// choice is written back.
QString ReadImageFilePath();
bool WrightImageFilePath(const QString &folder);
// Layout folder: the stored one, or (missing or empty) the documents
// folder's Mokuranta/Layout/, created and written back.
QString ReadLayoutPath();
bool WriteLayoutPath(const QString &folder);
// First start after installation: forget the photo folder once.
void FirstTimeCheck();
bool Inst2CntInc();

// ---- EXIF maker groups -------------------------------------------------------
// The item group chosen per maker group (OTHERS, NON_EXIF, NIKON, ...), 0
// when missing.  ioError (when given) tells a store that exists but cannot be
// read; the caller shows "ReadError".
int ReadExifMakerGroup(const QString &maker, bool *ioError = nullptr);
bool WriteExifMakerGroup(const QString &maker, int group);

// ---- Lens list -------------------------------------------------------------
constexpr int kLensRows = 20;
// Row 0..19 ("L000".."L019"); empty when absent; nullopt when the store
// cannot be read.
std::optional<QString> ReadLensRow(int row);
bool WriteLensRow(int row, const QString &name);

// ---- Colour management per printer queue -------------------------------------
// Each value of PrintColor for one queue (names compare without case, as
// CUPS compares queue names).
struct PrinterColour {
    QString profile; // ICC file, empty for none
    int intent = Settings::PrintColor::Intent.def;
    bool bpc = Settings::PrintColor::Bpc.def;
};
PrinterColour ReadPrinterColour(const QString &queue);
bool WritePrinterColour(const QString &queue, const PrinterColour &c);

// ---- Colour dialog custom colours ------------------------------------------
constexpr int kCustomColors = static_cast<int>(Settings::Color::Custom.size());
// "ColorA".."ColorP"; "FFFFFF" when missing.
std::array<QString, kCustomColors> ReadCustomColors();
// Writes each entry except white ("FFFFFF"), which leaves the stored value.
bool WriteCustomColors(const std::array<QString, kCustomColors> &hex);
// Conversions between the six hex digits and the colour value.
std::optional<ColorRef> ColorFromHex(const QString &hex);
QString HexFromColor(ColorRef c);

} // namespace moku
