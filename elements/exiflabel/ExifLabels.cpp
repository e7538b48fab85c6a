/*
 * Builds, refreshes, relinks and lines up EXIF text labels, each tied to one picture by that
 * picture's name in ImageCtlName. CreateExifLabels hands each picture and target parent to
 * SetMaker, which reads that picture's EXIF record and adds either one label carrying every item
 * or a title and value pair per item code, stacked down a column. For a picture inside a grid or
 * contact sheet, the drop point becomes an offset from the picture's cell, and the same
 * child-index path from that cell to the drop parent is replayed in every other cell that holds a
 * photo. The refresh functions rewrite the captions of labels whose ImageCtlName matches the
 * picture's name, ignoring case; Link, the lens name and Join work only on the given selection.
 */
#include "elements/exiflabel/ExifLabels.h"

#include "core/CtlNo.h"
#include "core/Color.h"
#include "core/editing/ElementGeometry.h"
#include "elements/label/LabelDraw.h"
#include "elements/label/LabelOps.h"
#include "elements/picture/PictureExif.h"
#include "exif/ExifLabelText.h"
#include "platform/Settings.h"
#include "platform/Units.h"

#include <QtMath>
#include <algorithm>

namespace moku {

namespace {

constexpr int kExifFontSize = 11;
constexpr TColor kBlack = 0;

// Rounds up to the next multiple of kGridStep, and a value already on a multiple stays as it is;
// for a step of 5, 21 gives 25 and 25 stays 25.
int UpToStep(int px) { return (px + kGridStep - 1) / kGridStep * kGridStep; }

// Climbs to the topmost ancestor; nullptr when that root is not a TDesignBase.
TDesignBase *PageOf(TControl &el)
{
    TControl *c = &el;
    while (c->Parent())
        c = c->Parent();
    return dynamic_cast<TDesignBase *>(c);
}

// The width of a text in the EXIF label font at the design resolution.
int TextWidth(const QString &text, int dpi)
{
    // A throwaway label carries the font name and size so the text is measured the way a real EXIF
    // label draws it; the font name is read from the settings on every call.
    TLabelNW probe;
    probe.FontName = Settings::Label::FontName.Read();
    probe.FSize = kExifFontSize;
    probe.Caption = text;
    return static_cast<int>(std::ceil(LabelTextExtent(probe, dpi).width()));
}

// The multi-cell element (grid or contact sheet) a picture sits in.
TControlWW *MultiCellOf(const TImageWW &pic)
{
    // The search starts at the parent, so the picture itself never matches; the nearest enclosing
    // grid or contact sheet wins.
    for (TControlWW *c = pic.Parent(); c; c = c->Parent())
        if (c->CtlNo == kMlImage || c->CtlNo == kContact)
            return c;
    return nullptr;
}

// The child of `container` that holds `el`.
TControl *CellOf(TControl *el, const TControlWW *container)
{
    // Yields nullptr when el is not below container at all.
    while (el && el->Parent() != container)
        el = el->Parent();
    return el;
}

// A picture counts only when it has a file name or an image handle. For a windowed cell, the first
// such picture in visit order is taken; any other element gives nullptr.
const TImageWW *PhotoIn(TControl &cell)
{
    if (auto *pic = dynamic_cast<TImageWW *>(&cell))
        return !pic->FileName.isEmpty() || pic->hImage ? pic : nullptr;
    if (!cell.IsWindowed())
        return nullptr;
    const TImageWW *found = nullptr;
    VisitElements(static_cast<TControlWW &>(cell), [&found](TControl &c) {
        if (auto *pic = dynamic_cast<TImageWW *>(&c); pic && !found && (!pic->FileName.isEmpty() || pic->hImage))
            found = pic;
    });
    return found;
}

// Child indexes leading from `from` down to `to` (nullopt: not below).
std::optional<std::vector<size_t>> PathBetween(const TControl *from, const TControl *to)
{
    // Indexes are gathered from `to` upward and then reversed so that they read downward from
    // `from`. from == to gives an empty path, and reaching a root without meeting `from` gives
    // nullopt.
    std::vector<size_t> path;
    for (const TControl *c = to; c != from; c = c->Parent()) {
        const TControlWW *up = c->Parent();
        if (!up)
            return std::nullopt;
        const auto &kids = up->Children();
        const auto it = std::find_if(kids.begin(), kids.end(), [c](const auto &k) { return k.get() == c; });
        path.push_back(static_cast<size_t>(it - kids.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Replays a path in another subtree. A step past the end, or a step through an element that is not
// windowed, gives nullptr; the result must be windowed because labels become its children. An
// empty path returns `from` itself.
TControlWW *Follow(TControl *from, const std::vector<size_t> &path)
{
    TControl *c = from;
    for (size_t i : path) {
        auto *w = c && c->IsWindowed() ? static_cast<TControlWW *>(c) : nullptr;
        if (!w || i >= w->Children().size())
            return nullptr;
        c = w->Children()[i].get();
    }
    return c && c->IsWindowed() ? static_cast<TControlWW *>(c) : nullptr;
}

class SetMaker {
public:
    // The widths are computed once per request, so every cell's set shares the same columns even
    // when its values differ.
    SetMaker(const ExifLabelRequest &r, const ExifLabelPlace &p) : req_(r), place_(p)
    {
        widths_ = ExifColumnWidths(r, p.metrics);
        options_ = ExifValueOptionsFromSettings();
    }

    void Make(const TImageWW &pic, TControlWW &parent, QPoint at, std::vector<TLabelNW *> &out)
    {
        TExif exif;
        TExifTitle titles;
        PictureExifRecord(pic, exif, titles);
        const TDesignBase *page = PageOf(parent);
        // Only a parent that is the page itself counts as on the page; without a page, white is
        // taken as the page colour.
        const bool onPage = page == &parent;
        const TColor pageColor = page ? page->BackColor : kWhite;
        const ExifLabelStyle &s = req_.style;
        if (s.oneLine) {
            const QString text = CreationOneLineText(exif, titles, req_.codes, s.titles, options_);
            TLabelNW &l = Add(parent, pic, QPoint(at), text, pageColor == kBlack ? kWhite : s.valueFont,
                              s.valueBack, s.valueTransparent, onPage, pageColor);
            l.ExifTitle = false;
            l.ExifItem = OneLineItemList(s.titles, req_.codes);
            const DesignMetrics &m = place_.metrics;
            // Auto width adds 7% to the measured text: a 200 px text gives 214. Otherwise the
            // width is both columns' millimetres with titles, or the value's alone. The max keeps
            // the label's own width when that is wider.
            const int width = s.autoWidth ? Nearest(TextWidth(text, m.zoomDpi) * 1.07)
                              : s.titles  ? MmToPx(s.titleWidthMm + s.valueWidthMm, m.zoomDpi)
                                          : MmToPx(s.valueWidthMm, m.zoomDpi);
            l.Bounds.setWidth(std::max(l.Bounds.width(), width));
            Finish(l, out);
            return;
        }
        // Rows start at the drop point's y; each value sits one title column to the right when
        // titles are shown, and the next row begins below the value's height.
        int y = at.y();
        for (const QString &code : req_.codes) {
            const ExifRowTexts t = CreationRowTexts(exif, titles, code, options_);
            TLabelNW *title = nullptr;
            if (s.titles) {
                title = &Add(parent, pic, QPoint(at.x(), y), t.title, s.titleFont, s.titleBack,
                             s.titleTransparent, onPage, pageColor);
                title->ExifTitle = true;
                title->ExifItem = code;
                title->Bounds.setWidth(widths_.first);
                Finish(*title, out);
            }
            TLabelNW &value = Add(parent, pic, QPoint(at.x() + (s.titles ? widths_.first : 0), y), t.value,
                                  s.valueFont, s.valueBack, s.valueTransparent, onPage, pageColor);
            value.ExifTitle = false;
            value.ExifItem = code;
            value.Bounds.setWidth(widths_.second);
            Finish(value, out);
            // The title names its value label, which Join uses later to find it.
            if (title)
                title->ExifCtlNM = value.Name;
            y += value.Bounds.height();
        }
    }

private:
    // Labels are made at the design scale with the fixed EXIF font size. The colour swap applies
    // only on the page and only for pure white or black. The returned reference is the child now
    // owned by parent.
    TLabelNW &Add(TControlWW &parent, const TImageWW &pic, QPoint at, const QString &caption, TColor font,
                  TColor back, bool transparent, bool onPage, TColor pageColor)
    {
        std::unique_ptr<TLabelNW> l = NewLabel(place_.designScale);
        l->Caption = caption;
        l->FSize = kExifFontSize;
        l->FontColor = font;
        // Text the colour of the page it lies on would not be seen.
        if (onPage && font == pageColor && (font == kWhite || font == kBlack))
            l->FontColor = font == kWhite ? kBlack : kWhite;
        l->BackColor = back;
        l->Transparent = transparent;
        l->UnderLine = req_.style.underline;
        l->UnderlineColor = req_.style.underlineColor;
        l->ImageCtlName = pic.Name;
        l->Name = place_.newName();
        l->Bounds.moveTopLeft(at);
        return static_cast<TLabelNW &>(*parent.AddChild(std::move(l)));
    }

    // Must run once the bounds are final, because the millimetres are stored from them; every
    // caller sets the width first.
    void Finish(TLabelNW &l, std::vector<TLabelNW *> &out)
    {
        DeriveKindsFromParents(l);
        StoreMillimetres(l, place_.metrics);
        l.LastPlaced = l.Bounds;
        out.push_back(&l);
    }

    const ExifLabelRequest &req_;
    const ExifLabelPlace &place_;
    std::pair<int, int> widths_;
    ExifValueOptions options_;
};

} // namespace

// Every style field comes from the Exif settings except the two widths, which the caller supplies.
ExifLabelStyle ExifLabelStyleFromSettings(int titleWidthMm, int valueWidthMm)
{
    namespace E = Settings::Exif;
    ExifLabelStyle s;
    s.titles = E::Title.Read();
    s.oneLine = E::OneGyou.Read();
    s.autoWidth = E::Width_Auto.Read();
    s.underline = E::ULine.Read();
    s.underlineColor = E::ULineColor.Read();
    s.titleFont = E::TitleFontColor.Read();
    s.titleBack = E::TitleBackColor.Read();
    s.titleTransparent = E::TitleLabelTransparent.Read();
    s.valueFont = E::KoumokuFontColor.Read();
    s.valueBack = E::KoumokuBackColor.Read();
    s.valueTransparent = E::KoumokuTransparent.Read();
    s.titleWidthMm = titleWidthMm;
    s.valueWidthMm = valueWidthMm;
    return s;
}

// Fixed widths convert millimetres at the zoom resolution. Auto widths take the widest measured
// text, padded with a space on each side and at least 20 px, then add 5% for titles and 20% for
// values before rounding up to the step. With nothing measured, 20 gives 21 and 24.
std::pair<int, int> ExifColumnWidths(const ExifLabelRequest &request, const DesignMetrics &m)
{
    const ExifLabelStyle &s = request.style;
    if (!s.autoWidth)
        return {MmToPx(s.titleWidthMm, m.zoomDpi), MmToPx(s.valueWidthMm, m.zoomDpi)};
    int title = 20, value = 20;
    for (const auto &[t, v] : request.measured) {
        title = std::max(title, TextWidth(u' ' + t + u' ', m.zoomDpi));
        value = std::max(value, TextWidth(u' ' + v + u' ', m.zoomDpi));
    }
    return {UpToStep(Nearest(title * 1.05)), UpToStep(Nearest(value * 1.2))};
}

std::vector<TLabelNW *> CreateExifLabels(const TImageWW &picture, const ExifLabelRequest &request,
                                         const ExifLabelPlace &place)
{
    std::vector<TLabelNW *> made;
    // No codes means no label at all, not even a one-line one.
    if (request.codes.isEmpty())
        return made;
    SetMaker maker(request, place);
    TControlWW *multi = MultiCellOf(picture);
    TControl *home = multi ? CellOf(const_cast<TImageWW *>(&picture), multi) : nullptr;
    if (!home) {
        maker.Make(picture, place.parent, place.point, made);
        return made;
    }
    // The same offset from every cell's corner; labels dropped inside the
    // cell go to the same part of each other cell.
    const QPoint offset = DesignPos(place.parent) + place.point - DesignPos(*home);
    // nullopt when the drop parent is not inside the cell, for example the page: then every set
    // goes into place.parent, placed relative to its own cell.
    const auto path = PathBetween(home, &place.parent);
    std::vector<TControl *> cells;
    for (const auto &child : multi->Children())
        if (child.get() != home)
            cells.push_back(child.get());
    cells.push_back(home); // its set last: that label gets selected
    for (TControl *cell : cells) {
        // The home cell uses the given picture even when it is empty; other cells need a photo.
        const TImageWW *pic = cell == home ? &picture : PhotoIn(*cell);
        if (!pic)
            continue;
        TControlWW *parent = path ? Follow(cell, *path) : &place.parent;
        if (!parent)
            continue;
        maker.Make(*pic, *parent, DesignPos(*cell) + offset - DesignPos(*parent), made);
    }
    return made;
}

int RefreshExifLabels(TControlWW &root, const TImageWW &picture)
{
    TExif exif;
    TExifTitle titles;
    PictureExifRecord(picture, exif, titles);
    const ExifValueOptions options = ExifValueOptionsFromSettings();
    int refreshed = 0;
    // The EXIF record is read once. A label is counted and flagged changed even when
    // RefreshedRowCaption gives nothing and its caption stays.
    VisitElements(root, [&](TControl &c) {
        auto *l = dynamic_cast<TLabelNW *>(&c);
        // Labels that merely belong to the picture (captions) carry no item.
        if (!l || l->ExifItem.isEmpty() || l->ImageCtlName.compare(picture.Name, Qt::CaseInsensitive) != 0)
            return;
        if (IsOneLineItemList(l->ExifItem)) {
            l->Caption = RefreshedOneLineCaption(exif, titles, l->ExifItem, options);
        } else if (auto caption = RefreshedRowCaption(exif, titles, l->ExifItem, l->ExifTitle, options)) {
            l->Caption = *caption;
        }
        l->ChangeFlg = true;
        ++refreshed;
    });
    return refreshed;
}

void RefreshAllExifLabels(TControlWW &root)
{
    // Each picture's refresh walks the whole tree again.
    VisitElements(root, [&root](TControl &el) {
        if (auto *pic = dynamic_cast<TImageWW *>(&el))
            RefreshExifLabels(root, *pic);
    });
}

int RefreshExifLabels(const TImageWW &picture)
{
    TDesignBase *page = PageOf(const_cast<TImageWW &>(picture));
    return page ? RefreshExifLabels(*page, picture) : 0;
}

// Labels are those with an item; any other element can contribute a photo through PictureOf, and
// the same photo met twice is allowed. Nothing is changed until the scan ends, so a return of 0
// leaves every label as it was.
int LinkExifLabels(const std::vector<TControl *> &selection)
{
    const TImageWW *photo = nullptr;
    std::vector<TLabelNW *> labels;
    for (TControl *el : selection) {
        if (auto *l = dynamic_cast<TLabelNW *>(el); l && !l->ExifItem.isEmpty()) {
            labels.push_back(l);
        } else if (const TImageWW *pic = PictureOf(el)) {
            if (photo && photo != pic)
                return 0; // two photos: which one is meant is unclear
            photo = pic;
        }
    }
    if (!photo || labels.empty())
        return 0;
    for (TLabelNW *l : labels)
        l->ImageCtlName = photo->Name;
    TDesignBase *page = PageOf(*labels.front());
    // The count is returned even when the first label lies on no page and so nothing is refreshed.
    if (page)
        RefreshExifLabels(*page, *photo);
    return static_cast<int>(labels.size());
}

int SetLensNameOnLabels(const std::vector<TControl *> &selection, const QString &name)
{
    int changed = 0;
    for (TControl *el : selection)
        if (auto *l = dynamic_cast<TLabelNW *>(el); l && l->ExifItem == ExifCode::LZ_NM && !l->ExifTitle) {
            l->Caption = u' ' + name;
            l->ChangeFlg = true;
            ++changed;
        }
    return changed;
}

// Only title labels with a linked name are moved. The value is looked up by name across the whole
// page, so it may sit under another parent.
int JoinExifLabels(const std::vector<TControl *> &selection, const DesignMetrics &m)
{
    int moved = 0;
    for (TControl *el : selection) {
        auto *title = dynamic_cast<TLabelNW *>(el);
        if (!title || title->ExifItem.isEmpty() || !title->ExifTitle || title->ExifCtlNM.isEmpty())
            continue;
        TDesignBase *page = PageOf(*title);
        auto *value = page ? dynamic_cast<TLabelNW *>(FindByName(*page, title->ExifCtlNM)) : nullptr;
        if (!value || value == title)
            continue;
        // Both in the title's parent's coordinates: a value label elsewhere
        // is reached through the difference of the two parents' positions.
        const QPoint shift = value->Parent() && title->Parent()
                                 ? DesignPos(*title->Parent()) - DesignPos(*value->Parent())
                                 : QPoint();
        // Example: the title's parent at (100,0) and the value's at (40,0) give a shift of (60,0).
        // A title whose right edge is 149 and top is 10 puts the value at (210,10), which is
        // design x 250, one pixel past the title's edge at 249.
        value->Bounds.moveTopLeft(QPoint(title->Bounds.right() + 1, title->Bounds.top()) + shift);
        StoreMillimetres(*value, m);
        value->ChangeFlg = true;
        ++moved;
    }
    return moved;
}

} // namespace moku
