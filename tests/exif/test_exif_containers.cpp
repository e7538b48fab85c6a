// The shooting information of HEIC, AVIF, WebP and PNG files made from
// camera JPEGs equals the JPEG's own, field by field.
#include "exif/ExifReader.h"
#include "exif/ExifRecord.h"
#include "imaging/ContainerExif.h"

#include "common/PhotoFormats.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace moku;
using namespace moku::test;

namespace {

// File facts (name, size) differ by nature between the containers.
bool FileFact(const QString &key) { return key == QLatin1String("FILENM") || key == QLatin1String("FL_SIZE"); }

} // namespace

TEST(ExifContainers, EveryContainerGivesTheJpegsFields)
{
    // Each kind is written to one name in this folder and is overwritten by the next photo; the
    // folder goes away when the test ends.
    QTemporaryDir dir;
    const struct {
        Container kind;
        const char *suffix;
    } kinds[] = {{Container::Heic, "heic"},
                 {Container::Avif, "avif"},
                 {Container::Webp, "webp"},
                 {Container::Png, "png"},
                 {Container::PngRawProfileText, "text.png"}};
    for (const char *photo : {"Canon_40D.jpg", "Nikon_D70.jpg"}) {
        const QString jpeg = SharedJpeg(QString::fromLatin1(photo));
        TExif want;
        TExifTitle wantTitles;
        // The JPEG's own reading is the reference that every converted file must match.
        ASSERT_EQ(ReadExifFile(jpeg, want, wantTitles), ExifReadStatus::Read) << photo;
        for (const auto &k : kinds) {
            SCOPED_TRACE(std::string(photo) + " as " + k.suffix);
            // The text.png kind yields x.text.png, so it gets a file apart from x.png.
            const QString out = dir.filePath(QStringLiteral("x.") + QString::fromLatin1(k.suffix));
            ASSERT_TRUE(MakeContainer(jpeg, k.kind, out));
            TExif got;
            TExifTitle titles;
            ASSERT_EQ(ReadExifFile(out, got, titles), ExifReadStatus::Read);
            int compared = 0;
            // Every layout key is compared except file name and size.
            for (const QString &key : ExifLayoutKeys()) {
                if (FileFact(key))
                    continue;
                EXPECT_EQ(ExifLayoutValue(got, key), ExifLayoutValue(want, key)) << key.toStdString();
                ++compared;
            }
            // A floor on the number of compared keys, so an empty key list cannot pass.
            EXPECT_GT(compared, 20);
        }
    }
}

TEST(ExifContainers, BrokenContainersHoldNoExif)
{
    // Lengths that run past the end, an offset field past the item, hex that stops short.
    const QByteArray webp = QByteArray("RIFF\xff\xff\xff\x0fWEBPEXIF\xff\xff\x00\x00II*\0", 24);
    // The RIFF size and the EXIF chunk size both run far beyond the 24 bytes given.
    EXPECT_TRUE(ReadContainerExif(reinterpret_cast<const std::uint8_t *>(webp.constData()), std::size_t(webp.size())).isEmpty());
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The 56 bytes taken include the literal's closing NUL, which makes the chunk data 48 bytes,
    // as its length field says. The hex count promises more digits than follow.
    png += QByteArray("\0\0\0\x30tEXtRaw profile type exif\0\nexif\n      99\n4578696600", 8 + 48);
    png += QByteArray(4, '\0');
    EXPECT_TRUE(ReadContainerExif(reinterpret_cast<const std::uint8_t *>(png.constData()), std::size_t(png.size())).isEmpty());
    // BareExifBlock drops the Exif header; the test expects nothing back unless a TIFF byte order
    // follows it.
    EXPECT_TRUE(BareExifBlock(QByteArray("Exif\0\0XX*\0\0\0\0\0", 14)).isEmpty());
    EXPECT_EQ(BareExifBlock(QByteArray("Exif\0\0II*\0\x08\0\0\0", 14)), QByteArray("II*\0\x08\0\0\0", 8));
}
