#pragma once
// What the command line asks the window to open: a layout only as the first
// argument (later ones are ignored), and every photo, sorted by name.

#include <QStringList>

namespace moku {

struct StartFiles {
    QString layout;
    QStringList photos;
};

StartFiles ReadStartArguments(const QStringList &args);

} // namespace moku
