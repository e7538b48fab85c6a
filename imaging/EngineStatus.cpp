#include "imaging/EngineStatus.h"

#include <atomic>
#include <unistd.h>

namespace moku {

namespace {
thread_local int t_lastStatus = kIKOk;
std::atomic<std::int64_t> g_pixelLimit{kDefaultPixelLimit};

std::int64_t MemoryBudgetBytes()
{
    static const std::int64_t budget = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0)
            return std::int64_t(4) << 30;
        return std::int64_t(pages) * pageSize / 2;
    }();
    return budget;
}
} // namespace

int LastStatus() { return t_lastStatus; }
void SetLastStatus(int status) { t_lastStatus = status; }

std::int64_t PixelLimit() { return g_pixelLimit.load(std::memory_order_relaxed); }

void SetPixelLimit(std::int64_t pixels)
{
    g_pixelLimit.store(pixels > 0 ? pixels : kDefaultPixelLimit, std::memory_order_relaxed);
}

bool PixelsAllowed(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return false;
    if (width > 1'000'000 || height > 1'000'000)
        return false;
    const std::int64_t pixels = width * height;
    return pixels <= PixelLimit() && pixels * 4 <= MemoryBudgetBytes();
}

} // namespace moku
