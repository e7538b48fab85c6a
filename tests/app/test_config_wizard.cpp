// The configuration dialog and the easy design wizard, driven directly (no
// modal loops), against a private settings store.

#include "app/MainWindow.h"
#include "app/dialogs/FrmKantanDesign.h"
#include "app/dialogs/FrmMokurantaConfig.h"
#include "common/TestEnv.h"
#include "platform/CatalogueCaptions.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QMessageBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace moku;
using moku::test::PrivateUser;
using moku::test::ScopedEnv;

namespace {

template <class T> T *Child(QWidget *root, const char *name)
{
    // A missing child is recorded as a failure naming it, the test goes on, and nullptr is
    // returned.
    T *w = root->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Every file of the settings store, byte for byte.
QMap<QString, QByteArray> StoreBytes()
{
    // Keys are full paths, subfolders included. Comparing two snapshots therefore catches a
    // changed byte as well as an added or removed file.
    QMap<QString, QByteArray> files;
    QDirIterator it(SettingsFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        files.insert(f.fileName(), f.readAll());
    }
    return files;
}

// The text every bound setting reads now.
QStringList BoundValues()
{
    QStringList values;
    for (const ConfigBinding &b : ConfigBindings())
        std::visit([&](auto *s) { values << QVariant(s->Read()).toString(); }, b.setting);
    return values;
}

} // namespace

// ---- configuration dialog ---------------------------------------------------

TEST(FrmMokurantaConfig, EveryBindingHasItsControlAndOkWithoutEditsKeepsEveryValue)
{
    // Several settings get values other than their defaults before the snapshot. An OK that wrote
    // defaults or misread a control would then change the list.
    PrivateUser user;
    Settings::Env::SnapShotDir.Write(user.path(QStringLiteral("snap/")));
    Settings::MlImage::TitleHeight.Write(25);
    Settings::Label::Alignment.Write(1);
    Settings::Calendar::English.Write(false);
    Settings::Exif::DateFormat.Write(7);
    Settings::Line::LineWidth.Write(9);
    Settings::Contact::FilmName.Write(QStringLiteral("Roll 7"));
    const QStringList before = BoundValues();

    TFrmMokurantaConfig dlg;
    // A binding's control may be a button group or a widget, and either is found by its object
    // name.
    for (const ConfigBinding &b : ConfigBindings())
        EXPECT_TRUE(dlg.findChild<QButtonGroup *>(QString::fromLatin1(b.control)) ||
                    dlg.findChild<QWidget *>(QString::fromLatin1(b.control)))
            << b.control;
    EXPECT_EQ(dlg.PageControl()->count(), 7);
    EXPECT_EQ(dlg.PageControl()->tabText(5), QStringLiteral(" Ｅｘｉｆ"));
    EXPECT_EQ(Child<QComboBox>(&dlg, "CBoxExifDateFormat")->count(), 12);
    EXPECT_EQ(Child<QComboBox>(&dlg, "CBoxExifTimeFormat")->itemText(3), QStringLiteral("1:40:50 PM"));
    // The date format box shows the stored 7 as its current index. The stored alignment 1 shows as
    // the right-align button being checked.
    EXPECT_EQ(Child<QComboBox>(&dlg, "CBoxExifDateFormat")->currentIndex(), 7);
    EXPECT_TRUE(Child<QAbstractButton>(&dlg, "SBtnAlRight")->isChecked());

    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(BoundValues(), before);
}

TEST(FrmMokurantaConfig, OkWritesTheControlsAndCancelLeavesTheStoreAsItWas)
{
    PrivateUser user;
    Settings::Env::SnapShotDir.Write(user.path(QStringLiteral("snap/")));
    Settings::Env::PaperWakuColor.Write(0x123456);
    // The snapshot is taken after the two writes, so the store holds at least those values.
    const auto stored = StoreBytes();
    ASSERT_FALSE(stored.isEmpty());

    const auto edit = [](TFrmMokurantaConfig &dlg) {
        // Every colour request gets blue back from this hook, so the swatch and the two colour
        // buttons never open a picker.
        dlg.pickColor = [](TColor) { return std::optional<TColor>(0x0000FF); };
        emit Child<TColorSwatch>(&dlg, "ShpPaperBackColor")->clicked();
        Child<QAbstractButton>(&dlg, "SBtnContactFontColor2")->click();
        Child<QAbstractButton>(&dlg, "SBtnEXifLineColor")->click();
        Child<QCheckBox>(&dlg, "CBoxPhotoFuchi")->setChecked(true);
        Child<QSpinBox>(&dlg, "UpDwnMlImageKomaSuuH")->setValue(5);
        Child<QAbstractButton>(&dlg, "SBtnAlLeft")->click();
        Child<QAbstractButton>(&dlg, "SBtnTlTop")->click();
        Child<QComboBox>(&dlg, "CBoxFontSize")->setEditText(QStringLiteral("15"));
        Child<QLineEdit>(&dlg, "EdtContactFilmName")->setText(QStringLiteral("Mine"));
        dlg.findChild<QButtonGroup *>(QStringLiteral("RGroupWeek"))->button(0)->click(); // 日本語
    };
    {
        TFrmMokurantaConfig dlg;
        edit(dlg);
        // The dialog is destroyed when this block ends, so the byte comparison below also covers
        // anything written while it closes.
        dlg.reject();
    }
    EXPECT_EQ(StoreBytes(), stored);

    TFrmMokurantaConfig dlg;
    edit(dlg);
    dlg.accept();
    // After OK, all three colour settings read blue from the single hook. The left and top buttons
    // store 0, the typed "15" is stored as the font size, and button 0 of the week group leaves
    // English off.
    EXPECT_EQ(Settings::Env::PaperWakuColor.Read(), 0x0000FF);
    EXPECT_EQ(Settings::Contact::FontColor.Read(), 0x0000FF);
    EXPECT_EQ(Settings::Exif::ULineColor.Read(), 0x0000FF);
    EXPECT_TRUE(Settings::Photo::Fuchi.Read());
    EXPECT_EQ(Settings::MlImage::KomaH.Read(), 5);
    EXPECT_EQ(Settings::Label::Alignment.Read(), 0);
    EXPECT_EQ(Settings::Label::Layout.Read(), 0);
    EXPECT_EQ(Settings::Label::FontSize.Read(), 15);
    EXPECT_EQ(Settings::Contact::FilmName.Read(), QStringLiteral("Mine"));
    EXPECT_FALSE(Settings::Calendar::English.Read());
}

TEST(FrmMokurantaConfig, SnapShotFolderIsMadeOnOkAndAFolderThatCannotBeMadeKeepsTheDialogOpen)
{
    PrivateUser user;
    // A plain file sits where a folder would be needed, so the folder "file/below/" cannot be
    // made.
    QFile blocker(user.path(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString stored = user.path(QStringLiteral("snap/"));
    Settings::Env::SnapShotDir.Write(stored);

    TFrmMokurantaConfig dlg;
    QStringList errors;
    dlg.showError = [&](const QString &m) { errors << m; };
    QString offered;
    dlg.chooseFolder = [&](const QString &folder) {
        offered = folder;
        return user.path(QStringLiteral("file/below/"));
    };
    Child<QAbstractButton>(&dlg, "SBtnImageFileDir")->click();
    // The folder chooser is offered the stored folder as its starting point.
    EXPECT_EQ(offered, stored);
    // The count is taken before OK, so each failed OK can be checked as exactly one more beep.
    const int beeps = DialogBeepCount();
    dlg.accept();
    EXPECT_EQ(errors, QStringList{FolderNotCreatedMessage()});
    EXPECT_TRUE(FolderNotCreatedMessage().contains(Message(QStringLiteral("E085"))));
    EXPECT_EQ(DialogBeepCount(), beeps + 1);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // The refused OK leaves the dialog open and the stored folder unchanged.
    EXPECT_EQ(Settings::Env::SnapShotDir.Read(), stored);

    // Blank: a beep, no message, still open.
    Child<QLabel>(&dlg, "LblImageFileDir")->setText(QStringLiteral("   "));
    dlg.accept();
    EXPECT_EQ(DialogBeepCount(), beeps + 2);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    // A missing folder that can be made is made, with its parents.
    const QString fresh = user.path(QStringLiteral("a/b/c"));
    // The leading space is dropped and a trailing slash is added. The missing folder is made along
    // with its parents a and b.
    Child<QLabel>(&dlg, "LblImageFileDir")->setText(QStringLiteral(" ") + fresh);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(QDir(fresh).exists());
    EXPECT_EQ(Settings::Env::SnapShotDir.Read(), fresh + u'/');
}

TEST(FrmMokurantaConfig, ThumbnailSizeOutsideTheListLeavesNoSelectionAndOkKeepsIt)
{
    PrivateUser user;
    Settings::Env::SnapShotDir.Write(user.path(QStringLiteral("snap/")));
    // 1500 is not in the list, so nothing is selected (-1), while 2048 and 4096 select items 1 and
    // 3. OK stores the size again even when nothing is selected.
    for (auto [stored, index] : {std::pair{1500, -1}, {2048, 1}, {4096, 3}}) {
        Settings::Env::ThumbFileSize.Write(stored);
        TFrmMokurantaConfig dlg;
        EXPECT_EQ(Child<QComboBox>(&dlg, "CBoxThumbSize")->currentIndex(), index) << stored;
        dlg.accept();
        EXPECT_EQ(Settings::Env::ThumbFileSize.Read(), stored);
    }
}

TEST(FrmMokurantaConfig, DependentControlsFollowTheirBoxesAndSharedControlsMoveWithTheTab)
{
    PrivateUser user;
    Settings::Exif::ULine.Write(false);
    Settings::Photo::Caption.Write(true);
    TFrmMokurantaConfig dlg;
    EXPECT_FALSE(Child<QWidget>(&dlg, "ShpExifLineColor")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(&dlg, "UDwnPhotoCaptionH")->isEnabled());
    // The frame width follows its check box, which starts unticked in this fresh store.
    EXPECT_FALSE(Child<QWidget>(&dlg, "UpDwnPhotoFuchiWidth")->isEnabled());
    Child<QCheckBox>(&dlg, "CBoxPhotoFuchi")->setChecked(true);
    EXPECT_TRUE(Child<QWidget>(&dlg, "UpDwnPhotoFuchiWidth")->isEnabled());

    auto *caption = Child<QCheckBox>(&dlg, "CBoxCaptionLabel");
    auto *uline = Child<QCheckBox>(&dlg, "CBoxExifULine");
    // Shared controls are moved to whichever tab is current. The caption box sits on the Photo
    // sheet at (422,28) and on the MlImage sheet at (476,104).
    dlg.PageControl()->setCurrentIndex(TFrmMokurantaConfig::Photo);
    EXPECT_EQ(caption->parentWidget()->objectName(), QStringLiteral("TSheetPhoto"));
    EXPECT_EQ(caption->pos(), QPoint(422, 28));
    dlg.PageControl()->setCurrentIndex(TFrmMokurantaConfig::MlImage);
    EXPECT_EQ(caption->parentWidget()->objectName(), QStringLiteral("TSheetMlImage"));
    EXPECT_EQ(caption->pos(), QPoint(476, 104));
    dlg.PageControl()->setCurrentIndex(TFrmMokurantaConfig::Label);
    EXPECT_EQ(uline->parentWidget()->objectName(), QStringLiteral("GBoxLabel"));
    EXPECT_EQ(Child<QWidget>(&dlg, "ShpExifLineColor")->pos(), QPoint(332, 127));
    dlg.PageControl()->setCurrentIndex(TFrmMokurantaConfig::Exif);
    EXPECT_EQ(uline->parentWidget()->objectName(), QStringLiteral("TSheetExif"));
    EXPECT_EQ(uline->pos(), QPoint(536, 25));

    // The rotate box's hint says what ticking does.
    auto *rotate = Child<QCheckBox>(&dlg, "CBoxRotateMode");
    rotate->setChecked(true);
    EXPECT_TRUE(rotate->statusTip().contains(QStringLiteral("反時計方向")));
    rotate->setChecked(false);
    EXPECT_TRUE(rotate->statusTip().contains(QStringLiteral("回転せずに")));
}

// ---- easy design wizard -----------------------------------------------------

namespace {

// A program folder whose sample folder holds the pictures of some records.
struct SampleFolder {
    PrivateUser user;
    // Members are built in declaration order, so the program folder lies inside the private user
    // folder and is set before the table is read.
    ScopedEnv program{"MOKURANTA_PROGRAM_DIR", QFile::encodeName(user.path(QStringLiteral("prog")))};
    KantanTable table = ReadKantanTemplates(CaptionTable::Open());

    explicit SampleFolder(std::initializer_list<int> withPicture)
    {
        QDir().mkpath(SampleLayoutFolder());
        // Each listed record index gets a 300×200 dark green JPEG in the sample folder, named by
        // that record's pictureName.
        for (int r : withPicture) {
            QImage img(300, 200, QImage::Format_RGB32);
            img.fill(Qt::darkGreen);
            EXPECT_TRUE(img.save(SampleLayoutFolder() + table[r].pictureName, "JPG"));
        }
    }
};

struct Wizard {
    QStringList messages;
    QStringList opened;
    bool printerAnswer = true;
    int printerRuns = 0;
    // The first callback counts printer setups and answers printerAnswer. The second records each
    // opened path and reports success. Both fields are declared before dlg, so they exist when it
    // is built.
    TFrmKantanDesign dlg{[this] { ++printerRuns; return printerAnswer; },
                         [this](const QString &p) { opened << p; return true; }};
    // Message codes are collected here instead of being shown.
    Wizard() { dlg.showMessage = [this](const QString &code) { messages << code; }; }
};

} // namespace

TEST(FrmKantanDesign, PanelsShowPicturesErrorsAndDisabledRecords)
{
    // Records 0 and 2 get pictures, and record 3's file is made unreadable below.
    SampleFolder samples({0, 2});
    QFile broken(SampleLayoutFolder() + samples.table[3].pictureName);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    Wizard w;
    EXPECT_EQ(w.dlg.Tag(), 0);
    EXPECT_EQ(w.dlg.SelectedPanel(), 1);
    EXPECT_EQ(w.dlg.SamplePath(), SampleLayoutFolder() + QFileInfo(samples.table[0].pictureName).completeBaseName() +
                                      QStringLiteral(".cp2"));
    // Panels 1 to 4 show records 0 to 3. Panel 2, whose file is missing, and panel 4, whose file
    // is unreadable, both show the error label. Every panel stays enabled, because each record has
    // a picture name.
    for (auto [panel, error] : {std::pair{1, false}, {2, true}, {3, false}, {4, true}}) {
        EXPECT_EQ(!w.dlg.ErrorLabel(panel)->isHidden(), error) << panel;
        EXPECT_TRUE(w.dlg.Panel(panel)->isEnabled());
    }
    EXPECT_EQ(w.dlg.ErrorLabel(2)->text(), QStringLiteral("Error"));
    EXPECT_EQ(w.dlg.Panel(1)->property("tag").toInt(), 1);
    EXPECT_FALSE(w.dlg.findChild<QLabel *>(QStringLiteral("Image1"))->toolTip().isEmpty());

    // A record without a picture name: its panel is disabled, no error.
    KantanTable table = samples.table;
    table[25].pictureName.clear();
    w.dlg.SetTemplates(table);
    // Category 24 fills panel n with record 24+n−1. Panel 2 is record 25, which has no name, and
    // panel 1 is record 24, whose picture was never created.
    w.dlg.ShowCategory(24);
    EXPECT_FALSE(w.dlg.Panel(2)->isEnabled());
    EXPECT_TRUE(w.dlg.ErrorLabel(2)->isHidden());
    EXPECT_FALSE(w.dlg.ErrorLabel(1)->isHidden()); // its picture is missing

    // The missing design of panel 1 cannot be taken further.
    EXPECT_TRUE(w.dlg.SamplePath().isEmpty());
    // With no design path, Next raises E120 and stays on the design step.
    w.dlg.Next();
    EXPECT_EQ(w.messages, QStringList{QStringLiteral("E120")});
    EXPECT_EQ(w.dlg.CurrentStep(), TFrmKantanDesign::DesignStep);
}

TEST(FrmKantanDesign, StepsKeepTheDesignAndAskForThePrinterAgainAfterAnotherDesign)
{
    // Records 0, 1 and 29 get pictures, so panels 1 and 2 of the first category and panel 6 of
    // category 24 have designs.
    SampleFolder samples({0, 1, 29});
    Wizard w;
    w.dlg.Next();
    ASSERT_EQ(w.dlg.CurrentStep(), TFrmKantanDesign::PrinterStep);
    EXPECT_EQ(w.dlg.findChild<QLabel *>(QStringLiteral("LblPaperSize1"))->text(), QStringLiteral("A4(210×297mm)"));
    EXPECT_EQ(w.dlg.findChild<QLabel *>(QStringLiteral("LblOrientationText"))->text(), QStringLiteral("横"));
    EXPECT_EQ(w.dlg.findChild<QLabel *>(QStringLiteral("LblBorderText"))->text(), QStringLiteral("フチなし"));
    // Moving on before the printer is confirmed raises E121.
    w.dlg.Next();
    EXPECT_EQ(w.messages, QStringList{QStringLiteral("E121")});
    w.printerAnswer = false;
    // A setup answered false runs the callback but leaves the printer unconfirmed.
    w.dlg.SetupPrinter();
    EXPECT_FALSE(w.dlg.PrinterConfirmed());
    w.printerAnswer = true;
    w.dlg.SetupPrinter();
    EXPECT_TRUE(w.dlg.PrinterConfirmed());

    // Back keeps the design; clicking it again changes nothing.
    w.dlg.Previous();
    EXPECT_EQ(w.dlg.CurrentStep(), TFrmKantanDesign::DesignStep);
    EXPECT_EQ(w.dlg.SelectedPanel(), 1);
    const QString path = w.dlg.SamplePath();
    w.dlg.SelectPanel(1);
    EXPECT_TRUE(w.dlg.PrinterConfirmed());
    EXPECT_EQ(w.dlg.SamplePath(), path);

    // Another design must have its printer set up again.
    w.dlg.SelectPanel(2);
    EXPECT_FALSE(w.dlg.PrinterConfirmed());
    EXPECT_EQ(w.dlg.Panel(1)->property("tag").toInt(), 0);
    w.dlg.Next();
    w.dlg.Next();
    EXPECT_EQ(w.dlg.CurrentStep(), TFrmKantanDesign::PrinterStep);
    EXPECT_EQ(w.messages.last(), QStringLiteral("E121"));

    // The card sheet names its paper in two lines.
    w.dlg.Previous();
    w.dlg.ShowCategory(24);
    // Panel 6 of category 24 is record 29, the one whose layout is opened below.
    w.dlg.SelectPanel(6);
    w.dlg.Next();
    EXPECT_EQ(w.dlg.findChild<QLabel *>(QStringLiteral("LblPaperSize2"))->text(), QStringLiteral("A4(210×297mm)"));
    EXPECT_EQ(w.dlg.findChild<QLabel *>(QStringLiteral("LblOrientationText"))->text(), QStringLiteral("縦"));
    w.dlg.SetupPrinter();
    w.dlg.Next();
    ASSERT_EQ(w.dlg.CurrentStep(), TFrmKantanDesign::CreateStep);
    w.dlg.Create();
    EXPECT_EQ(w.opened, QStringList{KantanLayoutPath(SampleLayoutFolder() + samples.table[29].pictureName)});
    EXPECT_EQ(w.dlg.result(), QDialog::Accepted);
    // Creating opens the chosen design, accepts the dialog and clears the printer confirmation.
    EXPECT_FALSE(w.dlg.PrinterConfirmed());
}

TEST(FrmKantanDesign, TheDontShowBoxIsStoredOnClosing)
{
    SampleFolder samples({});
    for (bool tick : {true, false}) {
        Wizard w;
        // The box shows the stored value. It starts unticked in the fresh store and shows ticked
        // in the second round after the first stored true.
        EXPECT_EQ(w.dlg.findChild<QCheckBox *>(QStringLiteral("CBoxKantanDesign"))->isChecked(), !tick);
        w.dlg.findChild<QCheckBox *>(QStringLiteral("CBoxKantanDesign"))->setChecked(tick);
        // Closing by reject writes the box's state too.
        w.dlg.reject();
        EXPECT_EQ(Settings::Env::KantanDesign.Read(), tick);
    }
}

// ---- the window's side -------------------------------------------------------

TEST(KantanDesignStart, TheWizardComesBackAtStartOnceTheBoxIsUntickedAndNeverWithFiles)
{
    PrivateUser user;
    const ScopedEnv printer("MOKURANTA_NO_PRINTER", std::nullopt);
    // Each call opens a new window with the given arguments and reports whether it offered the
    // wizard at start.
    const auto atStart = [](const QStringList &args) {
        TFrmMokuranta w(args);
        w.autoAnswer = [](const QString &, int) { return int(QMessageBox::Ok); };
        w.show();
        QApplication::processEvents();
        return w.WizardAtStart();
    };
    // With no files, no stored tick and a printer, the wizard is offered. A layout argument stops
    // it.
    EXPECT_TRUE(atStart({}));
    EXPECT_FALSE(atStart({QStringLiteral("page.cp2")}));
    {
        Wizard w;
        w.dlg.findChild<QCheckBox *>(QStringLiteral("CBoxKantanDesign"))->setChecked(true);
        w.dlg.reject();
    }
    EXPECT_FALSE(atStart({}));
    {
        Wizard w;
        w.dlg.findChild<QCheckBox *>(QStringLiteral("CBoxKantanDesign"))->setChecked(false);
        w.dlg.reject();
    }
    EXPECT_TRUE(atStart({}));
    // Setting MOKURANTA_NO_PRINTER to "1" for the rest of the test also keeps the wizard away.
    const ScopedEnv none("MOKURANTA_NO_PRINTER", "1");
    EXPECT_FALSE(atStart({}));
}

TEST(KantanDesignStart, ASampleBecomesANewUnnamedPageAndTheSampleIsNeverWrittenOver)
{
    PrivateUser user;
    const ScopedEnv printer("MOKURANTA_NO_PRINTER", std::nullopt);
    const QString sample = QStringLiteral(MOKU_BINARY_DIR "/SampleLayOut/postcard_message.cp2");
    ASSERT_TRUE(QFileInfo::exists(sample));
    const QString layoutDir = Settings::Env::LayoutDir.Read();
    TFrmMokuranta w;
    w.autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
    w.show();
    QApplication::processEvents();
    // The sample is loaded as a new page with no file name and no changes, on its own paper size.
    // The stored layout folder is left alone.
    ASSERT_TRUE(w.OpenSample(sample));
    EXPECT_TRUE(w.Layout().FileName.isEmpty());
    EXPECT_FALSE(w.Layout().Changed);
    EXPECT_EQ(w.Layout().Paper.PaperSize, kPaperHagaki.paperSize);
    EXPECT_EQ(Settings::Env::LayoutDir.Read(), layoutDir);

    // A sample that cannot be read leaves the page as it was.
    const size_t elements = w.Layout().DesignBase.Children().size();
    // A missing sample returns false and leaves the page's elements as they were.
    EXPECT_FALSE(w.OpenSample(user.path(QStringLiteral("missing.cp2"))));
    EXPECT_EQ(w.Layout().DesignBase.Children().size(), elements);
}
