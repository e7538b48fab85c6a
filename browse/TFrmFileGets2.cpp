/*
 * A modal file chooser with three modes: opening a layout, naming a layout to save, and picking
 * the thumbnail strip's photo folder. The folder tree emits folderSelected, which drives
 * ListFiles; clicking or activating a row goes through ShowEntry to ShowPreview, which draws a
 * fitted photo or a layout page into a fixed square panel. accept validates the choice for the
 * current mode, stores it in result_ and, for opening and photo folders, writes the remembered
 * folder before closing. The static Ask functions wrap construction, exec and Result, and every
 * message box goes through Box so a test hook can answer in its place.
 */
#include "browse/TFrmFileGets2.h"

#include "app/captions/CaptionApplier.h"
#include "browse/FileChooserRules.h"
#include "browse/FolderListing.h"
#include "browse/TFolderView.h"
#include "browse/TFolderView_Frame.h"
#include "imaging/ImagingEngine.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "print/PrintDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace moku {
namespace {

// One side used for the preview label, the preview pixmap and the box the photo is loaded into.
constexpr int kPreviewSide = 170;

// Photo-folder mode lists photos; both layout modes list layout files.
FileKind KindOf(TFrmFileGets2::Mode m) { return m == TFrmFileGets2::PhotoFolder ? FileKind::Photos : FileKind::Layouts; }

QString CatalogueText(const char *key)
{
    // Looks the key up in the "FrmFileGets2" section of the caption table.
    return CaptionTable::Open().text(QStringLiteral("FrmFileGets2"), QLatin1String(key));
}

// A picture fitted into the preview panel, on white.
QPixmap PreviewPixmap(const QImage &picture)
{
    // Always returns a full kPreviewSide square; a null picture gives plain white.
    QPixmap pm(kPreviewSide, kPreviewSide);
    pm.fill(Qt::white);
    if (!picture.isNull()) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Fits into 166 square keeping the aspect ratio and centres it: a 400×200 picture becomes
        // 166×83 drawn at (2, 43).
        const QSize fit = picture.size().scaled(kPreviewSide - 4, kPreviewSide - 4, Qt::KeepAspectRatio);
        p.drawImage(QRect(QPoint((kPreviewSide - fit.width()) / 2, (kPreviewSide - fit.height()) / 2), fit), picture);
    }
    return pm;
}

QImage FittedPhoto(const QString &path, QSize *photoSize)
{
    FittedLoad load;
    load.boxSide = kPreviewSide;
    // The photo's own size is copied from load.info before the handle is checked, so the caller
    // gets it even when no handle comes back.
    const IKHandle h = LoadFitted(path, load);
    *photoSize = QSize(load.info.width, load.info.height);
    if (!h)
        return {};
    IKImageInfo info;
    QImage out;
    // A handle whose image info has no positive size yields a null QImage, which PreviewPixmap
    // shows as plain white.
    if (IKGetImageType(h, &info) && info.width > 0 && info.height > 0) {
        out = QImage(info.width, info.height, QImage::Format_RGB32);
        QPainter p(&out);
        IKImageOut(&p, h, out.rect(), -1, 0);
    }
    // Freed whether or not the image was drawn.
    IKFreeMemory(h);
    return out;
}

} // namespace

