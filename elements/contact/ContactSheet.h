#pragma once
// The contact sheet as a model: its frames (kind 210, each holding its
// picture, kind 251), their proportions, laying the strip out from its
// millimetres, and filling the frames with photo files.

#include "core/Elements.h"
#include "core/Placement.h"
#include "elements/picture/Picture.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace moku {

inline constexpr int kContactMinFrames = 1;
inline constexpr int kContactMaxFrames = 20;
inline constexpr int kContactFilmNameMax = 15;      // characters
inline constexpr double kNewContactHeightMiri = 30; // film height of a new sheet

// Fresh names for parts ("PT" prefix when photo is true).
using PartNamer = std::function<QString(bool photo)>;

// The sheet's frames in strip order (by KomaNo).
std::vector<TMlKomaBaseWW *> ContactFrames(const TContactWW &sheet);
// The sheet a frame or a frame's picture belongs to (nullptr for others).
TContactWW *SheetOf(const TControl &el);

// The proportion (width / height) in force: fixed codes by their row; Auto
// follows the photo placed (longer to shorter side), 1.5 while empty.  A
// frame read from a file keeps the proportion it was saved with.
double FrameRatio(const TMlKomaBaseWW &frame);

// A new sheet with the defaults of the settings store (sub-key "Contact"),
// its frames and their pictures, 30 mm high at ctx's resolution, Bounds at
// `at` in its parent.  Parts are named by `names` when given.
std::unique_ptr<TContactWW> NewContact(QPoint at, const DesignMetrics &m, const PartNamer &names);

// Adds or removes frames at the end (1..20); the removed ones go with their
// photos.  The caller lays the sheet out again.
void SetFrameCount(TContactWW &sheet, int count, const PartNamer &names);

// Sets a frame's aspect code (unknown codes are ignored); an Auto frame
// takes its photo's proportion.  The caller lays the sheet out again.
void SetFrameAspect(TMlKomaBaseWW &frame, int code);

// Numbers the frames 1..n in strip order (left to right), their contents
// with them.
void RenumberFrames(TContactWW &sheet);

// Lays the sheet out at m's resolution: height from HeightMiri, length from
// the frames, position from its millimetres; every frame along the image
// band with its picture fitted; millimetres stored back.  False (the caller
// shows E051) when the sheet cannot be laid out.
bool LayoutContact(TContactWW &sheet, const DesignMetrics &m);

// After a picture in a frame was placed or cleared: an Auto frame follows
// it and the sheet is laid out again.  Nothing for other pictures.
void FrameFollowsPicture(TImageWW &pic, const DesignMetrics &m);

// Places files[from...] frame by frame from `start`: an unsupported file
// lets the next file take the same frame; any other failure, or running out
// of frames or files, stops.  Returns the list position reached (the first
// file not placed).  `failure` tells the failure that stopped it (result 0
// when none did).
int FillContact(TContactWW &sheet, TMlKomaBaseWW &start, const QStringList &files, int from,
                const PlaceOptions &opt, const DesignMetrics &m, const PartNamer &names,
                PlaceFileFailure *failure = nullptr);

// What the property page shows and writes of a sheet.
struct ContactParam {
    int KomaCnt = 6;
    TColor BaseColor = 0, WakuColor = 0, KomaColor = 0xFFFFFF, FontColor = 0x00D0FF;
    bool KomaWakuPrint = true;
    int StartKomaNo = 1;
    QString FilmName;
    int InjiMode = 3;
    bool KomaKankaku = true;
};
ContactParam ReadContactParam(const TContactWW &sheet);
// Writes the values (count 1..20, start number 0..999, film name cut to
// 15 characters, edge printing 0..3); a new count rebuilds the frames.
// The sheet is laid out again; false when that fails (E051).
bool FromCtlToContactParam(TContactWW &sheet, const ContactParam &param, const PartNamer &names,
                           const DesignMetrics &m);

// The pictures a clear command empties for el: a sheet's every frame
// picture, a frame's picture, or el itself when it is a picture.
std::vector<TImageWW *> ContactPicturesOf(TControl &el);

} // namespace moku
