#include "output/colour/ColourProfile.h"

#include "platform/Messages.h"
#include "platform/SafeFile.h"

#include <lcms2.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace moku {

namespace {

// Real profiles are a few kilobytes to a few megabytes.
constexpr qint64 kMaxProfileBytes = qint64(32) << 20;
// Settings seen in one run: a printer or two, a proof, a lab's profile.
constexpr std::size_t kMaxCachedTransforms = 16;
// Below this many pixels one thread is quicker than starting more.
constexpr qint64 kPixelsPerThread = 1 << 20;

constexpr struct {
    RenderingIntent intent;
    const char *name;
} kIntentNames[] = {
    {RenderingIntent::Perceptual, "perceptual"},
    {RenderingIntent::Relative, "relative"},
    {RenderingIntent::Saturation, "saturation"},
    {RenderingIntent::Absolute, "absolute"},
};

struct ProfileCloser {
    void operator()(void *p) const { cmsCloseProfile(p); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;

// A transform with the lcms2 context it was made in (the context holds the
// gamut warning's colour, which lcms2 reads while transforming).
struct Transform {
    cmsContext context = nullptr;
    cmsHTRANSFORM transform = nullptr;
    Transform() = default;
    Transform(const Transform &) = delete;
    Transform &operator=(const Transform &) = delete;
    ~Transform()
    {
        if (transform)
            cmsDeleteTransform(transform);
        if (context)
            cmsDeleteContext(context);
    }
};
using TransformPtr = std::shared_ptr<const Transform>;

QString ProfileText(cmsHPROFILE h, cmsInfoType info)
{
    for (const auto &[lang, country] : {std::pair{"ja", "JP"}, std::pair{"en", "US"}}) {
        const cmsUInt32Number n = cmsGetProfileInfo(h, info, lang, country, nullptr, 0);
        if (n == 0)
            continue;
        std::vector<wchar_t> buf(n / sizeof(wchar_t) + 1, 0);
        cmsGetProfileInfo(h, info, lang, country, buf.data(), n);
        const QString s = QString::fromWCharArray(buf.data()).trimmed();
        if (!s.isEmpty())
            return s;
    }
    return {};
}

bool UsableAsOutput(cmsHPROFILE h)
{
    switch (cmsGetDeviceClass(h)) {
    case cmsSigAbstractClass:
    case cmsSigLinkClass:
    case cmsSigNamedColorClass:
    case cmsSigColorSpaceClass:
        return false;
    default:
        break;
    }
    if (cmsGetPCS(h) != cmsSigXYZData && cmsGetPCS(h) != cmsSigLabData)
        return false;
    for (const auto &[intent, name] : kIntentNames)
        if (cmsIsIntentSupported(h, cmsUInt32Number(intent), LCMS_USED_AS_OUTPUT))
            return true;
    return false;
}

TransformPtr MakeTransform(const PageColour &c)
{
    auto t = std::make_shared<Transform>();
    // A context of its own keeps this transform's warning colour apart from
    // every other's.
    t->context = cmsCreateContext(nullptr, nullptr);
    if (!t->context)
        return nullptr;
    const QByteArray &bytes = c.profile->Bytes();
    ProfilePtr device(cmsOpenProfileFromMemTHR(t->context, bytes.constData(), cmsUInt32Number(bytes.size())));
    ProfilePtr srgb(cmsCreate_sRGBProfileTHR(t->context));
    if (!device || !srgb)
        return nullptr;
    // QImage RGB32 lies in memory as B, G, R, 0xFF; the fourth byte is left
    // alone.  No one-pixel cache, so one transform serves several threads.
    // The finer grid costs only when the transform is made; it keeps dark
    // colours through a printer's tables within a level of the exact answer.
    cmsUInt32Number flags = cmsFLAGS_NOCACHE | cmsFLAGS_HIGHRESPRECALC;
    if (c.bpc)
        flags |= cmsFLAGS_BLACKPOINTCOMPENSATION;
    const auto intent = cmsUInt32Number(c.intent);
    if (c.kind == PageColour::Output) {
        if (cmsGetColorSpace(device.get()) != cmsSigRgbData)
            return nullptr;
        t->transform = cmsCreateTransformTHR(t->context, srgb.get(), TYPE_BGRA_8, device.get(), TYPE_BGRA_8,
                                             intent, flags);
    } else {
        // The page goes into the profile with the chosen intent and comes
        // back to the screen relative to the paper's white.
        flags |= cmsFLAGS_SOFTPROOFING;
        if (c.gamutWarning) {
            flags |= cmsFLAGS_GAMUTCHECK;
            cmsUInt16Number alarm[cmsMAXCHANNELS] = {};
            alarm[0] = cmsUInt16Number(c.gamutColour.red() * 257);
            alarm[1] = cmsUInt16Number(c.gamutColour.green() * 257);
            alarm[2] = cmsUInt16Number(c.gamutColour.blue() * 257);
            cmsSetAlarmCodesTHR(t->context, alarm);
        }
        t->transform = cmsCreateProofingTransformTHR(t->context, srgb.get(), TYPE_BGRA_8, srgb.get(), TYPE_BGRA_8,
                                                     device.get(), intent, INTENT_RELATIVE_COLORIMETRIC, flags);
    }
    return t->transform ? TransformPtr(std::move(t)) : nullptr;
}

// One transform per (profile, kind, intent, BPC, warning); failures are
// remembered as null too.
class TransformCache {
public:
    static TransformCache &Instance()
    {
        static TransformCache cache;
        return cache;
    }
    TransformPtr For(const PageColour &c)
    {
        const QRgb warning = c.kind == PageColour::Proof && c.gamutWarning ? c.gamutColour.rgb() : 0;
        const Key key{c.profile->Bytes(), int(c.kind), int(c.intent), c.bpc, c.kind == PageColour::Proof && c.gamutWarning,
                      warning};
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto it = transforms_.find(key); it != transforms_.end())
            return it->second;
        if (transforms_.size() >= kMaxCachedTransforms)
            transforms_.clear(); // a transform still in use lives on in its holder
        TransformPtr t = MakeTransform(c);
        transforms_.emplace(key, t);
        return t;
    }

private:
    using Key = std::tuple<QByteArray, int, int, bool, bool, QRgb>;
    std::mutex mutex_;
    std::map<Key, TransformPtr> transforms_;
};

// A page repeats itself: paper white, panels, bands, and photos enlarged to
// the printer's resolution.  Each row is converted as the list of its
// colour changes (one pixel per run of equal neighbours) and spread back.
void ConvertRow(const Transform &t, quint32 *row, int width, std::vector<quint32> &colours, std::vector<int> &runs)
{
    colours.clear();
    runs.clear();
    for (int x = 0; x < width; ++x) {
        if (x > 0 && row[x] == row[x - 1]) {
            ++runs.back();
        } else {
            colours.push_back(row[x]);
            runs.push_back(1);
        }
    }
    cmsDoTransform(t.transform, colours.data(), colours.data(), cmsUInt32Number(colours.size()));
    for (std::size_t i = 0; i < colours.size(); ++i) {
        std::fill_n(row, runs[i], colours[i]);
        row += runs[i];
    }
}

void RunRows(const Transform &t, QImage &image, int from, int to)
{
    std::vector<quint32> colours;
    std::vector<int> runs;
    colours.reserve(std::size_t(image.width()));
    runs.reserve(std::size_t(image.width()));
    for (int y = from; y < to; ++y)
        ConvertRow(t, reinterpret_cast<quint32 *>(image.scanLine(y)), image.width(), colours, runs);
}

} // namespace

std::optional<RenderingIntent> IntentFromName(QStringView name)
{
    for (const auto &[intent, n] : kIntentNames)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return intent;
    return std::nullopt;
}

QString IntentName(RenderingIntent intent)
{
    for (const auto &[i, n] : kIntentNames)
        if (i == intent)
            return QLatin1String(n);
    return {};
}

RenderingIntent IntentFromNumber(int n)
{
    return n >= 0 && n <= 3 ? RenderingIntent(n) : kDefaultIntent;
}

std::optional<ColourProfile> ColourProfile::Load(const QString &path, Use use, QString *code)
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path, kMaxProfileBytes);
    if (!bytes) {
        *code = QStringLiteral("E150");
        return std::nullopt;
    }
    return FromBytes(*bytes, use, code);
}

