#pragma once
// Several output files written as one (the pages of a picture output): each
// is written to a temporary beside its target and checked first; only then
// are they renamed into place, one by one, and if any of them cannot be, the
// ones already replaced get their previous files back.  Either every target
// is new, or every target is as it was.

#include "platform/SafeFile.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace moku {

class OutputFileSet {
public:
    OutputFileSet() = default;
    ~OutputFileSet(); // drops every temporary not committed
    OutputFileSet(const OutputFileSet &) = delete;
    OutputFileSet &operator=(const OutputFileSet &) = delete;

    // Opens the temporary for the next file; false when none can be made
    // there (no such folder, no permission).  Done before the file's content
    // is made, so a place that cannot be written costs no work.
    bool Open(const QString &target);
    // Writes the content of the file last opened; false on any short write
    // (full disk, size limit).
    bool Write(const QByteArray &bytes);

    // Puts every file in place.  False when one could not be: its path goes
    // to *failed and every file already replaced is back as it was.
    bool Commit(QString *failed);

private:
    struct Entry {
        std::unique_ptr<SafeOutput> out;
        qint64 size = 0;
    };
    std::vector<Entry> entries_;
};

} // namespace moku
