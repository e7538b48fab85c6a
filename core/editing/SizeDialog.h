#pragma once
// The size dialog's logic (TFrmSetCtlSize): per axis no change, the
// smallest or largest size in the selection, or a typed value in
// millimetres.

#include "core/Elements.h"

#include <QString>
#include <vector>

namespace moku {

enum class SizeOption { None, Minimum, Maximum, Value };

struct SizeRequest {
    SizeOption width = SizeOption::None;
    SizeOption height = SizeOption::None;
    QString widthText;  // EdtWidth, millimetres
    QString heightText; // the height field, millimetres
};

// The fields accept only ".0123456789".
bool SizeFieldAccepts(QChar c);

enum class SizeOutcome { Nothing, Beep, Planned };

// New pixel size per element; -1 leaves that axis alone.
struct SizeChange {
    TControl *el = nullptr;
    int width = -1;
    int height = -1;
};

// Works out the new sizes of the given (selected, movable) elements.  Lines
// take part only along their length.  A contact sheet ignores the width
// when both axes are set.  A value on one axis with minimum or maximum on
// the other changes nothing; a value option with an empty or unreadable
// field beeps.
SizeOutcome PlanSizes(const SizeRequest &req, const std::vector<TControl *> &elements, int zoomDpi,
                      std::vector<SizeChange> *out);

} // namespace moku
