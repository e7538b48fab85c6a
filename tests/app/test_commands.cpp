/*
 * Tests the commands of the main window: each menu item and tool button share one action, and the
 * text tool bar's line spacing box keeps its limits. They also check that start arguments pick out
 * a layout and photos, and that each kind of current element enables its own commands. Most tests
 * open a TFrmMokuranta whose autoAnswer replies to every question without a dialog. They drop
 * palette items onto the surface through its listener, with MIME data that carries a DragSource
 * number. Enabled state is then read off the actions, or off CommandStateOf for the window's
 * engine.
 */
#include "app/MainWindow.h"
#include "app/commands/CommandSet.h"
#include "app/StartArguments.h"
#include "app/commands/CommandRegistry.h"
#include "elements/contact/ContactSheet.h"
#include "elements/grid/GridParts.h"
#include "app/pages/TextToolBar.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSet>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <array>
#include <optional>
#include <gtest/gtest.h>

#include "common/TestEnv.h"

using namespace moku;

namespace {

// Own settings and data folders for each test, and the printers present.
class Commands : public ::testing::Test {
private:
    moku::test::PrivateUser user_;
    // Members are built in declaration order, so this variable is set after the private folders
    // exist and restored before they are removed.
    moku::test::ScopedEnv printer_{"MOKURANTA_NO_PRINTER", std::nullopt};
};

} // namespace

// Both keys of every row are collected and null keys are skipped. A repeated key fails with that
// key named, and the final check makes sure the walk actually found names.
TEST_F(Commands, EveryComponentNameBelongsToOneRow)
{
    // Captions are looked up by these names: one spelled twice would give
    // two commands the same texts.
    QSet<QString> names;
    for (const CommandRow &row : CommandRows())
        for (const char *key : {row.menuKey, row.toolKey})
            if (key) {
                EXPECT_FALSE(names.contains(QLatin1String(key))) << key;
                names.insert(QLatin1String(key));
            }
    EXPECT_TRUE(names.contains("SBtnCut"));
}

