#pragma once
// The easy design wizard's thirty sample designs: what is fixed per record
// (photo count, paper, orientation, border) and what the text catalogue
// gives each time the wizard is shown (picture name, hint, paper lines).

#include <QString>
#include <QStringList>
#include <array>

namespace moku {

class CaptionTable;

constexpr int kKantanTemplates = 30;
constexpr int kKantanPanels = 6;
// Each category button's tag: its first record.
inline constexpr int kKantanCategoryTags[] = {0, 6, 12, 18, 24};

// The paper a sample is laid out on, portrait dimensions.
struct KantanPaper {
    int widthMm;
    int lengthMm;
    int paperSize; // Windows paper-size code, 256 user-defined
};
inline constexpr KantanPaper kPaperA4{210, 297, 9};
inline constexpr KantanPaper kPaperHagaki{100, 148, 43};
inline constexpr KantanPaper kPaperRefillPocket{106, 156, 256};
inline constexpr KantanPaper kPaperRefillBible{125, 200, 256};

struct KantanFixed {
    int photos;
    KantanPaper paper;
    bool landscape;
    bool withMargins;
};

// Index = record.
inline constexpr KantanFixed kKantanFixed[kKantanTemplates] = {
    {1, kPaperA4, true, false},  {1, kPaperA4, true, false},  {1, kPaperA4, true, false},
    {1, kPaperA4, true, true},   {1, kPaperA4, true, false},  {1, kPaperA4, true, false},
    {8, kPaperA4, true, false},  {9, kPaperA4, true, false},  {1, kPaperA4, true, false},
    {6, kPaperA4, true, true},   {4, kPaperA4, true, false},  {7, kPaperA4, true, false},
    {10, kPaperA4, true, true},  {20, kPaperA4, false, true}, {30, kPaperA4, false, true},
    {10, kPaperA4, true, true},  {20, kPaperA4, false, true}, {30, kPaperA4, false, true},
    {1, kPaperA4, true, true},   {2, kPaperA4, true, true},   {2, kPaperA4, true, true},
    {4, kPaperA4, false, false}, {15, kPaperA4, true, false}, {1, kPaperA4, true, false},
    {1, kPaperHagaki, true, false}, {1, kPaperHagaki, true, false}, {1, kPaperHagaki, true, false},
    {1, kPaperRefillPocket, false, true}, {1, kPaperRefillBible, false, true}, {10, kPaperA4, false, true},
};

struct KantanTemplate {
    QString pictureName; // in the sample layout folder; the layout has the same name with ".cp2"
    QString hint;        // "short|long"
    int photos = 0;
    QString paperLines[3];
    QString orientation; // "横" / "縦" from the catalogue
    QString border;      // "フチあり" / "フチなし"
};

using KantanTable = std::array<KantanTemplate, kKantanTemplates>;

// The table from section "FrmKantanDesign" of the catalogue.
KantanTable ReadKantanTemplates(const CaptionTable &ch);

// The sample layout that belongs to a picture: the same path with ".cp2".
QString KantanLayoutPath(const QString &picturePath);

} // namespace moku
