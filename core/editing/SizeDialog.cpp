/*
 * Turns the dialog's per-axis choices into a list of pixel sizes without changing any element.
 * Typed millimetres are parsed, clamped with ClampMiri and converted at the zoom's DPI. Minimum or
 * maximum is taken from the selection's own Bounds. Lines count only along their length, both when
 * measuring extremes and when receiving sizes. The caller applies the resulting SizeChange list.
 */
#include "core/editing/SizeDialog.h"

#include "core/Placement.h"
#include "platform/Units.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace moku {

bool SizeFieldAccepts(QChar c) { return QStringLiteral(".0123456789").contains(c); }

namespace {

bool TakesWidth(const TControl &el)
{
    auto *line = dynamic_cast<const TLineNW *>(&el);
    return !line || line->Yoko;
}

bool TakesHeight(const TControl &el)
{
    auto *line = dynamic_cast<const TLineNW *>(&el);
    return !line || !line->Yoko;
}

std::optional<double> ParseMiri(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t)
        if (!SizeFieldAccepts(c))
            return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

bool IsExtreme(SizeOption o) { return o == SizeOption::Minimum || o == SizeOption::Maximum; }

// The smallest or largest extent on one axis, or -1 when no element counts.
int Extreme(const std::vector<TControl *> &els, SizeOption o, bool width)
{
    // Minimum starts at INT_MAX, so the first counted element always replaces it.
    int v = o == SizeOption::Minimum ? INT_MAX : 0;
    bool found = false;
    for (const TControl *el : els) {
        // A line is skipped on its cross axis, so a vertical line's width never sets the minimum
        // width.
        if (width ? !TakesWidth(*el) : !TakesHeight(*el))
            continue;
        const int s = width ? el->Bounds.width() : el->Bounds.height();
        v = o == SizeOption::Minimum ? std::min(v, s) : std::max(v, s);
        found = true;
    }
    return found ? v : -1;
}

} // namespace

SizeOutcome PlanSizes(const SizeRequest &req, const std::vector<TControl *> &els, int zoomDpi,
                      std::vector<SizeChange> *out)
{
    out->clear();
    if (req.width == SizeOption::None && req.height == SizeOption::None)
        return SizeOutcome::Nothing;
    // Mixing a typed value on one axis with an extreme on the other is ignored without a beep.
    if ((req.width == SizeOption::Value && IsExtreme(req.height)) ||
        (req.height == SizeOption::Value && IsExtreme(req.width)))
        return SizeOutcome::Nothing;

    int w = -1, h = -1;
    if (req.width == SizeOption::Value) {
        const auto mm = ParseMiri(req.widthText);
        if (!mm)
            return SizeOutcome::Beep;
        w = MmToPx(ClampMiri(*mm), zoomDpi);
    }
    if (req.height == SizeOption::Value) {
        const auto mm = ParseMiri(req.heightText);
        if (!mm)
            return SizeOutcome::Beep;
        h = MmToPx(ClampMiri(*mm), zoomDpi);
    }
    if (IsExtreme(req.width))
        w = Extreme(els, req.width, true);
    if (IsExtreme(req.height))
        h = Extreme(els, req.height, false);
    // Reached when, e.g., only the width is extreme and every element is a vertical line.
    if (w < 0 && h < 0)
        return SizeOutcome::Nothing;

    const bool bothAxes = req.width != SizeOption::None && req.height != SizeOption::None;
    for (TControl *el : els) {
        SizeChange c{el, -1, -1};
        // Example: a contact sheet with both axes set gets only the height; with the width alone
        // it does get the width.
        if (w >= 0 && TakesWidth(*el) && !(bothAxes && el->CtlNo == kContact))
            c.width = w;
        if (h >= 0 && TakesHeight(*el))
            c.height = h;
        if (c.width >= 0 || c.height >= 0)
            out->push_back(c);
    }
    // Nothing also covers a selection where no element takes any axis that was set.
    return out->empty() ? SizeOutcome::Nothing : SizeOutcome::Planned;
}

} // namespace moku
