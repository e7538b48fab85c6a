#include "app/PagePictures.h"

#include "elements/contact/ContactSheet.h"
#include "elements/grid/GridParts.h"
#include "elements/photo/PhotoLayout.h"
#include "elements/picture/Picture.h"
#include "output/PageLayout.h"
#include "platform/Settings.h"

namespace moku {

TPagePictures::TPagePictures(TLayout &layout, std::function<DesignMetrics()> metrics, QObject *parent)
    : QObject(parent), layout_(layout), metrics_(std::move(metrics))
{
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] { Next(); });
}

void TPagePictures::RelayoutAll()
{
    // Containers lay their parts out from their own millimetres; pictures
    // redraw at the new size, as every output does, all at once at the end.
    const ScreenCopyBatch batch(layout_.DesignBase);
    LayOutPage(layout_.DesignBase, metrics_());
}

void TPagePictures::LayOutPasted(const std::vector<TControl *> &elements)
{
    const DesignMetrics m = metrics_();
    for (TControl *el : elements)
        if (auto *sheet = dynamic_cast<TContactWW *>(el)) {
            LayoutContact(*sheet, m);
        } else if (auto *photo = dynamic_cast<TPhoto *>(el)) {
            LayoutPhoto(*photo, m);
            if (TImageWW *pic = PhotoPicture(*photo))
                FitPicture(*pic, m);
        } else if (auto *grid = dynamic_cast<TMlImageWW *>(el)) {
            LayoutGrid(*grid, m);
        }
}

void TPagePictures::AfterLayoutRead()
{
    tried_.clear();
    VisitElements(layout_.DesignBase, [&](TControl &el) {
        auto *pic = dynamic_cast<TImageWW *>(&el);
        if (pic && pic->DisplayImage.isNull() && !pic->DisplayJpeg.isEmpty())
            pic->DisplayImage.loadFromData(pic->DisplayJpeg, "JPEG");
    });
    timer_.start();
}

bool TPagePictures::Ensure(TImageWW &pic)
{
    if (pic.hImage)
        return true;
    if (!EnsureWorkingCopy(pic, Settings::Env::ThumbFileSize.Read())) {
        tried_.insert(pic.Name);
        return false;
    }
    FitPicture(pic, metrics_());
    return true;
}

void TPagePictures::Next()
{
    // One picture per turn of the event loop; the page is looked up again
    // each time, so a picture deleted meanwhile is simply not found.
    TImageWW *pending = nullptr;
    VisitElements(layout_.DesignBase, [&](TControl &el) {
        auto *pic = dynamic_cast<TImageWW *>(&el);
        if (!pending && pic && !pic->hImage && !pic->FileName.isEmpty() && !tried_.contains(pic->Name))
            pending = pic;
    });
    if (!pending) {
        timer_.stop();
        return;
    }
    if (Ensure(*pending) && changed)
        changed();
}

} // namespace moku
