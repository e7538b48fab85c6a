/*
 * Shows a TFramJyougi's image in a widget 30 pixels thick, over a grey ground.
 */
#include "app/RulerWidget.h"

#include <QPainter>

namespace moku {

RulerWidget::RulerWidget(TFramJyougi::Kind kind, int screenDpi, QWidget *parent)
    : QWidget(parent), ruler_(kind, screenDpi)
{
    if (kind == TFramJyougi::Horizontal)
        setFixedHeight(30);
    else
        setFixedWidth(30);
}

void RulerWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(192, 192, 192));
    if (!ruler_.Image().isNull())
        p.drawImage(0, 0, ruler_.Image());
}

void RulerWidget::resizeEvent(QResizeEvent *)
{
    // The ruler gets the new size before update() schedules the repaint.
    ruler_.Resize(size());
    update();
}

} // namespace moku
