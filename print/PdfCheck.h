#pragma once
// Qt's PDF engine does not report failed writes: on a full disk it leaves a
// file that simply stops.  Before a printed PDF replaces anything it is read
// back and must be the file the engine meant to write: it ends with the
// trailer's "%%EOF", and every offset of its cross-reference table, which
// the engine counted as it wrote, finds its object there.

#include <QByteArrayView>
#include <QString>

namespace moku {

bool PdfIsWhole(QByteArrayView pdf);
bool PdfFileIsWhole(const QString &path);

} // namespace moku
