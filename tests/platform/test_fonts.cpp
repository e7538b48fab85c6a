/*
 * Tests the font helpers against the faces installed on the test machine: how Windows face names
 * map to local faces, which face draws Japanese text after fallback, how point sizes turn into
 * pixels at a given resolution, and how fonts are fitted to a cell height with an optional
 * character width. FaceDrawing lays text out on a single line and reports the family of the first
 * glyph run, so it names the face actually used rather than the face requested. The expected names
 * assume the IPA and DejaVu faces are installed.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace moku;

namespace {

// Fonts need the GUI application; one is made for the whole test program.
// The face that actually draws `text` with `font`.
QString FaceDrawing(const QFont& font, const QString& text)
{
    // Only a laid-out line has glyph runs; an empty text gives no runs, and then an empty name.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

} // namespace

TEST(Fonts, WindowsFacesMapToInstalledFaces)
{
    const struct { const char* face; const char* want; } cases[] = {
        {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"ＭＳ 明朝", "IPAMincho"},       {"MS PGothic", "IPAPGothic"}, {"ms gothic", "IPAGothic"},
        {"MS Sans Serif", "DejaVu Sans"}, {"@ＭＳ Ｐゴシック", "IPAPGothic"}, {"Arial", "Arial"},
        {"IPAGothic", "IPAGothic"},
    };
    // Names are matched without regard to case or a leading @, and a name not in the table, such
    // as Arial, passes through unchanged.
    for (auto c : cases)
        EXPECT_EQ(SubstituteFaceName(QString::fromUtf8(c.face)).toStdString(), c.want) << c.face;
}

TEST(Fonts, JapaneseTextNeverFallsToALatinFace)
{
    const QString jp = QStringLiteral("日本語のカレンダー");
    const struct { const char* face; const char* want; } cases[] = {
        {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ 明朝", "IPAMincho"}, {"MS Sans Serif", "IPAPGothic"},
        {"Times New Roman", "IPAPMincho"}, {"NoSuchFace", "IPAPGothic"},
    };
    for (auto c : cases) {
        const QFont font = FontAtPixels(QString::fromUtf8(c.face), 24);
        EXPECT_EQ(FaceDrawing(font, jp).toStdString(), c.want) << c.face;
    }
    // Latin text in a Latin face stays in it.
    EXPECT_EQ(FaceDrawing(FontAtPixels(QStringLiteral("MS Sans Serif"), 24), QStringLiteral("Sunday")).toStdString(),
              "DejaVu Sans");
}

TEST(Fonts, PointSizeFollowsTheDeviceResolution)
{
    const struct { double pt; int dpi; int px; } cases[] = {
        {10, 96, 13}, {10, 600, 83}, {12, 72, 12}, {10.5, 96, 14}, {0.1, 96, 1},
    };
    // Pixels are points × dpi / 72, rounded: 10 pt at 96 dpi is 13.3, giving 13, and at 600 dpi
    // 83.3, giving 83. 0.1 pt gives 1, not 0.
    for (auto c : cases)
        EXPECT_EQ(FontAtPoints(QStringLiteral("ＭＳ Ｐゴシック"), c.pt, c.dpi).pixelSize(), c.px) << c.pt << "@" << c.dpi;

    // The same font draws the same size whatever the painter's device says.
    const QFont font = FontAtPoints(QStringLiteral("ＭＳ ゴシック"), 12, 600);
    QImage a(400, 200, QImage::Format_RGB32), b(400, 200, QImage::Format_RGB32);
    a.setDotsPerMeterX(3780); a.setDotsPerMeterY(3780);    // 96 dpi
    b.setDotsPerMeterX(23622); b.setDotsPerMeterY(23622);  // 600 dpi
    double wa = 0, wb = 0;
    { QPainter p(&a); p.setFont(font); wa = QFontMetricsF(p.font(), &a).horizontalAdvance(QStringLiteral("日曜")); }
    { QPainter p(&b); p.setFont(font); wb = QFontMetricsF(p.font(), &b).horizontalAdvance(QStringLiteral("日曜")); }
    EXPECT_NEAR(wa, 200, 1); // two full-width characters of 100 px
    EXPECT_NEAR(wb, wa, 0.5);
}

TEST(Fonts, CellHeightAndCharacterWidth)
{
    for (int cell : {10, 40, 333}) {
        const QFontMetricsF fm(FontForCell(QStringLiteral("ＭＳ Ｐゴシック"), cell));
        // The tolerance grows with the cell: 1 px plus 1%.
        EXPECT_NEAR(fm.ascent() + fm.descent(), cell, 1.0 + cell * 0.01) << cell;
    }
    // IPAGothic digits are half an em wide; a LOGFONT width narrows or widens them.
    const QFont narrow = FontForCell(QStringLiteral("ＭＳ ゴシック"), 100, 25);
    const QFont wide = FontForCell(QStringLiteral("ＭＳ ゴシック"), 100, 100);
    const double em = FontForCell(QStringLiteral("ＭＳ ゴシック"), 100).pixelSize();
    EXPECT_NEAR(QFontMetricsF(narrow).horizontalAdvance(QStringLiteral("0")), 25, 1.5);
    EXPECT_NEAR(QFontMetricsF(wide).horizontalAdvance(QStringLiteral("0")), 100, 2);
    EXPECT_NEAR(QFontMetricsF(narrow).ascent() + QFontMetricsF(narrow).descent(), 100, 2);
    EXPECT_GT(em, 0);
}
