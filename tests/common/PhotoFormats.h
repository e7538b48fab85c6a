#pragma once
// Photos in HEIF, AVIF, WebP and PNG made for the tests from a JPEG with the
// Debian tools (heif-enc, cwebp, ImageMagick's convert, exiftool), so the
// fixtures stay small and are made where they are needed.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace moku::test {

// Runs a tool; true when it ran and exited 0.
bool RunTool(const QString &program, const QStringList &args);

enum class Container { Heic, HeicWithThumbnail, Avif, Webp, Png, PngRawProfileText };

// Writes `out` in the given container from `jpeg`, its EXIF block copied.
// PngRawProfileText carries the EXIF the older way, as ImageMagick's hex
// "Raw profile type exif" text chunk.  False when a tool failed.
bool MakeContainer(const QString &jpeg, Container kind, const QString &out);

// A HEIF file with a property box added to its primary picture: an irot box
// (turn counter-clockwise by quarterTurns x 90 degrees), or an nclx colour
// box (H.273 codes; heif-enc writes none).
QByteArray WithIrot(const QByteArray &heif, int quarterTurns);
QByteArray WithNclx(const QByteArray &heif, int primaries, int transfer, int matrix, bool fullRange);

// The shared sample photos folder (JPEG).
QString SharedJpeg(const QString &name);

} // namespace moku::test
