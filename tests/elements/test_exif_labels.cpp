// EXIF labels made from a photo's shooting information and kept up to date.
#include "core/editing/ElementGeometry.h"
#include "elements/exiflabel/ExifLabels.h"
#include "elements/picture/Picture.h"
#include "platform/Units.h"

#include <gtest/gtest.h>

using namespace moku;

namespace {

// Design metrics at 96 dpi with the origin at (0, 0); every millimetre width below is turned into
// pixels with MmToPx at this same resolution.
const DesignMetrics kM{96, QPoint(0, 0)};
const QString kPhotos = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/");

// A design base plus the counter that names new labels; the counter belongs to the Page, so names
// keep rising across every At call on the same page.
struct Page {
    TDesignBase base;
    int counter = 0;
    // Builds the placement for new labels under parent at p; the name maker pads the counter to
    // nine digits, so the first label is CT000000001 and the next CT000000002.
    ExifLabelPlace At(TControlWW &parent, QPoint p)
    {
        return {parent, p, kM, 100, [this] { return QStringLiteral("CT%1").arg(++counter, 9, 10, QChar(u'0')); }};
    }
    // Adds an empty picture under parent and returns a reference to it; the reference stays valid
    // because the parent takes ownership of the moved element.
    TImageWW &AddPicture(TControlWW &parent, const QString &name, QRect bounds)
    {
        auto pic = std::make_unique<TImageWW>();
        pic->CtlNo = kPicture;
        pic->Name = name;
        pic->Bounds = bounds;
        return static_cast<TImageWW &>(*parent.AddChild(std::move(pic)));
    }
};

// True only when the shared test photo is placed; any other result, such as an unsupported file,
// gives false.
bool Place(TImageWW &pic, const QString &file)
{
    return PlacePictureFile(pic, kPhotos + file, PlaceOptions{false, 256, {}}, kM) == kPlaced;
}

// Only the item codes and the two style switches are set; every other request field keeps its
// default.
ExifLabelRequest Request(QStringList codes, bool titles, bool oneLine)
{
    ExifLabelRequest r;
    r.codes = std::move(codes);
    r.style.titles = titles;
    r.style.oneLine = oneLine;
    return r;
}

} // namespace

TEST(ExifLabels, TwoColumnRowsStackBesideTheirTitles)
{
    Page page;
    TImageWW &pic = page.AddPicture(page.base, "PT000000001", QRect(10, 10, 200, 150));
    ASSERT_TRUE(Place(pic, "Nikon_D70.jpg"));
    // Three codes with titles on and one line off give one title label and one value label per
    // row, six in all, title before value in each row.
    ExifLabelRequest r = Request({"M_MODEL", "SBR", "VR"}, true, false);
    r.style.valueFont = 0xFFFFFF; // white on the white page
    const auto labels = CreateExifLabels(pic, r, page.At(page.base, QPoint(300, 40)));
    ASSERT_EQ(labels.size(), 6u);
    // The title column is 29 mm and the value column 38 mm at 96 dpi, so each value starts one
    // title width to the right of its title.
    const int titleW = MmToPx(29, 96), valueW = MmToPx(38, 96);
    for (int row = 0; row < 3; ++row) {
        const TLabelNW &t = *labels[2 * row], &v = *labels[2 * row + 1];
        EXPECT_TRUE(t.ExifTitle);
        EXPECT_FALSE(v.ExifTitle);
        // A title keeps the name of its value label, and both keep the picture's name so a later
        // photo can find and refresh them.
        EXPECT_EQ(t.ExifCtlNM, v.Name);
        EXPECT_EQ(t.ImageCtlName, "PT000000001");
        EXPECT_EQ(t.FSize, 11);
        // Rows stack downward from the drop point (300, 40), each one value label's height below
        // the last.
        EXPECT_EQ(t.Bounds.topLeft(), QPoint(300, 40 + row * v.Bounds.height()));
        EXPECT_EQ(v.Bounds.topLeft(), QPoint(300 + titleW, t.Bounds.top()));
        EXPECT_EQ(v.Bounds.width(), valueW);
        EXPECT_EQ(v.FontColor, 0) << "white text on a white page turns black";
    }
    EXPECT_EQ(labels[0]->Caption, " カメラ名");
    EXPECT_EQ(labels[1]->Caption, " NIKON D70");
    EXPECT_EQ(labels[4]->Caption, "") << "an item the group has no title for";
    EXPECT_GT(labels[0]->WidthMiri, 0);
}

