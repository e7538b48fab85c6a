// libFuzzer target: JPEG and TIFF bytes through every reading path of the
// imaging engine (headers, full decode, DCT-scaled decode, EXIF thumbnail),
// then the pixel operations on whatever came out.

#include "imaging/Decoder.h"
#include "imaging/JpegCodec.h"
#include "imaging/PixelOps.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Small enough that a lying header cannot exhaust the fuzzer's memory.
    moku::SetPixelLimit(4'000'000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    moku::IKFileInfo info;
    moku::ReadPictureHeader(data, size, &info);

    QImage image;
    if (moku::DecodePicture(data, size, 0, 0, &image, nullptr) == moku::kIKOk) {
        const QImage small = moku::Resample(image, std::max(1, image.width() / 3), std::max(1, image.height() / 2) + 1);
        const QImage turned = moku::TurnAndMirror(small, 1, true, false);
        (void)moku::Sharpen(turned);
    }
    QImage scaled;
    int denominator = 0;
    moku::DecodePicture(data, size, 16, 16, &scaled, &denominator);

    QImage thumbnail;
    moku::ReadExifThumbnail(data, size, &thumbnail);
    return 0;
}
