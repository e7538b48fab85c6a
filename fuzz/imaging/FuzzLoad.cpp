// libFuzzer target: JPEG and TIFF bytes through every reading path of the
// imaging engine (headers, the thumbnail and working-size decodes the program
// makes, the whole decode of modest pictures, the EXIF thumbnail, both
// orientation modes), then the pixel operations on whatever came out.  The
// engine's own limits apply, so a header announcing a giant picture is met
// exactly as a user's file would be.

#include "imaging/Decoder.h"
#include "imaging/PixelOps.h"

#include <cstddef>
#include <cstdint>

namespace {

// Whole decodes are what IKFileLoad does; the program itself always asks for
// a size, so only pictures this small are decoded whole here (a whole decode
// of a 200 MP header would be a legitimate 800 MB).
constexpr std::int64_t kWholeDecodePixels = 4'000'000;

// Decodes at least width x height; the pixel operations run on small results
// only, so that the fuzzer's time goes to the decoders.
void Decode(const std::uint8_t *data, std::size_t size, int width, int height, bool stored)
{
    moku::DecodeRequest request;
    request.minWidth = width;
    request.minHeight = height;
    request.options.storedOrientation = stored;
    request.options.keepPartial = stored;   // both settings, without doubling the runs
    moku::DecodedPicture picture;
    if (moku::DecodePicture(data, size, request, &picture) == moku::kIKOk && !picture.image.isNull()
        && std::int64_t(picture.image.width()) * picture.image.height() <= 250'000) {
        const QImage &image = picture.image;
        const QImage small = moku::Resample(image, std::max(1, image.width() / 3), std::max(1, image.height() / 2) + 1);
        const QImage turned = moku::TurnAndMirror(small, 1, true, false);
        (void)moku::Sharpen(turned);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    moku::IKFileInfo info;
    if (moku::ReadPictureHeader(data, size, &info) != moku::kIKOk)
        return 0;
    // The thumbnail strip's box, and the working size of a placed photo.
    const QSize thumb = moku::FittedSize(info.width, info.height, 96);
    Decode(data, size, thumb.width(), thumb.height(), false);
    const QSize work = moku::FittedSize(info.width, info.height, 4096);
    Decode(data, size, work.width(), work.height(), true);
    if (std::int64_t(info.width) * info.height <= kWholeDecodePixels)
        Decode(data, size, 0, 0, false);

    QImage thumbnail;
    moku::ReadExifThumbnail(data, size, &thumbnail);
    return 0;
}
