#pragma once
// The folder chooser: the folder tree, the chosen folder's photos and its
// path.  In snapshot mode a folder that does not exist yet is offered to be
// created.

#include "app/dialogs/DialogCommon.h"

#include <QMessageBox>
#include <functional>

class QLabel;
class QListWidget;

namespace moku {

class TFolderView_Frame;

class TFrmGetDir : public TMokuDialog {
    Q_OBJECT
public:
    TFrmGetDir(const QString &folder, bool snapShotMode, QWidget *parent = nullptr);

    // The chosen folder, ending in "/", after OK.
    QString Result() const { return result_; }

    // The snapshot folder (the remembered one to start with; stored on OK);
    // empty when cancelled.
    static QString AskSnapShotFolder(QWidget *parent);

    std::function<int(QMessageBox::Icon, const QString &, QMessageBox::StandardButtons)> messageBox;
    TFolderView_Frame *Tree() const { return tree_; }
    QListWidget *FileList() const { return files_; }

public slots:
    void accept() override;

private:
    void ShowFolder(const QString &folder);
    int Box(QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons);

    bool snapShot_;
    QString folder_;
    QString result_;
    TFolderView_Frame *tree_ = nullptr;
    QListWidget *files_ = nullptr;
    QLabel *directory_ = nullptr;
};

} // namespace moku
