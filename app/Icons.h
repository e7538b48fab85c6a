#pragma once
// Icons of the tool buttons: the desktop's icon theme by freedesktop name
// for the common commands, our own small pictures for the page's element
// kinds and tools, and a dependable theme when the desktop has none.

#include <QIcon>
#include <QString>

namespace moku {

// At start: the fallback theme and the program's own icon.
void UseProgramIcons();
// The icon of a tool button by its component name (SBtnNew, BBtnImage,
// ...); a null icon for a component that has none.
QIcon ToolIcon(const QString &component);

} // namespace moku
