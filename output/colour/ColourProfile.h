#pragma once
// Colour-managed output.  The page is drawn in sRGB, as everything inside the
// program is, and converted once at the very end: into a printer's or a print
// lab's profile (the values the device is sent), or, for a soft proof, into
// the profile and back to sRGB so the screen shows what the paper will.
// Profiles are checked when they are chosen or loaded, so a page is never
// half converted; transforms are made once per profile, intent and black
// point compensation and shared by every thread.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringView>
#include <optional>

namespace moku {

// The ICC rendering intents, numbered as ICC and lcms2 number them.
enum class RenderingIntent { Perceptual = 0, Relative = 1, Saturation = 2, Absolute = 3 };
constexpr RenderingIntent kDefaultIntent = RenderingIntent::Relative;

// Command-line names: perceptual, relative, saturation, absolute.
std::optional<RenderingIntent> IntentFromName(QStringView name);
QString IntentName(RenderingIntent intent);
// 0..3 from a setting; anything else is the default.
RenderingIntent IntentFromNumber(int n);

// A profile read and checked for one use.
class ColourProfile {
public:
    enum class Use {
        RgbOutput, // the page's values are sent in it: an RGB device profile
        Proof,     // only simulated: any device profile (RGB, CMYK, grey)
    };

    // The failure codes (catalogue messages): "E150" unreadable or no ICC
    // profile, "E151" no output profile (abstract, link, named colour, a
    // colour space without a device), "E152" not RGB where RGB is sent.
    static std::optional<ColourProfile> Load(const QString &path, Use use, QString *code);
    static std::optional<ColourProfile> FromBytes(const QByteArray &bytes, Use use, QString *code);

    const QByteArray &Bytes() const { return bytes_; }
    // The profile's own description, in Japanese when it has one.
    const QString &Description() const { return description_; }
    bool IsRgb() const { return rgb_; }

private:
    QByteArray bytes_;
    QString description_;
    bool rgb_ = false;
};

// The message for a profile that cannot be used: the reason, two line
// breaks, the profile's file in brackets.
QString ProfileFailureMessage(const QString &code, const QString &path);

// What becomes of the rendered sRGB page at the end.
struct PageColour {
    enum Kind {
        None,   // sent as sRGB, untouched
        Output, // converted into the profile (RGB): the values the device gets
        Proof,  // sRGB -> profile -> sRGB: how the device will show it
    };
    Kind kind = None;
    std::optional<ColourProfile> profile;
    RenderingIntent intent = kDefaultIntent;
    bool bpc = true;
    // Proof only: colours the profile cannot reach are painted in this
    // colour instead.
    bool gamutWarning = false;
    QColor gamutColour = QColor(255, 0, 255); // magenta: rare in photos, plain beside any of them

    bool Active() const { return kind != None && profile.has_value(); }
};

// Converts an RGB32 picture in place, on every core for a large one.  False
// (the picture untouched) when no transform can be made for these settings.
bool ApplyPageColour(QImage &image, const PageColour &colour);

// The same profile, intent and BPC as a soft proof (inactive stays inactive).
PageColour AsProof(PageColour colour, bool gamutWarning);

// The design surface's and the preview's soft proof: a converted copy of an
// sRGB picture (any format; the copy is RGB32).  A null image when the
// transform cannot be made.
QImage SoftProofImage(const QImage &srgb, const PageColour &proof);

} // namespace moku
