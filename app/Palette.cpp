/*
 * Makes the palette buttons, carries the chosen tool through a drag as a private MIME format, and
 * reads it back on drop. A button press only records the point; the drag starts from
 * mouseMoveEvent once the mouse has travelled far enough with the left button held.
 */
#include "app/Palette.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

namespace moku {
namespace {

const char kPaletteMime[] = "application/x-mokuranta-palette";

// A palette button starts a drag of its tool as soon as the mouse moves.
class PaletteButton : public QToolButton {
public:
    PaletteButton(DragSource source, QWidget *parent) : QToolButton(parent), source_(source) {}

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        pressAt_ = e->position().toPoint();
        QToolButton::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // A Manhattan distance under 4 pixels, such as a move of (2,1), counts as jitter of a
        // click and starts no drag.
        if (!(e->buttons() & Qt::LeftButton) || (e->position().toPoint() - pressAt_).manhattanLength() < 4)
            return;
        // The button is released visually first, because exec below blocks until the drag ends.
        setDown(false);
        StartToolDrag(this, source_);
    }

private:
    DragSource source_;
    QPoint pressAt_;
};

} // namespace

void AddPalette(QToolBar *bar)
{
    const struct { const char *name; DragSource source; } palette[] = {
        {"BBtnMlImage", DragSource::BBtnMlImage},
        {"BBtnImage", DragSource::BBtnImage},       {"BBtnCalendar", DragSource::BBtnCalendar},
        {"BBtnPanel", DragSource::BBtnPanel},       {"BBtnLabel", DragSource::BBtnLabel},
        {"BBtnLineTate", DragSource::BBtnLineTate}, {"BBtnLineYoko", DragSource::BBtnLineYoko},
        {"BBtnContact", DragSource::BBtnContact},
        {"BBtnExif", DragSource::BBtnExif},
    };
    for (auto [name, source] : palette) {
        auto *b = new PaletteButton(source, bar);
        b->setObjectName(QLatin1String(name));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
    }
}

void StartToolDrag(QWidget *from, DragSource source)
{
    auto *drag = new QDrag(from);
    auto *mime = new QMimeData;
    // The payload is the enum's integer written as decimal text; PaletteTool converts it back with
    // toInt, so both sides depend on the enum's numbering.
    mime->setData(kPaletteMime, QByteArray::number(static_cast<int>(source)));
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

std::optional<DragSource> PaletteTool(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(kPaletteMime))
        return std::nullopt;
    return static_cast<DragSource>(mime->data(kPaletteMime).toInt());
}

} // namespace moku
