#pragma once
// The one render walk: draws the page's elements onto any painter at any
// resolution, for paper, the preview, the exported picture and the layout's
// page picture.  Each element is drawn from its design-surface geometry
// scaled to the target; when printing, photos are read again from their
// files at print resolution.

#include "core/Layout.h"

#include <QDate>
#include <QRect>
#include <QSet>
#include <functional>

class QPainter;

namespace moku {

struct RenderOptions {
    int dpi = 96;          // target resolution
    int screenDpi = 96;    // ScreenDPI of the design surface
    int designScale = 100; // DesignScale
    bool Printing = false; // re-read photos at print resolution
    bool RenderAll = false; // draw elements whatever their print flag
    // The design surface: drawn at ZoomDPI with its extras (label and
    // picture frames, calendar outlines, the box element, silver guides).
    bool Design = false;
    // The calendar panel's month; calendars add their own Shift.
    int calendarYear = QDate::currentDate().year();
    int calendarMonth = QDate::currentDate().month();
    QSet<QString> kinenbiKeys; // anniversary day keys ("5/3")
    // Printing: is the picture's file there (asking for a medium, showing
    // the messages)?  Unset: the file must simply exist.
    std::function<bool(const QString &path)> ensureReachable;
    // Printing: called before and after each photo is read (progress bar,
    // pending events).
    std::function<void()> progress;
    // Printing: worker threads reading the page's photos ahead of the walk;
    // -1 one per core (at most four), 0 reads each photo as it is drawn.
    int readThreads = -1;
};

struct RenderState {
    bool PrintAborted = false;
    QString abortCode;  // message code or the engine's status of the failure
    QString abortPhoto; // the photo file that failed
};

// Scale factor from design pixels to target pixels.
double RenderScale(const RenderOptions &o);

// The element's target rectangle: its top-left in design-base coordinates
// scaled by f; a zero width or height still gets one pixel.
QRect TargetRect(const TControl &el, double f);

// Renders the page: background fill when the page is not white, then the
// element walk from the design base.
void PrintForm(QPainter &p, TLayout &layout, const RenderOptions &o, RenderState &state);

// Walks the children of parent (z-order) with the inherited clip rectangle.
void ElementWalk(QPainter &p, TControlWW &parent, const QRect &clip, const RenderOptions &o,
                 RenderState &state);

// Every element the walk would draw with these options, in the walk's order.
void ForEachDrawn(TLayout &layout, const RenderOptions &o, const std::function<void(TControl &)> &visit);

} // namespace moku