TFrmFileGets2::TFrmFileGets2(Mode mode, QWidget *parent, const QString &startFolder, const QString &fileName)
    : TMokuDialog(HelpTopic::Browse, parent), mode_(mode)
{
    setObjectName(QStringLiteral("FrmFileGets2"));
    tree_ = new TFolderView_Frame(this);
    auto *lblFolder = new QLabel(this);
    lblFolder->setObjectName(QStringLiteral("LblFolder"));
    auto *lblFiles = new QLabel(this);
    lblFiles->setObjectName(QStringLiteral("LblFileList"));
    files_ = new QTreeWidget(this);
    files_->setObjectName(QStringLiteral("FileListView"));
    files_->setRootIsDecorated(false);
    files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    files_->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("サイズ"), QStringLiteral("更新日時")});
    files_->header()->setStretchLastSection(false);
    files_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    files_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    files_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    auto *lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("LblFileName"));
    nameLabel_ = new QLabel(this);
    nameLabel_->setObjectName(QStringLiteral("LblSelectFile"));
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("EdtFileName"));
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("PnlPreview"));
    preview_->setFixedSize(kPreviewSide, kPreviewSide);
    preview_->setFrameShape(QFrame::Box);
    preview_->setAlignment(Qt::AlignCenter);
    previewBox_ = new QCheckBox(this);
    previewBox_->setObjectName(QStringLiteral("CBoxPreview"));
    sizeLabel_ = new QLabel(this);
    sizeLabel_->setObjectName(QStringLiteral("LblImageSize"));

    auto *right = new QWidget(this);
    auto *rv = new QGridLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->addWidget(lblFiles, 0, 0, 1, 2);
    rv->addWidget(files_, 1, 0, 1, 2);
    rv->addWidget(lblName, 2, 0);
    // nameLabel_ and nameEdit_ share one grid cell; the mode rules below show nameEdit_ only when
    // saving and nameLabel_ only when opening, so at most one is visible.
    rv->addWidget(nameLabel_, 2, 1);
    rv->addWidget(nameEdit_, 2, 1);
    auto *pv = new QVBoxLayout;
    pv->addWidget(preview_);
    pv->addWidget(previewBox_);
    pv->addWidget(sizeLabel_);
    pv->addStretch(1);
    rv->addLayout(pv, 1, 2, 3, 1);
    rv->setColumnStretch(1, 1);
    auto *left = new QWidget(this);
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(lblFolder);
    lv->addWidget(tree_);
    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setSizes({220, 454});
    auto *v = new QVBoxLayout(this);
    v->addWidget(split, 1);
    v->addWidget(MakeOkCancel());

    ApplyTexts(QStringLiteral("FrmFileGets2"));
    // Title key by mode: opening, saving, or "Caption4" for the photo folder.
    const char *titleKey = mode == OpenLayout ? "Caption1" : mode == SaveLayout ? "Caption2" : "Caption4";
    setWindowTitle(CatalogueText(titleKey));

    // Which parts each mode shows.
    const bool saving = mode == SaveLayout;
    // Saving shows the name box and no preview; opening shows the name label and preview; the
    // photo-folder mode hides the file-list label and name row and adds the photo-size label.
    nameEdit_->setVisible(saving);
    preview_->setVisible(!saving);
    previewBox_->setVisible(!saving);
    sizeLabel_->setVisible(mode == PhotoFolder);
    lblName->setVisible(mode != PhotoFolder);
    nameLabel_->setVisible(mode == OpenLayout);
    lblFiles->setVisible(mode != PhotoFolder);
    // Saving makes the dialog taller.
    resize(674, saving ? 688 : 600);

    folder_ = startFolder;
    if (folder_.isEmpty())
        folder_ = mode == PhotoFolder ? ReadImageFilePath() : ReadLayoutPath();
    folder_ = WithTrailingSlashPath(QDir::cleanPath(folder_));
    QDir().mkpath(folder_);
    // Starts from the stored setting; it is written back only on OK in photo-folder mode.
    previewBox_->setChecked(Settings::Env::ThumbDisp.Read());
    nameEdit_->setText(fileName);

    connect(tree_, &TFolderView_Frame::folderSelected, this, [this](const QString &f) { ListFiles(f); });
    connect(files_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *it) { ShowEntry(it->text(0)); });
    // Activating a row (double click or Enter) accepts at once in the layout modes; in
    // photo-folder mode it only previews, since the result there is the folder.
    connect(files_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *it) {
        ShowEntry(it->text(0));
        if (mode_ != PhotoFolder)
            accept();
    });
    connect(previewBox_, &QCheckBox::toggled, this, [this] { ShowPreview(); });

    tree_->Build(folder_);
    tree_->Navigate(folder_); // lists the files through folderSelected
    // ListFiles is also called directly with the tree's current folder, so the list matches the
    // tree once the constructor ends.
    ListFiles(tree_->CurrentFolder());
    if (!fileName.isEmpty()) {
        for (int i = 0; i < files_->topLevelItemCount(); ++i)
            if (files_->topLevelItem(i)->text(0).toUpper() == QFileInfo(fileName).fileName().toUpper()) {
                files_->setCurrentItem(files_->topLevelItem(i));
                ShowEntry(files_->topLevelItem(i)->text(0));
            }
        // The name box gets just the file name, dropping any folder part of fileName.
        nameEdit_->setText(QFileInfo(fileName).fileName());
    }
}

bool TFrmFileGets2::PreviewOn() const { return previewBox_->isChecked(); }

void TFrmFileGets2::SelectFolder(const QString &folder) { tree_->Navigate(folder); }

