/*
 * Builds the thumbnail strip: a header row of small buttons and labels above a TThumbView that
 * draws the folder's photos with thumbnails from a ThumbLoader. The strip owns the file list and
 * the ThumbSelection, and the view gets a pointer to that same selection, so a change made on
 * either side is seen by both. Each path here that changes the selection repaints the viewport and
 * refreshes the "selected/total" counter. SetFolder lists a folder, resets the selection to the
 * new count and hands the same path list to both the view and the loader. SetExpanded switches
 * between the header-only height and the full height and emits heightChanged so the surrounding
 * layout can resize.
 */
#include "browse/TFramSBoxImageList.h"

#include "app/captions/CaptionApplier.h"
#include "browse/FolderListing.h"
#include "browse/TFrmFileGets2.h"
#include "browse/TThumbView.h"
#include "browse/ThumbLoader.h"
#include "platform/Settings.h"
#include "print/PrintDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace moku {
namespace {

// Thumbnails are made at this size whatever the strip's height; drawing
// scales them to the item.
constexpr int kThumbSide = 160;

// Makes an icon-only, auto-raised square button whose icon comes from the parent's style, so
// parent must not be null.
QToolButton *HeaderButton(const char *name, QStyle::StandardPixmap icon, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    // Square at kCollapsedHeight, so the buttons fit exactly inside the fixed-height header.
    b->setFixedSize(TFramSBoxImageList::kCollapsedHeight, TFramSBoxImageList::kCollapsedHeight);
    b->setIconSize(QSize(13, 13));
    return b;
}

} // namespace

TFramSBoxImageList::TFramSBoxImageList(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FramSBoxImageList1"));
    setFrameShape(QFrame::StyledPanel);
    // The loader is created first because the view takes it in its constructor; the view also gets
    // the address of selection_, so strip and view share one selection.
    loader_ = new ThumbLoader(this);
    view_ = new TThumbView(loader_, &selection_, this);

    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("PnlImageListTop"));
    header_->setFixedHeight(kCollapsedHeight);
    auto *h = new QHBoxLayout(header_);
    h->setContentsMargins(0, 0, 2, 0);
    h->setSpacing(2);
    // expand_ shows only while collapsed and collapse_ only while expanded (see SetExpanded).
    expand_ = HeaderButton("SBtnImagePnlPuLas", QStyle::SP_TitleBarShadeButton, header_);
    collapse_ = HeaderButton("SBtnImagePnlMainus", QStyle::SP_TitleBarUnshadeButton, header_);
    caption_ = new QLabel(header_);
    caption_->setObjectName(QStringLiteral("LblImageList"));
    folderButton_ = HeaderButton("SBtnSelectFolda", QStyle::SP_DirOpenIcon, header_);
    counter_ = new QLabel(header_);
    counter_->setObjectName(QStringLiteral("LblFileCount"));
    counter_->setMinimumWidth(60);
    counter_->setAlignment(Qt::AlignCenter);
    selectAll_ = HeaderButton("SBtn_SBox_AllSelect", QStyle::SP_DialogApplyButton, header_);
    unSelect_ = HeaderButton("SBtn_SBox_UnSelect", QStyle::SP_DialogDiscardButton, header_);
    // Added left to right in header order; the stretch after them keeps them packed to the left.
    for (QWidget *w : {static_cast<QWidget *>(expand_), static_cast<QWidget *>(collapse_),
                       static_cast<QWidget *>(caption_), static_cast<QWidget *>(folderButton_),
                       static_cast<QWidget *>(counter_), static_cast<QWidget *>(selectAll_),
                       static_cast<QWidget *>(unSelect_)})
        h->addWidget(w);
    h->addStretch(1);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(header_);
    v->addWidget(view_, 1);

    folderAction_ = new QAction(this);
    folderAction_->setObjectName(QStringLiteral("MMenu_File_SelectFolda"));
    // The menu action and the header button both reach ChooseFolder, which does nothing while
    // collapsed.
    connect(folderAction_, &QAction::triggered, this, &TFramSBoxImageList::ChooseFolder);
    connect(folderButton_, &QToolButton::clicked, this, &TFramSBoxImageList::ChooseFolder);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopMenu_SBox"));
    // The popup's two actions are created with empty text and carry object names only.
    QAction *all = menu_->addAction(QString(), this, &TFramSBoxImageList::SelectAll);
    all->setObjectName(QStringLiteral("PopMenu_AllSelect"));
    QAction *none = menu_->addAction(QString(), this, &TFramSBoxImageList::UnSelect);
    none->setObjectName(QStringLiteral("PopMenu_UnSelect"));

    connect(selectAll_, &QToolButton::clicked, this, &TFramSBoxImageList::SelectAll);
    connect(unSelect_, &QToolButton::clicked, this, &TFramSBoxImageList::UnSelect);
    connect(expand_, &QToolButton::clicked, this, [this] { SetExpanded(true); });
    connect(collapse_, &QToolButton::clicked, this, [this] { SetExpanded(false); });
    // The view emits selectionChanged after a click, so mouse selection updates the counter;
    // SelectAll, UnSelect and ClickItem update it themselves.
    connect(view_, &TThumbView::selectionChanged, this, &TFramSBoxImageList::UpdateCounter);
    connect(view_, &TThumbView::contextMenuWanted, this, [this](const QPoint &at) { menu_->popup(at); });

    // The default opens the file chooser in photo-folder mode; being a std::function, tests can
    // swap it.
    askFolder = [](QWidget *parent) { return TFrmFileGets2::AskPhotoFolder(parent); };
    ApplyTexts();
    // Pins the fixed height to expandedHeight_ and emits heightChanged already during
    // construction.
    SetExpanded(true);
    UpdateCounter();
}

