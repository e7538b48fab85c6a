/*
 * Holds each thread's last status and decides whether a picture size may be decoded.
 */
#include "imaging/EngineStatus.h"

#include <unistd.h>

namespace moku {

namespace {
thread_local int t_lastStatus = kIKOk;

std::int64_t MemoryBudgetBytes()
{
    // This is worked out once, on first use: if sysconf fails, 4 GiB is assumed; otherwise half of
    // physical memory.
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

bool PixelsAllowed(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return false;
    // Capping each side at a million keeps width * height * 4 within int64.
    if (width > 1'000'000 || height > 1'000'000)
        return false;
    const std::int64_t pixels = width * height;
    return pixels <= kPixelLimit && pixels * 4 <= MemoryBudgetBytes();
}

} // namespace moku
