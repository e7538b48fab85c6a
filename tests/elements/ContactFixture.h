#pragma once
// A contact sheet on a page for tests: six frames (or as asked), 30 mm high
// at 10/10 mm, laid out at 96 dpi, with a film name and edge colour to look for.

#include "core/Layout.h"
#include "elements/contact/ContactSheet.h"

#include <gtest/gtest.h>

namespace moku::test {

inline const DesignMetrics kContactMetrics{96, QPoint(0, 0)};

// A sheet on a page, laid out at 96 dpi: 30 mm high at 10/10 mm.
struct SheetPage {
    TLayout layout;
    TContactWW *sheet = nullptr;
    explicit SheetPage(int frames = 6)
    {
        auto names = [this](bool photo) { return layout.NewName(photo); };
        auto made = NewContact(QPoint(0, 0), kContactMetrics, names);
        made->Name = layout.NewName(false);
        made->LeftMiri = made->TopMiri = 10;
        made->FilmName = QStringLiteral("KODAK");
        made->FontName = QStringLiteral("IPAGothic");
        made->FontColor = 0x00D0FF;
        sheet = static_cast<TContactWW *>(layout.DesignBase.AddChild(std::move(made)));
        SetFrameCount(*sheet, frames, names);
        EXPECT_TRUE(LayoutContact(*sheet, kContactMetrics));
    }
    TMlKomaBaseWW &Frame(int i) { return *ContactFrames(*sheet)[i]; }
};

} // namespace moku::test
