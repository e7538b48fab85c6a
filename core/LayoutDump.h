#pragma once
// A readable listing of a layout: the header fields and the element tree with
// each element's name, kind, parent, millimetres and stored keys.

#include "core/LayoutFile.h"

#include <QString>

namespace moku {

QString DumpLayout(const TLayout &layout, const LayoutContext &ctx);

} // namespace moku
