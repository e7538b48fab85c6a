/*
 * Holds the main window's command table as one constant array and derives from the editing engine
 * which commands are enabled. Rows sit in the order of Cmd, checked at compile time, so RowOf is a
 * single index and CommandRows hands out the whole table. The popup arrays name the commands each
 * context menu shows. CommandStateOf fills a CommandState from the engine's menu state, its
 * current element and its selection; each row's enabledBy member pointer then picks the one flag
 * of that state that enables it, or none.
 */
#include "app/commands/CommandRegistry.h"

#include "core/editing/EditingEngine.h"
#include "elements/picture/PictureExif.h"
#include "elements/picture/PictureSwap.h"


namespace moku {
namespace {

using K = QKeySequence::StandardKey;
// The placeholder for rows without a standard shortcut; FitPage and Zoom100 instead give a key
// combination in the trailing field, which every other row leaves empty. In the table each
// sub-menu row comes before the rows that name it as their menu, "MMenu" places a row on the menu
// bar, and rows with no menu key appear only as tool buttons.
constexpr K kNone = QKeySequence::UnknownKey;
using S = CommandState;

// {id, menu item, tool button, menu, separator before, shortcut, enabled by, toggle, sub-menu}
constexpr CommandRow kRows[] = {
    {Cmd::FileMenu, "MMenu_File", nullptr, "MMenu", false, kNone, nullptr, false, true},
    {Cmd::New, "MMenu_File_ControlsAddNew", "SBtnNew", "MMenu_File", false, QKeySequence::New, nullptr, false, false},
    {Cmd::Open, "MMenu_File_ControlsRead", "SBtnFileRead", "MMenu_File", false, QKeySequence::Open, nullptr, false, false},
    {Cmd::KantanDesign, "MMenu_File_KantanDesign", nullptr, "MMenu_File", false, kNone, nullptr, false, false},
    {Cmd::Save, "MMenu_File_ControlsUpdate", "SBtnUpDate", "MMenu_File", true, QKeySequence::Save, nullptr, false, false},
    {Cmd::SaveAs, "MMenu_File_ControlsNameUpDate", nullptr, "MMenu_File", false, kNone, nullptr, false, false},
    {Cmd::PrinterSetup, "MMenu_File_Printer", nullptr, "MMenu_File", true, kNone, nullptr, false, false},
    {Cmd::Preview, "MMenu_File_Preview", "SBtnPreView", "MMenu_File", false, kNone, nullptr, false, false},
    {Cmd::Print, "MMenu_File_Print", "SBtnPrint", "MMenu_File", false, QKeySequence::Print, nullptr, false, false},
    {Cmd::PrintExif, "MMenu_File_PrintExif", "SBtnPrintExif", "MMenu_File", false, kNone, &S::exif, false, false},
    {Cmd::Config, "MMenu_File_Config", nullptr, "MMenu_File", true, kNone, nullptr, false, false},
    {Cmd::Quit, "MMenu_File_End", "BBtnQuit", "MMenu_File", true, kNone, nullptr, false, false},

    {Cmd::EditMenu, "MMenu_Edit", nullptr, "MMenu", false, kNone, nullptr, false, true},
    {Cmd::Undo, "MMenu_Edit_Undo", "SBtnUndo", "MMenu_Edit", false, QKeySequence::Undo, &S::undo, false, false},
    {Cmd::Redo, "MMenu_Edit_Redo", "SBtnRedo", "MMenu_Edit", false, QKeySequence::Redo, &S::redo, false, false},
    {Cmd::SelectAll, "MMenu_Edit_SelectAll", "SBtnSelect", "MMenu_Edit", true, QKeySequence::SelectAll, &S::selectAll, false, false},
    {Cmd::Cut, "MMenu_Edit_Cut", "SBtnCut", "MMenu_Edit", false, QKeySequence::Cut, &S::cut, false, false},
    {Cmd::Copy, "MMenu_Edit_Copy", "SBtnCopy", "MMenu_Edit", false, QKeySequence::Copy, &S::copy, false, false},
    {Cmd::Paste, "MMenu_Edit_Paste", "SBtnPast", "MMenu_Edit", false, QKeySequence::Paste, &S::paste, false, false},
    {Cmd::Front, "MMenu_Edit_Zenmen", "SBtnZenmen", "MMenu_Edit", true, kNone, &S::front, false, false},
    {Cmd::Back, "MMenu_Edit_Haimen", "SBtnHaimen", "MMenu_Edit", false, kNone, &S::back, false, false},
    {Cmd::AlignRLMenu, "MMenu_Edit_RL", nullptr, "MMenu_Edit", false, kNone, &S::alignHorizontal, false, true},
    {Cmd::AlignLeft, "MMenu_Edit_RL_Left", nullptr, "MMenu_Edit_RL", false, kNone, nullptr, false, false},
    {Cmd::AlignCenterH, "MMenu_Edit_RL_Center", nullptr, "MMenu_Edit_RL", false, kNone, nullptr, false, false},
    {Cmd::AlignRight, "MMenu_Edit_RL_Right", nullptr, "MMenu_Edit_RL", false, kNone, nullptr, false, false},
    {Cmd::ArrangeH, "MMenu_Edit_RL_Seiretu", nullptr, "MMenu_Edit_RL", false, kNone, nullptr, false, false},
    {Cmd::PaperCenterH, "MMenu_Edit_RL_PCenter", nullptr, "MMenu_Edit_RL", true, kNone, nullptr, false, false},
    {Cmd::PaperCenterH2, "MMenu_Edit_RL_PCenter2", nullptr, "MMenu_Edit_RL", false, kNone, nullptr, false, false},
    {Cmd::EvenH, "MMenu_Edit_RL_Tou", nullptr, "MMenu_Edit_RL", false, kNone, nullptr, false, false},
    {Cmd::AlignJGMenu, "MMenu_Edit_JG", nullptr, "MMenu_Edit", false, kNone, &S::alignVertical, false, true},
    {Cmd::AlignUp, "MMenu_Edit_JG_Up", nullptr, "MMenu_Edit_JG", false, kNone, nullptr, false, false},
    {Cmd::AlignCenterV, "MMenu_Edit_JG_Center", nullptr, "MMenu_Edit_JG", false, kNone, nullptr, false, false},
    {Cmd::AlignDown, "MMenu_Edit_JG_Down", nullptr, "MMenu_Edit_JG", false, kNone, nullptr, false, false},
    {Cmd::ArrangeV, "MMenu_Edit_JG_Seiretu", nullptr, "MMenu_Edit_JG", false, kNone, nullptr, false, false},
    {Cmd::PaperCenterV, "MMenu_Edit_JG_PCenter", nullptr, "MMenu_Edit_JG", true, kNone, nullptr, false, false},
    {Cmd::PaperCenterV2, "MMenu_Edit_JG_PCenter2", nullptr, "MMenu_Edit_JG", false, kNone, nullptr, false, false},
    {Cmd::EvenV, "MMenu_Edit_JG_Tou", nullptr, "MMenu_Edit_JG", false, kNone, nullptr, false, false},
    {Cmd::ExifJoin, "MMenu_Edit_ExifLblSeiretu", nullptr, "MMenu_Edit", false, kNone, &S::exifLabel, false, false},
    {Cmd::Size, "MMenu_Edit_Size", "SBtnSize", "MMenu_Edit", false, kNone, &S::size, false, false},
    {Cmd::PageColor, "MMenu_Edit_SetBackColor", nullptr, "MMenu_Edit", true, kNone, nullptr, false, false},
    {Cmd::Delete, "MMenu_Edit_Delete", "SBtnDel", "MMenu_Edit", true, kNone, &S::del, false, false},

    // The zoom of the design surface; not a change of the page.
    {Cmd::ViewMenu, "MMenu_View", nullptr, "MMenu", false, kNone, nullptr, false, true},
    {Cmd::FitPage, "MMenu_View_FitPage", nullptr, "MMenu_View", false, kNone, nullptr, false, false, Qt::CTRL | Qt::Key_0},
    {Cmd::FitWidth, "MMenu_View_FitWidth", nullptr, "MMenu_View", false, kNone, nullptr, false, false},
    {Cmd::Zoom100, "MMenu_View_Zoom100", nullptr, "MMenu_View", false, kNone, nullptr, false, false, Qt::CTRL | Qt::Key_1},
    {Cmd::ZoomIn, "MMenu_View_ZoomIn", nullptr, "MMenu_View", true, QKeySequence::ZoomIn, nullptr, false, false},
    {Cmd::ZoomOut, "MMenu_View_ZoomOut", nullptr, "MMenu_View", false, QKeySequence::ZoomOut, nullptr, false, false},
    {Cmd::SoftProof, "MMenu_View_SoftProof", nullptr, "MMenu_View", true, kNone, nullptr, true, false},

    {Cmd::ToolsMenu, "MMenu_Syoshiki", nullptr, "MMenu", false, kNone, nullptr, false, true},
    {Cmd::ClearPicture, "MMenu_Syoshiki_Image_Clear", "SBtnImageClear", "MMenu_Syoshiki", false, kNone, &S::clearPicture, false, false},
    {Cmd::Swap, "MMenu_Syoshiki_ImageSwap", "SBtnImageSwap", "MMenu_Syoshiki", false, kNone, &S::swap, false, false},
    {Cmd::RotateMenu, "MMenu_Syoshiki_Image_Rotate", nullptr, "MMenu_Syoshiki", false, kNone, &S::picture, false, true},
    {Cmd::Rotate90, "MMenu_Syoshiki_Image_Rotate_Rotate90", "SBtnRotate90", "MMenu_Syoshiki_Image_Rotate", false, kNone, &S::picture, false, false},
    {Cmd::Rotate180, "MMenu_Syoshiki_Image_Rotate_Rotate180", "SBtnRotate180", "MMenu_Syoshiki_Image_Rotate", false, kNone, &S::picture, false, false},
    {Cmd::Rotate270, "MMenu_Syoshiki_Image_Rotate_Rotate270", "SBtnRotate270", "MMenu_Syoshiki_Image_Rotate", false, kNone, &S::picture, false, false},
    {Cmd::TurnX, "MMenu_Syoshiki_Image_Rotate_TurnX", "SBtnTurnX", "MMenu_Syoshiki_Image_Rotate", false, kNone, &S::picture, false, false},
    {Cmd::TurnY, "MMenu_Syoshiki_Image_Rotate_TurnY", "SBtnTurnY", "MMenu_Syoshiki_Image_Rotate", false, kNone, &S::picture, false, false},
    {Cmd::ExifLink, "MMenu_Syoshiki_Image_Link", "SBtnLink", "MMenu_Syoshiki", false, kNone, &S::exifLabel, false, false},
    {Cmd::EditText, "MMenu_Syoshiki_Settei", "SBtnLabelSet", "MMenu_Syoshiki", true, kNone, &S::label, false, false},
    {Cmd::WritingMenu, "MMenu_Syoshiki_TY", nullptr, "MMenu_Syoshiki", false, kNone, &S::label, false, true},
    {Cmd::WriteYoko, "MMenu_Syoshiki_TY_Yoko", nullptr, "MMenu_Syoshiki_TY", false, kNone, nullptr, false, false},
    {Cmd::WriteTate, "MMenu_Syoshiki_TY_Tate", nullptr, "MMenu_Syoshiki_TY", false, kNone, nullptr, false, false},
    // The grid page shows these as its own buttons with the page's captions.
    {Cmd::MergeCells, "MMenu_Syoshiki_KomaRenketu", nullptr, "MMenu_Syoshiki", true, kNone, &S::grid, false, false},
    {Cmd::MergeCellsGutters, "MMenu_Syoshiki_KomaRenketu2", nullptr, "MMenu_Syoshiki", false, kNone, &S::grid, false, false},
    {Cmd::UnmergeCells, "MMenu_Syoshiki_KomaKaijyo", nullptr, "MMenu_Syoshiki", false, kNone, &S::grid, false, false},
    {Cmd::PanelColor, "MMenu_Syoshiki_PanelColor", "SBtnPanelColor", "MMenu_Syoshiki", true, kNone, &S::panel, false, false},
    {Cmd::LineSettings, "MMenu_Syoshiki_LineColor", nullptr, "MMenu_Syoshiki", false, kNone, &S::line, false, false},
    {Cmd::AspectMenu, "MMenu_Syoshiki_SizeChange", nullptr, "MMenu_Syoshiki", true, kNone, &S::aspect, false, true},
    {Cmd::AspectAuto, "MMenu_Syoshiki_SizeChange_Auto", nullptr, "MMenu_Syoshiki_SizeChange", false, kNone, nullptr, true, false},
    {Cmd::Aspect32, "MMenu_Syoshiki_SizeChange_32", nullptr, "MMenu_Syoshiki_SizeChange", false, kNone, nullptr, true, false},
    {Cmd::Aspect43, "MMenu_Syoshiki_SizeChange_43", nullptr, "MMenu_Syoshiki_SizeChange", false, kNone, nullptr, true, false},
    {Cmd::Aspect11, "MMenu_Syoshiki_SizeChange_11", nullptr, "MMenu_Syoshiki_SizeChange", false, kNone, nullptr, true, false},
    {Cmd::Aspect54, "MMenu_Syoshiki_SizeChange_54", nullptr, "MMenu_Syoshiki_SizeChange", false, kNone, nullptr, true, false},
    {Cmd::Aspect76, "MMenu_Syoshiki_SizeChange_76", nullptr, "MMenu_Syoshiki_SizeChange", false, kNone, nullptr, true, false},
    {Cmd::Aspect169, "MMenu_Syoshiki_SizeChange_169", nullptr, "MMenu_Syoshiki_SizeChange", false, kNone, nullptr, true, false},
    {Cmd::Aspect6524, "MMenu_Syoshiki_SizeChange_6524", nullptr, "MMenu_Syoshiki_SizeChange", false, kNone, nullptr, true, false},
    {Cmd::KomaReNo, "MMenu_Syoshiki_KomaReNo", nullptr, "MMenu_Syoshiki", false, kNone, &S::komaReNo, false, false},

    {Cmd::HelpMenu, "MMenu_Help", nullptr, "MMenu", false, kNone, nullptr, false, true},
    {Cmd::Help, "MMenu_Help_Help", nullptr, "MMenu_Help", false, kNone, nullptr, false, false},
    {Cmd::YouTube, "MMenu_Help_Youtube", nullptr, "MMenu_Help", false, kNone, nullptr, false, false},
    {Cmd::About, "MMenu_Help_About", nullptr, "MMenu_Help", true, kNone, nullptr, false, false},

    {Cmd::Deselect, nullptr, "SBtnUnSelect", nullptr, false, kNone, &S::deselect, false, false},
    {Cmd::Bold, nullptr, "SBtnBold", nullptr, false, kNone, nullptr, true, false},
    {Cmd::Italic, nullptr, "SBtnItalic", nullptr, false, kNone, nullptr, true, false},
    {Cmd::UnderLine, nullptr, "SBtnUnderLine", nullptr, false, kNone, nullptr, true, false},
    {Cmd::FontColor, nullptr, "SBtnFontColor", nullptr, false, kNone, nullptr, false, false},
    {Cmd::ULineColor, nullptr, "SBtnULineColor", nullptr, false, kNone, nullptr, false, false},
    {Cmd::BackColor, nullptr, "SBtnBackColor", nullptr, false, kNone, nullptr, false, false},
    {Cmd::Transparent, nullptr, "SBtnTransparent", nullptr, false, kNone, nullptr, true, false},
    {Cmd::AlLeft, nullptr, "SBtnAlLeft", nullptr, false, kNone, nullptr, false, false},
    {Cmd::AlCenter, nullptr, "SBtnAlCenter", nullptr, false, kNone, nullptr, false, false},
    {Cmd::AlRight, nullptr, "SBtnAlRight", nullptr, false, kNone, nullptr, false, false},
    {Cmd::TlTop, nullptr, "SBtnTlTop", nullptr, false, kNone, nullptr, false, false},
    {Cmd::TlCenter, nullptr, "SBtntlCenter", nullptr, false, kNone, nullptr, false, false},
    {Cmd::TlBottom, nullptr, "SBtntlBottom", nullptr, false, kNone, nullptr, false, false},
    {Cmd::Vertical, nullptr, "SBtnTateYoko_Tate", nullptr, false, kNone, &S::label, true, false},
    {Cmd::LineColor, nullptr, "SBtnLineColor", nullptr, false, kNone, &S::line, false, false},
    {Cmd::ModeBody, nullptr, "SBtnMlImageSelect", nullptr, false, kNone, nullptr, true, false},
    {Cmd::ModeCell, nullptr, "SBtnMlImage_Shift", nullptr, false, kNone, nullptr, true, false},
    {Cmd::ModePart, nullptr, "SBtnMlImage_Alt", nullptr, false, kNone, nullptr, true, false},
    {Cmd::NoTrimming, nullptr, "SBtnNoTrimming", nullptr, false, kNone, nullptr, false, false},
    {Cmd::EasyTrimming, nullptr, "SBtnPhotoTrimming", nullptr, false, kNone, nullptr, true, false},
    {Cmd::ExifTitle, nullptr, "SBtnExifTitle", nullptr, false, kNone, nullptr, true, false},
    {Cmd::ExifULine, nullptr, "SBtnExifULine", nullptr, false, kNone, nullptr, true, false},
    {Cmd::Exif1Gyou, nullptr, "SBtnExif1Gyou", nullptr, false, kNone, nullptr, true, false},
    {Cmd::ExifWidthAuto, nullptr, "SBtnWidthAut", nullptr, false, kNone, nullptr, true, false},
};

// Rows are listed in enum order so that an id is its row's index.
constexpr bool InEnumOrder()
{
    // Compares each row's id with its index; as a constexpr function this runs in the compiler, so
    // a row out of step with the enum stops the build instead of making RowOf return the wrong
    // row.
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<std::size_t>(kRows[i].id) != i)
            return false;
    return true;
}
static_assert(InEnumOrder(), "command rows must follow the order of Cmd");
// The window binds the alignments by their place after the first of each.
static_assert(int(Cmd::EvenH) - int(Cmd::AlignLeft) == 6 && int(Cmd::EvenV) - int(Cmd::AlignUp) == 6);

// The page's menu: the Tools and Edit commands and the paper colour.
constexpr Cmd kPagePopup[] = {Cmd::Undo, Cmd::Redo, Cmd::Paste,     Cmd::SelectAll,  Cmd::Deselect, Cmd::AlignRLMenu,
                              Cmd::AlignJGMenu, Cmd::Size,      Cmd::PageColor};
// The part every element's menu shares; unlike the page's list it has Cut, Copy, Front, Back and
// Delete, and no selection, alignment, size or paper colour entries.
constexpr Cmd kElementPopup[] = {Cmd::Undo, Cmd::Cut, Cmd::Copy, Cmd::Paste, Cmd::Front, Cmd::Back, Cmd::Delete};
constexpr Cmd kLabelPopup[] = {Cmd::EditText, Cmd::WritingMenu};
// The two entries are enabled separately: RotateMenu by the picture flag, ClearPicture by
// clearPicture, which also covers grids and contact sheets.
constexpr Cmd kPicturePopup[] = {Cmd::RotateMenu, Cmd::ClearPicture};
constexpr Cmd kLinePopup[] = {Cmd::LineSettings};
constexpr Cmd kPanelPopup[] = {Cmd::PanelColor};

} // namespace

