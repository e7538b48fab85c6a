/*
 * Drives the main window through one contact-sheet scenario, with each step relying on the sheet
 * and frames built by the steps before it. A palette drop creates a single sheet, and the test
 * checks which format menu items are enabled first for the sheet and then for one of its frames.
 * It then changes the frame count and one frame's aspect, and drops two photos onto a frame. The
 * fixture gives each test a PrivateUser folder, where Photo writes JPEG files, and a ScopedEnv for
 * MOKURANTA_NO_PRINTER. Enabled looks up menu items by object name.
 */
#include "app/MainWindow.h"
#include "core/editing/EditingEngine.h"
#include "elements/contact/ContactSheet.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QSpinBox>
#include <QUrl>
#include <gtest/gtest.h>

#include "common/TestEnv.h"

using namespace moku;

namespace {

class ContactPage : public ::testing::Test {
protected:
    // Writes a w by h JPEG filled with dark green into the private user folder and returns its
    // path. For example, Photo("a.jpg", 300, 200) gives a landscape file and Photo("b.jpg", 200,
    // 300) a portrait one.
    QString Photo(const char *name, int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        const QString path = user_.path(QLatin1String(name));
        img.save(path, "JPEG");
        return path;
    }
    moku::test::PrivateUser user_;
    // A fixture member, so the MOKURANTA_NO_PRINTER setting it makes lasts for exactly one test.
    moku::test::ScopedEnv printer_{"MOKURANTA_NO_PRINTER", std::nullopt};
};

// A menu item's or a sub-menu's enabling.
bool Enabled(TFrmMokuranta &w, const char *name)
{
    // Actions are tried first. A name with no QAction falls through to a QMenu, whose menuAction
    // carries the enabling. A name matching neither gives false.
    if (auto *a = w.findChild<QAction *>(QLatin1String(name)))
        return a->isEnabled();
    auto *m = w.findChild<QMenu *>(QLatin1String(name));
    return m && m->menuAction()->isEnabled();
}

} // namespace

TEST_F(ContactPage, PaletteSheetPageMenusAndDroppedPhotos)
{
    TFrmMokuranta w;
    // The lambda returns QMessageBox::No whatever the question, so any prompt the window sends
    // through autoAnswer gets No without a box appearing.
    w.autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
    w.show();
    // Lets the newly shown window handle its pending events before the surface is driven.
    QApplication::processEvents();

    QMimeData tool;
    // A palette drag carries its tool as the DragSource number in decimal text under the palette
    // MIME type; here that tool is the contact button.
    tool.setData("application/x-mokuranta-palette", QByteArray::number(static_cast<int>(DragSource::BBtnContact)));
    w.Surface()->listener.drop(&tool, QPoint(40, 40));
    ASSERT_EQ(w.Layout().DesignBase.Children().size(), 1u);
    auto *sheet = dynamic_cast<TContactWW *>(w.Layout().DesignBase.Children().front().get());
    ASSERT_TRUE(sheet);
    // A fresh sheet has six frames, the film name Mokuranta and base colour 0.
    EXPECT_EQ(ContactFrames(*sheet).size(), 6u);
    EXPECT_EQ(sheet->FilmName, QStringLiteral("Mokuranta"));
    EXPECT_EQ(sheet->BaseColor, 0);

    // A sheet: clear, renumbering and aspect; no turning.
    EXPECT_TRUE(Enabled(w, "MMenu_Syoshiki_SizeChange"));
    EXPECT_TRUE(Enabled(w, "MMenu_Syoshiki_KomaReNo"));
    EXPECT_TRUE(Enabled(w, "MMenu_Syoshiki_Image_Clear"));
    EXPECT_FALSE(Enabled(w, "MMenu_Syoshiki_Image_Rotate_Rotate90"));

    // The page: a new count rebuilds the frames; the film name stops at 15.
    auto *count = w.findChild<QSpinBox *>(QStringLiteral("EdtKomaSuu"));
    ASSERT_TRUE(count && count->isVisibleTo(&w));
    // Raising the spin box from 6 to 8 rebuilds the sheet's frames at once, with no confirm step.
    count->setValue(8);
    EXPECT_EQ(ContactFrames(*sheet).size(), 8u);
    auto *name = w.findChild<QLineEdit *>(QStringLiteral("EdtFilmName"));
    EXPECT_EQ(name->maxLength(), 15);

    // A frame: the aspect only, its item checked; 16:9 widens it.
    // (In cell mode a click picks a container's cell.)
    w.Engine().SetMode(SelectionMode::Cell);
    TMlKomaBaseWW *frame = ContactFrames(*sheet)[1];
    // Frame bounds are relative to the sheet, so the sheet's top-left is added to get a surface
    // point.
    const QPoint centre = sheet->Bounds.topLeft() + frame->Bounds.center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(centre), QPointF(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(centre), QPointF(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // Press and release at the same point count as a click; in cell mode this selects the frame
    // rather than the whole sheet.
    w.Surface()->listener.press(&press, centre);
    w.Surface()->listener.release(&release, centre);
    ASSERT_EQ(w.Engine().Current(), frame);
    EXPECT_TRUE(Enabled(w, "MMenu_Syoshiki_SizeChange"));
    EXPECT_FALSE(Enabled(w, "MMenu_Syoshiki_KomaReNo"));
    EXPECT_FALSE(Enabled(w, "MMenu_Syoshiki_Image_Clear"));
    // A frame's aspect starts as automatic, and the menu shows that with a check mark.
    EXPECT_TRUE(w.findChild<QAction *>(QStringLiteral("MMenu_Syoshiki_SizeChange_Auto"))->isChecked());
    const int before = frame->Bounds.width();
    w.findChild<QAction *>(QStringLiteral("MMenu_Syoshiki_SizeChange_169"))->trigger();
    // The 16:9 item stores aspect code 15. The frame widens, and the page's aspect combo box
    // follows with the text 16:9.
    EXPECT_EQ(frame->Aspect, 15);
    EXPECT_GT(frame->Bounds.width(), before);
    EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("CBoxAspect"))->currentText(), QStringLiteral("16:9"));

    // Photos dropped on the third frame fill it and the next ones.
    QMimeData files;
    // One landscape and one portrait photo, so two frames should be filled.
    files.setUrls({QUrl::fromLocalFile(Photo("a.jpg", 300, 200)), QUrl::fromLocalFile(Photo("b.jpg", 200, 300))});
    const TMlKomaBaseWW *third = ContactFrames(*sheet)[2];
    const QPoint at = sheet->Bounds.topLeft() + third->Bounds.center();
    // Dropping two files on the third frame fills it and the fourth, leaves the fifth empty, and
    // adds no separate elements to the page.
    w.Surface()->listener.drop(&files, at);
    EXPECT_FALSE(third->Picture->FileName.isEmpty());
    EXPECT_FALSE(ContactFrames(*sheet)[3]->Picture->FileName.isEmpty());
    EXPECT_TRUE(ContactFrames(*sheet)[4]->Picture->FileName.isEmpty());
    EXPECT_EQ(w.Layout().DesignBase.Children().size(), 1u); // no photo elements beside it
    w.close();
}
