#pragma once
// Plain types of the design-editing engine: selection modes, drag sources,
// mouse events, the group extent shown on the rulers and the command states.

#include <QPoint>

namespace moku {

// The three grouped buttons SBtnMlImageSelect / SBtnMlImage_Shift /
// SBtnMlImage_Alt.
enum class SelectionMode { Body, Cell, Part };

// What is being dragged onto the page: the palette buttons, the EXIF
// display's title label, thumbnails from the strip, or anything else.
enum class DragSource {
    BBtnMlImage,
    BBtnContact,
    BBtnImage,
    BBtnExif,
    BBtnPanel,
    BBtnCalendar,
    BBtnLabel,
    BBtnLineYoko,
    BBtnLineTate,
    LblExif,
    Thumbnails,
    Other,
};
constexpr bool IsPaletteButton(DragSource s) { return s <= DragSource::BBtnLineTate; }

enum class MouseButton { Left, Right, Middle };

struct KeyMods {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// Left, right, top and bottom of the moving or resizing selection, in paper
// pixels (the rulers' zero point is the paper's top-left corner).
struct GroupExtent {
    bool valid = false;
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Which Edit commands (menu, pop-up menu, tool buttons) are enabled.
struct MenuState {
    bool selectAll = false;
    bool deselect = false;
    bool cut = false;
    bool copy = false;
    bool paste = false;
    bool front = false;
    bool back = false;
    bool alignHorizontal = false; // MMenu_Edit_RL, tags 1-7
    bool alignVertical = false;   // MMenu_Edit_JG, tags 11-17
    bool size = false;
    bool del = false;
    bool pageColor = true;
};

} // namespace moku
