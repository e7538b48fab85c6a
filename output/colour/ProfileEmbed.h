#pragma once
// A page converted into a profile carries that profile, so whoever opens the
// file (a print lab's workflow, a viewer) reads its values in the right
// colours: PNG in an iCCP chunk, JPEG in APP2 "ICC_PROFILE" segments, PDF as
// the picture's ICC-based colour space and the document's output intent.

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace moku {

// The encoded picture with the profile added (any colour chunk or segment it
// had is replaced).  Empty when the bytes are not a PNG / JPEG.
QByteArray WithIccInPng(const QByteArray &png, const QByteArray &icc, const QString &name);
QByteArray WithIccInJpeg(const QByteArray &jpeg, const QByteArray &icc);

// A one-page PDF holding the whole sheet as a JPEG picture (quality 92):
// paper size in millimetres, the picture spread over the page.  With a
// profile the picture's colour space is ICC-based on it and the profile is
// the document's output intent (its description as the condition); without
// one the picture is plain DeviceRGB.  Empty when the picture cannot be
// encoded.
QByteArray PagePdf(const QImage &page, const QSizeF &paperMm, const QByteArray &icc, const QString &description);

} // namespace moku
