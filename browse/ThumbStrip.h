#pragma once
// The thumbnail strip under the page: the photos of one folder, dragged onto
// the page as files.  Thumbnails come from the photos' EXIF thumbnails when
// they have one, else from a small decode, and are made a few at a time so
// the window stays responsive.

#include <QListWidget>
#include <QStringList>

namespace moku {

class TFramSBoxImageList : public QListWidget {
    Q_OBJECT
public:
    explicit TFramSBoxImageList(QWidget *parent = nullptr);

    // Lists the folder's photos sorted by name (thumbnails follow).
    void SetFolder(const QString &folder);
    QString Folder() const { return folder_; }
    QStringList Files() const;

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;

private:
    void MakeSomeThumbnails();

    QString folder_;
    int next_ = 0;
};

// A thumbnail of at most side pixels, or a null image.
QImage MakeThumbnail(const QString &path, int side);

} // namespace moku
