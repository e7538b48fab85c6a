/*
 * A folder chooser: the folder tree on the left, the selected folder's photos as a read-only list
 * on the right, and its path below. The tree's folderSelected drives ShowFolder, which records
 * folder_ and refills the list. accept validates folder_ and, in snapshot mode, offers to create a
 * folder that does not exist yet. AskSnapShotFolder starts at the remembered snapshot folder and
 * stores the choice only on OK.
 */
#include "browse/TFrmGetDir.h"

#include "browse/FolderListing.h"
#include "browse/TFolderView_Frame.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace moku {

TFrmGetDir::TFrmGetDir(const QString &folder, bool snapShotMode, QWidget *parent)
    : TMokuDialog(HelpTopic::Browse, parent), snapShot_(snapShotMode)
{
    setObjectName(QStringLiteral("FrmGetDir"));
    tree_ = new TFolderView_Frame(this);
    files_ = new QListWidget(this);
    files_->setObjectName(QStringLiteral("FileListBox"));
    // The file list is for looking only; nothing in it can be selected.
    files_->setSelectionMode(QAbstractItemView::NoSelection);
    directory_ = new QLabel(this);
    directory_->setObjectName(QStringLiteral("LblDirectory"));
    directory_->setFrameShape(QFrame::StyledPanel);
    directory_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *h = new QHBoxLayout;
    h->addWidget(tree_, 3);
    h->addWidget(files_, 2);
    auto *v = new QVBoxLayout(this);
    v->addLayout(h, 1);
    v->addWidget(directory_);
    v->addWidget(MakeOkCancel());
    ApplyTexts(QStringLiteral("FrmGetDir"));
    resize(560, 480);

    const QString start = WithTrailingSlashPath(QDir::cleanPath(folder));
    // In snapshot mode a non-empty start folder is created up front before the tree is built and
    // navigated to it.
    if (snapShot_ && !folder.isEmpty())
        QDir().mkpath(start);
    connect(tree_, &TFolderView_Frame::folderSelected, this, [this](const QString &f) { ShowFolder(f); });
    tree_->Build(start);
    tree_->Navigate(start);
    ShowFolder(tree_->CurrentFolder());
}

void TFrmGetDir::ShowFolder(const QString &folder)
{
    folder_ = folder;
    directory_->setText(folder);
    files_->clear();
    if (!folder.isEmpty())
        files_->addItems(FolderListing::Files(folder, FileKind::Photos));
}

int TFrmGetDir::Box(QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons)
{
    if (messageBox)
        return messageBox(icon, text, buttons);
    QMessageBox box(icon, windowTitle(), text, buttons, this);
    return box.exec();
}

void TFrmGetDir::accept()
{
    // With no folder chosen, message E081 is shown and the dialog stays open.
    if (folder_.isEmpty()) {
        DialogBeep();
        Box(QMessageBox::Warning, ForDisplay(Message(QStringLiteral("E081"))), QMessageBox::Ok);
        return;
    }
    const QString folder = WithTrailingSlashPath(folder_);
    if (!QFileInfo(folder).isDir()) {
        DialogBeep();
        // Outside snapshot mode a missing folder shows E081 and closes the dialog as rejected.
        if (!snapShot_) {
            Box(QMessageBox::Warning, ForDisplay(Message(QStringLiteral("E081"))), QMessageBox::Ok);
            reject();
            return;
        }
        // In snapshot mode the user is asked (E083) before the folder is created; declining
        // rejects the dialog.
        if (Box(QMessageBox::Question, ForDisplay(Message(QStringLiteral("E083"))),
                QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
            reject();
            return;
        }
        // If creating the folder fails, an error is shown and the dialog is rejected.
        if (!QDir().mkpath(folder)) {
            DialogBeep();
            Box(QMessageBox::Critical, ForDisplay(FolderNotCreatedMessage()), QMessageBox::Ok);
            reject();
            return;
        }
    }
    // The result always carries the trailing slash.
    result_ = folder;
    TMokuDialog::accept();
}

QString TFrmGetDir::AskSnapShotFolder(QWidget *parent)
{
    TFrmGetDir dlg(ReadSnapShotDir(), true, parent);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    // Stored only after OK; a cancel leaves the remembered folder as it was.
    WriteSnapShotDir(dlg.Result());
    return dlg.Result();
}

} // namespace moku
