#pragma once
// Hands a finished PDF to a CUPS queue.  Print jobs are first written to a
// spool file of our own, so that a page whose rendering failed is never
// delivered; only a complete page goes to the queue.

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

class QPrinter;

namespace moku {

using CupsOptions = QList<std::pair<QByteArray, QByteArray>>;

// The job options a QPrinter holds for its queue: media, copies, collation,
// sides, landscape and the options the print dialog set.
CupsOptions CupsOptionsFor(const QPrinter &printer);

// Sends file to queue with title; false with error text when CUPS refused.
bool SubmitToCups(const QString &queue, const QString &file, const QString &title, const CupsOptions &options,
                  QString *error);

} // namespace moku
