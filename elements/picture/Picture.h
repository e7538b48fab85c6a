#pragma once
// The picture element: placing a photo file (working copy in the imaging
// engine, shooting information), fitting it into its cell or freely,
// rotating, mirroring, clearing, and drawing it on screen and on output.

#include <vector>
#include "core/Elements.h"
#include "core/Placement.h"
#include "imaging/ImagingEngine.h"

#include <QRect>
#include <QString>
#include <functional>

class QPainter;

namespace moku {

enum PlaceResult {
    kPlaced = 0,
    kPlaceUnsupported = 1, // the engine reports "unsupported" on loading
    kPlaceLoadFailed = 2,  // the file could not be loaded
    kPlaceScaleFailed = 3, // scaling or turning failed (E052)
};

struct PlaceOptions {
    bool autoRotate = false;
    int workingSize = 4096;              // ThumbFileSize
    bool keepPartial = true;             // a photo cut short is placed as far as it goes
    std::function<void(int)> progress;   // advance the progress bar by n
};

// What went wrong, for the caller's message box: a catalogue code ("E052",
// an engine status code's message) or the unreadable-picture message.
struct PlaceFailure {
    int status = 0;      // engine status
    int leadCode = 0;    // the file record's lead code
    QString code;        // "E052", "E063", ... or empty for the unreadable-picture message
};

// A file that could not be placed, for the caller's messages.
struct PlaceFileFailure {
    QString path;
    PlaceFailure why;
    int result = 0; // PlaceResult
};

// Places a file into the picture: loads the working copy (longer side
// exactly workingSize, small photos enlarged), turns portrait photos when
// asked, reads the shooting information, and fits the picture into its cell
// part or freely.  On failure the element keeps what it had.
int PlacePictureFile(TImageWW &pic, const QString &path, const PlaceOptions &opt, const DesignMetrics &m,
                     PlaceFailure *failure = nullptr);

// The working size of a w x h photo: longer side S, the other truncated.
QSize WorkingSize(int width, int height, int side);

// Height / width of the working copy (0 without one).
double PictureAspect(const TImageWW &pic);

// Makes the display picture the element's size from the working copy.
void RenderDisplay(TImageWW &pic);

// Covers the part completely (1 px margin each side, the part clips it).
void FitIntoPart(TImageWW &pic, const TControlWW &part, const DesignMetrics &m);
// Keeps the centre and the longer side, takes the given aspect.
void FitFree(TImageWW &pic, double aspect, const DesignMetrics &m);
// The part's picture or a free fit, whichever applies.
void FitPicture(TImageWW &pic, const DesignMetrics &m);

// Rotates (hundredths of a degree, counter-clockwise) or mirrors the working
// copy and keeps Rotate/TurnX/TurnY in step; false with the engine status
// when it fails (the picture stays as it was).
bool RotatePicture(TImageWW &pic, int angle, bool mirrorLeftRight, bool mirrorTopBottom,
                   const DesignMetrics &m, int *status = nullptr);
// The bookkeeping of Rotate/TurnX/TurnY after a turn or mirror.
void AccumulateRotation(TImageWW &pic, int angle, bool mirrorLeftRight, bool mirrorTopBottom);

// A picture read from a layout holds only its stored preview; this reads its
// file again (turned and mirrored as saved) as the working copy.  False when
// the file cannot be read; the element is then left as it was.
// The load of the picture's photo fitted to `side`, with its turns and
// mirrors and the orientation its file was laid out against; strict about
// damaged data (print and export), callers for the screen may relax it.
FittedLoad PictureLoad(const TImageWW &pic, int side);
bool EnsureWorkingCopy(TImageWW &pic, int workingSize);

// Device pixels per screen pixel of the screen the page is shown on (2 on a
// high-resolution screen): screen copies are rendered with that many pixels.
void SetScreenCopyScale(double devicePixelRatio);
double ScreenCopyScale();

// While one lives, screen copies asked for are made when it ends, on every
// core (a zoom change scales all photos at once).  Nested batches join the
// outer one.
class ScreenCopyBatch {
public:
    explicit ScreenCopyBatch(TControlWW &root);
    ~ScreenCopyBatch();
    ScreenCopyBatch(const ScreenCopyBatch &) = delete;
    ScreenCopyBatch &operator=(const ScreenCopyBatch &) = delete;

private:
    TControlWW &root_;
    std::vector<TImageWW *> queue_;
    bool open_ = false;
};

// Takes the picture out of the element.
void ClearPicture(TImageWW &pic, const DesignMetrics &m);

// Output: the screen copy stretched into target (false when there is none).
bool DrawWorkingCopy(QPainter &p, const TImageWW &pic, const QRect &target);
// Printing reads the file again fitted to side pixels, turned and mirrored
// as on screen, and sharpens it.  The source is a copy of what the element
// says, so the reading may run on any thread.
struct PrintSource {
    QString file;
    FittedLoad load; // fitted to side, turned and mirrored as the picture
};
PrintSource PrintSourceOf(const TImageWW &pic, int side);
// The print copy (the caller frees it); 0 with the engine's status set.
IKHandle LoadPrintCopy(const PrintSource &source);
// Draws a print copy in tenths of a millimetre at dpi.
bool DrawPrintCopy(QPainter &p, IKHandle copy, const QRect &target, int dpi);

} // namespace moku
