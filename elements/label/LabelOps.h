#pragma once
// Label behaviour over the element model: growing to fit the text, turning
// between horizontal and vertical writing, copying a label's format, the
// colours of a new label, and the label tools of the main window.  Geometry
// changes are made in design pixels and stored back to millimetres.

#include "core/Elements.h"
#include "core/Placement.h"

#include <QString>
#include <memory>
#include <vector>

namespace moku {

// Makes the label at least 1.2 times its text's extent (measured with its
// font at the design resolution, every paragraph on its own line); it never
// shrinks.  Left and top stay.  Returns true when the size changed.
bool GrowToFit(TLabelNW &label, const DesignMetrics &m);

// Sets the writing direction (true = horizontal).  A change turns the box a
// quarter turn about its centre.  Returns true when the direction changed.
bool SetTateYoko(TLabelNW &label, bool horizontal, const DesignMetrics &m);

// Copies the text and format of `from` onto `to` (text, font with name,
// size, colour and styles, alignment, layout, underline and its colour,
// direction with the quarter turn, background, transparency, line spacing,
// format), then grows `to` to fit.
void CopyLabelFormat(const TLabelNW &from, TLabelNW &to, const DesignMetrics &m);

// A label dropped on a windowed element whose colour equals its font
// colour: white text becomes black and black text white; the underline
// colour follows the same rule.  Returns true when a colour changed.
bool FlipColoursForParent(TLabelNW &label, const TControl *parent);

// A new label from the palette with the defaults of the settings store,
// horizontal, 120 x 20 pixels at 100 % zoom scaled by `designScale`, placed
// at (0, 0); the caller names it, sets its kind and position and stores its
// millimetres.
std::unique_ptr<TLabelNW> NewLabel(int designScale);

// True when the EXIF label shows several items in one line.
bool GetExifIs1Gyou(const TLabelNW &label);

// ---- the label tools of the main window -----------------------------------

// What a tool did: the labels it changed (each has `ChangeFlg` set) and the
// owning elements of title and caption labels (kinds 111, 121, 321), which
// are marked changed too.  With no label to act on, the window beeps.
struct LabelToolResult {
    std::vector<TLabelNW *> changed;
    std::vector<TControlWW *> owners;
    bool nothingApplies = false; // no label was given: beep
    bool PageChanged() const { return !changed.empty(); }
};

LabelToolResult SetLabelsFontName(const std::vector<TLabelNW *> &labels, const QString &name, const DesignMetrics &m);
LabelToolResult SetLabelsFontSize(const std::vector<TLabelNW *> &labels, int points, const DesignMetrics &m);
LabelToolResult SetLabelsBold(const std::vector<TLabelNW *> &labels, bool on, const DesignMetrics &m);
LabelToolResult SetLabelsItalic(const std::vector<TLabelNW *> &labels, bool on, const DesignMetrics &m);
LabelToolResult SetLabelsUnderLine(const std::vector<TLabelNW *> &labels, bool on);
LabelToolResult SetLabelsFontColor(const std::vector<TLabelNW *> &labels, TColor color);
LabelToolResult SetLabelsUnderlineColor(const std::vector<TLabelNW *> &labels, TColor color);
LabelToolResult SetLabelsBackColor(const std::vector<TLabelNW *> &labels, TColor color);
// Only labels the user may move.
LabelToolResult SetLabelsTransparent(const std::vector<TLabelNW *> &labels, bool on);
// 0 left, 1 right, 2 centre.
LabelToolResult SetLabelsAlignment(const std::vector<TLabelNW *> &labels, int alignment);
// 0 top, 1 centre, 2 bottom.
LabelToolResult SetLabelsLayout(const std::vector<TLabelNW *> &labels, int layout);
LabelToolResult SetLabelsTateYoko(const std::vector<TLabelNW *> &labels, bool horizontal, const DesignMetrics &m);
// Only plain text labels (ItemCord 0); `gyoukan` is kept to 0..20.
LabelToolResult SetLabelsGyoukan(const std::vector<TLabelNW *> &labels, int gyoukan);
// Applies one label's format to the others (the text dialog's OK).
LabelToolResult CopyFormatToLabels(const TLabelNW &from, const std::vector<TLabelNW *> &labels,
                                   const DesignMetrics &m);

// The line-spacing box: a number within 0..20 is taken; an empty box, a
// non-number or a number outside becomes the nearest limit (the minimum
// when empty) and `beep` is set.
int ParseGyoukanBox(const QString &text, bool *beep);

// What the tools show when no label is current.
struct LabelToolDefaults {
    QString fontName;
    int fontSize = 10;
    int alignment = 0;
    int layout = 0;
    bool horizontal = true;
    int gyoukan = 0;
    bool transparent = true;
    TColor fontColor = 0;
    TColor backColor = 0xFFFFFF;
};
LabelToolDefaults CurrentLabelToolDefaults();

} // namespace moku
