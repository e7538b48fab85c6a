// libFuzzer target: HEIF (HEIC, AVIF), WebP and PNG bytes through their
// decoders as the engine calls them: the header, a thumbnail-sized decode
// (HEIF's thumbnail items, WebP's scaling, PNG's row reduction), and the
// whole picture when it is modest.  The engine's limits apply as for a file.
#include "imaging/EngineStatus.h"
#include "imaging/HeifCodec.h"
#include "imaging/PngCodec.h"
#include "imaging/WebpCodec.h"

#include <cstddef>
#include <algorithm>
#include <cstdint>

namespace {

constexpr std::int64_t kWholeDecodePixels = 1'000'000;

template <typename Decode>
void Run(const std::uint8_t *data, std::size_t size, int width, int height, Decode decode)
{
    moku::RawRequest thumb;
    thumb.minWidth = std::max(1, width / 8);
    thumb.minHeight = std::max(1, height / 8);
    moku::RawPicture picture;
    decode(data, size, thumb, &picture);
    if (std::int64_t(width) * height <= kWholeDecodePixels)
        decode(data, size, moku::RawRequest(), &picture);
}

} // namespace

// libdav1d (libheif's AV1 decoder) keeps 40 bytes of a damaged AVIF's
// picture that nobody hands back to us; that is its leak, not ours.
extern "C" const char *__lsan_default_suppressions() { return "leak:libdav1d.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (moku::HeifHeader h; moku::ReadHeifHeader(data, size, &h) == moku::kIKOk)
        Run(data, size, h.width, h.height, moku::DecodeHeif);
    if (moku::WebpHeader h; moku::ReadWebpHeader(data, size, &h) == moku::kIKOk)
        Run(data, size, h.width, h.height, moku::DecodeWebp);
    if (moku::PngHeader h; moku::ReadPngHeader(data, size, &h) == moku::kIKOk)
        Run(data, size, h.width, h.height, moku::DecodePng);
    return 0;
}
