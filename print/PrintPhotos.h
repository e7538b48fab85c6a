#pragma once
// The photos of a print: every photo the page prints is checked before the
// job begins (there, readable, a picture the engine reads), so a page that
// cannot be printed whole never reaches a queue; and every photo failure,
// found then or while the page is drawn, is told naming the photo.

#include "core/Layout.h"
#include "output/RenderWalk.h"

#include <QString>
#include <optional>

namespace moku {

struct PhotoFailure {
    QString photo; // the file
    QString code;  // "E011" missing (told by the reach hook), "E059" unreadable, an engine status's code
};

// The first photo of the page that cannot be printed, checked in the walk's
// order with the walk's reach hook.  Decoding itself is left to the walk.
std::optional<PhotoFailure> CheckPrintPhotos(TLayout &layout, const RenderOptions &o);

// The catalogue's message for a photo failure: the reason, two line breaks,
// E004 [photo], two line breaks, E008.
QString PhotoFailureMessage(const QString &photo, const QString &code);

} // namespace moku
