#pragma once
// Shaping of label text.  One shaping serves both measuring and drawing, so a
// line is drawn exactly as long as it was measured, at every resolution.
//
// Horizontal text is laid out the way the Windows text output does it: glyph
// advances one after the other, no kerning, no ligatures.  Vertical text
// behaves like the Windows "@" fonts: full-width characters stand upright in
// the font's vertical forms ('vert': 、。「」ー and small kana take their
// vertical shapes and places), half-width characters (Latin letters, digits,
// half-width kana) are turned 90 degrees clockwise.
//
// Lengths are kept in font units and turned into pixels by one factor, so
// a text's length at one size is exactly proportional to its length at
// another: a line that fits on screen fits on paper too.

#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace moku {

struct LabelFontSpec {
    QString faceName;   // as stored ("ＭＳ Ｐゴシック"); substituted here
    int emPixels = 13;  // font height in device pixels (a negative LOGFONT height)
    bool bold = false;
    bool italic = false;
};

// A stretch of glyphs drawn with one font in one direction.
//  - horizontal text: positions are glyph origins relative to the line's
//    start on its baseline (x along the line, y 0);
//  - vertical text, upright stretch: x across the column (0 on its centre
//    line), y down the column from the column's start;
//  - vertical text, turned stretch: in the stretch's own frame, x along the
//    column from the stretch's start, y the baseline's distance from the
//    column's centre line; the frame is turned 90 degrees clockwise onto
//    the page with its origin at `start` down the column.
struct LabelGlyphRun {
    QRawFont font;
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    bool turned = false;
    double start = 0; // distance from the line's start, pixels
    // Width of the outline stroke that makes a bold face out of a font that
    // has none (0: the font draws as it is).
    double emboldenWidth = 0;
};

struct LabelShapedText {
    std::vector<LabelGlyphRun> runs;
    double length = 0; // pixels along the line or column
};

class LabelShaper {
public:
    LabelShaper(const LabelFontSpec &wanted, bool vertical);
    ~LabelShaper();
    LabelShaper(const LabelShaper &) = delete;
    LabelShaper &operator=(const LabelShaper &) = delete;

    bool Vertical() const { return vertical_; }

    LabelShapedText Shape(const QString &text) const;
    // Length of the text along its line (horizontal) or column (vertical).
    double Length(const QString &text) const;

    // Horizontal: the text height of "阿" (the line height, ascent plus
    // descent of the font that draws it).  Vertical: the column pitch, the
    // length of "阿" down a column.
    int Pitch() const { return pitch_; }
    // Horizontal: baseline below the line's top.
    double Ascent() const { return ascent_; }
    // Strike-out line: offset above the baseline (horizontal) and thickness.
    double StrikeOutOffset() const { return strikeOffset_; }
    double LineThickness() const { return lineThickness_; }

    struct Face; // one font of the family list with its shaping face

private:
    int FaceIndexFor(uint ucs4) const;
    void ShapeSegment(const QString &text, int face, bool upright, LabelShapedText &out,
                      long long &units) const;

    bool vertical_;
    int em_;
    std::vector<std::shared_ptr<Face>> faces_;
    int pitch_ = 0;
    double ascent_ = 0;
    double strikeOffset_ = 0;
    double lineThickness_ = 1;
};

// True for a character that a vertical ("@") font turns on its side: the
// single-byte (half-width) characters of the Japanese code page, and outside
// it everything before the CJK blocks and the half-width forms.
bool TurnedInVerticalText(uint ucs4);

// The text split into characters that are never parted: a surrogate pair,
// and a character with the combining marks and variation selectors after it.
QStringList LabelCharacters(const QString &text);

} // namespace moku
