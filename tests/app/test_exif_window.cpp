// EXIF labels through the window: the tool bar's toggles and widths, a drag
// from the EXIF display, saving and reopening, a new photo in the picture,
// linking and joining, and the labels as the renderer prints them.

#include "app/MainWindow.h"
#include "elements/picture/PictureExif.h"
#include "elements/exiflabel/ExifLabels.h"
#include "elements/picture/Picture.h"
#include "platform/Settings.h"

#include "common/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// Sample JPEGs taken by different cameras, whose EXIF data the tests read.
const QString kPhotos = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/");

class ExifWindow : public ::testing::Test {
protected:
    QString Path(const char *name) const { return user_.path(QLatin1String(name)); }

    // Each call builds a new window with the given command-line arguments; Start({file}) opens a
    // saved layout.
    std::unique_ptr<TFrmMokuranta> Start(const QStringList &args = {})
    {
        // Positions here are pixels at 100 %, not at the fitting zoom.
        Settings::Main::Zoom.Write(100);
        auto w = std::make_unique<TFrmMokuranta>(args);
        w->autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
        w->show();
        QApplication::processEvents();
        return w;
    }

    static void Drop(TFrmMokuranta &w, const QMimeData &mime, QPoint p) { w.Surface()->listener.drop(&mime, p); }

    static void DropTool(TFrmMokuranta &w, DragSource tool, QPoint p)
    {
        QMimeData mime;
        mime.setData("application/x-mokuranta-palette", QByteArray::number(static_cast<int>(tool)));
        Drop(w, mime, p);
    }

    // Walks every element of the page and keeps the labels with a non-empty ExifItem, which covers
    // both title labels and value labels.
    static std::vector<TLabelNW *> ExifLabels(TFrmMokuranta &w)
    {
        std::vector<TLabelNW *> out;
        VisitElements(w.Layout().DesignBase, [&out](TControl &c) {
            if (auto *l = dynamic_cast<TLabelNW *>(&c); l && !l->ExifItem.isEmpty())
                out.push_back(l);
        });
        return out;
    }

private:
    moku::test::PrivateUser user_;
    moku::test::ScopedEnv printer_{"MOKURANTA_NO_PRINTER", std::nullopt};
    // Picture paths are saved against the program folder: the window here
    // and the renderer below must share it.
    moku::test::ScopedEnv programDir_{"MOKURANTA_PROGRAM_DIR", QByteArray(MOKU_BINARY_DIR)};
};

TImageWW *PictureNamed(TFrmMokuranta &w, const QString &name)
{
    // Gives null when no element has that name or when the element found is not a picture.
    return dynamic_cast<TImageWW *>(FindByName(w.Layout().DesignBase, name));
}

} // namespace

TEST_F(ExifWindow, TogglesWriteTheirSettingsAndSwitchHints)
{
    auto w = Start();
    auto *title = w->findChild<QToolButton *>(QStringLiteral("SBtnExifTitle"));
    auto *autoWidth = w->findChild<QToolButton *>(QStringLiteral("SBtnWidthAut"));
    auto *titleWidth = w->findChild<QSpinBox *>(QStringLiteral("EdtTitleWidth"));
    auto *valueWidth = w->findChild<QSpinBox *>(QStringLiteral("EdtExifWidth"));
    ASSERT_TRUE(title && autoWidth && titleWidth && valueWidth);
    // The default title and value widths are 29 and 38.
    EXPECT_EQ(titleWidth->value(), 29);
    EXPECT_EQ(valueWidth->value(), 38);

    // Titles are on by default: the hint says so and how a click changes it.
    EXPECT_TRUE(title->isChecked());
    EXPECT_EQ(title->toolTip(), QStringLiteral("タイトルあり"));
    title->click();
    // The click writes the setting at once, with no separate apply step.
    EXPECT_FALSE(Settings::Exif::Title.Read());
    EXPECT_EQ(title->toolTip(), QStringLiteral("タイトルなし"));

    const struct { const char *button; const BoolSetting *setting; } toggles[] = {
        {"SBtnExifULine", &Settings::Exif::ULine},
        {"SBtnExif1Gyou", &Settings::Exif::OneGyou},
        {"SBtnWidthAut", &Settings::Exif::Width_Auto},
    };
    // Each toggle must flip its setting and switch to a different, non-empty tooltip.
    for (auto t : toggles) {
        auto *b = w->findChild<QToolButton *>(QLatin1String(t.button));
        ASSERT_TRUE(b) << t.button;
        const QString before = b->toolTip();
        const bool was = t.setting->Read();
        b->click();
        EXPECT_EQ(t.setting->Read(), !was) << t.button;
        EXPECT_NE(b->toolTip(), before) << t.button;
        EXPECT_FALSE(b->toolTip().isEmpty()) << t.button;
    }
    // Automatic width now on: the typed widths have nothing to say.
    EXPECT_FALSE(titleWidth->isEnabled());
    EXPECT_FALSE(valueWidth->isEnabled());
    autoWidth->click();
    // A second click turns automatic width off and enables the typed widths again.
    EXPECT_TRUE(titleWidth->isEnabled());

    titleWidth->setValue(40);
    valueWidth->setValue(5); // below the least width: held at 10
    EXPECT_EQ(Settings::Exif::TitleWidth.Read(), 40);
    EXPECT_EQ(Settings::Exif::KoumokuWidth.Read(), 10);
}