void TFramSBoxImageList::ApplyTexts()
{
    ApplyCaptions(this, CaptionTable::Open(), {QStringLiteral("FramSBoxImageList"), QStringLiteral("Main")});
    // Keeps a fallback caption when the caption table gave the label no text.
    if (caption_->text().isEmpty())
        caption_->setText(QStringLiteral("サムネイル"));
}

void TFramSBoxImageList::SetFolder(const QString &folder)
{
    WaitCursor busy; // the hourglass while a folder is listed
    folder_ = folder;
    files_.clear();
    const QString base = WithTrailingSlashPath(folder);
    // An empty folder leaves files_ empty, so the selection is reset to 0 items and the counter
    // reads "0/0".
    if (!folder.isEmpty())
        for (const QString &name : FolderListing::Files(folder, FileKind::Photos))
            files_ << base + name;
    // The selection is resized to the new count with nothing selected before the view and loader
    // receive the new paths, so no index from the previous folder stays selected.
    selection_.Reset(int(files_.size()));
    view_->SetFiles(files_);
    // Same list for view and loader, so index i names the same file in both; thumbnails are built
    // at kThumbSide whatever the strip's height.
    loader_->SetFiles(files_, kThumbSide);
    // Clears the status tip the view set to the last clicked path.
    view_->setStatusTip(QString());
    UpdateCounter();
}

QStringList TFramSBoxImageList::SelectedFiles() const { return view_->SelectedPaths(); }

QString TFramSBoxImageList::CounterText() const
{
    // For example 3 of 12 photos selected gives "3/12".
    return QString::number(selection_.SelectedCount()) + u'/' + QString::number(files_.size());
}

void TFramSBoxImageList::UpdateCounter() { counter_->setText(CounterText()); }

void TFramSBoxImageList::SelectAll()
{
    selection_.SelectAll();
    view_->viewport()->update();
    UpdateCounter();
}

void TFramSBoxImageList::UnSelect()
{
    selection_.Clear();
    view_->viewport()->update();
    UpdateCounter();
}

void TFramSBoxImageList::ClickItem(int i, bool ctrl, bool shift)
{
    selection_.Click(i, ctrl, shift);
    view_->viewport()->update();
    UpdateCounter();
}

// Only stores the value, clamped up to 120 (80 becomes 120); it takes effect at the next
// SetExpanded(true).
void TFramSBoxImageList::SetExpandedHeight(int h) { expandedHeight_ = std::max(120, h); }

void TFramSBoxImageList::SetExpanded(bool on)
{
    expanded_ = on;
    view_->setVisible(on);
    // Collapsing hides the view and every header control except the caption and expand_, leaving
    // only the expand button and the caption.
    for (QWidget *w : {static_cast<QWidget *>(collapse_), static_cast<QWidget *>(folderButton_),
                       static_cast<QWidget *>(counter_), static_cast<QWidget *>(selectAll_),
                       static_cast<QWidget *>(unSelect_)})
        w->setVisible(on);
    expand_->setVisible(!on);
    // Disabled while collapsed, matching ChooseFolder's early return.
    folderAction_->setEnabled(on);
    setFixedHeight(on ? expandedHeight_ : kCollapsedHeight);
    emit heightChanged();
}

void TFramSBoxImageList::ChooseFolder()
{
    // The strip stays on its current folder when collapsed, when askFolder is unset or returns
    // empty (cancelled), or when the returned folder does not exist.
    if (!expanded_)
        return;
    const QString folder = askFolder ? askFolder(window()) : QString();
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    SetFolder(folder);
}

} // namespace moku