TEST(ExifLabels, OneLineWidthAndTitlesOff)
{
    Page page;
    TImageWW &pic = page.AddPicture(page.base, "PT000000001", QRect(10, 10, 200, 150));
    ASSERT_TRUE(Place(pic, "Nikon_D70.jpg"));
    // With one line on and titles off, both codes share one label; TITLE has no text for this
    // photo, so the caption holds only the model.
    const auto fixed = CreateExifLabels(pic, Request({"M_MODEL", "TITLE"}, false, true), page.At(page.base, {}));
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_EQ(fixed[0]->Caption, "NIKON D70");
    // The item key lists every code after its prefix, joined with ~^, in request order.
    EXPECT_EQ(fixed[0]->ExifItem, "MULCHEXIF~^M_MODEL~^TITLE");
    EXPECT_EQ(fixed[0]->Bounds.width(), MmToPx(38, 96));
    // With automatic width and an empty caption, the label keeps the 120-pixel width a new label
    // already has.
    ExifLabelRequest autoWidth = Request({"TITLE"}, false, true);
    autoWidth.style.autoWidth = true;
    const auto measured = CreateExifLabels(pic, autoWidth, page.At(page.base, {}));
    EXPECT_EQ(measured[0]->Caption, "");
    EXPECT_EQ(measured[0]->Bounds.width(), 120) << "a short text keeps the new label's width";
}

TEST(ExifLabels, AutomaticColumnsFollowTheLongestCellOnTheGrid)
{
    ExifLabelRequest r = Request({"SBR"}, true, false);
    r.style.autoWidth = true;
    // With no measured text both columns start from 20 pixels; 21 rounds up to 24, and 24 is
    // already on the step.
    EXPECT_EQ(ExifColumnWidths(r, kM), std::make_pair(24, 24)); // 20 * 1.05, 20 * 1.2, on the 4-px step
    // Measured cells set the widths from their longest texts, still on the 4-pixel step; the long
    // value makes its column wider than the titles.
    r.measured = {{"ファイルサイズ", "1.23MB"}, {"絞り値", "F5.6 and a much longer value"}};
    const auto [t, v] = ExifColumnWidths(r, kM);
    EXPECT_EQ(t % 4, 0);
    EXPECT_EQ(v % 4, 0);
    EXPECT_GT(v, t);
}

