/*
 * Keeps decoded images in a process-wide map from handle numbers to QImage, guarded by one mutex.
 * The state lives in a function-local static behind impl(), so every HandleTable object, including
 * Instance(), shares it. Add and Replace refuse null images, so every stored image is non-null.
 * Get hands back a copy of the QImage.
 */
#include "imaging/HandleTable.h"

#include <mutex>
#include <unordered_map>

namespace moku {

struct HandleTable::Impl {
    mutable std::mutex mutex;
    std::unordered_map<IKHandle, QImage> images;
    // Handles start at 1; 0 means no image and is never handed out.
    IKHandle next = 1;
};

HandleTable &HandleTable::Instance()
{
    static HandleTable table;
    return table;
}

HandleTable::Impl &HandleTable::impl() const
{
    static Impl state;
    return state;
}

IKHandle HandleTable::Add(QImage image)
{
    if (image.isNull())
        return 0;
    Impl &s = impl();
    std::lock_guard lock(s.mutex);
    // Skip 0 and any number still in use after the counter wraps.
    while (s.next == 0 || s.images.count(s.next))
        ++s.next;
    const IKHandle handle = s.next++;
    s.images.emplace(handle, std::move(image));
    return handle;
}

std::optional<QImage> HandleTable::Get(IKHandle handle) const
{
    if (handle == 0)
        return std::nullopt;
    Impl &s = impl();
    std::lock_guard lock(s.mutex);
    auto it = s.images.find(handle);
    if (it == s.images.end())
        return std::nullopt;
    return it->second;
}

bool HandleTable::Replace(IKHandle handle, QImage image)
{
    if (image.isNull())
        return false;
    Impl &s = impl();
    std::lock_guard lock(s.mutex);
    auto it = s.images.find(handle);
    if (it == s.images.end())
        return false;
    it->second = std::move(image);
    return true;
}

bool HandleTable::Remove(IKHandle handle)
{
    Impl &s = impl();
    QImage doomed;   // released outside the lock
    {
        std::lock_guard lock(s.mutex);
        auto it = s.images.find(handle);
        if (it == s.images.end())
            return false;
        doomed = std::move(it->second);
        s.images.erase(it);
    }
    return true;
}

std::size_t HandleTable::Count() const
{
    Impl &s = impl();
    std::lock_guard lock(s.mutex);
    return s.images.size();
}

} // namespace moku
