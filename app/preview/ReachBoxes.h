#pragma once
// The photo-file check of the print path, asking and telling through
// message boxes (beep, error and information boxes, Yes/Cancel question).

#include "platform/reach/PhotoReach.h"

class QWidget;

namespace moku {

ReachUi MessageBoxReachUi(QWidget *parent);

} // namespace moku
