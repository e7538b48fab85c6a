#pragma once
// The strip's row of photos: one square per photo, as high as the view,
// grey when not selected and blue when selected, the picture inset and the
// file name below it.  Translates mouse presses into selection clicks and
// starts a drag of the selected photos (as file URLs) after 10 pixels.
// Items are painted, not child widgets, so a folder of thousands of photos
// costs no more than the few in view.

#include <QAbstractScrollArea>
#include <QCursor>
#include <QStringList>

namespace moku {

class ThumbLoader;
class ThumbSelection;

class TThumbView : public QAbstractScrollArea {
    Q_OBJECT
public:
    TThumbView(ThumbLoader *loader, ThumbSelection *selection, QWidget *parent = nullptr);

    void SetFiles(const QStringList &paths);
    int ItemSide() const;
    int ItemAt(const QPoint &viewportPos) const; // -1 when none
    QRect ItemRect(int i) const;                 // in viewport coordinates
    // Photos of the current selection, in strip order.
    QStringList SelectedPaths() const;
    // The cursors of a drag of one photo and of several.
    static QCursor SingleDragCursor();
    static QCursor MultiDragCursor();

signals:
    void selectionChanged();
    void contextMenuWanted(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool viewportEvent(QEvent *e) override;

private:
    void UpdateScroll();
    void TellVisible();
    void StartDrag();

    ThumbLoader *loader_;
    ThumbSelection *selection_;
    QStringList paths_;
    QStringList names_;
    QPoint pressAt_;
    bool pressed_ = false;
};

} // namespace moku