void TFrmFileGets2::ListFiles(const QString &folder)
{
    folder_ = folder;
    // The list, the chosen entry and the preview are cleared first, so an empty or unreadable
    // folder leaves an empty list and a white preview.
    files_->clear();
    entry_.clear();
    ShowPreview();
    if (folder.isEmpty())
        return;
    const QLocale locale;
    for (const QString &name : FolderListing::Files(folder, KindOf(mode_))) {
        const QFileInfo fi(folder + name);
        // Size is shown with the locale's data-size format and the date as "yyyy/MM/dd HH:mm";
        // column 1 is right-aligned below.
        auto *it = new QTreeWidgetItem(files_, {name, locale.formattedDataSize(fi.size()),
                                                 fi.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm"))});
        it->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        if (mode_ != PhotoFolder)
            it->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
    // Saving keeps the name the user typed; the others show the first file.
    if (files_->topLevelItemCount() > 0 && mode_ != SaveLayout) {
        // The first listed file is selected and previewed.
        files_->setCurrentItem(files_->topLevelItem(0));
        ShowEntry(files_->topLevelItem(0)->text(0));
    }
}

void TFrmFileGets2::ShowEntry(const QString &name)
{
    entry_ = name;
    nameLabel_->setText(name);
    // When saving, a clicked file's name replaces the typed name, so saving over an existing file
    // takes one click.
    if (mode_ == SaveLayout)
        nameEdit_->setText(name);
    ShowPreview();
}

void TFrmFileGets2::ShowPreview()
{
    preview_->clear();
    preview_->setToolTip(QString());
    sizeLabel_->clear();
    // White preview when the box is unchecked, nothing is chosen, or the dialog is saving.
    if (!previewBox_->isChecked() || entry_.isEmpty() || mode_ == SaveLayout) {
        preview_->setPixmap(PreviewPixmap({}));
        return;
    }
    WaitCursor busy; // the hourglass while a folder is listed
    const QString path = folder_ + entry_;
    if (mode_ == PhotoFolder) {
        QSize photoSize;
        const QImage picture = FittedPhoto(path, &photoSize);
        preview_->setPixmap(PreviewPixmap(picture));
        IKFileInfo info;
        // The size label comes from IKFileType on the file, separate from the fitted load; for a
        // 640×480 photo it reads "( 640 * 480)".
        if (IKFileType(path, &info))
            sizeLabel_->setText(QStringLiteral("( %1 * %2)").arg(info.width).arg(info.height));
    } else {
        // Layout files show their page picture, with a hint built from message E086, the form name
        // and a trailing "|".
        const LayoutPagePicture page = FileChooserRules::ReadPagePicture(path);
        preview_->setPixmap(PreviewPixmap(page.picture));
        ApplyHint(preview_, Message(QStringLiteral("E086")) + page.formName + u'|');
    }
}

int TFrmFileGets2::Box(QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons)
{
    // A set messageBox hook answers instead of a real box; otherwise a modal QMessageBox titled
    // like the dialog runs and its button is returned.
    if (messageBox)
        return messageBox(icon, text, buttons);
    QMessageBox box(icon, windowTitle(), text, buttons, this);
    return box.exec();
}

bool TFrmFileGets2::AcceptSave()
{
    // An empty or whitespace-only name shows message E116, moves focus back to the name box and
    // keeps the dialog open.
    if (nameEdit_->text().trimmed().isEmpty()) {
        DialogBeep();
        Box(QMessageBox::Question, ForDisplay(Message(QStringLiteral("E116"))), QMessageBox::Ok);
        nameEdit_->setFocus();
        return false;
    }
    // The final path comes from FileChooserRules::SaveFileName, built from the current folder and
    // the typed text.
    result_ = FileChooserRules::SaveFileName(folder_, nameEdit_->text());
    if (QFileInfo::exists(result_)) {
        DialogBeep();
        // When the file exists, Ok lets the save go on over it; any other answer clears the result
        // and closes the whole dialog as rejected rather than returning to the name box.
        if (Box(QMessageBox::Information, result_ + ForDisplay(Message(QStringLiteral("E115"))),
                QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
            result_.clear();
            reject();
            return false;
        }
    }
    return true;
}

void TFrmFileGets2::accept()
{
    switch (mode_) {
    case SaveLayout:
        // Saving and the photo-folder mode both need the current folder to exist as a directory;
        // otherwise message E081 is shown and the dialog stays open.
        if (folder_.isEmpty() || !QFileInfo(folder_).isDir()) {
            DialogBeep();
            Box(QMessageBox::Warning, ForDisplay(Message(QStringLiteral("E081"))), QMessageBox::Ok);
            return;
        }
        if (!AcceptSave())
            return;
        break;
    case OpenLayout: {
        QTreeWidgetItem *it = files_->currentItem();
        // Opening with no current row only beeps and stays open.
        if (!it) {
            DialogBeep();
            return;
        }
        result_ = folder_ + it->text(0);
        // The folder is remembered only after a file was chosen.
        WriteLayoutPath(folder_);
        break;
    }
    case PhotoFolder:
        if (folder_.isEmpty() || !QFileInfo(folder_).isDir()) {
            DialogBeep();
            Box(QMessageBox::Warning, ForDisplay(Message(QStringLiteral("E081"))), QMessageBox::Ok);
            return;
        }
        result_ = folder_;
        WrightImageFilePath(folder_);
        // The preview checkbox's state is stored together with the photo folder.
        Settings::Env::ThumbDisp.Write(PreviewOn());
        break;
    }
    // Reached only after the mode's checks passed and result_ is set.
    TMokuDialog::accept();
}

QString TFrmFileGets2::AskOpenLayout(QWidget *parent)
{
    TFrmFileGets2 dlg(OpenLayout, parent);
    // Result is read only after Accepted, so cancelling gives an empty string.
    return dlg.exec() == QDialog::Accepted ? dlg.Result() : QString();
}

QString TFrmFileGets2::AskSaveLayout(QWidget *parent, const QString &startFolder, const QString &fileName)
{
    TFrmFileGets2 dlg(SaveLayout, parent, startFolder, fileName);
    return dlg.exec() == QDialog::Accepted ? dlg.Result() : QString();
}

QString TFrmFileGets2::AskPhotoFolder(QWidget *parent)
{
    TFrmFileGets2 dlg(PhotoFolder, parent);
    return dlg.exec() == QDialog::Accepted ? dlg.Result() : QString();
}

} // namespace moku
