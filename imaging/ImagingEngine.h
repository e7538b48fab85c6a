#pragma once
// The imaging engine: decoding, measuring, scaling, turning, mirroring,
// sharpening, drawing and capturing photos.  Pictures are named by image
// handles, non-zero integers; 0 means no image.  Every handle obtained here is
// released with IKFreeMemory.  All calls may run on any thread; after a
// failed call IKGetErrorStatus tells the calling thread why (EngineStatus.h).
//
// Photos come out upright (the EXIF Orientation tag of JPEG files, the
// Orientation tag of TIFF files applied) and in sRGB (an embedded ICC
// profile, or the EXIF marker for Adobe RGB, converted with Little CMS);
// pictures that name no colour space are taken as sRGB and left untouched.
// Only regular files are read, and only once their first bytes name a format
// below; decoding memory follows the size asked for.
//
// Formats: JPEG (baseline, progressive; grey, YCbCr, RGB, CMYK and YCCK, all
// delivered as RGB), TIFF (first page; 8-bit RGB, grey, palette, CMYK,
// YCbCr in strips or tiles; 16-bit samples are converted down to 8 bits),
// HEIF (HEIC and AVIF, the primary picture, upright by the file's own turn
// and mirror; the EXIF orientation inside is not applied again), WebP (still
// pictures) and PNG (EXIF orientation applied as for JPEG).  Transparent
// parts are put on white; deeper samples are reduced to 8 bits.  GIF and BMP
// files are refused as unsupported (status 4); anything else is not a
// picture (status 6).

#include "imaging/EngineStatus.h"
#include "imaging/HandleTable.h"

#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace moku {

// File type codes: JPEG files are 23 (their EXIF block is then read); TIFF
// files are 8..14 by compression: 8 none, 9 PackBits, 10 LZW, 11 CCITT fax,
// 12 JPEG, 13 Deflate, 14 any other.
constexpr int kIKFileTypeJpeg = 23;
constexpr int kIKFileTypeTiffFirst = 8;
constexpr int kIKFileTypeTiffLast = 14;
// The formats beyond JPEG and TIFF; each may carry an EXIF block.
constexpr int kIKFileTypeHeif = 40;
constexpr int kIKFileTypeAvif = 41;
constexpr int kIKFileTypeWebp = 42;
constexpr int kIKFileTypePng = 43;

// True for the file types whose EXIF block the EXIF reader takes.
constexpr bool FileTypeCarriesExif(int fileType)
{
    return fileType == kIKFileTypeJpeg || (fileType >= kIKFileTypeTiffFirst && fileType <= kIKFileTypeTiffLast)
           || (fileType >= kIKFileTypeHeif && fileType <= kIKFileTypePng);
}

// A lead code of this value marks a picture whose unreadable message leaves
// out its headline.  This engine never sets it; callers still honour it.
constexpr int kIKLeadCodeNoHeadline = 48;

// What a file's headers say, read without decoding.
struct IKFileInfo {
    int leadCode = 0;
    int width = 0;
    int height = 0;
    int fileType = 0;
    int bitsPerPixel = 0;   // the field after the file type: 8 grey, 24 colour, 32 CMYK …
    bool progressive = false;
};

struct IKImageInfo {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;   // 24: every decoded picture is RGB
};

struct IKExifInfo {
    IKHandle thumbnail = 0;   // belongs to the caller when non-zero
    int thumbnailWidth = 0;
    int thumbnailHeight = 0;
};

// How a photo is decoded; the defaults suit every caller that shows or prints it.
struct IKLoadOptions {
    // The pixels as stored, the orientation tag not applied (for layouts
    // whose turns and mirrors were recorded against the stored pixels).
    // Sizes reported by IKFileType and the loads follow the same choice.
    bool storedOrientation = false;
    // A JPEG whose data breaks off early gives what was decoded (the rest
    // grey) instead of failing with kIKDamagedFile.  For the screen only:
    // printing and export keep the default and report the damage.
    bool keepPartial = false;
};

// The one rule for what is a photo by its name: .jpg .jpeg .jpe .tif .tiff
// .heic .heif .hif .avif .webp .png, in any case.  The strip, the choosers,
// drops, grid and contact filling and the command line all ask this.
bool IsPhotoFile(const QString &name);

