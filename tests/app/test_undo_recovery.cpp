// Undo and redo in the real window, keys that stay with the control that
// has them, and a page that survives a kill of the program.

#include "app/MainWindow.h"
#include "core/RecoveryFile.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

#include "common/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTableWidget>
#include <QThread>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// The photo that PlacePhotos puts on the page here, and that the killed program is given on its
// command line.
const QString kCanonPhoto = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/Canon_40D.jpg");

// Each test gets private user folders through PrivateUser, and printer_ holds MOKURANTA_NO_PRINTER
// at no value while the fixture lives; the tests that check NoPrinter expect a printer.
class UndoWindowTest : public ::testing::Test {
protected:
    QString Path(const char *name) const { return user_.path(QLatin1String(name)); }

    // Every message box the window would show goes to autoAnswer instead: its text is appended to
    // answered and `answer` is returned. Events are processed before returning, so questions asked
    // while the window starts are already recorded when Start returns.
    std::unique_ptr<TFrmMokuranta> Start(const QStringList &args = {}, int answer = QMessageBox::No)
    {
        auto w = std::make_unique<TFrmMokuranta>(args);
        w->autoAnswer = [this, answer](const QString &text, int) {
            answered << text;
            return answer;
        };
        w->show();
        QApplication::processEvents();
        return w;
    }
    static QAction *Action(TFrmMokuranta &w, const char *name)
    {
        return w.findChild<QAction *>(QLatin1String(name));
    }
    // Imitates a drag from the palette: the mime data carries the tool's enum value as a number
    // and is handed straight to the surface's drop listener at p.
    static void Drop(TFrmMokuranta &w, DragSource tool, QPoint p)
    {
        QMimeData mime;
        mime.setData("application/x-mokuranta-palette", QByteArray::number(static_cast<int>(tool)));
        w.Surface()->listener.drop(&mime, p);
    }
    // Only a key press is sent, with no release, and sendEvent delivers it synchronously to `to`
    // whatever has the focus.
    static void Key(QWidget *to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(to, &press);
    }
    // Counts only the elements directly on the page, not those nested inside containers.
    static size_t Count(TFrmMokuranta &w) { return w.Layout().DesignBase.Children().size(); }

    QStringList answered;

private:
    moku::test::PrivateUser user_;
    moku::test::ScopedEnv printer_{"MOKURANTA_NO_PRINTER", std::nullopt};
};

} // namespace

