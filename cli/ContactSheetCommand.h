#pragma once
// --contact-sheet FOLDER_OR_PHOTOS... --output OUT.(pdf|png|jpg)
//     [--paper A4|A3|Letter|はがき] [--landscape] [--frames N]
//     [--film-name TEXT] [--dpi N]
// Index prints of photos on film strips, as many pages as they need: one
// PDF of all pages, or one picture per page ("OUT-1.png", ...), each written
// only when every page was made.  Exit code: 0 done; 1 failed (nothing
// written), or some photos could not be read (told; the others are on the
// sheets); 2 bad arguments.

#include <QStringList>
#include <QTextStream>

namespace moku {

int ContactSheetCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace moku
