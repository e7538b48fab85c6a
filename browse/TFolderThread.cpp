/*
 * Runs one folder listing on a pool thread and hands the result to the deliver callback. It checks
 * the shared stop flag before the read and again after it, so a stopped read delivers nothing; the
 * pool deletes the runnable once it has run.
 */
#include "browse/TFolderThread.h"

namespace moku {

TFolderThread::TFolderThread(quint64 ticket, QString path, std::shared_ptr<const std::atomic_bool> stop,
                             Deliver deliver)
    : ticket_(ticket), path_(std::move(path)), stop_(std::move(stop)), deliver_(std::move(deliver))
{
    setAutoDelete(true);
}

void TFolderThread::run()
{
    if (stop_->load())
        return;
    FolderScan scan{ticket_, path_, FolderListing::SubFolders(path_, stop_.get())};
    if (!stop_->load())
        deliver_(std::move(scan));
}

} // namespace moku
