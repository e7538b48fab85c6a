#pragma once
// Pictures are handed on in sRGB: a picture that names its colour space (an
// embedded ICC profile, or the EXIF marker for Adobe RGB) is converted with
// Little CMS.  Transforms are made once per profile and shared.

#include <QByteArray>
#include <QImage>

namespace moku {

struct ColourSource {
    QByteArray iccProfile;        // embedded profile, empty when none
    bool adobeRgbMarker = false;  // EXIF says Adobe RGB and no profile says otherwise

    bool IsSrgbAlready() const { return iccProfile.isEmpty() && !adobeRgbMarker; }
};

// Converts an RGB32 picture in place.  Pictures with no colour source are not
// touched; a profile that is broken or not an RGB profile leaves the pixels
// as they are too.
void ConvertToSrgb(QImage &image, const ColourSource &source);

// The Adobe RGB (1998) profile used for the EXIF marker, as ICC bytes.
const QByteArray &AdobeRgbProfile();

// An RGB colour space named by its primaries and white point (CIE xy) and
// its tone curve, as HEIF's nclx colour box gives it.
struct RgbColourSpace {
    struct Xy {
        double x = 0, y = 0;
    };
    Xy red, green, blue, white;
    double gamma = 0;   // 0: the sRGB curve
};

// ICC bytes for the space; empty when it is sRGB itself (BT.709 primaries,
// D65, sRGB curve) or makes no sense (points off the chromaticity diagram).
QByteArray RgbProfileFor(const RgbColourSpace &space);

} // namespace moku
