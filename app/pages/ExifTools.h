#pragma once
// The EXIF part of the element tool bar: how new EXIF labels are made
// (titles, underline, one line, automatic width) and the two column widths
// in millimetres.  Each control writes its Exif setting at once; the labels
// made by the next drag read them.

#include "app/commands/CommandRegistry.h"

#include <QObject>

class QSpinBox;
class QToolBar;

namespace moku {

class CommandSet;

// The catalogue key of a toggle's hint for its state (on: what it does now).
const char *ExifToggleHintKey(Cmd id, bool on);

class TExifTools : public QObject {
public:
    TExifTools(CommandSet &commands, QToolBar *bar);

    QSpinBox *TitleWidth() const { return titleWidth_; }
    QSpinBox *ValueWidth() const { return valueWidth_; }

private:
    void Toggled(Cmd id, bool on);
    void ShowState(Cmd id, bool on);

    CommandSet &commands_;
    QSpinBox *titleWidth_ = nullptr;
    QSpinBox *valueWidth_ = nullptr;
};

} // namespace moku
