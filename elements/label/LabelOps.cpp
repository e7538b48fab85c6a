/*
 * Applies label edits from the main window's tools and the text dialog to the element model. Each
 * tool runs a per-label change through ForEachLabel, which sets `ChangeFlg` on every label that
 * reports a change and on the owning element of title and caption labels. Changes that alter the
 * text's extent or direction call GrowToFit or SetTateYoko, which resize in design pixels and then
 * call StoreMillimetres so the stored millimetres match the new rectangle.
 */
#include "elements/label/LabelOps.h"

#include "exif/ExifLabelText.h"

#include "core/ElementKinds.h"
#include "elements/label/LabelDraw.h"
#include "platform/Settings.h"
#include "platform/Units.h"

#include <algorithm>

namespace moku {

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0;

// Title and caption label kinds, whose owning element must also be marked changed when the label
// changes.
bool OwnerIsMarked(int kind)
{
    return kind == kMlTitleLabel || kind == kMlCaptionLabel || kind == kPhotoCaptionLabel;
}

// Runs `change` on every label; a label counts as changed when `change`
// says so.
template <typename Change>
LabelToolResult ForEachLabel(const std::vector<TLabelNW *> &labels, Change change)
{
    LabelToolResult result;
    // True for an empty list or one holding only null pointers; the caller beeps in that case.
    result.nothingApplies = std::none_of(labels.begin(), labels.end(), [](TLabelNW *l) { return l != nullptr; });
    for (TLabelNW *label : labels) {
        if (!label || !change(*label))
            continue;
        label->ChangeFlg = true;
        result.changed.push_back(label);
        if (!OwnerIsMarked(label->CtlNo))
            continue;
        // The image owner is preferred; otherwise the container is used. Each owner is recorded
        // once, however many of its labels changed.
        TControlWW *owner = label->MlImageOya ? label->MlImageOya : ContainerOf(label);
        if (owner && std::find(result.owners.begin(), result.owners.end(), owner) == result.owners.end()) {
            owner->ChangeFlg = true;
            result.owners.push_back(owner);
        }
    }
    return result;
}

template <typename T>
bool Assign(T &field, const T &value)
{
    // Reports whether a write happened, so a tool that sets a value already present does not mark
    // the page changed.
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

bool GrowToFit(TLabelNW &label, const DesignMetrics &m)
{
    const QSizeF text = LabelTextExtent(label, m.zoomDpi);
    // Each side grows only when 1.2 times the text is larger: bounds 100x20 with text 90x15 gives
    // Nearest(108) and Nearest(18), so the width becomes 108 and the height stays 20.
    const int width = std::max(label.Bounds.width(), Nearest(1.2 * text.width()));
    const int height = std::max(label.Bounds.height(), Nearest(1.2 * text.height()));
    if (width == label.Bounds.width() && height == label.Bounds.height())
        return false;
    label.Bounds.setSize(QSize(width, height));
    StoreMillimetres(label, m);
    return true;
}

bool SetTateYoko(TLabelNW &label, bool horizontal, const DesignMetrics &m)
{
    // Nothing happens when the direction already matches, so the rectangle is turned only on a
    // real change.
    if (label.TateYokoKbn == horizontal)
        return false;
    const QRect b = label.Bounds;
    // Swaps width and height about the centre. For (10, 20, 100x30), left is 10+50-15 = 45 and top
    // is 20+15-50 = -15. Halving odd sizes with integer division can move the centre by a pixel.
    const int left = b.left() + b.width() / 2 - b.height() / 2;
    const int top = b.top() + b.height() / 2 - b.width() / 2;
    label.Bounds = QRect(left, top, b.height(), b.width());
    label.TateYokoKbn = horizontal;
    StoreMillimetres(label, m);
    return true;
}

void CopyLabelFormat(const TLabelNW &from, TLabelNW &to, const DesignMetrics &m)
{
    to.Caption = from.Caption;
    CopyLabelFormatFields(from, to);
    // The direction is set before growing, so GrowToFit measures the text in its final direction
    // and against the turned box.
    SetTateYoko(to, from.TateYokoKbn, m);
    GrowToFit(to, m);
}

bool FlipColoursForParent(TLabelNW &label, const TControl *parent)
{
    // Only a TPaintBoxWW parent has its colour compared; any other parent leaves the label
    // unchanged.
    const auto *box = dynamic_cast<const TPaintBoxWW *>(parent);
    if (!box)
        return false;
    auto flip = [&](TColor &c) {
        if (c != box->Color)
            return false;
        if (c == kWhite)
            c = kBlack;
        else if (c == kBlack)
            c = kWhite;
        else
            return false;
        return true;
    };
    // Both colours are flipped before the results are combined; with a short-circuit `||` the
    // underline would stay unflipped whenever the font colour flipped.
    const bool font = flip(label.FontColor);
    const bool line = flip(label.UnderlineColor);
    return font || line;
}

std::unique_ptr<TLabelNW> NewLabel(int designScale)
{
    auto label = std::make_unique<TLabelNW>();
    label->CtlNo = kLabel;
    label->FontName = Settings::Label::FontName.Read();
    label->FSize = Settings::Label::FontSize.Read();
    label->FontColor = Settings::Label::FontColor.Read();
    label->BackColor = Settings::Label::BackColor.Read();
    label->Transparent = Settings::Label::Transparent.Read();
    label->Alignment = Settings::Label::Alignment.Read();
    label->Layout = Settings::Label::Layout.Read();
    label->UnderLine = Settings::Exif::ULine.Read();
    label->UnderlineColor = Settings::Exif::ULineColor.Read();
    label->fsBold = label->fsItalic = label->fsStrikeOut = false;
    label->TateYokoKbn = true;
    label->Gyoukan = 0;
    label->WordWrap = true;
    label->PrintFlg = label->TateVisible = label->YokoVisible = true;
    label->ScaleFlg = label->FrameKbn = label->CanMoveFlg = true;
    label->Template = label->Shadow = false;
    label->ItemCord = 0;
    // Integer arithmetic: at designScale 125 the size is 150x25, and at 150 it is 180x30.
    label->Bounds = QRect(0, 0, 120 * designScale / 100, 20 * designScale / 100);
    label->LastPlaced = label->Bounds;
    return label;
}

bool GetExifIs1Gyou(const TLabelNW &label) { return IsOneLineItemList(label.ExifItem); }

LabelToolResult SetLabelsFontName(const std::vector<TLabelNW *> &labels, const QString &name, const DesignMetrics &m)
{
    // The bitwise `|` runs GrowToFit even when the name was already set, so a label too small for
    // its text still grows.
    return ForEachLabel(labels, [&](TLabelNW &l) { return Assign(l.FontName, name) | GrowToFit(l, m); });
}

LabelToolResult SetLabelsFontSize(const std::vector<TLabelNW *> &labels, int points, const DesignMetrics &m)
{
    const int size = std::clamp(points, 1, 1638);
    return ForEachLabel(labels, [&](TLabelNW &l) { return Assign(l.FSize, size) | GrowToFit(l, m); });
}

LabelToolResult SetLabelsBold(const std::vector<TLabelNW *> &labels, bool on, const DesignMetrics &m)
{
    return ForEachLabel(labels, [&](TLabelNW &l) { return Assign(l.fsBold, on) | GrowToFit(l, m); });
}

LabelToolResult SetLabelsItalic(const std::vector<TLabelNW *> &labels, bool on, const DesignMetrics &m)
{
    return ForEachLabel(labels, [&](TLabelNW &l) { return Assign(l.fsItalic, on) | GrowToFit(l, m); });
}

LabelToolResult SetLabelsUnderLine(const std::vector<TLabelNW *> &labels, bool on)
{
    return ForEachLabel(labels, [&](TLabelNW &l) { return Assign(l.UnderLine, on); });
}

LabelToolResult SetLabelsFontColor(const std::vector<TLabelNW *> &labels, TColor color)
{
    return ForEachLabel(labels, [&](TLabelNW &l) { return Assign(l.FontColor, color); });
}

LabelToolResult SetLabelsUnderlineColor(const std::vector<TLabelNW *> &labels, TColor color)
{
    return ForEachLabel(labels, [&](TLabelNW &l) { return Assign(l.UnderlineColor, color); });
}

LabelToolResult SetLabelsBackColor(const std::vector<TLabelNW *> &labels, TColor color)
{
    return ForEachLabel(labels, [&](TLabelNW &l) { return Assign(l.BackColor, color); });
}

LabelToolResult SetLabelsTransparent(const std::vector<TLabelNW *> &labels, bool on)
{
    // The `&&` skips labels the user cannot move without touching them, so they are never reported
    // as changed.
    return ForEachLabel(labels, [&](TLabelNW &l) { return l.CanMoveFlg && Assign(l.Transparent, on); });
}

LabelToolResult SetLabelsAlignment(const std::vector<TLabelNW *> &labels, int alignment)
{
    return ForEachLabel(labels, [&](TLabelNW &l) { return Assign(l.Alignment, alignment); });
}

LabelToolResult SetLabelsLayout(const std::vector<TLabelNW *> &labels, int layout)
{
    return ForEachLabel(labels, [&](TLabelNW &l) { return Assign(l.Layout, layout); });
}

LabelToolResult SetLabelsTateYoko(const std::vector<TLabelNW *> &labels, bool horizontal, const DesignMetrics &m)
{
    return ForEachLabel(labels, [&](TLabelNW &l) { return SetTateYoko(l, horizontal, m); });
}

LabelToolResult SetLabelsGyoukan(const std::vector<TLabelNW *> &labels, int gyoukan)
{
    const int g = std::clamp(gyoukan, 0, 20);
    // Labels with a nonzero ItemCord keep their spacing and are not reported as changed.
    return ForEachLabel(labels, [&](TLabelNW &l) { return l.ItemCord == 0 && Assign(l.Gyoukan, g); });
}

LabelToolResult CopyFormatToLabels(const TLabelNW &from, const std::vector<TLabelNW *> &labels,
                                   const DesignMetrics &m)
{
    return ForEachLabel(labels, [&](TLabelNW &l) {
        // The source label is left out. Every other label counts as changed, even if its format
        // already matched.
        if (&l == &from)
            return false;
        CopyLabelFormat(from, l, m);
        return true;
    });
}

int ParseGyoukanBox(const QString &text, bool *beep)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // "7" gives 7 without a beep, "25" gives 20 with a beep, and "-3" or "abc" gives 0 with a
    // beep.
    const int result = ok ? std::clamp(v, 0, 20) : 0;
    if (beep)
        *beep = !ok || result != v;
    return result;
}

LabelToolDefaults CurrentLabelToolDefaults()
{
    // Only the font name and size come from settings; every other field keeps its default from
    // LabelToolDefaults.
    LabelToolDefaults d;
    d.fontName = Settings::Label::FontName.Read();
    d.fontSize = Settings::Label::FontSize.Read();
    return d;
}

} // namespace moku
