// The wizard's sample layouts as the build makes them: each opens with the
// paper, orientation and photo count of its record, prints, and saves and
// reopens unchanged.

#include "common/TestEnv.h"
#include "core/KantanTemplates.h"
#include "core/LayoutDump.h"
#include "core/LayoutFile.h"
#include "elements/grid/GridParts.h"
#include "platform/CatalogueCaptions.h"
#include "print/HeadlessPrint.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace moku;

namespace {

const QString kSamples = QStringLiteral(MOKU_BINARY_DIR "/SampleLayOut/");

// Photo elements, and the grid cells and contact frames a photo can be
// dropped into.
int CountPhotos(const TControl &el)
{
    if (const auto *grid = dynamic_cast<const TMlImageWW *>(&el)) {
        int n = 0;
        for (int k = 0; k < GridCellCount(*grid); ++k)
            n += GridCell(*grid, k) && !IsMergedAway(*GridCell(*grid, k)) ? 1 : 0;
        return n;
    }
    int n = el.CtlNo == kPhoto || el.CtlNo == kContactKoma ? 1 : 0;
    if (const auto *ww = dynamic_cast<const TControlWW *>(&el))
        for (const auto &child : ww->Children())
            n += CountPhotos(*child);
    return n;
}

} // namespace

TEST(SampleLayouts, EachOpensWithItsRecordsPaperPrintsAndSavesUnchanged)
{
    test::PrivateUser user;
    const KantanTable table = ReadKantanTemplates(CaptionTable::Open());
    QTemporaryDir out;
    for (int r = 0; r < kKantanTemplates; ++r) {
        SCOPED_TRACE(r);
        const QString picture = kSamples + table[r].pictureName;
        const QString layoutPath = KantanLayoutPath(picture);
        ASSERT_TRUE(QFileInfo::exists(layoutPath)) << layoutPath.toStdString();
        const QImage preview = QImageReader(picture).read();
        ASSERT_FALSE(preview.isNull());

        LayoutError err;
        const std::unique_ptr<TLayout> layout = ReadLayoutFile(layoutPath, {}, &err);
        ASSERT_TRUE(layout) << err.code.toStdString();
        const KantanFixed &f = kKantanFixed[r];
        EXPECT_EQ(layout->Paper.Orientation, f.landscape ? 2 : 1);
        EXPECT_EQ(layout->Paper.PaperSize, f.paper.paperSize);
        EXPECT_EQ(layout->Paper.PaperWidth, f.paper.widthMm * 10);
        EXPECT_EQ(layout->Paper.PaperLength, f.paper.lengthMm * 10);
        EXPECT_EQ(CountPhotos(layout->DesignBase), f.photos);
        // The preview is of the page the layout describes.
        EXPECT_EQ(preview.width() > preview.height(), f.landscape);

        // Printed through the command line's print path.
        QString outText, errText;
        QTextStream o(&outText), e(&errText);
        const QString pdf = out.filePath(QStringLiteral("%1.pdf").arg(r));
        EXPECT_EQ(RenderCommand({QStringLiteral("--render"), layoutPath, QStringLiteral("--output"), pdf}, o, e), 0)
            << errText.toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 0);

        // Saved and read again: the same page.
        const QString saved = out.filePath(QStringLiteral("%1.cp2").arg(r));
        ASSERT_TRUE(WriteLayoutFile(*layout, saved, {}, true, &err));
        const std::unique_ptr<TLayout> again = ReadLayoutFile(saved, {}, &err);
        ASSERT_TRUE(again);
        EXPECT_EQ(DumpLayout(*again, {}), DumpLayout(*layout, {}));
    }
}
