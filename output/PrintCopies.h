#pragma once
// The photos of a printed page, read on worker threads ahead of the walk.
// The walk takes each picture's copy in its drawing order and draws it
// itself; the workers stay a few photos ahead, so reading overlaps drawing
// while the copies held at once stay few.  Workers only run the imaging
// engine on sources copied at the start: no element, painter or widget.

#include "elements/picture/Picture.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace moku {

// A print copy and the engine's status of its reading; frees the copy.
class PrintCopy {
public:
    PrintCopy() = default;
    PrintCopy(IKHandle copy, int status) : copy_(copy), status_(status) {}
    ~PrintCopy();
    PrintCopy(PrintCopy &&other) noexcept;
    PrintCopy &operator=(PrintCopy &&other) noexcept;
    PrintCopy(const PrintCopy &) = delete;
    PrintCopy &operator=(const PrintCopy &) = delete;

    IKHandle handle() const { return copy_; }
    int status() const { return status_; }

private:
    IKHandle copy_ = 0;
    int status_ = 0;
};

// Reads a print copy on the calling thread.
PrintCopy ReadPrintCopy(const PrintSource &source);

class PrintCopies {
public:
    // The pictures in the walk's order; threads 0 reads each copy only when
    // it is taken.
    PrintCopies(std::vector<std::pair<const TImageWW *, PrintSource>> photos, int threads);
    ~PrintCopies(); // stops the workers; copies never taken are freed
    PrintCopies(const PrintCopies &) = delete;
    PrintCopies &operator=(const PrintCopies &) = delete;

    // The copy of pic, waiting for its worker, or read here when no worker
    // has started on it; a failure for a picture not announced or taken twice.
    PrintCopy Take(const TImageWW &pic);

private:
    enum class State { Waiting, Reading, Ready, Taken };
    struct Slot {
        PrintSource source;
        State state = State::Waiting;
        bool ahead = false; // counted in the workers' budget
        PrintCopy copy;
    };

    void Work();
    bool MayStart() const;
    static std::int64_t Cost(const Slot &slot);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    std::unordered_map<const TImageWW *, std::size_t> index_;
    std::size_t next_ = 0;            // the next slot a worker starts on
    int aheadCount_ = 0;              // read or being read, not yet taken
    std::int64_t aheadPixels_ = 0;
    int maxAhead_ = 0;
    bool stop_ = false;
    std::vector<std::jthread> workers_;
};

} // namespace moku
