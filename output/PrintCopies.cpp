#include "output/PrintCopies.h"

#include "imaging/ImagingEngine.h"

#include <algorithm>

namespace moku {
namespace {

// Copies waiting for the walk are bounded by count and by size: a page of
// many small photos keeps both workers busy, one of a few poster-sized ones
// never holds more than about this many pixels ahead (4 bytes each).
constexpr std::int64_t kAheadPixels = 24'000'000;

} // namespace

PrintCopy::~PrintCopy()
{
    if (copy_)
        IKFreeMemory(copy_);
}

PrintCopy::PrintCopy(PrintCopy &&other) noexcept
    : copy_(std::exchange(other.copy_, 0)), status_(other.status_)
{
}

PrintCopy &PrintCopy::operator=(PrintCopy &&other) noexcept
{
    if (this != &other) {
        if (copy_)
            IKFreeMemory(copy_);
        copy_ = std::exchange(other.copy_, 0);
        status_ = other.status_;
    }
    return *this;
}

PrintCopy ReadPrintCopy(const PrintSource &source)
{
    const IKHandle copy = LoadPrintCopy(source);
    return PrintCopy(copy, copy ? 0 : IKGetErrorStatus());
}

PrintCopies::PrintCopies(std::vector<std::pair<const TImageWW *, PrintSource>> photos, int threads)
{
    slots_.reserve(photos.size());
    for (auto &[pic, source] : photos) {
        index_.emplace(pic, slots_.size());
        Slot slot;
        slot.source = std::move(source);
        slots_.push_back(std::move(slot));
    }
    threads = std::min<int>(threads, static_cast<int>(slots_.size()));
    maxAhead_ = 2 * threads;
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back([this] { Work(); });
}

PrintCopies::~PrintCopies()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    workers_.clear(); // joins; a copy being read is finished and then freed with its slot
}

std::int64_t PrintCopies::Cost(const Slot &slot)
{
    const std::int64_t side = std::max(1, slot.source.load.boxSide);
    return side * side; // the fitted copy's longer side is side
}

bool PrintCopies::MayStart() const
{
    if (next_ >= slots_.size())
        return true; // nothing left: the worker ends
    if (aheadCount_ == 0)
        return true; // always one, however large
    return aheadCount_ < maxAhead_ && aheadPixels_ + Cost(slots_[next_]) <= kAheadPixels;
}

void PrintCopies::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || MayStart(); });
        if (stop_ || next_ >= slots_.size())
            return;
        Slot &slot = slots_[next_++];
        if (slot.state != State::Waiting)
            continue; // the walk got there first
        slot.state = State::Reading;
        slot.ahead = true;
        ++aheadCount_;
        aheadPixels_ += Cost(slot);
        const PrintSource source = slot.source;
        lock.unlock();
        PrintCopy copy = ReadPrintCopy(source);
        lock.lock();
        slot.copy = std::move(copy);
        slot.state = State::Ready;
        changed_.notify_all();
    }
}

PrintCopy PrintCopies::Take(const TImageWW &pic)
{
    std::unique_lock lock(mutex_);
    const auto found = index_.find(&pic);
    if (found == index_.end())
        return PrintCopy(0, kIKSequenceError); // a picture the walk did not announce
    Slot &slot = slots_[found->second];
    if (slot.state == State::Waiting) {
        slot.state = State::Taken;
        const PrintSource source = slot.source;
        lock.unlock();
        return ReadPrintCopy(source);
    }
    changed_.wait(lock, [&] { return slot.state == State::Ready || slot.state == State::Taken; });
    if (slot.state == State::Taken)
        return PrintCopy(0, kIKSequenceError); // asked twice for one picture
    slot.state = State::Taken;
    if (slot.ahead) {
        --aheadCount_;
        aheadPixels_ -= Cost(slot);
    }
    changed_.notify_all();
    return std::move(slot.copy);
}

} // namespace moku
