/*
 * Supplies the built-in default texts of the easy design wizard as one constant array of catalogue
 * entries, all in section FrmKantanDesign, and hands that array out as a span. The rows cover the
 * window and button captions, the five category buttons, the paper, orientation and border lines,
 * and two parallel per-template runs, Param_FName and Param_Hint, numbered 0 to 29. Nothing here
 * reads a file; the rows are plain compile-time data.
 */
#include "platform/CatalogueParts.h"

// The easy design wizard (section "FrmKantanDesign"): the window's texts
// and the template table's picture names, hints and paper lines.
namespace moku::catalogue {
namespace {

// Each row gets the same section name through this macro, so a row differs only in key and text.
// It expands to a brace initialiser for CatalogueEntry. It is undefined right after the table so
// the one-letter name does not reach any later code in this file.
#define K(key, text) {"FrmKantanDesign", key, text}

// The template number ties the runs together: Param_FNameN and Param_HintN describe the same
// template N. For example, 12 is contact_10_3x2.jpg with the hint for ten cuts at 3:2. Both runs
// are numbered 0 to 29 without gaps. Paper lines exist only for 0, 24, 27, 28 and 29, the same
// numbers as the first postcard, pocket refill, bible refill and name card templates. The -2 and
// -3 suffixes hold further lines of one paper text. Captions carry the (&X) mnemonic marker, and
// every hint text begins with "| ".
const CatalogueEntry kEntries[] = {
    K("Caption", "かんたんデザイン作成"),

    // ---- steps and buttons
    K("LblStep1_Caption", "１．デザインの選択"),
    K("LblStep2_Caption", "２．プリンターの設定"),
    K("LblStep3_Caption", "３．レイアウトの作成"),
    K("LblDesignSelect_Caption", "作成したいデザインをクリックして選択してください。"),
    K("LblPrinter_Caption", "次の用紙が設定できるプリンターを選択してください。"),
    K("LblPrinterHint_Caption", "「プリンター設定」ボタンをクリックして、用紙サイズ、印刷の向き、フチなし印刷を設定してください。"),
    K("LblPaper_Caption", "用紙サイズ："),
    K("LblOrientation_Caption", "印刷の向き："),
    K("LblBorder_Caption", "フチなし印刷："),
    K("LblMake1_Caption", "「作成」ボタンをクリックすると、選択したデザインのレイアウトを作成します。"),
    K("LblPageMake_Hint1_Caption", "作成したレイアウトの写真ツールやマルチイメージに、サムネイルから写真をドラッグしてください。"),
    K("LblHint_Caption", "ヒント"),
    K("LblPageMake_Hint2_Caption", "テキストをダブルクリックすると、文字を変更できます。"),
    K("LblError_Caption", "Error"),
    K("Pnl99_Hint", "| 選択したデザインです"),
    K("SBtnPrevious_Caption", "戻る(&B)"),
    K("SBtnPrevious_Hint", "| 前の手順に戻ります"),
    K("SBtnNext_Caption", "次へ(&N)"),
    K("SBtnNext_Hint", "| 次の手順に進みます"),
    K("SBtnSetPrinter_Caption", "プリンター設定(&P)"),
    K("SBtnSetPrinter_Hint", "| プリンターと用紙を設定します"),
    K("SBtnPageBuild_Caption", "作成(&M)"),
    K("SBtnPageBuild_Hint", "| 選択したデザインでレイアウトを作成します"),
    K("SBtnCansel_Caption", "キャンセル(&C)"),
    K("SBtnCansel_Hint", "| かんたんデザイン作成を中止します"),
    K("CBoxKantanDesign_Caption", "次回から表示しない"),
    K("CBoxKantanDesign_Hint", "| チェックすると、次回の起動時からかんたんデザイン作成を表示しません"),

    // ---- categories
    K("SBtnPhoto_Caption", "写真"),
    K("SBtnPhoto_Hint", "| 写真ツールを使ったデザインです"),
    K("SBtnMlImage_Caption", "マルチイメージ"),
    K("SBtnMlImage_Hint", "| マルチイメージを使ったデザインです"),
    K("SBtnContact32_Caption", "コンタクト１"),
    K("SBtnContact32_Hint", "| コンタクトを使ったデザインです"),
    K("SBtnContact43_Caption", "コンタクト２"),
    K("SBtnContact43_Hint", "| コンタクトを使ったいろいろなデザインです"),
    K("SBtnHagaki_Caption", "はがき・その他"),
    K("SBtnHagaki_Hint", "| はがきやシステム手帳、名刺カードのデザインです"),

    // ---- paper lines, orientation and border texts
    K("Param_PaperSize0", "A4(210×297mm)"),
    K("Param_PaperSize24", "はがき(100×148mm)"),
    K("Param_PaperSize27", "システム手帳のリフィル用紙"),
    K("Param_PaperSize27-2", "ポケットサイズ"),
    K("Param_PaperSize27-3", "（横：106mm 縦：156mm）"),
    K("Param_PaperSize28", "システム手帳のリフィル用紙"),
    K("Param_PaperSize28-2", "聖書サイズ"),
    K("Param_PaperSize28-3", "（横：125mm 縦：200mm）"),
    K("Param_PaperSize29", "名刺カード用紙　１０面（91×55mm）"),
    K("Param_PaperSize29-2", "A4(210×297mm)"),
    K("Yoko_Caption", "横"),
    K("Tate_Caption", "縦"),
    K("Fuchi_Caption", "フチあり"),
    K("NotFuchi_Caption", "フチなし"),

    // ---- picture file of each template (our own samples, SampleLayOut/)
    K("Param_FName0", "photo_black_exif.jpg"),
    K("Param_FName1", "photo_white_border_black.jpg"),
    K("Param_FName2", "photo_white_border_black_trim.jpg"),
    K("Param_FName3", "photo_calendar.jpg"),
    K("Param_FName4", "photo_exif_side.jpg"),
    K("Param_FName5", "photo_album_cover.jpg"),
    K("Param_FName6", "grid_08.jpg"),
    K("Param_FName7", "grid_09.jpg"),
    K("Param_FName8", "grid_01.jpg"),
    K("Param_FName9", "grid_06_caption.jpg"),
    K("Param_FName10", "grid_04.jpg"),
    K("Param_FName11", "grid_07_mixed.jpg"),
    K("Param_FName12", "contact_10_3x2.jpg"),
    K("Param_FName13", "contact_20_3x2.jpg"),
    K("Param_FName14", "contact_30_3x2.jpg"),
    K("Param_FName15", "contact_10_4x3.jpg"),
    K("Param_FName16", "contact_20_4x3.jpg"),
    K("Param_FName17", "contact_30_4x3.jpg"),
    K("Param_FName18", "contact_01.jpg"),
    K("Param_FName19", "contact_02.jpg"),
    K("Param_FName20", "contact_02_exif.jpg"),
    K("Param_FName21", "contact_04.jpg"),
    K("Param_FName22", "contact_15.jpg"),
    K("Param_FName23", "contact_panorama.jpg"),
    K("Param_FName24", "postcard_photo.jpg"),
    K("Param_FName25", "postcard_message.jpg"),
    K("Param_FName26", "postcard_calendar.jpg"),
    K("Param_FName27", "refill_pocket.jpg"),
    K("Param_FName28", "refill_bible.jpg"),
    K("Param_FName29", "card_10up.jpg"),

    // ---- hint of each template
    K("Param_Hint0", "| 黒バックに写真。下余黒にカメラ名、レンズ名のExifを印刷します。アスペクト比３：２の写真用"),
    K("Param_Hint1", "| 白いフチを付けた写真を黒バックに印刷します"),
    K("Param_Hint2", "| 白いフチを付けてトリミングした写真を黒バックに印刷します"),
    K("Param_Hint3", "| 写真の下にカレンダーを印刷します"),
    K("Param_Hint4", "| 写真の横にExifの撮影情報を印刷します"),
    K("Param_Hint5", "| 写真集の表紙のようにタイトルを付けて写真を印刷します"),
    K("Param_Hint6", "| ８枚の写真をマルチイメージで印刷します"),
    K("Param_Hint7", "| ９枚の写真をマルチイメージで印刷します"),
    K("Param_Hint8", "| １枚の写真をマルチイメージで大きく印刷します"),
    K("Param_Hint9", "| ６枚の写真をキャプション付きのマルチイメージで印刷します"),
    K("Param_Hint10", "| ４枚の写真をマルチイメージで印刷します"),
    K("Param_Hint11", "| ７枚の写真を大小のコマを組み合わせたマルチイメージで印刷します"),
    K("Param_Hint12", "| １０カットのコンタクトとExifの撮影情報を印刷します。（アスペクト比３：２の写真用）"),
    K("Param_Hint13", "| ２０カットのコンタクトを印刷します。（アスペクト比３：２の写真用）"),
    K("Param_Hint14", "| ３０カットのコンタクトを印刷します。（アスペクト比３：２の写真用）"),
    K("Param_Hint15", "| １０カットのコンタクトとExifの撮影情報を印刷します。（アスペクト比４：３の写真用）"),
    K("Param_Hint16", "| ２０カットのコンタクトを印刷します。（アスペクト比４：３の写真用）"),
    K("Param_Hint17", "| ３０カットのコンタクトを印刷します。（アスペクト比４：３の写真用）"),
    K("Param_Hint18", "| １カットのコンタクトで写真を大きく印刷します"),
    K("Param_Hint19", "| ２カットのコンタクトで写真を印刷します"),
    K("Param_Hint20", "| ２カットのコンタクトをExifの撮影情報と一緒に印刷します"),
    K("Param_Hint21", "| ４カットのコンタクトをフチなしで印刷します"),
    K("Param_Hint22", "| １５カットのコンタクトをフチなしで印刷します"),
    K("Param_Hint23", "| パノラマのコンタクトで写真を印刷します（アスペクト比６５：２４）"),
    K("Param_Hint24", "| はがきに写真を１枚印刷します"),
    K("Param_Hint25", "| はがきに写真とメッセージを印刷します"),
    K("Param_Hint26", "| はがきに写真とカレンダーを印刷します"),
    K("Param_Hint27", "| システム手帳のリフィル（ポケットサイズ）に写真を印刷します"),
    K("Param_Hint28", "| システム手帳のリフィル（聖書サイズ）に写真を印刷します"),
    K("Param_Hint29", "| 名刺カードに写真を１０面印刷します"),
};

#undef K

} // namespace

// The span takes its length from the array, so rows can be added without a count to update. The
// array has static storage, so the span stays valid for the whole run.
std::span<const CatalogueEntry> KantanEntries() { return kEntries; }

} // namespace moku::catalogue
