// Times writing and reading the container for pages of n flat labels and of
// n panels nested ten deep, for n = 1,000 / 5,000 / 20,000.

#include "core/LayoutFile.h"

#include <QElapsedTimer>
#include <cstdio>

using namespace moku;

namespace {

// Puts n labels directly under the root, each named CT with i padded to nine digits (i = 42 gives
// CT000000042), with a two-line CR LF caption and positions that cycle through 0..199 and 0..279.
std::unique_ptr<TLayout> FlatLabels(int n)
{
    auto page = std::make_unique<TLayout>();
    for (int i = 1; i <= n; ++i) {
        auto *label = static_cast<TLabelNW *>(page->DesignBase.AddChild(CreateElement(kLabel)));
        label->Name = QStringLiteral("CT%1").arg(i, 9, 10, QLatin1Char('0'));
        label->Caption = QStringLiteral("ラベル %1\r\n二行目").arg(i);
        label->LeftMiri = i % 200;
        label->TopMiri = i % 280;
    }
    return page;
}

std::unique_ptr<TLayout> NestedPanels(int n)
{
    auto page = std::make_unique<TLayout>();
    TControlWW *parent = &page->DesignBase;
    for (int i = 1; i <= n; ++i) {
        // Values of i 1, 11, 21 and so on restart at the root, so n = 1,000 makes 100 chains, each
        // ten panels deep.
        if (i % 10 == 1)
            parent = &page->DesignBase; // chains of ten
        auto *panel = static_cast<TControlWW *>(parent->AddChild(CreateElement(kPanel)));
        panel->Name = QStringLiteral("CT%1").arg(i, 9, 10, QLatin1Char('0'));
        panel->WidthMiri = panel->HeightMiri = 100;
        parent = panel;
    }
    return page;
}

// For each n, times writing the page to bytes in memory and reading those bytes back; counting the
// elements of the read page shows whether every one came back.
void Run(const char *what, std::unique_ptr<TLayout> (*make)(int))
{
    LayoutContext ctx;
    for (int n : {1000, 5000, 20000}) {
        auto page = make(n);
        QElapsedTimer t;
        t.start();
        const QByteArray bytes = WriteLayoutBytes(*page, ctx);
        const double save = t.nsecsElapsed() / 1e9;
        t.restart();
        auto back = ReadLayoutBytes(bytes, ctx, nullptr);
        const double open = t.nsecsElapsed() / 1e9;
        int count = 0;
        VisitElements(back->DesignBase, [&count](TControl &) { ++count; });
        std::printf("%-14s n=%6d  save %.3f s  open %.3f s  (%d elements, %lld bytes)\n", what, n, save, open, count,
                    static_cast<long long>(bytes.size()));
    }
}

} // namespace

int main()
{
    // Both shapes run the same three sizes, so their save and open times can be set side by side.
    Run("flat labels", FlatLabels);
    Run("nested panels", NestedPanels);
    return 0;
}
