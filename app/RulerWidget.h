#pragma once
// A ruler along the design surface (TFramJyougi's picture in a widget).

#include "elements/ruler/Ruler.h"

#include <QWidget>

namespace moku {

class RulerWidget : public QWidget {
    Q_OBJECT
public:
    RulerWidget(TFramJyougi::Kind kind, int screenDpi, QWidget *parent = nullptr);
    TFramJyougi &Ruler() { return ruler_; }
    void Changed() { update(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    TFramJyougi ruler_;
};

} // namespace moku
