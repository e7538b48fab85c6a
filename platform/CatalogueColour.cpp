/*
 * Supplies the colour-management captions and messages as fixed tables. ColourEntries goes last
 * into the CH list and ColourMessageEntries into the ER list, both joined in Catalogue.cpp.
 */
#include "platform/CatalogueParts.h"

// Colour management: the print set-up's colour page, the preview's soft
// proof, and the messages for profiles that cannot be used.
namespace moku::catalogue {
namespace {

// Keys follow the component-name scheme: CBoxIntent_Item_0 to _3 count from zero and are read in
// turn by items(), while _Item_None and _Item_File are read one by one by suffix through item().
// Each hint splits at its first bar into tooltip and status-bar text.
const CatalogueEntry kCaptions[] = {
    {"FrmColorManagement", "Caption", "カラー管理"},
    {"FrmColorManagement", "LblPrinter_Caption", "プリンター："},
    {"FrmColorManagement", "LblProfile_Caption", "出力プロファイル："},
    {"FrmColorManagement", "CBoxProfile_Hint", "出力プロファイル| プリンターと用紙のカラープロファイル（ICC）を選びます"},
    {"FrmColorManagement", "CBoxProfile_Item_None", "なし（sRGBのまま送る）"},
    {"FrmColorManagement", "CBoxProfile_Item_File", "ファイルから選ぶ…"},
    {"FrmColorManagement", "LblDescription_Caption", "説明："},
    {"FrmColorManagement", "LblIntent_Caption", "レンダリングインテント："},
    {"FrmColorManagement", "CBoxIntent_Item_0", "知覚的"},
    {"FrmColorManagement", "CBoxIntent_Item_1", "相対的な色域を維持"},
    {"FrmColorManagement", "CBoxIntent_Item_2", "彩度"},
    {"FrmColorManagement", "CBoxIntent_Item_3", "絶対的な色域を維持"},
    {"FrmColorManagement", "CBoxIntent_Hint", "レンダリングインテント| プロファイルの色域に入らない色の扱い方です"},
    {"FrmColorManagement", "CBoxBpc_Caption", "黒点の補正"},
    {"FrmColorManagement", "CBoxBpc_Hint", "黒点の補正| 写真の黒をプリンターで出せる一番深い黒に合わせます"},
    {"FrmColorManagement", "OpenDialog_Caption", "カラープロファイルの選択"},
    {"FrmColorManagement", "OpenDialog_Filter", "ICCプロファイル (*.icc *.icm *.ICC *.ICM)"},
    {"FrmPreview", "SBtnSoftProof_Caption", "ソフトプルーフ"},
    {"FrmPreview", "SBtnSoftProof_Hint", "ソフトプルーフ| 選んだカラープロファイルで印刷したときの色で表示します"},
    {"FrmPreview", "CBoxGamut_Caption", "色域外警告"},
    {"FrmPreview", "CBoxGamut_Hint", "色域外警告| プリンターで出せない色を赤紫で示します"},
    {"FrmPreview", "SBtnColor_Caption", "カラー管理"},
    {"FrmPreview", "SBtnColor_Hint", "カラー管理| プリンターのカラープロファイルを選びます"},
};

// These codes sit in section COLOR, which MessageSection finds from the code alone.
const CatalogueEntry kMessages[] = {
    {"COLOR", "E150", "カラープロファイルが読込めませんでした。ICCプロファイルのファイルではないか、壊れています。"},
    {"COLOR", "E151", "出力に使えるカラープロファイルではありません。"},
    {"COLOR", "E152", "RGBのカラープロファイルではありません。CMYKやグレーのプロファイルはソフトプルーフにだけ使えます。"},
    {"COLOR", "E153", "プロファイル：["},
};

} // namespace

// The spans view static arrays, so they stay valid for the whole run.
std::span<const CatalogueEntry> ColourEntries() { return kCaptions; }
std::span<const CatalogueEntry> ColourMessageEntries() { return kMessages; }

} // namespace moku::catalogue
