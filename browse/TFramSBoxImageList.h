#pragma once
// The thumbnail strip under the page: the photos of one folder in a row,
// selected with the mouse and dragged onto the page as files.  Its header
// holds the expand/collapse button, the caption, the folder command, the
// "selected/total" counter and the select-all and deselect buttons.  The
// strip owns the folder command (menu item and button); the main window
// only places the strip and puts the command in its File menu.

#include "browse/ThumbSelection.h"

#include <QFrame>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace moku {

class ThumbLoader;
class TThumbView;

class TFramSBoxImageList : public QFrame {
    Q_OBJECT
public:
    static constexpr int kCollapsedHeight = 17;

    explicit TFramSBoxImageList(QWidget *parent = nullptr);

    // Lists the folder's photos (plain, visible files IsPhotoFile names, in
    // the order the file system gives them); thumbnails follow in the
    // background.  Nothing is selected afterwards.
    void SetFolder(const QString &folder);
    QString Folder() const { return folder_; }
    QStringList Files() const { return files_; }
    QStringList SelectedFiles() const;
    int SelectedCount() const { return selection_.SelectedCount(); }
    int TotalCount() const { return int(files_.size()); }
    QString CounterText() const;

    void SelectAll();
    void UnSelect();
    // A left press on item i with the given modifiers (the view's rule).
    void ClickItem(int i, bool ctrl, bool shift);

    void SetExpanded(bool on);
    bool Expanded() const { return expanded_; }
    // The height the strip takes when expanded (at least 120).
    void SetExpandedHeight(int h);
    int ExpandedHeight() const { return expandedHeight_; }

    // File › "フォルダの変更" and the folder button: enabled only while the
    // strip is expanded.
    QAction *FolderAction() const { return folderAction_; }
    void ChooseFolder();
    // Asks the user for a folder (the file chooser in folder mode); empty
    // when cancelled.  Replaceable for tests.
    std::function<QString(QWidget *parent)> askFolder;

    TThumbView *View() const { return view_; }
    ThumbLoader *Loader() const { return loader_; }

signals:
    // The strip was expanded or collapsed (the page area changed size).
    void heightChanged();

private:
    void UpdateCounter();
    void ApplyTexts();

    QString folder_;
    QStringList files_;
    ThumbSelection selection_;
    ThumbLoader *loader_ = nullptr;
    TThumbView *view_ = nullptr;
    QWidget *header_ = nullptr;
    QLabel *caption_ = nullptr;
    QLabel *counter_ = nullptr;
    QToolButton *expand_ = nullptr;
    QToolButton *collapse_ = nullptr;
    QToolButton *folderButton_ = nullptr;
    QToolButton *selectAll_ = nullptr;
    QToolButton *unSelect_ = nullptr;
    QMenu *menu_ = nullptr;
    QAction *folderAction_ = nullptr;
    bool expanded_ = true;
    int expandedHeight_ = 115;
};

} // namespace moku