std::optional<ColourProfile> ColourProfile::FromBytes(const QByteArray &bytes, Use use, QString *code)
{
    // lcms2 checks the header's size against the bytes and the tag table
    // against the size; the signature "acsp" is what says ICC at all.
    if (bytes.size() < 132 || bytes.mid(36, 4) != "acsp") {
        *code = QStringLiteral("E150");
        return std::nullopt;
    }
    ProfilePtr h(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
    if (!h) {
        *code = QStringLiteral("E150");
        return std::nullopt;
    }
    if (!UsableAsOutput(h.get())) {
        *code = QStringLiteral("E151");
        return std::nullopt;
    }
    const cmsColorSpaceSignature space = cmsGetColorSpace(h.get());
    if (use == Use::RgbOutput && space != cmsSigRgbData) {
        *code = QStringLiteral("E152");
        return std::nullopt;
    }
    ColourProfile p;
    p.bytes_ = bytes;
    p.rgb_ = space == cmsSigRgbData;
    p.description_ = ProfileText(h.get(), cmsInfoDescription);
    return p;
}

QString ProfileFailureMessage(const QString &code, const QString &path)
{
    return Message(code) + LineBreaks(2) + Message(QStringLiteral("E153")) + u'[' + path + u']';
}

bool ApplyPageColour(QImage &image, const PageColour &colour)
{
    if (!colour.Active() || image.isNull() || image.format() != QImage::Format_RGB32)
        return false;
    const TransformPtr t = TransformCache::Instance().For(colour);
    if (!t)
        return false;
    const qint64 pixels = qint64(image.width()) * image.height();
    const int threads = int(std::clamp<qint64>(pixels / kPixelsPerThread, 1,
                                               std::max(1u, std::min(4u, std::thread::hardware_concurrency()))));
    if (threads == 1) {
        RunRows(*t, image, 0, image.height());
        return true;
    }
    (void)image.bits(); // detached here, so scanLine() never copies under the threads
    std::vector<std::thread> workers;
    const int step = (image.height() + threads - 1) / threads;
    for (int i = 1; i < threads; ++i)
        workers.emplace_back(RunRows, std::cref(*t), std::ref(image), i * step, std::min(image.height(), (i + 1) * step));
    RunRows(*t, image, 0, std::min(image.height(), step));
    for (std::thread &w : workers)
        w.join();
    return true;
}

PageColour AsProof(PageColour colour, bool gamutWarning)
{
    if (colour.Active())
        colour.kind = PageColour::Proof;
    colour.gamutWarning = gamutWarning;
    return colour;
}

QImage SoftProofImage(const QImage &srgb, const PageColour &proof)
{
    if (proof.kind != PageColour::Proof)
        return {};
    QImage copy = srgb.convertToFormat(QImage::Format_RGB32);
    if (!ApplyPageColour(copy, proof))
        return {};
    return copy;
}

} // namespace moku
