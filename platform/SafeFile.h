#pragma once
// Whole-file reads and writes of the program's own files.  Writes go to a
// temporary name beside the target, are flushed to disk and renamed into
// place, so a failure (full disk, no permission) leaves the old file intact.

#include <QByteArray>
#include <QString>
#include <optional>

namespace moku {

bool WriteFileAtomically(const QString &path, const QByteArray &bytes);
std::optional<QByteArray> ReadWholeFile(const QString &path);

} // namespace moku
