/*
 * Reads still WebP pictures from bytes in memory through libwebp. ReadWebpHeader takes the size,
 * alpha and lossless flags from the bitstream, and the orientation and colour source from the
 * container's EXIF and ICC chunks. DecodeWebp runs the header pass again and works out the kept
 * size. It checks that size against the pixel budget, then has libwebp decode, scaled if needed,
 * straight into a QImage's memory. Transparent pixels are then composed on white. libwebp status
 * codes pass through StatusFor to the engine's codes.
 */
#include "imaging/WebpCodec.h"

#include "imaging/ContainerExif.h"
#include "imaging/EngineStatus.h"
#include "imaging/ExifMarkers.h"
#include "imaging/PixelOps.h"

#include <webp/decode.h>

#include <cmath>

namespace moku {

namespace {

// Only OK, out of memory and unsupported feature have their own engine code, so every other
// libwebp status, such as a truncated stream, counts as a damaged file.
int StatusFor(VP8StatusCode code)
{
    switch (code) {
    case VP8_STATUS_OK:
        return kIKOk;
    case VP8_STATUS_OUT_OF_MEMORY:
        return kIKMemoryError;
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return kIKUnsupported;
    default:
        return kIKDamagedFile;
    }
}

// The size libwebp scales to: the smallest of the picture's shape that is at
// least minWidth x minHeight, or the whole picture.
QSize ScaledSize(int width, int height, int minWidth, int minHeight)
{
    // There is no upscaling: a missing minimum or a picture that already fits inside the minimum
    // keeps the full size.
    if (minWidth <= 0 || minHeight <= 0 || (minWidth >= width && minHeight >= height))
        return QSize(width, height);
    // The larger ratio makes both sides reach their minimum. Example: 4000x2000 with a minimum of
    // 500x500 gives s = max(0.125, 0.25) = 0.25 and a kept size of 1000x500.
    const double s = std::max(double(minWidth) / width, double(minHeight) / height);
    return QSize(std::clamp(int(std::ceil(width * s)), 1, width), std::clamp(int(std::ceil(height * s)), 1, height));
}

} // namespace

int ReadWebpHeader(const std::uint8_t *data, std::size_t size, WebpHeader *header)
{
    WebPBitstreamFeatures features;
    if (const int status = StatusFor(WebPGetFeatures(data, size, &features)); status != kIKOk)
        return status;
    // Animated files have readable features but are refused before any size is taken.
    if (features.has_animation)
        return kIKUnsupported;
    if (features.width <= 0 || features.height <= 0)
        return kIKDamagedFile;
    header->width = features.width;
    header->height = features.height;
    header->alpha = features.has_alpha != 0;
    // In libwebp's features, format 2 marks a lossless bitstream, and this flag drives the
    // full-size budget check in DecodeWebp.
    header->lossless = features.format == 2;
    const ContainerBlocks blocks = ReadWebpBlocks(data, size);
    const JpegExifFacts exif = ReadExifBlockFacts(reinterpret_cast<const std::uint8_t *>(blocks.exif.constData()),
                                                  std::size_t(blocks.exif.size()));
    header->orientation = exif.orientation;
    header->colour.iccProfile = blocks.icc;
    // The Adobe RGB marker counts only when there is no ICC profile, so an embedded profile always
    // wins.
    header->colour.adobeRgbMarker = blocks.icc.isEmpty() && exif.adobeRgbMarker;
    return kIKOk;
}

int DecodeWebp(const std::uint8_t *data, std::size_t size, const RawRequest &request, RawPicture *out)
{
    WebpHeader header;
    if (const int status = ReadWebpHeader(data, size, &header); status != kIKOk)
        return status;
    const QSize kept = ScaledSize(header.width, header.height, request.minWidth, request.minHeight);
    // Lossless pictures are decoded whole before scaling: their full size is the budget too.
    if (!PixelsAllowed(kept.width(), kept.height())
        || (header.lossless && !PixelsAllowed(header.width, header.height)))
        return kIKMemoryError;
    QImage image(kept, QImage::Format_RGB32);
    // A null image means the pixel buffer could not be allocated.
    if (image.isNull())
        return kIKMemoryError;

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return kIKOtherError;
    // Scaling is switched on only when the kept size differs from the stored one, so a full-size
    // request decodes unscaled.
    if (kept.width() != header.width || kept.height() != header.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = kept.width();
        config.options.scaled_height = kept.height();
    }
    // Lossy filtering on a second thread, as libwebp offers.
    config.options.use_threads = 1;
    // RGB32 lies in memory as B, G, R, A: libwebp writes straight into the picture.
    config.output.colorspace = MODE_BGRA;
    // With external memory, libwebp writes rows at the image's own stride, which may include
    // padding, and it needs the buffer's total size to check that every row fits.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = std::size_t(image.sizeInBytes());
    const VP8StatusCode code = WebPDecode(data, size, &config);
    // The decoder buffer is released before the status check, so it is released on failure too;
    // with external memory the image's pixels stay owned by the QImage.
    WebPFreeDecBuffer(&config.output);
    if (const int status = StatusFor(code); status != kIKOk)
        return status;
    for (int y = 0; y < image.height(); ++y)
        ComposeOnWhite(image.scanLine(y), std::size_t(image.width()));
    // Only a successful decode touches out; on any failure the caller's picture is left as it was.
    out->image = std::move(image);
    return kIKOk;
}

} // namespace moku
