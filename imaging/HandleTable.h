#pragma once
// The engine's image handles: non-zero integers naming decoded pictures.
// One process-wide table guarded by a mutex; a lookup hands out a shallow
// QImage copy, so a picture stays valid for a worker that is still reading it
// even when another thread frees its handle meanwhile.

#include <QImage>

#include <cstdint>
#include <optional>

namespace moku {

using IKHandle = std::uint32_t;

class HandleTable {
public:
    static HandleTable &Instance();

    // A new handle for the picture (never 0); 0 when the picture is null.
    IKHandle Add(QImage image);
    std::optional<QImage> Get(IKHandle handle) const;
    bool Replace(IKHandle handle, QImage image);
    bool Remove(IKHandle handle);
    std::size_t Count() const;

private:
    HandleTable() = default;
    struct Impl;
    Impl &impl() const;
};

} // namespace moku
