/*
 * Tests the layout file dialog in its save, open and photo-folder modes, the folder dialog, and
 * the naming and page-picture rules behind them. Each dialog's messageBox is replaced by Answers,
 * so the test sees what the dialog would ask and chooses the reply. LayoutWithPicture builds a
 * minimal layout file from an encoded header, zero padding up to kDeviceModeOffset, and a JPEG
 * page picture whose byte count the header records. ChooserTest gives each test a fresh temporary
 * folder. The dialogs are driven by calling accept() directly, without exec.
 */
#include "BrowseTestSupport.h"

#include "browse/FileChooserRules.h"
#include "browse/TFolderView.h"
#include "browse/TFolderView_Frame.h"
#include "browse/TFrmFileGets2.h"
#include "browse/TFrmGetDir.h"
#include "core/LayoutFile.h"
#include "platform/Settings.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace moku;
using namespace moku::test;

namespace {

// Message boxes answered by the test, with what they said.
struct Answers {
    // Every text shown, in order; `answer` is the reply to each of them and defaults to Ok.
    QStringList texts;
    int answer = QMessageBox::Ok;
    // The returned callable keeps a pointer to this Answers, so the Answers must outlive the
    // dialog that holds the callable.
    auto Box()
    {
        return [this](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            texts << text;
            return answer;
        };
    }
};

TEST(FileChooserRules, SaveNamesGetTheLayoutExtensionUnlessTheyHaveIt)
{
    // The extension check ignores case, so "cp2" and "CP2" are kept as typed. Any other extension
    // gets ".CP2" appended after it, spaces are trimmed, and an absolute path replaces the folder.
    const struct {
        const char *typed, *saved;
    } cases[] = {
        {"Trip", "/d/Trip.CP2"},
        {"Trip.cp2", "/d/Trip.cp2"},
        {"Trip.CP2", "/d/Trip.CP2"},
        {"Trip.jpg", "/d/Trip.jpg.CP2"},
        {" Trip ", "/d/Trip.CP2"},
        {"/elsewhere/Trip", "/elsewhere/Trip.CP2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileChooserRules::SaveFileName(QStringLiteral("/d"), QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.saved))
            << c.typed;
}

// A layout container holding only its header and a page picture.
QByteArray LayoutWithPicture(const QString &formName, QSize pictureSize)
{
    QImage page(pictureSize, QImage::Format_RGB32);
    page.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    page.save(&buf, "JPEG", 80);
    LayoutHeader h;
    h.formName = formName;
    h.pagePictureSize = jpeg.size();
    QByteArray bytes = EncodeLayoutHeader(h);
    // Zero bytes fill the gap between the end of the header and kDeviceModeOffset, and the JPEG
    // follows at once.
    bytes.append(kDeviceModeOffset - bytes.size(), '\0');
    return bytes + jpeg;
}

class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A trailing slash, so the expected results below are the folder plus a bare file name.
        folder = dir.path() + u'/';
    }
    QTemporaryDir dir;
    QString folder;
    Answers answers;
};

TEST_F(ChooserTest, SavingAddsTheExtensionAndAsksBeforeReplacing)
{
    {
        TFrmFileGets2 dlg(TFrmFileGets2::SaveLayout, nullptr, folder);
        EXPECT_EQ(dlg.size(), QSize(674, 688));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ファイル名を付けて保存"));
        dlg.messageBox = answers.Box();
        dlg.NameEdit()->setText(QStringLiteral("Trip"));
        // accept() runs the dialog's checks at once, without exec, and result() shows whether it
        // closed.
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.Result(), folder + "Trip.CP2");
        EXPECT_TRUE(answers.texts.isEmpty());
    }
    {
        TFrmFileGets2 dlg(TFrmFileGets2::SaveLayout, nullptr, folder);
        dlg.messageBox = answers.Box();
        dlg.NameEdit()->setText(QStringLiteral("Trip.cp2"));
        dlg.accept();
        EXPECT_EQ(dlg.Result(), folder + "Trip.cp2");
    }
    {
        // Empty name: E116, the dialog stays.
        TFrmFileGets2 dlg(TFrmFileGets2::SaveLayout, nullptr, folder);
        dlg.messageBox = answers.Box();
        dlg.NameEdit()->clear();
        dlg.accept();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("ファイル名が入力されていません")));
    }
    ASSERT_TRUE(WriteBytes(folder + "Old.CP2", LayoutWithPicture(QStringLiteral("A4"), {160, 113})));
    // Typing "Old" matches the existing "Old.CP2" only because the extension is added first.
    // Cancel leaves the dialog Rejected with an empty Result, while Ok returns the existing path.
    for (int answer : {int(QMessageBox::Cancel), int(QMessageBox::Ok)}) {
        answers.texts.clear();
        answers.answer = answer;
        TFrmFileGets2 dlg(TFrmFileGets2::SaveLayout, nullptr, folder);
        dlg.messageBox = answers.Box();
        dlg.NameEdit()->setText(QStringLiteral("Old"));
        dlg.accept();
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_EQ(answers.texts[0], folder + "Old.CP2" + QStringLiteral(" はすでに存在します。ファイルを置き換えますか？"));
        if (answer == QMessageBox::Cancel) {
            EXPECT_EQ(dlg.result(), QDialog::Rejected);
            EXPECT_TRUE(dlg.Result().isEmpty());
        } else {
            EXPECT_EQ(dlg.Result(), folder + "Old.CP2");
        }
    }
}