TEST_F(ExifWindow, LabelsDraggedSavedReopenedFollowANewPhotoAndPrint)
{
    const QString file = Path("exif.cp2");
    QString pictureName;
    QRect labelsMm; // the labels' extent in 1/10 mm on the paper
    {
        auto w = Start();
        QMimeData photo;
        photo.setUrls({QUrl::fromLocalFile(kPhotos + "Canon_40D.jpg")});
        Drop(*w, photo, QPoint(40, 40));
        auto *grid = w->findChild<QTableWidget *>(QStringLiteral("SGrdExif"));
        ASSERT_TRUE(grid);
        // The display now shows the Canon's items: tick the model and the
        // first two rows (shutter speed, aperture), untick the rest.
        int ticked = 0;
        // Rows missing either a title cell or a value cell are skipped.
        for (int r = 0; r < grid->rowCount(); ++r) {
            QTableWidgetItem *t = grid->item(r, 0);
            QTableWidgetItem *v = grid->item(r, 1);
            if (!t || !v)
                continue;
            // Rows 0 and 1 plus the model row make three ticked items, hence six labels after the
            // drop.
            const bool tick = r < 2 || v->text().contains(QStringLiteral("EOS 40D"));
            t->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
            ticked += tick;
        }
        ASSERT_EQ(ticked, 3);

        DropTool(*w, DragSource::BBtnExif, QPoint(40, 600)); // below the photo
        ASSERT_EQ(ExifLabels(*w).size(), 6u); // title and value per row
        const auto labels = ExifLabels(*w);
        // ImageCtlName ties each label to the photo it reads, which is the one dropped first.
        pictureName = labels.front()->ImageCtlName;
        ASSERT_TRUE(PictureNamed(*w, pictureName));
        bool model = false;
        for (TLabelNW *l : labels) {
            // Only a value label, not a title, carries the camera model in its caption.
            model |= !l->ExifTitle && l->Caption.contains(QStringLiteral("Canon EOS 40D"));
        }
        EXPECT_TRUE(model);
        // The sentinels 1e9 and 0 are replaced by the first label's edges, giving the union of all
        // label boxes in millimetres.
        double l = 1e9, t = 1e9, r = 0, b = 0;
        for (TLabelNW *x : labels) {
            l = std::min(l, x->LeftMiri);
            t = std::min(t, x->TopMiri);
            r = std::max(r, x->LeftMiri + x->WidthMiri);
            b = std::max(b, x->TopMiri + x->HeightMiri);
        }
        // Stored in tenths of a millimetre, truncated, so it survives after the window is gone.
        labelsMm = QRect(QPoint(int(l * 10), int(t * 10)), QPoint(int(r * 10), int(b * 10)));
        ASSERT_TRUE(w->SaveLayout(file, true));
        EXPECT_TRUE(w->close());
    }
    {
        auto w = Start({file});
        auto labels = ExifLabels(*w);
        ASSERT_EQ(labels.size(), 6u);
        TImageWW *pic = PictureNamed(*w, pictureName);
        ASSERT_TRUE(pic);
        // Placing a new photo into the same picture must refresh the linked labels' captions.
        ASSERT_EQ(PlacePictureFile(*pic, kPhotos + "Nikon_D70.jpg", {}, w->Engine().Metrics()), kPlaced);
        bool nikon = false, canon = false;
        for (TLabelNW *l : labels) {
            nikon |= l->Caption.contains(QStringLiteral("NIKON D70"));
            canon |= l->Caption.contains(QStringLiteral("Canon"));
        }
        EXPECT_TRUE(nikon);
        EXPECT_FALSE(canon);
    }

    // The renderer prints the text inside the labels' boxes and nothing
    // beside them.
    const QString png = Path("exif.png");
    QProcess render;
    render.start(QStringLiteral(MOKU_BINARY_DIR "/mokuranta"),
                 {QStringLiteral("--render"), file, QStringLiteral("--output"), png, QStringLiteral("--dpi"),
                  QStringLiteral("300")});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage out(png);
    ASSERT_FALSE(out.isNull());
    // Converts tenths of a millimetre to pixels at 300 dpi; 254 tenths is one inch, which gives
    // 300 pixels.
    const auto px = [](int tenthMm) { return int(tenthMm / 254.0 * 300); };
    const QRect box(QPoint(px(labelsMm.left()), px(labelsMm.top())), QPoint(px(labelsMm.right()), px(labelsMm.bottom())));
    // Counts pixels darker than mid grey, clipped first to the image.
    const auto inkIn = [&out](QRect r) {
        int ink = 0;
        r &= out.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ink += qGray(out.pixel(x, y)) < 128;
        return ink;
    };
    EXPECT_GT(inkIn(box), 100);
    // The same-sized strip starting 20 pixels below the box must be blank.
    EXPECT_EQ(inkIn(box.translated(0, box.height() + 20)), 0);
    // The title column and the value column both carry text.
    EXPECT_GT(inkIn(QRect(box.topLeft(), QSize(box.width() / 3, box.height()))), 20);
    EXPECT_GT(inkIn(QRect(box.center().x(), box.top(), box.width() / 2, box.height())), 20);
}

