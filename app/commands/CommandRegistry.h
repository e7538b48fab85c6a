#pragma once
// The main window's commands, one row each: the component names that carry
// its captions (menu item, tool button), its shortcut, the state flag that
// enables it and whether it is a toggle.  Menus are built from the rows in
// order; tool bars, property pages and context menus take the rows' actions
// by id, so a command has one QAction and one enabling rule wherever it is
// shown.

#include "core/editing/EditTypes.h"

#include "core/Elements.h"

#include <QKeySequence>
#include <span>

namespace moku {

class EditingEngine;

// What enables the commands: the editing engine's menu state plus what the
// current element is.
struct CommandState : MenuState {
    bool label = false;        // a text label: text edit, writing direction
    bool picture = false;      // its picture can be turned and mirrored
    bool line = false;         // a line
    bool panel = false;        // a panel: panel colour
    bool exif = false;         // it shows a photo's shooting information
    bool swap = false;         // the selection comes down to two swappable photos
    bool grid = false;         // a multi-image grid or one of its parts
    bool exifLabel = false;    // an EXIF label is selected: link, join
    bool clearPicture = false; // a picture, a photo, a grid or a contact sheet to empty
    bool aspect = false;       // a contact sheet or frame: the aspect of the selected frames
    bool komaReNo = false;     // a contact sheet: renumber its frames
    bool undo = false;         // the history has a step to undo
    bool redo = false;         // ... and one to redo
};

CommandState CommandStateOf(const EditingEngine &engine);
// A picture, a photo or a part of a photo: what the picture commands act on.
bool ShowsPicture(const TControl *el);

enum class Cmd {
    FileMenu, New, Open, KantanDesign, Save, SaveAs, PrinterSetup, Preview, Print, PrintExif, Config, Quit,
    EditMenu, Undo, Redo, SelectAll, Cut, Copy, Paste, Front, Back,
    AlignRLMenu, AlignLeft, AlignCenterH, AlignRight, ArrangeH, PaperCenterH, PaperCenterH2, EvenH,
    AlignJGMenu, AlignUp, AlignCenterV, AlignDown, ArrangeV, PaperCenterV, PaperCenterV2, EvenV,
    ExifJoin, Size, PageColor, Delete,
    ViewMenu, FitPage, FitWidth, Zoom100, ZoomIn, ZoomOut, SoftProof,
    ToolsMenu, ClearPicture, Swap, RotateMenu, Rotate90, Rotate180, Rotate270, TurnX, TurnY, ExifLink,
    EditText, WritingMenu, WriteYoko, WriteTate, MergeCells, MergeCellsGutters, UnmergeCells, PanelColor,
    LineSettings,
    AspectMenu, AspectAuto, Aspect32, Aspect43, Aspect11, Aspect54, Aspect76, Aspect169, Aspect6524, KomaReNo,
    HelpMenu, Help, YouTube, About,
    // tool buttons only
    Deselect, Bold, Italic, UnderLine, FontColor, ULineColor, BackColor, Transparent,
    AlLeft, AlCenter, AlRight, TlTop, TlCenter, TlBottom, Vertical,
    LineColor, ModeBody, ModeCell, ModePart, NoTrimming, EasyTrimming,
    ExifTitle, ExifULine, Exif1Gyou, ExifWidthAuto,
};

struct CommandRow {
    Cmd id;
    const char *menuKey;   // menu item (or sub-menu) component; nullptr = on no menu
    const char *toolKey;   // tool button component; nullptr = on no tool bar
    const char *menu;      // the menu listing it ("MMenu" = the menu bar); nullptr = none
    bool separatorBefore;  // in its menu
    QKeySequence::StandardKey shortcut;
    bool CommandState::*enabledBy; // nullptr = always enabled
    bool checkable;
    bool submenu;          // menuKey names a sub-menu
    QKeyCombination key = {}; // a shortcut no standard key names (Ctrl+0)
};

std::span<const CommandRow> CommandRows();
const CommandRow &RowOf(Cmd id);

// Context menus: the page's and the parts an element's menu is made of.
std::span<const Cmd> PagePopupCommands();
std::span<const Cmd> ElementPopupCommands();
std::span<const Cmd> LabelPopupCommands();   // before the element's
std::span<const Cmd> PicturePopupCommands(); // after the element's
std::span<const Cmd> LinePopupCommands();    // after the element's
std::span<const Cmd> PanelPopupCommands();   // after the element's

} // namespace moku