// A regular file whose first bytes name a photo format this engine reads,
// whatever its name (a photo sent without its extension, say); camera raw
// files (TIFF inside) are not.  Where a photo is expected, files failing
// IsPhotoFile are tried with this.
bool HoldsPhoto(const QString &path);

// Decodes the whole file; 0 on failure.
IKHandle IKFileLoad(const QString &path, const IKLoadOptions &options = {});

// Reads only the headers.  Non-zero when the file is a picture this engine
// reads; width and height are those the picture decodes to under options.
int IKFileType(const QString &path, IKFileInfo *info, const IKLoadOptions &options = {});

int IKGetImageType(IKHandle image, IKImageInfo *info);

// A new picture of exactly width x height (reduced or enlarged, smoothly);
// the source stays, the caller frees it.  Non-zero on success.
int IKResizeEx(IKHandle source, IKHandle *destination, int width, int height);

// Mirrors the picture as it stands (left-right and/or top-bottom; any non-zero
// flag means yes), then turns it counter-clockwise by angle hundredths of a
// degree.  Only multiples of 9000 are done (else status 4); negative angles
// turn clockwise.  The source stays.  Non-zero on success.
int IKRotationEx(IKHandle source, IKHandle *destination, int angle, int mirrorLeftRight,
                 int mirrorTopBottom);

// Sharpens the picture in place with a mild unsharp mask.  Non-zero on success.
int IKSharp(IKHandle image);

// Draws the whole picture stretched into rect on the painter with smooth
// scaling.  unitFlag 0: rect in the painter's coordinates (device pixels);
// unitFlag 1: rect in tenths of a millimetre at the device's resolution.
// drawMode -1 and 0 both draw opaque.  Non-zero on success.
int IKImageOut(QPainter *painter, IKHandle image, const QRect &rect, int drawMode, int unitFlag);

// A 24-bit copy of the area (0, 0, width, height) of a painted picture; parts
// outside the picture come out white.  bits must be 24 (else status 4).
IKHandle IKGetImageFromHdc(const QImage &device, int width, int height, int bits);
// The same from the picture a painter is drawing on (a QImage or QPixmap);
// status 10 for any other kind of device.
IKHandle IKGetImageFromHdc(QPainter *painter, int width, int height, int bits);

IKHandle IKCopyImage(IKHandle image);

// Non-zero when the JPEG, WebP or PNG file carries an EXIF block;
// info->thumbnail is then its embedded thumbnail (IFD1), or 0 when it has
// none, turned and converted like the photo.  The photo's own pixels are
// never decoded.  (HEIF files have thumbnail items, which the scaled loads use.)
int IKJpegExifInfo(const QString &path, IKExifInfo *info, const IKLoadOptions &options = {});

int IKFreeMemory(IKHandle image);

int IKGetErrorStatus();

// ---- Composite loads -------------------------------------------------------

// Decodes the file straight to width x height: JPEG files go through the
// decoder's DCT scaling to the smallest size still at least that large and
// are then resampled.  *dctDenominator (optional) receives 1, 2, 4 or 8.
IKHandle LoadScaled(const QString &path, int width, int height, int *dctDenominator = nullptr,
                    const IKLoadOptions &options = {});

struct FittedLoad {
    // in
    int boxSide = 0;            // fit the longer side to this; 0 keeps the file's size
    int angle = 0;              // hundredths of a degree, counter-clockwise
    bool mirrorLeftRight = false;
    bool mirrorTopBottom = false;
    IKLoadOptions options;
    // out
    IKFileInfo info;
    QString infoText;           // "bits,width,height,fileType,leadCode"
    int dctDenominator = 1;
};

// The fitted size of a w x h picture in a box of side s: with r = h / w, for
// r >= 1 round(s / r) x s, else s x round(r x s) (halves to even, at least 1).
QSize FittedSize(int width, int height, int side);

// Load fitted: exists test, header, decode (DCT-scaled when fitting), fit to
// the box, then mirror and turn (relative to the picture as decoded under
// load.options).  Any failure releases what was made and
// yields 0 with the status set.
IKHandle LoadFitted(const QString &path, FittedLoad &load);

} // namespace moku
