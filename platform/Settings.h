#pragma once
// One getter and one setter per setting of the per-user store.  Getters
// return the value already clamped (the default when the value, its section
// or the whole store is missing, or when the text is not a number where a
// number is wanted); setters clamp the same way, write at once and return
// false when the store could not be written.  Nothing is cached.
//
// Value forms: integers as decimal text, booleans "1"/"0" (any non-zero
// integer reads as true), colours as the decimal of a 0x00BBGGRR value
// (red in the low byte), strings as they are.

#include <QString>
#include <array>
#include <optional>

namespace moku {

using ColorRef = int; // 0x00BBGGRR

// ---- Default font name -------------------------------------------------
// The font name that font settings fall back to: what RememberDefaultFontName
// was given (the main window keeps the catalogue's text for the run), else
// the catalogue's current text of CONSTANT/E050.
QString DefaultFontName();
void RememberDefaultFontName(const QString &name);

// ---- Windows -------------------------------------------------------------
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

// ---- Env -----------------------------------------------------------------
bool ReadEnvKantanDesign();            bool WriteEnvKantanDesign(bool v);
bool ReadEnvExifPanelSize();           bool WriteEnvExifPanelSize(bool v);
int ReadEnvExifPnlWidth();             bool WriteEnvExifPnlWidth(int v);       // >= 230
bool ReadEnvToolPanelSize();           bool WriteEnvToolPanelSize(bool v);
int ReadEnvToolPnlWidth();             bool WriteEnvToolPnlWidth(int v);       // <= 235 -> 236
bool ReadEnvPnlImageListSize();        bool WriteEnvPnlImageListSize(bool v);
int ReadEnvPnlImageListHeight();       bool WriteEnvPnlImageListHeight(int v); // >= 120
bool ReadEnvThumbDisp();               bool WriteEnvThumbDisp(bool v);
ColorRef ReadEnvPaperWakuColor();      bool WriteEnvPaperWakuColor(ColorRef v);
int ReadEnvThumbFileSize();            bool WriteEnvThumbFileSize(int v);      // 1024..4096 else 4096
bool ReadEnvCaptionLabel();            bool WriteEnvCaptionLabel(bool v);
QString ReadEnvInst2Cnt();             bool WriteEnvInst2Cnt(const QString &v); // "0" when missing or empty
QString ReadEnvImageReadPath();        bool WriteEnvImageReadPath(const QString &v); // raw value
QString ReadEnvLayoutDir();            bool WriteEnvLayoutDir(const QString &v);     // raw value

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

// ---- MlImage -------------------------------------------------------------
int ReadMlImageKomaH();                bool WriteMlImageKomaH(int v);  // 1..20 (getter: <= 0 -> 2)
int ReadMlImageKomaV();                bool WriteMlImageKomaV(int v);
bool ReadMlImageKousi();               bool WriteMlImageKousi(bool v);
ColorRef ReadMlImageKousiColor();      bool WriteMlImageKousiColor(ColorRef v);
bool ReadMlImageKomaWaku();            bool WriteMlImageKomaWaku(bool v);
ColorRef ReadMlImageKomaWakuColor();   bool WriteMlImageKomaWakuColor(ColorRef v);
bool ReadMlImageTitle();               bool WriteMlImageTitle(bool v);
// Heights: stored in hundredths of a millimetre; read as whole millimetres
// in text (3..100, below 3 -> 10), written from millimetres.
QString ReadMlImageTitleHeight();      bool WriteMlImageTitleHeight(double mm);
bool ReadMlImageCaption();             bool WriteMlImageCaption(bool v);
QString ReadMlImageCaptionHeight();    bool WriteMlImageCaptionHeight(double mm);
bool ReadMlImageKomaLock();            bool WriteMlImageKomaLock(bool v);

// ---- Contact -------------------------------------------------------------
ColorRef ReadContactBaseColor();       bool WriteContactBaseColor(ColorRef v);
ColorRef ReadContactWakuColor();       bool WriteContactWakuColor(ColorRef v);
int ReadContactKomaCount();            bool WriteContactKomaCount(int v);
ColorRef ReadContactKomaColor();       bool WriteContactKomaColor(ColorRef v);
QString ReadContactFilmName();         bool WriteContactFilmName(const QString &v);
QString ReadContactFontName();         bool WriteContactFontName(const QString &v);
ColorRef ReadContactFontColor();       bool WriteContactFontColor(ColorRef v);
bool ReadContactRotate();              bool WriteContactRotate(bool v);

// ---- Photo ---------------------------------------------------------------
bool ReadPhotoFuchi();                 bool WritePhotoFuchi(bool v);
int ReadPhotoFuchiWidth();             bool WritePhotoFuchiWidth(int v);
ColorRef ReadPhotoFuchiColor();        bool WritePhotoFuchiColor(ColorRef v);
bool ReadPhotoCaption();               bool WritePhotoCaption(bool v);
int ReadPhotoCaptionHeight();          bool WritePhotoCaptionHeight(int v);

// ---- Calendar ------------------------------------------------------------
int ReadCalendarType();                bool WriteCalendarType(int v);
bool ReadCalendarEnglish();            bool WriteCalendarEnglish(bool v);
int ReadCalendarBox();                 bool WriteCalendarBox(int v);
QString ReadCalendarYearFontName();    bool WriteCalendarYearFontName(const QString &v);
QString ReadCalendarMonthFontName();   bool WriteCalendarMonthFontName(const QString &v);
QString ReadCalendarDayFontName();     bool WriteCalendarDayFontName(const QString &v);
ColorRef ReadCalendarYearColor();      bool WriteCalendarYearColor(ColorRef v);
ColorRef ReadCalendarMonthColor();     bool WriteCalendarMonthColor(ColorRef v);
ColorRef ReadCalendarDayColor();       bool WriteCalendarDayColor(ColorRef v);
ColorRef ReadCalendarHolidayColor();   bool WriteCalendarHoliDayColor(ColorRef v);
ColorRef ReadCalendarKinenbiColor();   bool WriteCalendarKinenbiColor(ColorRef v);
ColorRef ReadCalendarSunColor();       bool WriteCalendarSunColor(ColorRef v);
ColorRef ReadCalendarSatColor();       bool WriteCalendarSatColor(ColorRef v);

// ---- Panel, Line, Label ----------------------------------------------------
ColorRef ReadPanelColor();             bool WritePanelColor(ColorRef v);
ColorRef ReadLineLineColor();          bool WriteLineLineColor(ColorRef v);
int ReadLineLineWidth();               bool WriteLineLineWidth(int v);
QString ReadLabelFontName();           bool WriteLabelFontName(const QString &v);
int ReadLabelFontSize();               bool WriteLabelFontSize(int v);
ColorRef ReadLabelFontColor();         bool WriteLabelFontColor(ColorRef v);
ColorRef ReadLabelBackColor();         bool WriteLabelBackColor(ColorRef v);
bool ReadLabelTransparent();           bool WriteLabelTransparent(bool v);
int ReadLabelAlignment();              bool WriteLabelAlignment(int v);
int ReadLabelLayout();                 bool WriteLabelLayout(int v);

// ---- Exif ----------------------------------------------------------------
int ReadExifTitleWidth();              bool WriteExifTitleWidth(int v);   // < 10 -> 29
int ReadExifKoumokuWidth();            bool WriteExifKoumokuWidth(int v); // < 10 -> 38
bool ReadExifTitle();                  bool WriteExifTitle(bool v);
bool ReadExif1Gyou();                  bool WriteExif1Gyou(bool v);
bool ReadExifWidth_Auto();             bool WriteExifWidth_Auto(bool v);
bool ReadExifULine();                  bool WriteExifULine(bool v);
ColorRef ReadExifULineColor();         bool WriteExifULineColor(ColorRef v);
ColorRef ReadExifTitleFontColor();     bool WriteExifTitleFontColor(ColorRef v);
ColorRef ReadExifTitleBackColor();     bool WriteExifTitleBackColor(ColorRef v);
bool ReadExifTitleLabelTransparent();  bool WriteExifTitleLabelTransparent(bool v);
ColorRef ReadExifKoumokuFontColor();   bool WriteExifKoumokuFontColor(ColorRef v);
ColorRef ReadExifKoumokuBackColor();   bool WriteExifKoumokuBackColor(ColorRef v);
bool ReadExifKoumokuTransparent();     bool WriteExifKoumokuTransparent(bool v);
int ReadExifDateFormat();              bool WriteExifDateFormat(int v);
int ReadExifTimeFormat();              bool WriteExifTimeFormat(int v);
bool ReadExifFilePath();               bool WriteExifFilePath(bool v);
// The maker group last shown and the item group chosen per maker group
// (OTHERS, NON_EXIF, NIKON, ...).  ioError (when given) tells a store that
// exists but cannot be read; the caller shows "ReadError".
QString ReadExifMakerName(bool *ioError = nullptr);
bool WriteExifMakerName(const QString &v);
int ReadExifMakerGroup(const QString &maker, bool *ioError = nullptr);
bool WriteExifMakerGroup(const QString &maker, int group);

// ---- Lens list -------------------------------------------------------------
constexpr int kLensRows = 20;
// Row 0..19 ("L000".."L019"); empty when absent; nullopt when the store
// cannot be read.
std::optional<QString> ReadLensRow(int row);
bool WriteLensRow(int row, const QString &name);

// ---- Preview -------------------------------------------------------------
int ReadPreviewScale();                bool WritePreviewScale(int v);

// ---- Colour dialog custom colours ------------------------------------------
constexpr int kCustomColors = 16;
// "ColorA".."ColorP" as six hexadecimal digits of a 0x00BBGGRR value;
// "FFFFFF" when missing.
std::array<QString, kCustomColors> ReadCustomColors();
// Writes each entry except white ("FFFFFF"), which leaves the stored value.
bool WriteCustomColors(const std::array<QString, kCustomColors> &hex);
// Conversions between the six hex digits and the colour value.
std::optional<ColorRef> ColorFromHex(const QString &hex);
QString HexFromColor(ColorRef c);

} // namespace moku
