/*
 * Draws a layout's element tree onto a QPainter for the design surface, preview or export, and
 * printing. Walk visits visible children depth first, turns each element's design position into an
 * output rectangle through RenderScale, and clips it by its parent's clipped rectangle.
 * ElementWalk draws along that walk. When printing, it first runs the same walk to list the photos
 * so that PrintCopies can read them ahead. DrawElement picks the drawing by element type. A failed
 * photo records an abort code and stops the walk.
 */
#include "output/RenderWalk.h"

#include "core/Color.h"
#include "elements/calendar/CalendarDraw.h"
#include "elements/contact/ContactDraw.h"
#include "elements/label/LabelDraw.h"
#include "elements/line/Lines.h"
#include "elements/picture/Picture.h"
#include "imaging/ImagingEngine.h"
#include "imaging/ImagingMessages.h"
#include "output/PrintCopies.h"
#include "platform/Units.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <thread>

namespace moku {

// Output pixels per design pixel. Example: dpi 360 with screenDpi 96 at designScale 100 gives 360
// / 96 = 3.75; at designScale 200 it gives 1.875.
double RenderScale(const RenderOptions &o)
{
    return o.dpi / (static_cast<double>(o.screenDpi) * o.designScale / 100.0);
}

namespace {

// The element's top-left in design-base client coordinates.
QPoint DesignPosition(const TControl &el)
{
    QPoint pt = el.Bounds.topLeft();
    // Each ancestor's offset is added up to, but not including, the design base, so the result is
    // relative to the base's client area.
    for (const TControlWW *p = el.Parent(); p && !dynamic_cast<const TDesignBase *>(p); p = p->Parent())
        pt += p->Bounds.topLeft();
    return pt;
}

TCalendarProps CalendarProps(const TImageNW &c)
{
    TCalendarProps p;
    p.CBoxType = c.CBoxType;
    p.Shift = c.Shift;
    p.CalendarType = c.CalendarType;
    p.BoxLineType = c.BoxType;
    p.YearFlg = c.YearFlg;
    p.MonthIchi = c.MonthIchi;
    p.English = c.English;
    p.Months = c.Months;
    p.YearFontName = c.YearFontName;
    p.MonthFontName = c.MonthFontName;
    p.DayFontName = c.DayFontName;
    p.YearColor = c.FontYearColor;
    p.MonthColor = c.FontMonthColor;
    p.DayColor = c.FontDayColor;
    p.KinenbiColor = c.FontKinenbiColor;
    p.SunColor = c.FontSunColor;
    p.SatColor = c.FontSatColor;
    p.HolidayColor = c.FontHolidayColor;
    return p;
}

// A calendar shows the panel's month (plus its own shift) and the
// anniversaries; the box element draws nothing here.
void DrawCalendarAt(QPainter &p, const TImageNW &cal, const QRect &target, int dpi, const RenderOptions &o)
{
    if (cal.CBoxType != 0)
        return;
    TCalendarView view;
    view.year = o.calendarYear;
    view.month = o.calendarMonth;
    view.rect = target;
    view.dpi = dpi;
    view.kinenbiKeys = o.kinenbiKeys;
    DrawCalendar(p, CalendarProps(cal), view);
}

// Printing reads the photo again at 360 pixels per inch of its printed
// width.
int PrintSide(const TImageWW &pic) { return Nearest(360.0 * pic.WidthMiri / kMmPerInch); }

// Printing draws the photo's print copy (read ahead by the workers) in tenths
// of a millimetre.  Preview and export draw the screen copy.
bool DrawPhoto(QPainter &p, TImageWW &pic, const QRect &target, const RenderOptions &o, RenderState &state,
               PrintCopies *copies)
{
    // Preview and export always return true, so they never abort the walk; a missing working copy
    // leaves white.
    if (!o.Printing) {
        if (!DrawWorkingCopy(p, pic, target))
            p.fillRect(target, Qt::white);
        return true;
    }
    // Reachability is checked before the copy is taken, so a missing file aborts with E011 without
    // waiting on a worker. ensureReachable, when set, replaces the plain existence test.
    const bool reachable = o.ensureReachable ? o.ensureReachable(pic.FileName) : QFileInfo::exists(pic.FileName);
    if (!reachable) {
        state.abortCode = QStringLiteral("E011");
        state.abortPhoto = pic.FileName;
        return false;
    }
    // Progress is reported twice for each printed photo, once before the copy is taken and once
    // after it is drawn.
    if (o.progress)
        o.progress();
    // Take either waits for the worker's copy or reads the copy on this thread when no worker has
    // started on it.
    const PrintCopy copy = copies->Take(pic);
    const bool ok = copy.handle() && DrawPrintCopy(p, copy.handle(), target, o.dpi);
    if (o.progress)
        o.progress();
    if (!ok) {
        // When a copy was read but drawing failed, the engine's current error is used; when
        // reading failed, the status recorded at reading time is used.
        state.abortCode = ImagingMessageCode(copy.handle() ? IKGetErrorStatus() : copy.status());
        state.abortPhoto = pic.FileName;
    }
    return ok;
}

void FrameRect(QPainter &p, const QRect &r, const QColor &c)
{
    p.save();
    p.setPen(QPen(c, 0));
    p.setBrush(Qt::NoBrush);
    // A rectangle outline in Qt covers one pixel more than the rectangle's width and height, so
    // shrinking by one keeps the frame inside target.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

// The contact sheet and its frames draw themselves at the target's
// resolution; false for any other element.
bool DrawContactPart(QPainter &p, TControl &el, const QRect &target, int dpi, double scale, bool design)
{
    if (auto *sheet = dynamic_cast<TContactWW *>(&el)) {
        const ContactPrintEnd end = DrawContactSheet(p, *sheet, target, dpi, scale);
        // The end values DrawContactSheet returns are stored back on the sheet element.
        sheet->EndKomaNo = end.EndKomaNo;
        sheet->EndParfolationCnt = end.EndParfolationCnt;
        return true;
    }
    // Contact frames are recognised by CtlNo rather than by type, and the cast relies on that
    // number.
    if (el.CtlNo == kContactKoma) {
        DrawContactFrame(p, static_cast<TMlKomaBaseWW &>(el), target, dpi, design);
        return true;
    }
    return false;
}

// The design surface shows frames and outlines that never reach paper.
void DrawDesignElement(QPainter &p, TControl &el, const QRect &target, const RenderOptions &o)
{
    // The design surface draws at the zoom resolution, not at o.dpi.
    const int zoomDpi = ZoomDpi(o.screenDpi, o.designScale);
    if (auto *pic = dynamic_cast<TImageWW *>(&el)) {
        if (!pic->DisplayImage.isNull())
            p.drawImage(target, pic->DisplayImage);
        else
            DrawWorkingCopy(p, *pic, target);
        FrameRect(p, target, Qt::black);
        return;
    }
    if (auto *label = dynamic_cast<TLabelNW *>(&el)) {
        p.save();
        p.translate(target.topLeft());
        PaintLabel(*label, p, zoomDpi, o.screenDpi);
        p.restore();
        return;
    }
    if (auto *cal = dynamic_cast<TImageNW *>(&el)) {
        DrawCalendarAt(p, *cal, target, zoomDpi, o);
        DrawCalendarOutline(p, target, cal->CBoxType);
        return;
    }
    if (auto *line = dynamic_cast<TLineNW *>(&el)) {
        // A template line that does not print is drawn through a silver copy; the element itself
        // keeps its colour.
        if (line->Template && !line->PrintFlg) {
            TLineNW guide; // a fixed guide shows in silver
            guide.Yoko = line->Yoko;
            guide.LineWidth = line->LineWidth;
            guide.PenStyle = line->PenStyle;
            guide.LineColor = kSilver;
            DrawLineOutput(p, guide, target, zoomDpi);
        } else {
            DrawLineOutput(p, *line, target, zoomDpi);
        }
        return;
    }
    if (DrawContactPart(p, el, target, zoomDpi, 1.0, true))
        return;
    if (auto *photo = dynamic_cast<TPhoto *>(&el)) {
        p.fillRect(target, ToQColor(photo->FuchiColor));
        FrameRect(p, target, Qt::black);
        return;
    }
    if (auto *box = dynamic_cast<TPaintBoxWW *>(&el))
        p.fillRect(target, ToQColor(box->Color));
}

void DrawElement(QPainter &p, TControl &el, const QRect &target, const RenderOptions &o, RenderState &state,
                 PrintCopies *copies)
{
    // In design mode every element takes the design drawing, even while printing flags are set.
    if (o.Design) {
        DrawDesignElement(p, el, target, o);
        return;
    }
    if (auto *pic = dynamic_cast<TImageWW *>(&el)) {
        // A picture with no file name draws nothing; a failed photo sets PrintAborted, which stops
        // the walk.
        if (!pic->FileName.isEmpty() && !DrawPhoto(p, *pic, target, o, state, copies))
            state.PrintAborted = true;
        return;
    }
    if (auto *label = dynamic_cast<TLabelNW *>(&el)) {
        const int zoomDpi = ZoomDpi(o.screenDpi, o.designScale);
        LabelTextOut(*label, p, LabelCanvas::Output(target, o.dpi, zoomDpi, o.screenDpi));
        return;
    }
    if (auto *cal = dynamic_cast<TImageNW *>(&el)) {
        DrawCalendarAt(p, *cal, target, o.dpi, o);
        return;
    }
    if (auto *line = dynamic_cast<TLineNW *>(&el)) {
        DrawLineOutput(p, *line, target, o.dpi);
        return;
    }
    if (DrawContactPart(p, el, target, o.dpi, RenderScale(o), false))
        return;
    if (auto *box = dynamic_cast<TPaintBoxWW *>(&el))
        DrawPanelOutput(p, box->Color, target, o.dpi);
}

} // namespace

QRect TargetRect(const TControl &el, double f)
{
    const QPoint pt = DesignPosition(el);
    // Example: an element of width 0 at x 10 with f 2 gives left 20 and right 20. Right is then
    // bumped to 21, so the rectangle covers one pixel. QRect's point form is inclusive, which is
    // why 1 is taken off right and bottom.
    const int left = Nearest(pt.x() * f);
    const int top = Nearest(pt.y() * f);
    int right = Nearest((pt.x() + el.Bounds.width()) * f);
    int bottom = Nearest((pt.y() + el.Bounds.height()) * f);
    if (right == left)
        right = left + 1;
    if (bottom == top)
        bottom = top + 1;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

namespace {

// The walk's order and its choice of what is drawn: visible page elements,
// clipped by their parents, printing ones unless everything is asked for.
// draw returns false to stop the walk.
bool Walk(TControlWW &parent, const QRect &clip, const RenderOptions &o,
          const std::function<bool(TControl &, const QRect &target, const QRect &clipped, bool draw)> &step)
{
    const double f = RenderScale(o);
    for (const auto &child : parent.Children()) {
        TControl &el = *child;
        // Elements with CtlNo 0 are skipped together with their whole subtree.
        if (!el.Visible || el.CtlNo == 0)
            continue;
        const QRect target = TargetRect(el, f);
        const QRect clipped = target & clip;
        // step runs even when draw is false, so callers see every visible element. Children are
        // still walked inside the parent's clipped rectangle, which clips them to nothing once it
        // is empty.
        const bool draw = !clipped.isEmpty() && (el.PrintFlg || o.RenderAll || o.Design);
        if (!step(el, target, clipped, draw))
            return false;
        // Windowed children are walked right after their parent's step, so they draw over it.
        if (el.IsWindowed() && !Walk(static_cast<TControlWW &>(el), clipped, o, step))
            return false;
    }
    return true;
}

const QRect kWholePage(0, 0, 999999, 999999);

// The photos a printing walk will draw, in its order.
std::vector<std::pair<const TImageWW *, PrintSource>> PrintedPhotos(TControlWW &parent, const QRect &clip,
                                                                    const RenderOptions &o)
{
    std::vector<std::pair<const TImageWW *, PrintSource>> photos;
    // The same Walk and the same draw test are used here, so the list's order matches the drawing
    // walk's. Take refuses any picture left out of it.
    Walk(parent, clip, o, [&](TControl &el, const QRect &, const QRect &, bool draw) {
        const auto *pic = dynamic_cast<const TImageWW *>(&el);
        if (draw && pic && !pic->FileName.isEmpty())
            photos.emplace_back(pic, PrintSourceOf(*pic, PrintSide(*pic)));
        return true;
    });
    return photos;
}

// Each reader holds a whole photo file while it decodes, so more than a few
// cost memory without gaining much.
int ReadThreads(const RenderOptions &o)
{
    // A value of zero or more is used as given; a negative value asks for the hardware thread
    // count clamped to 1..4, so a count of 0 from the standard library still gives one reader.
    if (o.readThreads >= 0)
        return o.readThreads;
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

} // namespace

void ElementWalk(QPainter &p, TControlWW &parent, const QRect &clip, const RenderOptions &o, RenderState &state)
{
    // Printing reads the photos on worker threads while the walk draws the
    // page here, in its one order.
    std::optional<PrintCopies> copies;
    // Only a printing, non-design walk gets read-ahead. Otherwise DrawElement receives a null
    // pointer, which is never reached because DrawPhoto takes copies only when printing.
    if (o.Printing && !o.Design)
        copies.emplace(PrintedPhotos(parent, clip, o), ReadThreads(o));
    Walk(parent, clip, o, [&](TControl &el, const QRect &target, const QRect &clipped, bool draw) {
        // The abort flag is tested both before and after each element, so nothing more is drawn
        // after a failed photo.
        if (state.PrintAborted)
            return false;
        // Saving and restoring around each element stops its pen, transform or clip from reaching
        // later elements. ReplaceClip gives each element exactly its own clipped rectangle.
        p.save();
        p.setClipRect(clipped, Qt::ReplaceClip);
        if (draw)
            DrawElement(p, el, target, o, state, copies ? &*copies : nullptr);
        p.restore();
        return !state.PrintAborted;
    });
}

// Visits the elements a drawing walk would draw, using the same selection over the whole page,
// without any painter.
void ForEachDrawn(TLayout &layout, const RenderOptions &o, const std::function<void(TControl &)> &visit)
{
    Walk(layout.DesignBase, kWholePage, o, [&](TControl &el, const QRect &, const QRect &, bool draw) {
        if (draw)
            visit(el);
        return true;
    });
}

void PrintForm(QPainter &p, TLayout &layout, const RenderOptions &o, RenderState &state)
{
    const double f = RenderScale(o);
    const TDesignBase &base = layout.DesignBase;
    // The background is filled only when it differs from white; a white base is left as the paper.
    if (base.BackColor != kWhite) {
        const QRect r(QPoint(0, 0), QPoint(Nearest(base.Bounds.width() * f + 100) - 1,
                                           Nearest(base.Bounds.height() * f) + 100 - 1));
        p.fillRect(r, ToQColor(base.BackColor));
    }
    // Elements are walked after the background so that they draw over it.
    ElementWalk(p, layout.DesignBase, kWholePage, o, state);
}

} // namespace moku
