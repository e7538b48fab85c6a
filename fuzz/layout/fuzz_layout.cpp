// Feeds arbitrary bytes to the layout reader (containers of every version,
// paper templates, plain INI layouts, damaged files), and writes back what
// it accepts: the writer must take any tree the reader builds, and what it
// writes must read back sound, with the same elements and the same texts.

#include "core/LayoutFile.h"

#include <cstddef>
#include <cstdint>

namespace {

QStringList Texts(const moku::TLayout &l)
{
    QStringList out;
    moku::VisitElements(l.DesignBase, [&out](moku::TControl &el) {
        out << el.Name;
        if (auto *label = dynamic_cast<moku::TCustomLabelNW *>(&el))
            out << label->Caption << label->FontName;
    });
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    moku::LayoutContext ctx;
    ctx.programDir = QStringLiteral("/opt/mokuranta");
    moku::LayoutError err;
    if (auto layout = moku::ReadLayoutBytes(bytes, ctx, &err)) {
        const QByteArray again = moku::WriteLayoutBytes(*layout, ctx);
        auto back = moku::ReadLayoutBytes(again, ctx, &err);
        if (!back || back->Damage.Any())
            __builtin_trap(); // what we write, we must read whole
        if (Texts(*back) != Texts(*layout))
            __builtin_trap(); // and nothing of it may change
    }
    return 0;
}