TEST_F(ExifWindow, LinkGivesLabelsTheSelectedPhotoAndJoinButtsValueToTitle)
{
    auto w = Start();
    QMimeData first, second;
    first.setUrls({QUrl::fromLocalFile(kPhotos + "Canon_40D.jpg")});
    second.setUrls({QUrl::fromLocalFile(kPhotos + "Nikon_D70.jpg")});
    Drop(*w, first, QPoint(40, 40));
    DropTool(*w, DragSource::BBtnExif, QPoint(40, 400));
    auto labels = ExifLabels(*w);
    ASSERT_FALSE(labels.empty());
    Drop(*w, second, QPoint(40, 700));
    // The photo dropped last becomes the current element.
    TControl *nikon = w->Engine().Current();
    ASSERT_TRUE(nikon);

    // Both commands are there, in the Tools and Edit menus and on the bar.
    auto *linkButton = w->findChild<QToolButton *>(QStringLiteral("SBtnLink"));
    ASSERT_TRUE(linkButton);
    EXPECT_EQ(linkButton->defaultAction()->text(), QStringLiteral("リンク(&E)"));
    QAction *join = nullptr;
    for (QAction *a : w->findChildren<QAction *>())
        if (a->objectName() == QStringLiteral("MMenu_Edit_ExifLblSeiretu"))
            join = a;
    ASSERT_TRUE(join);
    EXPECT_EQ(join->text(), QStringLiteral("Exifの接続(&E)"));

    TImageWW *canon = PictureNamed(*w, labels.front()->ImageCtlName);
    ASSERT_TRUE(canon);
    // Two photos: which one is meant is unclear, nothing changes.
    EXPECT_EQ(LinkExifLabels({labels.front(), nikon, canon}), 0);
    EXPECT_EQ(labels.front()->ImageCtlName, canon->Name);
    // No label: nothing to link.
    EXPECT_EQ(LinkExifLabels({nikon}), 0);

    std::vector<TControl *> both(labels.begin(), labels.end());
    both.push_back(nikon);
    // With one photo among the controls, every label relinks and the count of labels is returned.
    EXPECT_EQ(LinkExifLabels(both), int(labels.size()));
    for (TLabelNW *l : labels) {
        EXPECT_EQ(l->ImageCtlName, PictureOf(nikon)->Name);
        if (!l->ExifTitle && l->ExifItem == QStringLiteral("M_MODEL"))
            EXPECT_TRUE(l->Caption.contains(QStringLiteral("NIKON D70")));
    }

    TLabelNW *title = nullptr;
    for (TLabelNW *l : labels)
        if (l->ExifTitle)
            title = l;
    ASSERT_TRUE(title);
    // ExifCtlNM names the value label paired with this title.
    auto *value = dynamic_cast<TLabelNW *>(FindByName(w->Layout().DesignBase, title->ExifCtlNM));
    ASSERT_TRUE(value);
    // Moving the value away forces the join to move it back.
    value->Bounds.translate(37, 21);
    EXPECT_EQ(JoinExifLabels({title}, w->Engine().Metrics()), 1);
    // QRect::right is the last pixel column, so right() + 1 places the value edge to edge with the
    // title, at the same top.
    EXPECT_EQ(value->Bounds.topLeft(), QPoint(title->Bounds.right() + 1, title->Bounds.top()));
}
