#pragma once
// A background read of one folder for the tree: its visible subfolders and,
// for each, whether it has subfolders of its own (two levels ahead, so
// every folder with subfolders gets an expand button without the disk
// being walked).  The thread only reads the file system; the result is
// handed to `deliver`, which posts it to the GUI thread.

#include "browse/FolderListing.h"

#include <QRunnable>

#include <atomic>
#include <functional>
#include <memory>

namespace moku {

struct FolderScan {
    quint64 ticket = 0; // names the node that asked
    QString path;
    QList<SubFolder> folders;
};

class TFolderThread : public QRunnable {
public:
    using Deliver = std::function<void(FolderScan)>;
    TFolderThread(quint64 ticket, QString path, std::shared_ptr<const std::atomic_bool> stop, Deliver deliver);
    void run() override;

private:
    quint64 ticket_;
    QString path_;
    std::shared_ptr<const std::atomic_bool> stop_;
    Deliver deliver_;
};

} // namespace moku
