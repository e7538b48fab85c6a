/*
 * Moves one layout's content into an existing TLayout. The element tree is transferred child by
 * child, then header fields and byte blocks are copied or moved across. The Damage of into is left
 * as it was.
 */
#include "core/Layout.h"

namespace moku {

void AdoptLayout(TLayout &into, TLayout &&from)
{
    into.DesignBase.ClearChildren();
    // TakeChild removes the front child from from, so the loop ends once from's tree is empty.
    // Children keep their order.
    while (!from.DesignBase.Children().empty())
        into.DesignBase.AddChild(from.DesignBase.TakeChild(from.DesignBase.Children().front().get()));
    into.DesignBase.BackColor = from.DesignBase.BackColor;
    into.DesignBase.Bounds = from.DesignBase.Bounds;
    into.Counter = from.Counter;
    into.Paper = from.Paper;
    into.DesignScale = from.DesignScale;
    into.ContactRotate = from.ContactRotate;
    into.DeviceMode = std::move(from.DeviceMode);
    into.PagePicture = std::move(from.PagePicture);
    into.Version = from.Version;
    into.FileType = from.FileType;
    into.FileName = std::move(from.FileName);
    into.Changed = from.Changed;
}

} // namespace moku