TEST_F(UndoWindowTest, SelectAllDeleteUndoSaveKeepsEveryElement)
{
    auto w = Start();
    ASSERT_FALSE(w->NoPrinter());
    // Three elements of different kinds, so undoing the delete must bring all three back.
    Drop(*w, DragSource::BBtnLabel, QPoint(100, 50));
    Drop(*w, DragSource::BBtnPanel, QPoint(300, 200));
    w->PlacePhotos({kCanonPhoto}, QPoint(500, 100));
    ASSERT_EQ(Count(*w), 3u);
    QAction *undo = Action(*w, "MMenu_Edit_Undo");
    QAction *redo = Action(*w, "MMenu_Edit_Redo");
    ASSERT_TRUE(undo && redo);
    EXPECT_TRUE(undo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    EXPECT_TRUE(undo->isEnabled());
    // The undo text names the last recorded step, here the photo placement.
    EXPECT_EQ(undo->text(), QStringLiteral("元に戻す：写真の配置(&U)"));

    Action(*w, "MMenu_Edit_SelectAll")->trigger();
    // The surface must have the focus, or Delete would be handled by some other widget.
    w->Surface()->setFocus();
    Key(w->Surface(), Qt::Key_Delete);
    ASSERT_EQ(Count(*w), 0u);
    EXPECT_EQ(undo->text(), QStringLiteral("元に戻す：削除(&U)"));

    undo->trigger();
    EXPECT_EQ(Count(*w), 3u);
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(redo->text(), QStringLiteral("やり直し：削除(&R)"));
    // What the undone step touched is selected again.
    EXPECT_EQ(w->Engine().Selection().size(), 3u);

    const QString file = Path("page.cp2");
    ASSERT_TRUE(w->SaveLayout(file, true));
    EXPECT_FALSE(w->Layout().Changed);
    EXPECT_FALSE(w->windowTitle().endsWith(u'*'));

    // Undo past the save marks the page modified; redo back clears it.
    undo->trigger();
    EXPECT_TRUE(w->Layout().Changed);
    EXPECT_TRUE(w->windowTitle().endsWith(u'*'));
    redo->trigger();
    EXPECT_FALSE(w->Layout().Changed);

    // A second window opening the saved file shows that all three elements were written to it.
    auto reopened = Start();
    ASSERT_TRUE(reopened->OpenLayout(file));
    EXPECT_EQ(Count(*reopened), 3u);
}

TEST_F(UndoWindowTest, ArrowKeysNudgeAndARunOfThemIsOneStep)
{
    auto w = Start();
    Drop(*w, DragSource::BBtnLabel, QPoint(100, 52));
    TControl *label = w->Engine().Current();
    ASSERT_TRUE(label);
    const QRect start = label->Bounds;
    w->Surface()->setFocus();
    // Each Right press moves one pixel and Shift+Down moves ten, giving the (3, 10) offset checked
    // below.
    for (int i = 0; i < 3; ++i)
        Key(w->Surface(), Qt::Key_Right);
    Key(w->Surface(), Qt::Key_Down, Qt::ShiftModifier);
    label = w->Engine().Current();
    EXPECT_EQ(label->Bounds.topLeft(), start.topLeft() + QPoint(3, 10));
    // One undo takes back all four keys, so consecutive nudges form a single step.
    Action(*w, "MMenu_Edit_Undo")->trigger();
    ASSERT_EQ(Count(*w), 1u);
    EXPECT_EQ(w->Layout().DesignBase.Children().front()->Bounds.topLeft(), start.topLeft());
}

TEST_F(UndoWindowTest, DeleteInTheExifGridOrAFieldLeavesThePageAlone)
{
    auto w = Start();
    w->PlacePhotos({kCanonPhoto}, QPoint(100, 100));
    ASSERT_EQ(Count(*w), 1u);
    ASSERT_TRUE(w->Engine().Current());
    // Delete pressed in either table must stay with that table and leave the photo on the page.
    for (const char *name : {"SGrdExif", "SGridLensDB"}) {
        auto *grid = w->findChild<QTableWidget *>(QLatin1String(name));
        ASSERT_TRUE(grid) << name;
        grid->setFocus();
        Key(grid, Qt::Key_Delete);
        EXPECT_EQ(Count(*w), 1u) << name;
    }
}

// A page changed and autosaved by a program that is then killed comes back
// at the next start, with its file name, modified; Ctrl+S writes that file.
TEST_F(UndoWindowTest, AKilledProgramsPageIsOfferedBackAndSavesToItsFile)
{
    const QString file = Path("kept.cp2");
    {
        auto w = Start();
        Drop(*w, DragSource::BBtnLabel, QPoint(100, 50));
        ASSERT_TRUE(w->SaveLayout(file, true));
        w->close();
    }
    // An autosave interval of one second, so the child program writes its recovery file soon after
    // it starts.
    ASSERT_TRUE(Settings::Main::AutoSaveSec.Write(1));

    QProcess program;
    // systemEnvironment copies this process's environment, including whatever the fixture set, and
    // the offscreen platform is added so the child needs no display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(MOKU_BINARY_DIR "/mokuranta"), {file, kCanonPhoto});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QDir state(StateFolder());
    QElapsedTimer clock;
    clock.start();
    // Polls every 100 ms for up to 30 s until the child has written a recovery file into the state
    // folder.
    while (state.entryList({QStringLiteral("recovery-*.cp2")}).isEmpty() && clock.elapsed() < 30000)
        QThread::msleep(100);
    ASSERT_FALSE(state.entryList({QStringLiteral("recovery-*.cp2")}).isEmpty()) << "no autosave within 30 s";
    QThread::msleep(300);
    program.kill(); // SIGKILL: no chance to clean up
    program.waitForFinished(10000);

    // This window starts while a recovery file is left behind and answers Yes to the offer to
    // restore it.
    auto w = Start({}, QMessageBox::Yes);
    ASSERT_FALSE(answered.isEmpty());
    EXPECT_TRUE(answered.front().contains(QStringLiteral("復元しますか")));
    EXPECT_TRUE(answered.front().contains(file));
    ASSERT_EQ(Count(*w), 2u); // the label saved before, the photo placed after
    EXPECT_EQ(w->Layout().FileName, file);
    EXPECT_TRUE(w->Layout().Changed);
    // The page left behind is taken over: nobody is offered it again.
    EXPECT_TRUE(RecoveryFile::LeftBehind(StateFolder()).empty());

    // This action writes the page to its own file, so Changed clears and a fresh window then reads
    // both elements back from that file.
    Action(*w, "MMenu_File_ControlsUpdate")->trigger();
    EXPECT_FALSE(w->Layout().Changed);
    auto reopened = Start();
    ASSERT_TRUE(reopened->OpenLayout(file));
    EXPECT_EQ(Count(*reopened), 2u);
    w->close();
    reopened->close();
    // A normal end leaves no recovery file.
    EXPECT_TRUE(state.entryList({QStringLiteral("recovery-*.cp2")}).isEmpty());
}

TEST_F(UndoWindowTest, DecliningTheOfferDiscardsThePage)
{
    {
        // A page left by a run that is over: files without a live lock.
        QDir().mkpath(StateFolder());
        // The block closes the file before the window starts. Its content is no layout, so
        // declining must delete even a file that cannot be read.
        QFile page(StateFolder() + QStringLiteral("recovery-1-1.cp2"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("not a layout");
    }
    auto w = Start({}, QMessageBox::No);
    // Exactly one question is asked, and after the No the page stays empty.
    ASSERT_EQ(answered.size(), 1);
    EXPECT_TRUE(QDir(StateFolder()).entryList({QStringLiteral("recovery-*")}).isEmpty());
    EXPECT_EQ(Count(*w), 0u);
}

TEST_F(UndoWindowTest, UndoingAPaperChangeTurnsThePrinterBack)
{
    auto w = Start();
    ASSERT_FALSE(w->NoPrinter());
    const int before = w->Layout().Paper.Orientation;
    // Swaps orientation 1 and 2, whichever the printer had.
    TPrinterRec turned = w->Layout().Paper;
    turned.Orientation = before == 1 ? 2 : 1;
    // What the printer set-up does when the user turns the paper.
    ASSERT_TRUE(w->CurrentPrinter().WritePaper(turned));
    w->Layout().Paper = *w->CurrentPrinter().ReadPaper();
    w->SetPaper(true);
    // Records the paper change as a step, as the printer set-up does after writing and reading
    // back the paper.
    w->DesignChanged(EditStep::Paper);
    QAction *undo = Action(*w, "MMenu_Edit_Undo");
    EXPECT_EQ(undo->text(), QStringLiteral("元に戻す：用紙の変更(&U)"));
    undo->trigger();
    EXPECT_EQ(w->Layout().Paper.Orientation, before);
    // Undo restores the orientation both in the layout and on the printer, and the page is no
    // longer modified because it is back to its state at start.
    EXPECT_EQ(w->CurrentPrinter().ReadPaper()->Orientation, before);
    EXPECT_FALSE(w->Layout().Changed);
}
