#pragma once
// A page, a fake element factory and a host that records what the editing
// engine asks of the window.

#include "core/Layout.h"
#include "core/Placement.h"
#include "core/editing/EditingEngine.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace moku::test {

struct RecordingHost : EditingHost {
    int beeps = 0;
    QStringList information;
    QString status;
    GroupExtent extent;
    int exifCleared = 0;
    int selectionChanges = 0;
    std::vector<TControl *> pasted;

    void Beep() override { ++beeps; }
    void Information(const QString &code) override { information << code; }
    void ShowStatus(const QString &text) override { status = text; }
    void ShowRulerMarkers(const GroupExtent &e) override { extent = e; }
    void ClearExifDisplay() override { ++exifCleared; }
    void SelectionChanged() override { ++selectionChanges; }
    void ElementsPasted(const std::vector<TControl *> &els) override { pasted = els; }
};

// Makes plain elements the way the element kinds would: labels 120 x 20,
// horizontal lines 200 long in a 3-pixel band, panels 60 x 40, a picture
// filling the part it is dropped on.
struct FakeFactory : ElementFactory {
    int created = 0;
    std::unique_ptr<TControl> Create(DragSource button, const DropContext &ctx) override
    {
        ++created;
        std::unique_ptr<TControl> el;
        QSize size;
        switch (button) {
        case DragSource::BBtnLabel: el = CreateElement(kLabel); size = {120, 20}; break;
        case DragSource::BBtnLineYoko: el = CreateElement(kLineYoko); size = {200, 3}; break;
        case DragSource::BBtnPanel: el = CreateElement(kPanel); size = {60, 40}; break;
        case DragSource::BBtnImage:
            if (ctx.target.CtlNo == kMlKomaImage || ctx.target.CtlNo == kContactKoma) {
                el = CreateElement(kPicture);
                el->Bounds = QRect(QPoint(1, 1), ctx.target.Bounds.size() - QSize(2, 2));
                return el;
            }
            el = CreateElement(kPhoto);
            size = {100, 80};
            break;
        default: return nullptr;
        }
        el->Bounds = QRect(ctx.point, size);
        return el;
    }
};

class EditingFixture : public ::testing::Test {
protected:
    TLayout page;
    FakeFactory factory;
    RecordingHost host;
    EditingEngine engine{page, factory, host};
    // The printable area starts 10 px right of and 6 px below the paper's
    // corner, so the grid (measured from the paper) is off the design base's.
    DesignMetrics metrics{96, QPoint(10, 6)};

    void SetUp() override
    {
        engine.SetMetrics(metrics);
        page.DesignBase.Bounds = QRect(metrics.designOrigin, QSize(1000, 700));
    }

    template <class T = TControl>
    T *Add(TControlWW &parent, int kind, const QString &name, QRect bounds)
    {
        TControl *el = parent.AddChild(CreateElement(kind));
        el->Name = name;
        el->Bounds = bounds;
        el->LastPlaced = bounds;
        if (ContainerOf(&parent) && FreeKind(kind) == 0 && !IsContainer(kind))
            el->MlImageOya = ContainerOf(&parent);
        if (const int free = FreeKind(kind); free && kind != free)
            el->MlImageOya = ContainerOf(&parent);
        StoreMillimetres(*el, metrics);
        return static_cast<T *>(el);
    }
    template <class T = TControl>
    T *Add(int kind, const QString &name, QRect bounds)
    {
        return Add<T>(page.DesignBase, kind, name, bounds);
    }

    void Click(QPoint p, KeyMods mods = {})
    {
        engine.MouseDown(p, MouseButton::Left, mods);
        engine.MouseUp(p, MouseButton::Left, mods);
    }
    void Drag(QPoint from, QPoint to, KeyMods mods = {})
    {
        engine.MouseDown(from, MouseButton::Left, mods);
        engine.MouseMove(to, true, mods);
        engine.MouseUp(to, MouseButton::Left, mods);
    }
};

} // namespace moku::test
