/*
 * Makes thumbnails for one list of paths on a small thread pool and hands the results back to the
 * GUI thread. SetFiles starts a new generation, and SetVisible moves the window of wanted items.
 * Pump keeps up to kMaxInFlight jobs queued, each one chosen by NextToAsk. Workers post Deliver
 * through the event loop; Deliver records the item's State, caches good images by index, emits
 * ready and pumps again.
 */
#include "browse/ThumbLoader.h"

#include <QThread>

namespace moku {
namespace {
// Enough work queued to keep both threads busy, few enough that scrolling
// re-orders the queue at once.
constexpr int kMaxInFlight = 4;

// Cost is in KiB and at least 1, so a 96 x 96 RGB32 image of 36864 bytes costs 36.
int CostOf(const Thumbnail &t) { return std::max<int>(1, int(t.image.sizeInBytes() / 1024)); }
} // namespace

ThumbLoader::ThumbLoader(QObject *parent, qint64 cacheBytes)
    : QObject(parent), stop_(std::make_shared<std::atomic_bool>(false))
{
    // Uses one or two workers, whatever the core count.
    pool_.setMaxThreadCount(std::max(1, std::min(2, QThread::idealThreadCount())));
    cache_.setMaxCost(int(std::max<qint64>(1, cacheBytes / 1024)));
}

ThumbLoader::~ThumbLoader()
{
    // Queued jobs are dropped and running ones return at their next stop check; waitForDone keeps
    // the pool's threads from outliving this object.
    stop_->store(true);
    pool_.clear();
    pool_.waitForDone();
}

void ThumbLoader::SetFiles(const QStringList &paths, int side)
{
    // Work already running finishes on its own and is dropped by generation.
    stop_->store(true);
    pool_.clear();
    // A fresh flag, so old jobs keep seeing theirs set while new jobs start with theirs clear.
    stop_ = std::make_shared<std::atomic_bool>(false);
    ++generation_;
    paths_ = paths;
    side_ = side;
    cache_.clear();
    state_.assign(size_t(paths.size()), NotAsked);
    everTried_.assign(size_t(paths.size()), false);
    tried_ = 0;
    inFlight_ = 0;
    first_ = 0;
    last_ = -1;
    Pump();
    if (paths_.isEmpty())
        emit allTried();
}

void ThumbLoader::SetVisible(int first, int last)
{
    first_ = std::max(0, first);
    // With no files last_ becomes -1, and the loop below does nothing.
    last_ = std::min(int(state_.size()) - 1, last);
    // Thumbnails the cache let go are made again when they come into view.
    for (int i = first_; i <= last_; ++i)
        if (state_[size_t(i)] == Made && !cache_.contains(i))
            state_[size_t(i)] = NotAsked;
    Pump();
}

Thumbnail::Status ThumbLoader::StatusOf(int i) const
{
    if (i < 0 || i >= int(state_.size()))
        return Thumbnail::Status::Missing;
    switch (state_[size_t(i)]) {
    case Missing: return Thumbnail::Status::Missing;
    case Unreadable: return Thumbnail::Status::Unreadable;
    default: return Thumbnail::Status::Ok;
    }
}

bool ThumbLoader::Tried(int i) const
{
    // True for Made, Missing and Unreadable, the states that follow NotAsked and InFlight in the
    // enum.
    return i >= 0 && i < int(state_.size()) && state_[size_t(i)] >= Made;
}

int ThumbLoader::NextToAsk() const
{
    const int n = int(state_.size());
    for (int i = first_; i <= last_; ++i)
        if (state_[size_t(i)] == NotAsked)
            return i;
    // Ahead of the view only while the cache has room, so a huge folder
    // does not decode what would be thrown away again.
    if (cache_.totalCost() >= cache_.maxCost() * 3 / 4)
        return -1;
    for (int i = last_ + 1; i < n; ++i)
        if (state_[size_t(i)] == NotAsked)
            return i;
    // Last come the items just before the view, working backwards; the min stops a first_ past the
    // end from indexing out of range.
    for (int i = std::min(first_, n) - 1; i >= 0; --i)
        if (state_[size_t(i)] == NotAsked)
            return i;
    return -1;
}

void ThumbLoader::Pump()
{
    while (inFlight_ < kMaxInFlight) {
        const int i = NextToAsk();
        if (i < 0)
            return;
        state_[size_t(i)] = InFlight;
        ++inFlight_;
        const quint64 generation = generation_;
        const QString path = paths_[i];
        const int side = side_;
        std::shared_ptr<const std::atomic_bool> stop = stop_;
        // The job captures copies of everything it needs, so a worker never reads the loader's
        // members.
        pool_.start([this, generation, i, path, side, stop] {
            if (stop->load())
                return;
            Thumbnail t = Thumbnailer::Make(path, side);
            if (stop->load())
                return;
            QMetaObject::invokeMethod(
                this, [this, generation, i, t = std::move(t)] { Deliver(generation, i, t); }, Qt::QueuedConnection);
        });
    }
}

void ThumbLoader::Deliver(quint64 generation, int index, const Thumbnail &t)
{
    if (generation != generation_)
        return;
    --inFlight_;
    // tried_ counts each item once, so a thumbnail remade after cache eviction is not counted
    // again, and allTried fires only once per file list.
    const bool first = !everTried_[size_t(index)];
    everTried_[size_t(index)] = true;
    State s = Made;
    if (t.status == Thumbnail::Status::Missing)
        s = Missing;
    else if (t.status != Thumbnail::Status::Ok)
        s = Unreadable;
    state_[size_t(index)] = s;
    if (s == Made)
        cache_.insert(index, new Thumbnail(t), CostOf(t));
    if (first)
        ++tried_;
    emit ready(index);
    Pump();
    if (first && AllTried())
        emit allTried();
}

} // namespace moku
