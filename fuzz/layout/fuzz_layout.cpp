// Feeds arbitrary bytes to the layout container reader, and writes back what
// it accepts (the writer must take any tree the reader builds).

#include "core/LayoutFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    moku::LayoutContext ctx;
    ctx.programDir = QStringLiteral("/opt/mokuranta");
    moku::LayoutError err;
    if (auto layout = moku::ReadLayoutBytes(bytes, ctx, &err)) {
        const QByteArray again = moku::WriteLayoutBytes(*layout, ctx);
        if (!moku::ReadLayoutBytes(again, ctx, &err))
            __builtin_trap(); // what we write, we must read
    }
    return 0;
}
