/*
 * A single table of CH entries for the smaller dialogs, grouped by section. DialogEntries hands it
 * to DefaultChEntries, which appends it after the Main, Panel, Config and Kantan parts and before
 * the colour part, so the table's order is its order in the default CH file.
 */
#include "platform/CatalogueParts.h"

// The smaller dialogs: choosers, preview, size, text, line, anniversary,
// version, and three sections that are written but not read.
namespace moku::catalogue {
namespace {

// Most hints here start with "|", so SplitHint gives an empty tooltip and the rest as status-bar
// text. The leading blanks of " サイズ変更" and " ラインの設定" are kept by quoting when the INI text is
// written. Keys such as Caption1, Caption2 and Caption4 are not built from a component name and
// are read as plain keys. FrmPreview entries here and in the colour table carry the same section
// name in the catalogue text.
const CatalogueEntry kEntries[] = {
    // ---- file chooser
    {"FrmFileGets2", "Caption1", "レイアウトの選択"},
    {"FrmFileGets2", "Caption2", "ファイル名を付けて保存"},
    {"FrmFileGets2", "Caption4", "フォルダーの選択"},
    {"FrmFileGets2", "LblFolder_Caption", "フォルダー"},
    {"FrmFileGets2", "LblFileList_Caption", "ファイル"},
    {"FrmFileGets2", "LblFileName_Caption", "ファイル名："},
    {"FrmFileGets2", "EdtFileName_Hint", "| 保存するファイル名を入力します"},
    {"FrmFileGets2", "FileListView_Hint", "| クリックしたファイルをプレビューに表示します"},
    {"FrmFileGets2", "CBoxPreview_Caption", "プレビュー"},
    {"FrmFileGets2", "CBoxPreview_Hint", "| 選択したファイルの内容を表示します"},
    {"FrmFileGets2", "LblImageSize_Hint", "| 写真の幅と高さ（ピクセル）です"},
    {"FrmFileGets2", "SBtnAllSelect_Hint", "| 全てのファイルを選択します"},
    {"FrmFileGets2", "SBtnClear_Hint", "| ファイルの選択を解除します"},
    {"FrmFileGets2", "SBtnMoveUp_Hint", "| 選択しているファイルを上へ移動します"},
    {"FrmFileGets2", "SBtnMoveDown_Hint", "| 選択しているファイルを下へ移動します"},

    // ---- folder chooser
    {"FrmGetDir", "Caption", "スナップショットフォルダーの選択"},
    {"FrmGetDir", "LblDirectory_Hint", "| 選択しているフォルダーです"},

    // ---- preview
    {"FrmPreview", "LblScale1_Caption", "表示倍率："},
    {"FrmPreview", "SBtnZoomUp_Hint", "拡大| 表示倍率を大きくします"},
    {"FrmPreview", "SBtnZoomDown_Hint", "縮小| 表示倍率を小さくします"},
    {"FrmPreview", "SBtnImgFileOut_Caption", "スナップショット"},
    {"FrmPreview", "SBtnImgFileOut_Hint", "スナップショット| 印刷イメージをJPEG画像に出力します"},
    {"FrmPreview", "BBtnPrint_Caption", "印刷(&P)"},
    {"FrmPreview", "BBtnPrint_Hint", "印刷| 現在のレイアウトを印刷します"},
    {"FrmPreview", "BBtnClose_Caption", "閉じる(&X)"},
    {"FrmPreview", "BBtnClose_Hint", "閉じる| プレビューを閉じます"},
    {"FrmPreview", "PnlPreview_Hint", "| 印刷範囲"},

    // ---- size dialog
    {"FrmSetCtlSize", "Caption", " サイズ変更"},
    {"FrmSetCtlSize", "RGroupWidth_Caption", "幅"},
    {"FrmSetCtlSize", "RGroupWidth_Item_0", "変更しない"},
    {"FrmSetCtlSize", "RGroupWidth_Item_1", "最小幅に合わせる"},
    {"FrmSetCtlSize", "RGroupWidth_Item_2", "最大幅に合わせる"},
    {"FrmSetCtlSize", "RGroupWidth_Item_3", "幅"},
    {"FrmSetCtlSize", "EdtWidth_Hint", "| 幅をミリで入力します"},
    {"FrmSetCtlSize", "RGroupHeight_Caption", "高さ"},
    {"FrmSetCtlSize", "RGroupHeight_Item_0", "変更しない"},
    {"FrmSetCtlSize", "RGroupHeight_Item_1", "最小高さに合わせる"},
    {"FrmSetCtlSize", "RGroupHeight_Item_2", "最大高さに合わせる"},
    {"FrmSetCtlSize", "RGroupHeight_Item_3", "高さ"},
    {"FrmSetCtlSize", "EdtHeight_Hint", "| 高さをミリで入力します"},

    // ---- text dialog
    {"FrmEditText", "Caption", "テキスト編集"},
    {"FrmEditText", "EdtHensyuu_Hint", "| テキストを入力します（「,」は入力できません）"},
    {"FrmEditText", "SBtnFont_Caption", "ﾌｫﾝﾄ設定"},
    {"FrmEditText", "SBtnBackColor_Caption", "ﾊﾞｯｸｶﾗｰ"},
    {"FrmEditText", "SBtnULineColor_Hint", "アンダーラインの色| アンダーラインの色を変更します"},
    {"FrmEditText", "SBtnTransparent_Hint", "透明| テキストの背景を透明にします"},
    {"FrmEditText", "SBtnTitleTate_Hint", "縦書き| クリックすると縦書きにします"},
    {"FrmEditText", "SBtnTitleYoko_Hint", "横書き| クリックすると横書きにします"},
    {"FrmEditText", "LblGyoukan_Caption", "行間："},

    // ---- line dialog
    {"FrmSetLine", "Caption", " ラインの設定"},
    {"FrmSetLine", "LblLineWidth_Caption", "太さ"},
    {"FrmSetLine", "LBoxLineWidth_Hint", "| ラインの太さを選択します"},
    {"FrmSetLine", "LblLineColor_Caption", "色"},
    {"FrmSetLine", "SBtnColor_Hint", "| ラインの色を変更します"},

    // ---- anniversary dialog
    {"FrmGetKinenbi", "Caption", "記念日の入力"},
    {"FrmGetKinenbi", "LblMonth_Caption", "月"},
    {"FrmGetKinenbi", "LblDay_Caption", "日"},
    {"FrmGetKinenbi", "LblKinenbiName_Caption", "記念日名"},
    {"FrmGetKinenbi", "EdtKinenbiName_Hint", "| 記念日の名前を入力します（１２文字まで）"},

    // ---- version dialog (after the application title)
    {"FrmKbVejion", "Caption", "のバージョン情報"},

    // ---- written, not read
    {"FrmGetYousiName", "Caption", "用紙名の入力"},
    {"FrmGetYousiName", "LblYousiName_Caption", "用紙名："},
    {"FrmLayOutFileGet", "Caption", "レイアウトの選択"},
    {"FrmLayOutFileGet", "LblFileName_Caption", "ファイル名："},
    {"FrmMisinmeFileGet", "Caption", "ミシン目用紙の選択"},
};

} // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const CatalogueEntry> DialogEntries() { return kEntries; }

} // namespace moku::catalogue