// The span views the static array directly, so it stays valid for the whole run.
std::span<const CommandRow> CommandRows() { return kRows; }

// No bounds check is made: the id's value is the index, which the compile-time order check keeps
// pointing at the id's own row.
const CommandRow &RowOf(Cmd id) { return kRows[static_cast<std::size_t>(id)]; }

// Each popup span views a static array, so callers may keep it for the run.
std::span<const Cmd> PagePopupCommands() { return kPagePopup; }
std::span<const Cmd> ElementPopupCommands() { return kElementPopup; }
std::span<const Cmd> LabelPopupCommands() { return kLabelPopup; }
std::span<const Cmd> PicturePopupCommands() { return kPicturePopup; }
std::span<const Cmd> LinePopupCommands() { return kLinePopup; }
std::span<const Cmd> PanelPopupCommands() { return kPanelPopup; }

// False for null. Otherwise the dynamic type, TImageWW or TPhoto, decides, and failing that the
// element's number: any CtlNo that InPhotoRange accepts counts, whatever its class.
bool ShowsPicture(const TControl *el)
{
    return el && (dynamic_cast<const TImageWW *>(el) || dynamic_cast<const TPhoto *>(el) || InPhotoRange(el->CtlNo));
}

// Builds the state afresh on each call from the engine's menu state, its current element and its
// selection; nothing is cached between calls.
CommandState CommandStateOf(const EditingEngine &engine)
{
    CommandState s;
    // Assigns only the MenuState base through a reference to it; the fields CommandState adds keep
    // their false defaults unless the lines below set them.
    static_cast<MenuState &>(s) = engine.ComputeMenuState();
    TControl *cur = engine.Current();
    // With no current element the kind is 0 and every pointer test below sees null, which
    // dynamic_cast and the explicit checks turn into false.
    const int kind = cur ? cur->CtlNo : 0;
    s.label = dynamic_cast<TLabelNW *>(cur) != nullptr;
    s.line = dynamic_cast<TLineNW *>(cur) != nullptr;
    s.panel = cur && IsPanelKind(kind);
    // A cell or frame picked in cell mode empties the photo it holds.
    const TImageWW *held = PictureOf(cur);
    const bool holdsPhoto = held && (held->hImage || !held->FileName.isEmpty());
    // Emptying is offered for any element that shows a picture, for the grid and the contact sheet
    // themselves, and for any element whose held picture has a photo.
    s.clearPicture = ShowsPicture(cur) || kind == kMlImage || kind == kContact || holdsPhoto;
    // A picture in a grid cell or contact frame turns only while it holds one.
    const bool emptyPart = (kind == kInMlOffset + kPicture || kind == kInContactOffset + kPicture) && !holdsPhoto;
    s.picture = ShowsPicture(cur) && !emptyPart;
    // The frame aspect applies to the contact sheet and to a single frame; renumbering applies
    // only to the sheet.
    s.aspect = kind == kContact || kind == kContactKoma;
    s.komaReNo = kind == kContact;
    // Needs a held picture with at least one EXIF row, and PictureExifRows is only called when one
    // is held; this flag enables PrintExif.
    s.exif = held && !PictureExifRows(*held).empty();
    // Looks at the whole selection, not only the current element: swapping is offered whenever
    // SwapPair finds a pair in it.
    s.swap = SwapPair(engine.Selection()).has_value();
    s.grid = cur && InMlImageRange(cur->CtlNo);
    // One label with a non-empty ExifItem anywhere in the selection enables ExifLink and ExifJoin,
    // even when the current element is of another kind.
    for (const TControl *el : engine.Selection())
        if (auto *l = dynamic_cast<const TLabelNW *>(el); l && !l->ExifItem.isEmpty())
            s.exifLabel = true;
    return s;
}

} // namespace moku
