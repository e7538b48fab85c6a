#pragma once
// The anniversary list in the per-user settings store: section "Kinenbi",
// values "Date0".."Date9", each an entry " 5/ 3 = name".

#include <QStringList>

namespace moku {

// The stored entries in value order; missing and empty values are skipped.
// ioError (when given) tells a store that exists but cannot be read.
QStringList ReadKinenbiEntries(bool *ioError = nullptr);

// Deletes all ten values and writes the first ten entries as Date0, Date1,
// ... in one replacement of the store file, so a failure leaves the stored
// list as it was.  False when the store cannot be read or written.
bool WriteKinenbiEntries(const QStringList &entries);

} // namespace moku
