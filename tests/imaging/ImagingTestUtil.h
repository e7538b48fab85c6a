#pragma once
// Small picture writers for the imaging tests: JPEG through libjpeg, TIFF
// through libtiff, so every case is built next to the test that needs it.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace moku::test {

enum class JpegKind { Colour, Grey, Cmyk };

// Encodes an RGB32 picture; CMYK is written the Adobe way (inverted inks).
QByteArray EncodeJpeg(const QImage &image, JpegKind kind = JpegKind::Colour, bool progressive = false,
                      int quality = 90);

// Writes bytes to a file under dir; returns its path.
QString WriteFile(const QString &dir, const QString &name, const QByteArray &bytes);

// A picture with a gentle gradient and a few bars, so scaled results are checkable.
QImage Pattern(int width, int height);

// A JPEG with an APP segment (marker 0xE0 + n) put right after its SOI.
QByteArray WithSegment(const QByteArray &jpeg, int appNumber, const QByteArray &payload);

// An "Exif" APP1 payload (little-endian TIFF block): IFD0 with the
// orientation (0 = no tag); the Adobe RGB marker (ColorSpace 0xFFFF with
// interoperability index "R03") when asked; IFD1 holding thumbnailJpeg when
// it is not empty.
QByteArray ExifPayload(int orientation, bool adobeRgbMarker = false, const QByteArray &thumbnailJpeg = {});

// An "ICC_PROFILE" APP2 payload holding the whole profile as one chunk.
QByteArray IccPayload(const QByteArray &profile);

enum class TiffKind { Rgb8Strips, Rgb8Tiles, Grey8, Palette8, Rgb16, RgbLzw };
QByteArray EncodeTiff(const QImage &image, TiffKind kind);

} // namespace moku::test