TEST_F(ChooserTest, OpeningShowsTheLayoutsPagePictureWithItsPaperName)
{
    ASSERT_TRUE(WriteBytes(folder + "b.cp2", LayoutWithPicture(QStringLiteral("A4"), {160, 113})));
    ASSERT_TRUE(WriteBytes(folder + "a.CP2", QByteArray("not a layout")));
    // Both layout names are listed whatever their case or content, and the JPEG is left out, which
    // gives the two items counted below.
    ASSERT_TRUE(WriteBytes(folder + "photo.jpg", "x"));
    const LayoutPagePicture page = FileChooserRules::ReadPagePicture(folder + "b.cp2");
    EXPECT_EQ(page.formName, QStringLiteral("A4"));
    EXPECT_EQ(page.picture.size(), QSize(160, 113));
    EXPECT_TRUE(FileChooserRules::ReadPagePicture(folder + "a.CP2").picture.isNull());

    Settings::Env::ThumbDisp.Write(true);
    // The initial name "B.CP2" selects "b.cp2", so the name match ignores case.
    TFrmFileGets2 dlg(TFrmFileGets2::OpenLayout, nullptr, folder, QStringLiteral("B.CP2"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("レイアウトの選択"));
    EXPECT_EQ(dlg.height(), 600);
    EXPECT_EQ(dlg.FileList()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg.FileList()->currentItem()->text(0), QStringLiteral("b.cp2"));
    EXPECT_EQ(dlg.PreviewPanel()->toolTip(), QStringLiteral("用紙名：A4"));
    ASSERT_FALSE(dlg.PreviewPanel()->pixmap().isNull());
    // A pixel well inside the preview is red, the fill colour of the page picture, so the picture
    // itself is shown.
    const QColor middle = dlg.PreviewPanel()->pixmap().toImage().pixelColor(85, 85);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
    dlg.accept();
    EXPECT_EQ(dlg.Result(), folder + "b.cp2");
    // Accepting records the chosen file's folder as the folder to read layouts from.
    EXPECT_EQ(ReadLayoutPath(), folder);
}

TEST_F(ChooserTest, PhotoFolderModeRefusesAFolderThatIsGone)
{
    ASSERT_TRUE(QFile::copy(SharedPhoto("jpg/Canon_40D.jpg"), folder + "a.jpg"));
    Settings::Env::ThumbDisp.Write(true);
    TFrmFileGets2 dlg(TFrmFileGets2::PhotoFolder, nullptr, folder);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("フォルダーの選択"));
    dlg.messageBox = answers.Box();
    EXPECT_EQ(dlg.FileList()->topLevelItemCount(), 1);
    EXPECT_EQ(dlg.SizeLabel()->text(), QStringLiteral("( 100 * 68)"));
    // The folder disappears after the dialog has listed it, so the check on accept must look at
    // the disk again.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(answers.texts, QStringList{QStringLiteral("フォルダーが不正です。")});

    // Once the folder exists again, accept succeeds and stores the folder as the image file path.
    ASSERT_TRUE(QDir().mkpath(folder));
    answers.texts.clear();
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Result(), folder);
    EXPECT_EQ(ReadImageFilePath(), folder);
}

TEST_F(ChooserTest, FolderChooserWantsAFolderAndOffersToCreateAMissingSnapshotFolder)
{
    {
        TFrmGetDir dlg(folder, true);
        dlg.messageBox = answers.Box();
        dlg.Tree()->View()->setCurrentItem(dlg.Tree()->View()->topLevelItem(0)); // the computer root: no folder
        dlg.accept();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(answers.texts, QStringList{QStringLiteral("フォルダーが不正です。")});
    }
    const QString snap = folder + "snap/shots/";
    answers.texts.clear();
    // With true as its second argument, this dialog makes the snapshot folder before it is shown.
    TFrmGetDir dlg(snap, true);
    dlg.messageBox = answers.Box();
    ASSERT_TRUE(QDir(snap).exists()) << "the snapshot folder is made before it is shown";
    ASSERT_TRUE(QDir(snap).removeRecursively());
    // With the folder removed again, accept asks whether to create it; the default Ok reply
    // creates it and accepts.
    dlg.accept();
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_EQ(answers.texts[0], QStringLiteral("フォルダーが存在しません。作成しますか？"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Result(), snap);
    EXPECT_TRUE(QDir(snap).exists());
}

} // namespace