TEST(ExifLabels, ANewPhotoRefreshesItsLabels)
{
    Page page;
    TImageWW &pic = page.AddPicture(page.base, "PT000000001", QRect(10, 10, 200, 150));
    ASSERT_TRUE(Place(pic, "Nikon_D70.jpg"));
    // Two codes in two columns make four labels; the one-line request below makes a single label.
    const auto rows = CreateExifLabels(pic, Request({"M_MODEL", "COMMENT"}, true, false), page.At(page.base, {0, 0}));
    const auto line = CreateExifLabels(pic, Request({"M_MAKE", "M_MODEL"}, true, true), page.At(page.base, {0, 100}));
    EXPECT_EQ(line[0]->Caption, "メーカー名: NIKON CORPORATION カメラ名: NIKON D70");

    ASSERT_TRUE(Place(pic, "Canon_40D.jpg")); // the refresh comes with the photo
    // Placing a photo refreshes both sets in place, so the pointers taken before it show the new
    // values.
    EXPECT_EQ(rows[0]->Caption, " カメラ名");
    EXPECT_EQ(rows[1]->Caption, " Canon EOS 40D");
    EXPECT_EQ(line[0]->Caption, "メーカー名:Canon カメラ名:Canon EOS 40D");

    ASSERT_TRUE(Place(pic, "exif-org/olympus-d320l.jpg")); // a JPEG without EXIF
    // A photo without EXIF leaves the two-column values as they were but empties the one-line
    // label.
    EXPECT_EQ(rows[1]->Caption, " Canon EOS 40D");
    EXPECT_EQ(line[0]->Caption, "");

    auto bound = std::make_unique<TLabelNW>(); // bound to the picture, but no EXIF label
    bound->Caption = "keep";
    bound->ImageCtlName = pic.Name;
    const TControl &caption = *page.base.AddChild(std::move(bound));
    // Refresh returns how many labels it rewrote: four row labels plus one line label make 5; the
    // plain label bound to the same picture is neither counted nor changed.
    EXPECT_EQ(RefreshExifLabels(page.base, pic), 5);
    EXPECT_EQ(static_cast<const TLabelNW &>(caption).Caption, "keep");
}

TEST(ExifLabels, OneSetPerCellThatHoldsAPhoto)
{
    Page page;
    auto grid = std::make_unique<TMlImageWW>();
    grid->CtlNo = kMlImage;
    grid->Bounds = QRect(50, 50, 400, 200);
    auto &g = static_cast<TControlWW &>(*page.base.AddChild(std::move(grid)));
    std::vector<TImageWW *> pics;
    for (int i = 0; i < 3; ++i) {
        auto cell = std::make_unique<TMlKomaBaseWW>();
        cell->CtlNo = kMlKoma;
        cell->Bounds = QRect(10 + i * 130, 20, 120, 160);
        auto &c = static_cast<TMlKomaBaseWW &>(*g.AddChild(std::move(cell)));
        TImageWW &pic = page.AddPicture(c, QStringLiteral("PT00000000%1").arg(i + 1), QRect(0, 0, 120, 100));
        pic.MlImageOya = &g;
        c.Picture = &pic;
        pics.push_back(&pic);
    }
    ASSERT_TRUE(Place(*pics[0], "Nikon_D70.jpg"));
    ASSERT_TRUE(Place(*pics[2], "Canon_40D.jpg"));
    // Dropped on the page below the middle... of the first cell.
    const QPoint drop = DesignPos(*pics[0]->Parent()) + QPoint(5, 110);
    // Only cells 0 and 2 hold photos, so labels for one grid picture make one set per filled cell,
    // cell 2's set first, each at the drop's offset from its own cell.
    const auto labels = CreateExifLabels(*pics[0], Request({"M_MODEL"}, false, false), page.At(page.base, drop));
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->ImageCtlName, "PT000000003");
    EXPECT_EQ(labels[0]->Caption, " Canon EOS 40D");
    EXPECT_EQ(labels[0]->Bounds.topLeft(), DesignPos(*pics[2]->Parent()) + QPoint(5, 110));
    EXPECT_EQ(labels[1]->ImageCtlName, "PT000000001");
    EXPECT_EQ(labels[1]->Bounds.topLeft(), drop);
    // Dropped inside the cell: each set goes into its own cell.
    const auto inside = CreateExifLabels(*pics[0], Request({"M_MODEL"}, false, false),
                                         page.At(*pics[0]->Parent(), QPoint(5, 110)));
    ASSERT_EQ(inside.size(), 2u);
    // When the placement's parent is a cell, each set goes into the cell of its own picture at the
    // same local point, and its CtlNo is raised by kInMlOffset.
    EXPECT_EQ(inside[0]->Parent(), pics[2]->Parent());
    EXPECT_EQ(inside[0]->Bounds.topLeft(), QPoint(5, 110));
    EXPECT_EQ(inside[0]->CtlNo, kLabel + kInMlOffset);
}
