/*
 * Builds and maintains a contact sheet: a TContactWW whose children with CtlNo kContactKoma are
 * frames, each holding one picture child. ContactFrames lists the frames by KomaNo. SetFrameCount
 * adds or removes frames, then points every part's MlImageOya at the sheet. LayoutContact turns
 * the frames' ratios into geometry and writes the bounds and millimetre sizes of the sheet, its
 * frames and their pictures. Filling, picture changes and parameter edits all end in
 * LayoutContact.
 */
#include "elements/contact/ContactSheet.h"

#include "elements/contact/ContactGeometry.h"
#include "platform/Settings.h"
#include "platform/Units.h"

#include <algorithm>

namespace moku {
namespace {

// A new frame starts as Auto at 1.5 in the sheet's frame colour and gets an empty picture child,
// kept in frame->Picture; names are drawn only when a namer is given.
std::unique_ptr<TMlKomaBaseWW> NewFrame(const TContactWW &sheet, int komaNo, const PartNamer &names)
{
    auto frame = std::make_unique<TMlKomaBaseWW>();
    frame->CtlNo = kContactKoma;
    frame->KomaNo = komaNo;
    frame->Aspect = kAspectAuto;
    frame->Aspect2 = kEmptyAutoRatio;
    frame->KomaColor = frame->Color = sheet.KomaColor;
    if (names)
        frame->Name = names(false);
    auto pic = std::make_unique<TImageWW>();
    pic->CtlNo = kPicture + kInContactOffset;
    pic->KomaNo = komaNo;
    if (names)
        pic->Name = names(false);
    frame->Picture = static_cast<TImageWW *>(frame->AddChild(std::move(pic)));
    return frame;
}

void AdoptParts(TContactWW &sheet)
{
    // Every descendant except the sheet itself, pictures inside frames included, gets the sheet as
    // MlImageOya.
    VisitElements(sheet, [&](TControl &c) {
        if (&c != &sheet)
            c.MlImageOya = &sheet;
    });
}

// The frame's picture, made when a frame read from a file has none.
TImageWW &PictureOf(TMlKomaBaseWW &frame, const PartNamer &names, const DesignMetrics &m)
{
    // Only a frame without a picture gets a new one; it takes the frame's MlImageOya and is fitted
    // into the frame at once.
    if (!frame.Picture) {
        auto pic = std::make_unique<TImageWW>();
        pic->CtlNo = kPicture + kInContactOffset;
        pic->KomaNo = frame.KomaNo;
        pic->MlImageOya = frame.MlImageOya;
        if (names)
            pic->Name = names(false);
        frame.Picture = static_cast<TImageWW *>(frame.AddChild(std::move(pic)));
        FitIntoPart(*frame.Picture, frame, m);
    }
    return *frame.Picture;
}

double PictureRatio(const TImageWW *pic)
{
    const double f = pic ? PictureAspect(*pic) : 0;
    // Long side over short side, so a portrait aspect of 0.667 gives 1.5, the same as landscape; 0
    // without a picture or a positive aspect.
    return f > 0 ? std::max(f, 1 / f) : 0;
}

} // namespace

std::vector<TMlKomaBaseWW *> ContactFrames(const TContactWW &sheet)
{
    std::vector<TMlKomaBaseWW *> frames;
    for (const auto &child : sheet.Children())
        if (child->CtlNo == kContactKoma)
            if (auto *f = dynamic_cast<TMlKomaBaseWW *>(child.get()))
                frames.push_back(f);
    // The sort is stable, so frames with equal KomaNo keep their child order.
    std::stable_sort(frames.begin(), frames.end(),
                     [](const TMlKomaBaseWW *a, const TMlKomaBaseWW *b) { return a->KomaNo < b->KomaNo; });
    return frames;
}

TContactWW *SheetOf(const TControl &el)
{
    // The search starts at the parent, so a sheet passed in finds an enclosing sheet or nullptr,
    // not itself.
    for (TControlWW *p = el.Parent(); p; p = p->Parent())
        if (auto *sheet = dynamic_cast<TContactWW *>(p))
            return sheet;
    return nullptr;
}

double FrameRatio(const TMlKomaBaseWW &frame)
{
    // Order of sources: a fixed row ratio, then the stored Aspect2, then the stored width /
    // height, then 1.5. Auto (ratio 0) and unknown codes fall through.
    if (const FrameAspectRow *row = AspectRow(frame.Aspect); row && row->ratio > 0)
        return row->ratio;
    if (frame.Aspect2 > 0)
        return frame.Aspect2;
    // From a file that did not keep the proportion: the frame's stored size.
    if (frame.WidthMiri > 0 && frame.HeightMiri > 0)
        return frame.WidthMiri / frame.HeightMiri;
    return kEmptyAutoRatio;
}

std::unique_ptr<TContactWW> NewContact(QPoint at, const DesignMetrics &m, const PartNamer &names)
{
    auto sheet = std::make_unique<TContactWW>();
    sheet->CtlNo = kContact;
    sheet->BaseColor = Settings::Contact::BaseColor.Read();
    sheet->WakuColor = Settings::Contact::WakuColor.Read();
    sheet->KomaColor = Settings::Contact::KomaColor.Read();
    sheet->FilmName = Settings::Contact::FilmName.Read().left(kContactFilmNameMax);
    sheet->FontName = Settings::Contact::FontName.Read();
    sheet->FontColor = Settings::Contact::FontColor.Read();
    sheet->Color = sheet->BaseColor;
    sheet->HeightMiri = kNewContactHeightMiri;
    SetFrameCount(*sheet, Settings::Contact::KomaCount.Read(), names);
    std::vector<double> ratios;
    for (const TMlKomaBaseWW *f : ContactFrames(*sheet))
        ratios.push_back(FrameRatio(*f));
    const ContactGeometry geo = ComputeContactGeometry(MmToPx(sheet->HeightMiri, m.zoomDpi), ratios);
    // Only the sheet's Bounds and WidthMiri are set here; frame bounds wait for LayoutContact. The
    // width is at least 1 pixel.
    sheet->Bounds = QRect(at, QSize(std::max(1, Nearest(geo.length)), Nearest(geo.Hf)));
    sheet->WidthMiri = PxToMm(sheet->Bounds.width(), m.zoomDpi);
    return sheet;
}

void SetFrameCount(TContactWW &sheet, int count, const PartNamer &names)
{
    // With frames numbered 1..n, going from 4 to 6 adds frames 5 and 6, and going from 4 to 2
    // takes frames 3 and 4 off the end.
    count = std::clamp(count, kContactMinFrames, kContactMaxFrames);
    std::vector<TMlKomaBaseWW *> frames = ContactFrames(sheet);
    for (size_t i = count; i < frames.size(); ++i)
        sheet.TakeChild(frames[i]); // freed with its photo
    for (int no = static_cast<int>(frames.size()) + 1; no <= count; ++no)
        sheet.AddChild(NewFrame(sheet, no, names));
    sheet.KomaCnt = count;
    AdoptParts(sheet);
}

void SetFrameAspect(TMlKomaBaseWW &frame, int code)
{
    const FrameAspectRow *row = AspectRow(code);
    // An unknown code leaves the frame unchanged.
    if (!row)
        return;
    frame.Aspect = code;
    if (row->ratio > 0) {
        frame.Aspect2 = row->ratio;
        return;
    }
    const double own = PictureRatio(frame.Picture);
    // Auto follows the picture's long-to-short ratio, or 1.5 without one.
    frame.Aspect2 = own > 0 ? own : kEmptyAutoRatio;
}

void RenumberFrames(TContactWW &sheet)
{
    std::vector<TMlKomaBaseWW *> frames = ContactFrames(sheet);
    // Frames are numbered 1.. by left edge; each frame's descendants get the same KomaNo, so
    // pictures stay matched.
    std::stable_sort(frames.begin(), frames.end(), [](const TMlKomaBaseWW *a, const TMlKomaBaseWW *b) {
        return a->Bounds.left() < b->Bounds.left();
    });
    int no = 1;
    for (TMlKomaBaseWW *f : frames) {
        const int komaNo = no++;
        VisitElements(*f, [&](TControl &c) { c.KomaNo = komaNo; });
    }
}

bool LayoutContact(TContactWW &sheet, const DesignMetrics &m)
{
    const std::vector<TMlKomaBaseWW *> frames = ContactFrames(sheet);
    // These checks return before anything changes; the later size check comes after Aspect2 has
    // been written.
    if (frames.empty() || sheet.HeightMiri <= 0 || m.zoomDpi <= 0)
        return false;
    std::vector<double> ratios;
    for (TMlKomaBaseWW *f : frames) {
        ratios.push_back(FrameRatio(*f));
        f->Aspect2 = ratios.back(); // the proportion in force is what the file keeps
    }
    const ContactGeometry geo = ComputeContactGeometry(MmToPx(sheet.HeightMiri, m.zoomDpi), ratios);
    if (geo.Hf < 1 || geo.length < 1)
        return false;
    PlaceFromMillimetres(sheet, m);
    sheet.Bounds.setSize(QSize(Nearest(geo.length), Nearest(geo.Hf)));
    sheet.LastPlaced = sheet.Bounds;
    sheet.KomaCnt = static_cast<int>(frames.size());
    sheet.Color = sheet.BaseColor;
    for (size_t i = 0; i < frames.size(); ++i) {
        TMlKomaBaseWW &f = *frames[i];
        const QRectF r = geo.frames[i];
        // The right and bottom edges are inclusive: a frame at 2 that is 105 wide ends at 106,
        // keeping width 105.
        f.Bounds = QRect(QPoint(Nearest(r.left()), Nearest(r.top())),
                         QPoint(Nearest(r.right()) - 1, Nearest(r.bottom()) - 1));
        f.LastPlaced = f.Bounds;
        f.Color = f.KomaColor;
        StoreMillimetres(f, m);
        if (f.Picture)
            FitIntoPart(*f.Picture, f, m);
    }
    // The sheet's millimetres are stored after all frames are placed.
    StoreMillimetres(sheet, m);
    return true;
}

void FrameFollowsPicture(TImageWW &pic, const DesignMetrics &m)
{
    auto *frame = dynamic_cast<TMlKomaBaseWW *>(pic.Parent());
    TContactWW *sheet = SheetOf(pic);
    // Only a picture held as the Picture of a contact frame inside a sheet moves its frame; an
    // Auto frame takes the new ratio before relayout.
    if (!frame || !sheet || frame->CtlNo != kContactKoma || frame->Picture != &pic)
        return;
    if (frame->Aspect == kAspectAuto)
        SetFrameAspect(*frame, kAspectAuto);
    LayoutContact(*sheet, m);
}

int FillContact(TContactWW &sheet, TMlKomaBaseWW &start, const QStringList &files, int from,
                const PlaceOptions &opt, const DesignMetrics &m, const PartNamer &names,
                PlaceFileFailure *failure)
{
    const std::vector<TMlKomaBaseWW *> frames = ContactFrames(sheet);
    // When start is not a frame of this sheet, no file is placed, but the sheet is still laid out.
    auto at = std::find(frames.begin(), frames.end(), &start);
    int pos = std::max(0, from);
    while (at != frames.end() && pos < files.size()) {
        TImageWW &pic = PictureOf(**at, names, m);
        PlaceFailure why;
        const int r = PlacePictureFile(pic, files[pos], opt, m, &why);
        // An unsupported file uses no frame; any other failure stops with pos at that file and is
        // reported through failure.
        if (r == kPlaceUnsupported) {
            ++pos; // the next file takes this frame
            continue;
        }
        if (r != kPlaced) {
            if (failure)
                *failure = {files[pos], why, r};
            break;
        }
        if ((*at)->Aspect == kAspectAuto)
            SetFrameAspect(**at, kAspectAuto);
        ++pos;
        ++at;
    }
    LayoutContact(sheet, m);
    // Returns the index of the first file not yet consumed.
    return pos;
}

ContactParam ReadContactParam(const TContactWW &sheet)
{
    ContactParam p;
    // The count comes from the actual frames, not from the stored KomaCnt.
    p.KomaCnt = static_cast<int>(ContactFrames(sheet).size());
    p.BaseColor = sheet.BaseColor;
    p.WakuColor = sheet.WakuColor;
    p.KomaColor = sheet.KomaColor;
    p.FontColor = sheet.FontColor;
    p.KomaWakuPrint = sheet.KomaWakuPrint;
    p.StartKomaNo = sheet.StartKomaNo;
    p.FilmName = sheet.FilmName;
    p.InjiMode = sheet.InjiMode;
    p.KomaKankaku = sheet.KomaKankaku;
    return p;
}

bool FromCtlToContactParam(TContactWW &sheet, const ContactParam &param, const PartNamer &names,
                           const DesignMetrics &m)
{
    sheet.BaseColor = param.BaseColor;
    sheet.WakuColor = param.WakuColor;
    sheet.FontColor = param.FontColor;
    sheet.KomaWakuPrint = param.KomaWakuPrint;
    // The start number is clamped to 0..kContactMaxStartNo and the print mode to 0..3.
    sheet.StartKomaNo = std::clamp(param.StartKomaNo, 0, kContactMaxStartNo);
    sheet.FilmName = param.FilmName.left(kContactFilmNameMax);
    sheet.InjiMode = std::clamp(param.InjiMode, 0, 3);
    sheet.KomaKankaku = param.KomaKankaku;
    // Frames are recoloured only when the frame colour differs, and frames are added or removed
    // only when the count differs.
    if (param.KomaColor != sheet.KomaColor) {
        sheet.KomaColor = param.KomaColor;
        for (TMlKomaBaseWW *f : ContactFrames(sheet))
            f->KomaColor = f->Color = param.KomaColor;
    }
    if (param.KomaCnt != static_cast<int>(ContactFrames(sheet).size()))
        SetFrameCount(sheet, param.KomaCnt, names);
    return LayoutContact(sheet, m);
}

std::vector<TImageWW *> ContactPicturesOf(TControl &el)
{
    std::vector<TImageWW *> pics;
    // A sheet gives all its pictures in frame order, a contact frame gives its picture, and a
    // picture gives itself; anything else gives an empty list.
    if (auto *sheet = dynamic_cast<TContactWW *>(&el)) {
        for (TMlKomaBaseWW *f : ContactFrames(*sheet))
            if (f->Picture)
                pics.push_back(f->Picture);
    } else if (auto *frame = dynamic_cast<TMlKomaBaseWW *>(&el); frame && frame->CtlNo == kContactKoma) {
        if (frame->Picture)
            pics.push_back(frame->Picture);
    } else if (auto *pic = dynamic_cast<TImageWW *>(&el)) {
        pics.push_back(pic);
    }
    return pics;
}

} // namespace moku
