/*
 * Converts RGB32 pictures to sRGB in place with Little CMS and builds RGB profiles from
 * chromaticities. ConvertToSrgb picks the profile bytes, using the photo's own profile or Adobe
 * RGB when there is none, then asks the process-wide TransformCache for a transform keyed by those
 * bytes and runs it over each row. The cache is locked by a mutex, remembers failed profiles as
 * null, and empties itself completely once it holds 16 entries. RgbProfileFor and AdobeRgbProfile
 * both serialise their lcms-built profile through SaveProfile.
 */
#include "imaging/ColourConvert.h"

#include <lcms2.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace moku {

namespace {

// Profiles larger than this are not believed (real ones are a few hundred KB).
constexpr int kMaxProfileBytes = 8 << 20;
// Distinct profiles kept; a folder of photos rarely has more than two or three.
constexpr std::size_t kMaxCachedTransforms = 16;

struct ProfileCloser {
    void operator()(void *p) const { cmsCloseProfile(p); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
    void operator()(void *t) const { cmsDeleteTransform(t); }
};
using TransformPtr = std::shared_ptr<void>;

// Returns null unless the bytes parse as an RGB profile and a transform to sRGB can be built; the
// deleter runs when the last shared holder lets go.
TransformPtr MakeTransform(const QByteArray &profile)
{
    ProfilePtr source(cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size())));
    if (!source || cmsGetColorSpace(source.get()) != cmsSigRgbData)
        return nullptr;
    ProfilePtr srgb(cmsCreate_sRGBProfile());
    if (!srgb)
        return nullptr;
    // QImage RGB32 lies in memory as B, G, R, 0xFF; the fourth byte is left alone.
    // No pixel cache, so one transform serves several threads at once.
    cmsHTRANSFORM t = cmsCreateTransform(source.get(), TYPE_BGRA_8, srgb.get(), TYPE_BGRA_8,
                                         INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    if (!t)
        return nullptr;
    return TransformPtr(t, TransformDeleter());
}

// One transform per profile's bytes; failures are remembered as null too.
class TransformCache {
public:
    static TransformCache &Instance()
    {
        static TransformCache cache;
        return cache;
    }
    TransformPtr For(const QByteArray &profile)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto it = transforms_.find(profile); it != transforms_.end())
            return it->second;
        // The whole map is dropped rather than one entry; a caller still holding a transform keeps
        // it alive through its shared_ptr.
        if (transforms_.size() >= kMaxCachedTransforms)
            transforms_.clear();
        TransformPtr t = MakeTransform(profile);
        // A null result is stored too, so a profile that failed is not parsed again on every
        // picture.
        transforms_.emplace(profile, t);
        return t;
    }

private:
    TransformCache() { cmsSetLogErrorHandler(nullptr); }
    std::mutex mutex_;
    std::map<QByteArray, TransformPtr> transforms_;
};

} // namespace

namespace {

// The first call with a null buffer only reports the length, and the second fills the buffer; any
// failure gives an empty array.
QByteArray SaveProfile(cmsHPROFILE profile)
{
    QByteArray out;
    cmsUInt32Number length = 0;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &length) && length > 0) {
        out.resize(int(length));
        if (!cmsSaveProfileToMem(profile, out.data(), &length))
            out.clear();
    }
    return out;
}

bool Near(const RgbColourSpace::Xy &a, double x, double y) { return std::abs(a.x - x) < 0.002 && std::abs(a.y - y) < 0.002; }

// Keeps each point strictly inside the xy chromaticity triangle, so x = 0.7, y = 0.4 (sum 1.1) is
// refused.
bool OnDiagram(const RgbColourSpace::Xy &p) { return p.x > 0 && p.y > 0 && p.x < 1 && p.y < 1 && p.x + p.y <= 1; }

} // namespace

QByteArray RgbProfileFor(const RgbColourSpace &s)
{
    if (!OnDiagram(s.red) || !OnDiagram(s.green) || !OnDiagram(s.blue) || !OnDiagram(s.white))
        return {};
    // Gamma 0 with primaries and white within 0.002 of sRGB's, e.g. red at (0.641, 0.331), is sRGB
    // already, so no profile is made.
    if (s.gamma == 0 && Near(s.red, 0.64, 0.33) && Near(s.green, 0.30, 0.60) && Near(s.blue, 0.15, 0.06)
        && Near(s.white, 0.3127, 0.3290))
        return {};
    const cmsCIExyY white = {s.white.x, s.white.y, 1.0};
    const cmsCIExyYTRIPLE primaries = {{s.red.x, s.red.y, 1.0}, {s.green.x, s.green.y, 1.0}, {s.blue.x, s.blue.y, 1.0}};
    // The sRGB curve: IEC 61966-2-1's parametric type 4.
    const double srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    // A positive gamma gives a plain power curve; zero or a negative value falls back to the sRGB
    // curve.
    cmsToneCurve *curve = s.gamma > 0 ? cmsBuildGamma(nullptr, s.gamma) : cmsBuildParametricToneCurve(nullptr, 4, srgb);
    if (!curve)
        return {};
    cmsToneCurve *curves[3] = {curve, curve, curve};
    ProfilePtr profile(cmsCreateRGBProfile(&white, &primaries, curves));
    // The profile holds its own copy of the curve, so the single curve shared by all three
    // channels is freed once.
    cmsFreeToneCurve(curve);
    return SaveProfile(profile.get());
}

const QByteArray &AdobeRgbProfile()
{
    static const QByteArray bytes = [] {
        // Adobe RGB (1998): D65 white, its three primaries, gamma 563/256 (the "2.2" of the standard).
        const cmsCIExyY white = {0.3127, 0.3290, 1.0};
        const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
        // 563/256 is about 2.199.
        cmsToneCurve *gamma = cmsBuildGamma(nullptr, 563.0 / 256.0);
        cmsToneCurve *curves[3] = {gamma, gamma, gamma};
        ProfilePtr profile(cmsCreateRGBProfile(&white, &primaries, curves));
        cmsFreeToneCurve(gamma);
        return SaveProfile(profile.get());
    }();
    return bytes;
}

void ConvertToSrgb(QImage &image, const ColourSource &source)
{
    if (source.IsSrgbAlready() || image.isNull() || image.format() != QImage::Format_RGB32)
        return;
    // A source without an embedded profile is taken as Adobe RGB.
    const QByteArray &profile = source.iccProfile.isEmpty() ? AdobeRgbProfile() : source.iccProfile;
    if (profile.isEmpty() || profile.size() > kMaxProfileBytes)
        return;
    const TransformPtr t = TransformCache::Instance().For(profile);
    if (!t)
        return;
    // Each row is transformed in place, image.width() pixels of four bytes each.
    for (int y = 0; y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        cmsDoTransform(t.get(), row, row, cmsUInt32Number(image.width()));
    }
}

} // namespace moku
