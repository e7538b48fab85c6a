#pragma once
// Fonts by face name and size, as the program's Windows-era layouts name
// them.  Layouts and settings carry Windows face names ("ＭＳ Ｐゴシック");
// here they become the installed faces that stand in for them, and Japanese
// text never lands in a Latin-only face.

#include <QFont>
#include <QString>
#include <QStringList>

namespace moku {

// The installed face that stands in for a face name: the Windows Japanese
// faces (full-width or ASCII spelling, any case and spacing) map to the IPA
// faces, "MS Sans Serif" to a sans face; any other name is returned as
// given.  A leading "@" (vertical font) is kept off the result.
QString SubstituteFaceName(const QString& faceName);

// The font names the font selectors offer: the installed families (no "@"
// names) plus the Windows Japanese faces older layouts use, sorted.
QStringList ScreenFontFamilies();

// Family list for a face name: its substitute first, then a Japanese face
// (Mincho for Mincho/serif names, else Gothic) so that Japanese characters
// always find glyphs.
QStringList FontFamiliesFor(const QString& faceName);

// The face a fallback-free lookup would use for Japanese text with this name:
// the substitute when it covers Japanese, else the Japanese fallback.
QString JapaneseFaceFor(const QString& faceName);

// Font of `points` points on a device of `dpi` pixels per inch: its em height
// is Nearest(points * dpi / 72) pixels (at least 1), independent of the
// painter's device, so one font draws alike on screen, paper and pictures.
QFont FontAtPoints(const QString& faceName, double points, int dpi);

// Font whose em height is `emPixels` (a Windows negative LOGFONT height).
QFont FontAtPixels(const QString& faceName, int emPixels);

// Font whose character cell (ascent + descent) is `cellPixels` high (a Windows
// positive LOGFONT height).  With `widthPixels` > 0 the glyphs are stretched so
// that the average character width, taken as half the em as in the Japanese
// faces, becomes `widthPixels` (a LOGFONT width).
QFont FontForCell(const QString& faceName, int cellPixels, int widthPixels = 0);

} // namespace moku
