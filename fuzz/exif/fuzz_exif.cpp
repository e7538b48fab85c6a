// libFuzzer target: the EXIF reader with every maker-note decoder, fed a
// whole photo file (JPEG or TIFF) from memory.
#include "exif/ExifDataFiles.h"
#include "exif/ExifReader.h"
#include "exif/ExifVocabulary.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const auto files = moku::CurrentExifDataFiles();
    moku::TExif exif;
    moku::TExifTitle titles;
    moku::ReadExifBytes(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)),
                        QStringLiteral("fuzz.jpg"), exif, titles, *files);
    // The derived texts run over whatever the reader stored.
    moku::DateTextOf(files->Exk01, exif.DateTime, 3);
    moku::TimeTextOf(files->Exk01, exif.DateTime, 3);
    return 0;
}
