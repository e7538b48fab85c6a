/*
 * Builds the elements the palette drops, such as labels, lines, panels, calendars, pictures, photo
 * elements, grids and contact sheets, and places dropped photo files into grids, contact sheets or
 * photo elements. Create returns an element that is not yet in the tree, with settings defaults
 * and pixel bounds at the drop point; Dropped finishes an element once it has a parent by setting
 * its members' container, naming unnamed members and running the kind's layout, as PlacePhotos
 * shows by calling it right after AddChild. A thumbnail drop takes the file list given to
 * SetDroppedFiles and clears it together with the failure list, so TakeFailures reports only the
 * latest drop. Files that cannot be placed are recorded as Failure entries while the remaining
 * files go on.
 */
#include "elements/palette/PaletteFactory.h"

#include "elements/contact/ContactSheet.h"
#include "elements/grid/GridFill.h"
#include "elements/grid/GridGeometry.h"
#include "elements/grid/GridParts.h"
#include "elements/label/LabelOps.h"
#include "elements/line/Lines.h"
#include "elements/photo/PhotoLayout.h"
#include "platform/Settings.h"
#include "platform/Units.h"

namespace moku {
namespace {

std::unique_ptr<TImageNW> NewCalendar(const DropContext &ctx)
{
    auto cal = std::make_unique<TImageNW>();
    cal->CtlNo = kCalendar;
    cal->CalendarType = Settings::Calendar::Type.Read();
    cal->English = Settings::Calendar::English.Read();
    cal->BoxType = Settings::Calendar::Box.Read();
    cal->YearFontName = Settings::Calendar::YearFontName.Read();
    cal->MonthFontName = Settings::Calendar::MonthFontName.Read();
    cal->DayFontName = Settings::Calendar::DayFontName.Read();
    cal->FontYearColor = Settings::Calendar::YearColor.Read();
    cal->FontMonthColor = Settings::Calendar::MonthColor.Read();
    cal->FontDayColor = Settings::Calendar::DayColor.Read();
    cal->FontHolidayColor = Settings::Calendar::HolidayColor.Read();
    cal->FontKinenbiColor = Settings::Calendar::KinenbiColor.Read();
    cal->FontSunColor = Settings::Calendar::SunColor.Read();
    cal->FontSatColor = Settings::Calendar::SatColor.Read();
    cal->YearFlg = false;
    cal->MonthIchi = 1;
    cal->Months = 1;
    // A month block of 320 x 240 pixels at 100 %.
    const double s = ctx.designScale / 100.0;
    // A month block of 320 x 240 at 100 % becomes 480 x 360 at a design scale of 150.
    cal->Bounds = QRect(ctx.point, QSize(Nearest(320 * s), Nearest(240 * s)));
    return cal;
}

bool IsEmptyPicturePart(const TControlWW &target)
{
    auto *part = dynamic_cast<const TMlKomaBaseWW *>(&target);
    // The dynamic cast yields null for any target that is not a frame part, so only image cells
    // and contact frames without a picture count as empty.
    return part && (part->CtlNo == kMlKomaImage || part->CtlNo == kContactKoma) && !part->Picture;
}

int ScreenDpiOf(const DropContext &ctx)
{
    // Removes the zoom from the design resolution: a zoomDpi of 144 at 150 % gives 96. A scale of
    // 0 or less returns zoomDpi unchanged instead of dividing by it.
    return ctx.designScale > 0 ? Nearest(ctx.metrics.zoomDpi * 100.0 / ctx.designScale) : ctx.metrics.zoomDpi;
}

QSize ComputeGridOuter(const TMlImageWW &grid, int dpi) { return GridOuterSize(ComputeGridPixels(grid, dpi)); }

// The grid a thumbnail drop on `hit` fills, and the cell it starts at.
TMlImageWW *GridUnder(TControl *hit, int *komaNo)
{
    if (!hit)
        return nullptr;
    // The hit is either the grid itself or a member whose container is a grid; when the container
    // is of another kind, the dynamic cast gives null and no grid is filled.
    auto *grid = hit->CtlNo == kMlImage ? static_cast<TMlImageWW *>(hit) : dynamic_cast<TMlImageWW *>(hit->MlImageOya);
    if (!grid)
        return nullptr;
    // The title band, the gutters and the grid itself start at the first cell.
    const int k = hit->CtlNo;
    *komaNo = k == kMlImage || k == kMlTitle || k == kMlTitleLabel || k == kMlGutterH || k == kMlGutterV ? 0 : hit->KomaNo;
    return grid;
}

// Dropped photos get working copies of the size the settings ask for.
PlaceOptions DropOptions()
{
    PlaceOptions opt;
    opt.workingSize = Settings::Env::ThumbFileSize.Read();
    return opt;
}

} // namespace

GridBuild GridBuildFor(const DropContext &ctx)
{
    GridBuild b;
    if (ctx.newName)
        b.newName = [f = ctx.newName] { return f(false); };
    b.captionLabels = Settings::Env::CaptionLabel.Read();
    b.designScale = ctx.designScale;
    return b;
}

std::unique_ptr<TPhoto> NewPhoto(const DropContext &ctx)
{
    auto photo = std::make_unique<TPhoto>();
    photo->CtlNo = kPhoto;
    // The new frame is 120 x 80 mm, and a KomaRatio of 0 leaves its proportions unset until a
    // picture is placed.
    photo->KomaWidthMiri = 120;
    photo->KomaHeightMiri = 80;
    photo->KomaRatio = 0;
    photo->FuchiFlg = Settings::Photo::Fuchi.Read();
    // One border width from the settings is used for all four sides.
    photo->FuchiTopMiri = photo->FuchiBottomMiri = photo->FuchiLeftMiri = photo->FuchiRightMiri =
        Settings::Photo::FuchiWidth.Read();
    photo->FuchiColor = Settings::Photo::FuchiColor.Read();
    photo->Color = photo->FuchiColor;
    photo->CaptionFlg = Settings::Photo::Caption.Read();
    photo->CaptionIchi = kCaptionTop;
    photo->CaptionMiri = Settings::Photo::CaptionHeight.Read();
    photo->CaptionFuchiFlg = photo->FuchiFlg;
    photo->CaptionColor = 0xFFFFFF;

    auto frame = std::make_unique<TMlKomaBaseWW>();
    frame->CtlNo = kPhotoFrame;
    frame->Name = ctx.newName ? ctx.newName(true) : QString();
    frame->KomaColor = 0xFFFFFF;
    frame->Color = 0xFFFFFF;
    auto pic = std::make_unique<TImageWW>();
    pic->CtlNo = kPicture + kInPhotoOffset;
    pic->Name = ctx.newName ? ctx.newName(false) : QString();
    // AddChild hands back the added element, and that pointer is kept because the unique_ptr has
    // been moved away.
    auto *framePtr = static_cast<TMlKomaBaseWW *>(photo->AddChild(std::move(frame)));
    framePtr->Picture = static_cast<TImageWW *>(framePtr->AddChild(std::move(pic)));

    auto band = std::make_unique<TMlKomaBaseWW>();
    band->CtlNo = kPhotoCaption;
    band->Name = ctx.newName ? ctx.newName(false) : QString();
    // The caption band is always created; the setting only decides whether it starts visible.
    band->Visible = photo->CaptionFlg;
    auto *bandPtr = static_cast<TMlKomaBaseWW *>(photo->AddChild(std::move(band)));
    if (Settings::Env::CaptionLabel.Read()) {
        auto label = NewLabel(ctx.designScale);
        label->CtlNo = kPhotoCaptionLabel;
        label->Name = ctx.newName ? ctx.newName(false) : QString();
        bandPtr->AddChild(std::move(label));
    }
    // Members get their container now; the engine fixes the photo's own name.
    VisitElements(*photo, [&](TControl &c) { c.MlImageOya = photo.get(); });
    // The outer pixel size comes from the photo's millimetre defaults at the design resolution;
    // only the position comes from the drop point.
    const PhotoGeometry geo = ComputePhotoGeometry(*photo, ctx.metrics.zoomDpi);
    photo->Bounds = QRect(ctx.point, geo.outer);
    return photo;
}

void PictureToPhoto(TLayout &layout, TImageWW &pic, const DesignMetrics &m)
{
    TControlWW *parent = pic.Parent();
    // A picture without a parent is left as it is.
    if (!parent)
        return;
    const QRect at = pic.Bounds;
    auto photo = std::make_unique<TPhoto>();
    photo->CtlNo = kPhoto;
    photo->Name = layout.NewName(true);
    photo->FuchiFlg = false;
    photo->CaptionFlg = false;
    photo->FuchiColor = photo->Color = 0xFFFFFF;
    // The frame takes the picture's millimetre size, and its visibility, printing, locking and
    // grid membership are copied from the picture, so the photo stands where the picture stood and
    // behaves the same.
    photo->KomaWidthMiri = pic.WidthMiri;
    photo->KomaHeightMiri = pic.HeightMiri;
    photo->PrintFlg = pic.PrintFlg;
    photo->TateVisible = pic.TateVisible;
    photo->YokoVisible = pic.YokoVisible;
    photo->CanMoveFlg = pic.CanMoveFlg;
    photo->Template = pic.Template;
    photo->Visible = pic.Visible;
    photo->MlImageOya = pic.MlImageOya;
    photo->KomaNo = pic.KomaNo;
    auto frame = std::make_unique<TMlKomaBaseWW>();
    frame->CtlNo = kPhotoFrame;
    frame->Name = layout.NewName(true);
    frame->KomaColor = frame->Color = 0xFFFFFF;
    auto *framePtr = static_cast<TMlKomaBaseWW *>(photo->AddChild(std::move(frame)));
    framePtr->MlImageOya = photo.get();

    // TakeChild passes ownership to `moved`, so `pic` still refers to a live object while it is
    // re-kinded and rebased below.
    std::unique_ptr<TControl> moved = parent->TakeChild(&pic);
    pic.CtlNo = kPicture + kInPhotoOffset;
    pic.MlImageOya = photo.get();
    // Inside the frame the picture starts at the frame's corner, keeping its old size.
    pic.Bounds = QRect(QPoint(0, 0), at.size());
    framePtr->Picture = static_cast<TImageWW *>(framePtr->AddChild(std::move(moved)));

    auto *placed = static_cast<TPhoto *>(parent->AddChild(std::move(photo)));
    // The photo takes the picture's old pixel rectangle, and its millimetres are stored from it
    // before the layout runs.
    placed->Bounds = placed->LastPlaced = at;
    StoreMillimetres(*placed, m);
    LayoutPhoto(*placed, m);
    // The picture's millimetres are stored last, after the layout, from its pixel box inside the
    // frame.
    StoreMillimetres(pic, m);
}

std::unique_ptr<TControl> PaletteFactory::Create(DragSource button, const DropContext &ctx)
{
    switch (button) {
    case DragSource::BBtnLabel: {
        auto label = NewLabel(ctx.designScale);
        label->CtlNo = kLabel;
        // Only the position comes from the drop; the size is the one NewLabel gave.
        label->Bounds.moveTopLeft(ctx.point);
        FlipColoursForParent(*label, &ctx.target);
        return label;
    }
    case DragSource::BBtnLineYoko:
    case DragSource::BBtnLineTate:
        return NewLine(button == DragSource::BBtnLineYoko, ctx.point, ctx.metrics.zoomDpi, ctx.designScale);
    case DragSource::BBtnPanel:
        return NewPanel(ctx.point, ctx.designScale);
    case DragSource::BBtnCalendar:
        return NewCalendar(ctx);
    case DragSource::BBtnImage:
        if (IsEmptyPicturePart(ctx.target)) {
            auto pic = std::make_unique<TImageWW>();
            pic->CtlNo = kPicture;
            // A picture dropped on an empty image cell fills it inside a 1 px margin: a 100 x 80
            // cell gets a picture at (1,1) of 98 x 78. max(0, …) stops cells narrower than 2 px
            // from giving a negative size.
            pic->Bounds = QRect(1, 1, std::max(0, ctx.target.Bounds.width() - 2),
                                std::max(0, ctx.target.Bounds.height() - 2));
            return pic;
        }
        return NewPhoto(ctx);
    case DragSource::BBtnMlImage: {
        // The grid is built at the screen resolution with the zoom removed, while its outer box is
        // measured at the zoomed design resolution.
        auto grid = NewGrid(GridBuildFor(ctx), ScreenDpiOf(ctx));
        grid->Bounds = QRect(ctx.point, ComputeGridOuter(*grid, ctx.metrics.zoomDpi));
        return grid;
    }
    case DragSource::BBtnContact:
        return NewContact(ctx.point, ctx.metrics, ctx.newName);
    default:
        // Any other drag source creates nothing.
        return nullptr;
    }
}

void PaletteFactory::Dropped(TControl &element, const DropContext &ctx)
{
    // Only the first kind that matches is handled.
    if (auto *grid = dynamic_cast<TMlImageWW *>(&element)) {
        LayoutGrid(*grid, ctx.metrics);
        return;
    }
    if (auto *photo = dynamic_cast<TPhoto *>(&element)) {
        VisitElements(*photo, [&](TControl &c) {
            c.MlImageOya = photo;
            if (c.Name.isEmpty() && ctx.newName)
                c.Name = ctx.newName(false);
        });
        LayoutPhoto(*photo, ctx.metrics);
        if (TImageWW *pic = PhotoPicture(*photo))
            FitPicture(*pic, ctx.metrics);
        return;
    }
    if (auto *sheet = dynamic_cast<TContactWW *>(&element)) {
        VisitElements(*sheet, [&](TControl &c) {
            // The sheet's own container is left unchanged; only its members point to it.
            if (&c != sheet)
                c.MlImageOya = sheet;
            if (c.Name.isEmpty() && ctx.newName)
                c.Name = ctx.newName(false);
        });
        LayoutContact(*sheet, ctx.metrics);
        return;
    }
    // A picture dropped inside a frame part that has none becomes that part's picture.
    if (auto *pic = dynamic_cast<TImageWW *>(&element))
        if (auto *part = dynamic_cast<TMlKomaBaseWW *>(pic->Parent()); part && !part->Picture)
            part->Picture = pic;
}

TControl *PaletteFactory::PlacePhotos(const QStringList &files, const DropContext &ctx,
                                      std::vector<Failure> *failures)
{
    TControl *last = nullptr;
    const PlaceOptions opt = DropOptions();
    int step = 0;
    for (const QString &path : files) {
        DropContext at = ctx;
        // The offset grows only when a file is placed: if A is placed, B fails and C is placed, C
        // lands 5 px down and right of A, with no gap left for B.
        at.point = ctx.point + QPoint(5 * step, 5 * step);
        auto photo = NewPhoto(at);
        photo->Name = ctx.newName ? ctx.newName(true) : QString();
        auto *placed = static_cast<TPhoto *>(ctx.target.AddChild(std::move(photo)));
        // Millimetres are stored before Dropped, because the layout it runs works from them.
        StoreMillimetres(*placed, ctx.metrics);
        Dropped(*placed, at);
        TImageWW *pic = PhotoPicture(*placed);
        PlaceFailure why;
        const int r = pic ? PlacePictureFile(*pic, path, opt, ctx.metrics, &why) : kPlaceLoadFailed;
        if (r != kPlaced) {
            // The returned unique_ptr is discarded here, which destroys the unfinished photo and
            // its members.
            ctx.target.TakeChild(placed); // nothing half-made stays on the page
            if (failures)
                failures->push_back({path, why, r});
            continue;
        }
        // The frame takes the photo's proportions.
        const double a = PictureAspect(*pic);
        if (a > 0) {
            placed->KomaRatio = a;
            if (a >= 1)
                placed->KomaWidthMiri = placed->KomaHeightMiri / a;
            else
                placed->KomaHeightMiri = placed->KomaWidthMiri * a;
        }
        LayoutPhoto(*placed, ctx.metrics);
        FitPicture(*pic, ctx.metrics);
        last = placed;
        ++step;
    }
    return last;
}

TControl *PaletteFactory::FillContactAt(TControl *hit, const QStringList &files, const DropContext &ctx,
                                        std::vector<Failure> *failures)
{
    TContactWW *sheet = hit ? dynamic_cast<TContactWW *>(hit) : nullptr;
    if (!sheet && hit)
        sheet = SheetOf(*hit);
    if (!sheet)
        return nullptr;
    // The frame dropped on (or holding what was dropped on); the sheet's own
    // edge starts with its first frame.
    TMlKomaBaseWW *start = nullptr;
    // The walk stops at the sheet, and each contact frame passed overwrites start, so the frame
    // nearest the sheet wins.
    for (TControl *c = hit; c && c != sheet; c = c->Parent())
        if (c->CtlNo == kContactKoma)
            start = static_cast<TMlKomaBaseWW *>(c);
    const std::vector<TMlKomaBaseWW *> frames = ContactFrames(*sheet);
    if (!start && !frames.empty())
        start = frames.front();
    if (!start)
        return nullptr;
    PlaceOptions opt = DropOptions();
    opt.autoRotate = Settings::Contact::Rotate.Read();
    PlaceFileFailure stop;
    // Filling starts with the first file (index 0), and only the single stop report is recorded,
    // not one entry for each file.
    FillContact(*sheet, *start, files, 0, opt, ctx.metrics, ctx.newName, &stop);
    if (failures && stop.result != kPlaced)
        failures->push_back(stop);
    return sheet;
}

TControl *PaletteFactory::DropExif(DragSource source, TControl *, const DropContext &ctx)
{
    if (!exifSource)
        return nullptr;
    const ExifDrag drag = exifSource(source);
    if (!drag.picture)
        return nullptr;
    const ExifLabelPlace place{ctx.target, ctx.point, ctx.metrics, ctx.designScale,
                               [&ctx] { return ctx.newName(false); }};
    const auto made = CreateExifLabels(*drag.picture, drag.request, place);
    // The last label created is returned for selection.
    return made.empty() ? nullptr : made.back();
}

TControl *PaletteFactory::FillPhotoAt(TControl *hit, QStringList *files, const DropContext &ctx,
                                      std::vector<Failure> *failures)
{
    TPhoto *photo = nullptr;
    for (TControl *c = hit; c && !photo; c = c->Parent())
        photo = dynamic_cast<TPhoto *>(c);
    TImageWW *pic = photo ? PhotoPicture(*photo) : nullptr;
    // Only a picture that holds no image and has no file name is filled; otherwise every file is
    // left for new photo elements.
    if (!pic || pic->hImage || !pic->FileName.isEmpty() || files->isEmpty())
        return nullptr;
    // The first file is taken from the caller's list before placing it, so a file that fails here
    // is reported and is not tried again as a new photo.
    const QString path = files->takeFirst();
    PlaceFailure why;
    const int r = PlacePictureFile(*pic, path, DropOptions(), ctx.metrics, &why);
    if (r != kPlaced) {
        if (failures)
            failures->push_back({path, why, r});
        return nullptr;
    }
    LayoutPhoto(*photo, ctx.metrics);
    FitPicture(*pic, ctx.metrics);
    return photo;
}

TControl *PaletteFactory::DropThumbnails(TControl *hit, const DropContext &ctx)
{
    // The member lists are copied and cleared at the start, so leftovers from an earlier drop
    // never mix with this one.
    const QStringList files = files_;
    files_.clear();
    failures_.clear();
    int komaNo = 0;
    if (TMlImageWW *grid = GridUnder(hit, &komaNo)) {
        FillGrid(*grid, files, 0, komaNo, DropOptions(), ctx.metrics, GridBuildFor(ctx).newName, &failures_);
        return grid;
    }
    return PlaceDroppedPhotos(hit, files, ctx, &failures_);
}

TControl *PaletteFactory::PlaceDroppedPhotos(TControl *hit, const QStringList &files, const DropContext &ctx,
                                             std::vector<Failure> *failures)
{
    // A contact sheet under the drop takes every file, and no loose photos are made.
    if (TControl *sheet = FillContactAt(hit, files, ctx, failures))
        return sheet;
    QStringList rest = files;
    TControl *filled = FillPhotoAt(hit, &rest, ctx, failures);
    TControl *last = PlacePhotos(rest, ctx, failures);
    // New photos are preferred for selection; the filled photo is returned only when no new one
    // was placed.
    return last ? last : filled;
}

} // namespace moku