TEST_F(Commands, MenuItemAndButtonAreOneActionWithBothCaptions)
{
    TFrmMokuranta w;
    // Any question the window asks is answered No, so no modal dialog can block the test.
    w.autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
    w.show();
    QApplication::processEvents();
    auto *cut = w.findChild<QAction *>(QStringLiteral("MMenu_Edit_Cut"));
    auto *button = w.findChild<QToolButton *>(QStringLiteral("SBtnCut"));
    ASSERT_TRUE(cut && button);
    // The button's default action is the menu's QAction, so enabling, triggering and the shortcut
    // are shared. The menu text keeps its accelerator, while the button's text and tooltip drop
    // it.
    EXPECT_EQ(button->defaultAction(), cut);
    EXPECT_EQ(cut->text(), QStringLiteral("切り取り(&K)"));
    EXPECT_EQ(button->text(), QStringLiteral("切り取り"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("切り取り"));
    EXPECT_EQ(cut->statusTip().trimmed(), QStringLiteral("選択しているツールを切り取ります"));
    EXPECT_EQ(cut->shortcut(), QKeySequence(QKeySequence::Cut));

    // An empty page: nothing to cut, select or edit; a dropped label is
    // selected and current, so the edit and text commands come on together
    // in the menu and on the bar.
    EXPECT_FALSE(cut->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    QMimeData mime;
    // A palette drop carries the DragSource value as decimal text. Dropping a label at (40,40)
    // places it and makes it current.
    mime.setData("application/x-mokuranta-palette", QByteArray::number(static_cast<int>(DragSource::BBtnLabel)));
    w.Surface()->listener.drop(&mime, QPoint(40, 40));
    EXPECT_TRUE(cut->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(w.findChild<QAction *>(QStringLiteral("MMenu_Syoshiki_Settei"))->isEnabled());
    EXPECT_TRUE(w.findChild<QToolButton *>(QStringLiteral("SBtnLabelSet"))->isEnabled());
    EXPECT_FALSE(w.findChild<QToolButton *>(QStringLiteral("SBtnRotate90"))->isEnabled());
    EXPECT_FALSE(w.findChild<QAction *>(QStringLiteral("MMenu_File_PrintExif"))->isEnabled());

    // The bar's button acts like the menu item.
    button->click();
    EXPECT_TRUE(w.Layout().DesignBase.Children().empty());
    EXPECT_TRUE(w.findChild<QAction *>(QStringLiteral("MMenu_Edit_Paste"))->isEnabled());
    EXPECT_FALSE(cut->isEnabled());
    w.autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
    w.close();
}

TEST_F(Commands, LineSpacingBoxSnapsToItsLimitsWithABeep)
{
    QWidget window;
    // The bar is built without a main window; its CommandSet belongs to a bare QWidget, and its
    // beep and onChange are replaced by counters.
    CommandSet commands(&window);
    TTextToolBar bar(commands, &window);
    int beeps = 0;
    int changes = 0;
    bar.beep = [&] { ++beeps; };
    bar.onChange = [&](EditStep) { ++changes; };
    TDesignBase base;
    auto owned = std::make_unique<TLabelNW>();
    owned->CtlNo = kLabel;
    owned->Bounds = QRect(10, 10, 120, 20);
    auto *label = static_cast<TLabelNW *>(base.AddChild(std::move(owned)));
    auto *box = bar.findChild<QSpinBox *>(QStringLiteral("EdtGyoukan"));
    ASSERT_TRUE(box);

    // The box keeps values from 0 to 20, and surrounding spaces are accepted, so " 7 " gives 7.
    // Anything else snaps and beeps: "21" gives 20, while "-3", "" and "x" all give 0.
    const struct { const char *typed; int want; bool beep; } cases[] = {
        {"0", 0, false}, {"20", 20, false}, {" 7 ", 7, false}, {"", 0, true},
        {"21", 20, true}, {"-3", 0, true},  {"x", 0, true},
    };
    for (auto c : cases) {
        // The label is reset to 5 before each case. The ASSERT that the box then reads 5 shows
        // that ShowFor loads the box from the current label.
        label->Gyoukan = 5;
        bar.ShowFor(ElementSet{label, {label}, {}});
        ASSERT_EQ(box->value(), 5);
        beeps = changes = 0;
        box->findChild<QLineEdit *>()->setText(QString::fromUtf8(c.typed));
        box->interpretText();
        EXPECT_EQ(box->value(), c.want) << c.typed;
        EXPECT_EQ(label->Gyoukan, c.want) << c.typed;
        EXPECT_EQ(beeps, c.beep ? 1 : 0) << c.typed;
        // Exactly one change is reported for every entry, whether it was kept or snapped. The
        // label's Gyoukan always equals the box's value.
        EXPECT_EQ(changes, 1) << c.typed;
    }

    // With no label current the box shows the default and a tool only beeps.
    bar.ShowFor(ElementSet{});
    // With an empty set the box falls back to 0, and a text tool such as Bold can only beep.
    EXPECT_EQ(box->value(), 0);
    beeps = 0;
    commands.Action(Cmd::Bold)->trigger();
    EXPECT_EQ(beeps, 1);
}

TEST(StartArguments, ALayoutOnlyFirstAndPhotosSortedByName)
{
    // A layout counts only when it is the first argument, and the extension check ignores case. In
    // the first case "b.CP2" is dropped as a second layout and notes.txt is ignored. Photos are
    // sorted by name: a.JPEG, m.tif, z.jpg. In the second case page.cp2 comes after a photo, so no
    // layout is taken.
    const struct { QStringList args; QString layout; QStringList photos; } cases[] = {
        {{"a.cp2", "b.CP2", "z.jpg", "a.JPEG", "m.tif", "notes.txt"}, "a.cp2", {"a.JPEG", "m.tif", "z.jpg"}},
        {{"z.jpg", "page.cp2"}, "", {"z.jpg"}},
        {{}, "", {}},
    };
    for (const auto &c : cases) {
        const StartFiles f = ReadStartArguments(c.args);
        EXPECT_EQ(f.layout, c.layout) << c.args.join(' ').toStdString();
        EXPECT_EQ(f.photos, c.photos) << c.args.join(' ').toStdString();
    }
}

TEST_F(Commands, EachKindOfCurrentElementEnablesItsOwnCommands)
{
    // Action object names: the menu item's where there is one, else the
    // tool button's.
    static const char *const names[] = {"MMenu_Edit_SelectAll", "MMenu_Edit_Cut",        "MMenu_Edit_Delete",
                                 "MMenu_Syoshiki_Settei", "MMenu_Syoshiki_TY",    "SBtnTateYoko_Tate",
                                 "MMenu_Syoshiki_PanelColor", "MMenu_Syoshiki_LineColor", "SBtnLineColor",
                                 "MMenu_Syoshiki_Image_Clear", "MMenu_Syoshiki_Image_Rotate_Rotate90",
                                 "MMenu_Syoshiki_KomaRenketu"};
    struct Case {
        const char *what;
        std::optional<DragSource> dropped; // nullopt: nothing on the page
        // on is sized from names. A row with fewer values leaves the rest false, and a row with
        // more fails to compile.
        std::array<bool, std::size(names)> on;
    };
    const Case cases[] = {
        //                       all    cut    del    text   TY     縦     panel  line   lineB  clear  rotate join
        {"nothing", std::nullopt, {false, false, false, false, false, false, false, false, false, false, false, false}},
        {"label", DragSource::BBtnLabel, {true, true, true, true, true, true, false, false, false, false, false, false}},
        {"line", DragSource::BBtnLineYoko, {true, true, true, false, false, false, false, true, true, false, false, false}},
        {"panel", DragSource::BBtnPanel, {true, true, true, false, false, false, true, false, false, false, false, false}},
        {"photo", DragSource::BBtnImage, {true, true, true, false, false, false, false, false, false, true, true, false}},
        {"calendar", DragSource::BBtnCalendar, {true, true, true, false, false, false, false, false, false, false, false, false}},
        {"grid", DragSource::BBtnMlImage, {true, true, true, false, false, false, false, false, false, true, false, true}},
    };
    // A new window is opened for each case, so one case's element never affects the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TFrmMokuranta w;
        w.autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
        w.show();
        QApplication::processEvents();
        if (c.dropped) {
            QMimeData mime;
            mime.setData("application/x-mokuranta-palette", QByteArray::number(static_cast<int>(*c.dropped)));
            // The drag must be accepted before the drop, or the case stops here.
            ASSERT_TRUE(w.Surface()->listener.dragOver(&mime, QPoint(60, 60)));
            w.Surface()->listener.drop(&mime, QPoint(60, 60));
        }
        for (std::size_t i = 0; i < std::size(names); ++i) {
            QAction *a = w.findChild<QAction *>(QLatin1String(names[i]));
            // Some names belong to submenus, not actions. In that case the submenu's own
            // menuAction carries the enabled state.
            if (!a)
                if (QMenu *m = w.findChild<QMenu *>(QLatin1String(names[i])))
                    a = m->menuAction();
            ASSERT_TRUE(a) << names[i];
            EXPECT_EQ(a->isEnabled(), c.on[i]) << names[i];
        }
    }
}

TEST_F(Commands, LabelColourToolsBeepWithoutALabel)
{
    TFrmMokuranta w;
    w.autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
    w.show();
    QApplication::processEvents();
    int beeps = 0;
    // The text bar is found by object name and cast, so its beep can be counted.
    auto *tools = dynamic_cast<TTextToolBar *>(w.findChild<QToolBar *>(QStringLiteral("PnlScond")));
    ASSERT_TRUE(tools);
    tools->beep = [&] { ++beeps; };
    // No dialog may open here: the test would hang on it.
    for (const char *tool : {"SBtnFontColor", "SBtnULineColor", "SBtnBackColor"})
        w.findChild<QAction *>(QLatin1String(tool))->trigger();
    // With no label current, each of the three colour tools only beeps.
    EXPECT_EQ(beeps, 3);
}

// The parts of a grid and of a contact sheet enable what acts on them: a
// cell's or frame's picture turns only while it holds a photo, a frame takes
// an aspect but only the whole sheet renumbers.
TEST_F(Commands, GridCellsAndContactFramesEnableWhatActsOnThem)
{
    TFrmMokuranta w;
    w.autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
    w.resize(1400, 900);
    w.show();
    QApplication::processEvents();
    // Drops the data at a page point and returns the element that is current afterwards; the drag
    // must be accepted first.
    auto drop = [&w](QMimeData &mime, QPoint at) {
        EXPECT_TRUE(w.Surface()->listener.dragOver(&mime, at));
        w.Surface()->listener.drop(&mime, at);
        return w.Engine().Current();
    };
    auto tool = [&drop](DragSource source, QPoint at) {
        QMimeData mime;
        mime.setData("application/x-mokuranta-palette", QByteArray::number(static_cast<int>(source)));
        return drop(mime, at);
    };
    auto *grid = dynamic_cast<TMlImageWW *>(tool(DragSource::BBtnMlImage, QPoint(20, 20)));
    ASSERT_TRUE(grid);
    // Bounds are relative to each element's parent. The picture area's centre is therefore moved
    // to page coordinates by adding the top-left of every ancestor up to and including the grid.
    QPoint at = GridPictureArea(*grid, 0)->Bounds.center() + grid->Bounds.topLeft();
    for (const TControlWW *c = GridPictureArea(*grid, 0)->Parent(); c != grid; c = c->Parent())
        at += c->Bounds.topLeft();
    QMimeData photo;
    // A photo is dropped as a file URL rather than palette data, and it lands in the grid's first
    // cell.
    photo.setUrls({QUrl::fromLocalFile(QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/Canon_40D.jpg"))});
    drop(photo, at);
    TImageWW *cell = GridCellPicture(*grid, 0);
    ASSERT_TRUE(cell);
    // The sheet is dropped 40 units below the grid's bottom edge so that it does not land on the
    // grid.
    auto *sheet = dynamic_cast<TContactWW *>(tool(DragSource::BBtnContact, QPoint(20, grid->Bounds.bottom() + 40)));
    ASSERT_TRUE(sheet);
    const std::vector<TMlKomaBaseWW *> frames = ContactFrames(*sheet);
    ASSERT_FALSE(frames.empty());
    TImageWW *framePic = frames[0]->Picture;
    ASSERT_TRUE(framePic);

    struct Case {
        const char *what;
        TControl *el;
        bool grid, picture, clearPicture, aspect, komaReNo;
    };
    // Every element gets a fresh SelectOnly, and all five flags are compared for each one.
    const Case cases[] = {
        {"grid", grid, true, false, true, false, false},
        {"grid cell's photo", cell, true, true, true, false, false},
        {"contact sheet", sheet, false, false, true, true, true},
        {"contact frame", frames[0], false, false, false, true, false},
        {"empty frame's picture", framePic, false, false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w.Engine().SelectOnly(c.el);
        const CommandState s = CommandStateOf(w.Engine());
        EXPECT_EQ(s.grid, c.grid);
        EXPECT_EQ(s.picture, c.picture);
        EXPECT_EQ(s.clearPicture, c.clearPicture);
        EXPECT_EQ(s.aspect, c.aspect);
        EXPECT_EQ(s.komaReNo, c.komaReNo);
    }

    // In cell mode a click picks the cell's picture area; the photo it holds
    // can be emptied from the Tools menu, and then its picture no longer turns.
    w.findChild<QAction *>(QStringLiteral("SBtnMlImage_Shift"))->trigger();
    w.Engine().MouseDown(at, MouseButton::Left, {});
    w.Engine().MouseUp(at, MouseButton::Left, {});
    ASSERT_TRUE(w.Engine().Current());
    ASSERT_NE(w.Engine().Current(), cell);
    QAction *clear = w.findChild<QAction *>(QStringLiteral("MMenu_Syoshiki_Image_Clear"));
    ASSERT_TRUE(clear->isEnabled());
    clear->trigger();
    // Clearing keeps the same picture object in cell 0 and only empties its file name.
    ASSERT_EQ(GridCellPicture(*grid, 0), cell);
    EXPECT_TRUE(cell->FileName.isEmpty());
    EXPECT_FALSE(CommandStateOf(w.Engine()).clearPicture); // nothing left to empty
    w.Engine().SelectOnly(cell);
    // The cell's picture now has no photo to turn, but clearing it is still offered.
    EXPECT_FALSE(CommandStateOf(w.Engine()).picture);
    EXPECT_TRUE(CommandStateOf(w.Engine()).clearPicture);
}
