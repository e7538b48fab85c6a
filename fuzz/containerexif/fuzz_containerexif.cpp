// libFuzzer target: the EXIF blocks of HEIF, WebP and PNG containers (the
// HEIF Exif item and its offset field, WebP's EXIF chunk, PNG's eXIf chunk
// and the hex "Raw profile type exif" text, plain or compressed), found and
// then read by the EXIF reader with every maker-note decoder.
#include "exif/ExifDataFiles.h"
#include "exif/ExifReader.h"
#include "imaging/ContainerExif.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const auto files = moku::CurrentExifDataFiles();
    (void)moku::ReadWebpBlocks(data, size);
    moku::TExif exif;
    moku::TExifTitle titles;
    moku::ReadExifBytes(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)),
                        QStringLiteral("fuzz.heic"), exif, titles, *files);
    return 0;
}
