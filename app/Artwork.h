#pragma once
// The program's own picture for the splash and the version dialog: a few
// photographs laid out on a sheet, with the name and the version.

#include <QImage>
#include <QString>

namespace moku {

inline constexpr char kProgramVersion[] = "5.20";

// The artwork at `size`; `withTexts` adds the name and "Ver 5.20".
QImage ProgramArtwork(QSize size, bool withTexts);

} // namespace moku
