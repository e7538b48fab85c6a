#pragma once
// The file chooser: a folder tree beside the folder's files, with a
// preview.  Mode 1 opens a layout, mode 2 names a layout to save, mode 4
// picks the thumbnail strip's photo folder.

#include "app/dialogs/DialogCommon.h"

#include <QMessageBox>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace moku {

class TFolderView_Frame;

class TFrmFileGets2 : public TMokuDialog {
    Q_OBJECT
public:
    enum Mode { OpenLayout = 1, SaveLayout = 2, PhotoFolder = 4 };

    // startFolder empty: the remembered folder of the mode (created when
    // missing).  fileName: the entry to select first (or, saving, the name
    // offered).
    TFrmFileGets2(Mode mode, QWidget *parent = nullptr, const QString &startFolder = {},
                  const QString &fileName = {});

    // The chosen file (modes 1, 2) or folder (mode 4), after OK.
    QString Result() const { return result_; }
    bool PreviewOn() const;

    // The layout to open, the file to save to, the photo folder; empty when
    // cancelled.  The remembered folders are updated on OK.
    static QString AskOpenLayout(QWidget *parent);
    static QString AskSaveLayout(QWidget *parent, const QString &startFolder, const QString &fileName);
    static QString AskPhotoFolder(QWidget *parent);

    // Shows a message box (icon, text, buttons) and returns the button;
    // tests answer in its place.
    std::function<int(QMessageBox::Icon, const QString &, QMessageBox::StandardButtons)> messageBox;

    TFolderView_Frame *Tree() const { return tree_; }
    QTreeWidget *FileList() const { return files_; }
    QLineEdit *NameEdit() const { return nameEdit_; }
    QLabel *PreviewPanel() const { return preview_; }
    QLabel *SizeLabel() const { return sizeLabel_; }
    void SelectFolder(const QString &folder);

public slots:
    void accept() override;

private:
    void ListFiles(const QString &folder);
    void ShowEntry(const QString &name);
    void ShowPreview();
    bool AcceptSave();
    int Box(QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons);

    Mode mode_;
    QString folder_;
    QString result_;
    QString entry_; // the file clicked last
    TFolderView_Frame *tree_ = nullptr;
    QTreeWidget *files_ = nullptr;
    QLabel *nameLabel_ = nullptr;
    QLineEdit *nameEdit_ = nullptr;
    QLabel *preview_ = nullptr;
    QLabel *sizeLabel_ = nullptr;
    QCheckBox *previewBox_ = nullptr;
};

} // namespace moku
