/*
 * Finds the TIFF block inside a photo's bytes and hands it to ExifParser. ReadExifFile maps the
 * file, or reads it whole when mapping fails, and passes the bytes to ReadExifBytes. ReadExifBytes
 * resets the record and titles, sniffs the container from the first four bytes, and picks the TIFF
 * bytes: the joined APP1 payloads of a JPEG, the whole file for TIFF, or ReadContainerExif's block
 * for anything else. Whether parser.run finds a valid header decides between Read and NoExif.
 */
#include "exif/ExifReader.h"

#include "exif/ExifDataFiles.h"
#include "exif/ExifParser.h"
#include "imaging/ContainerExif.h"

#include <QFile>

namespace moku {

PhotoContainer SniffPhotoContainer(QByteArrayView head)
{
    // The same signatures the engine's IKFileType answers with 23 (JPEG) and
    // 8..14 (TIFF); the picture element asks the engine before reading, and
    // this test on bytes lets the reader serve tests and the fuzzer too.
    const auto b = [&](int i) { return static_cast<quint8>(head[i]); };
    // JPEG means the SOI marker FF D8 followed by the FF that opens the next marker; shorter input
    // falls through.
    if (head.size() >= 3 && b(0) == 0xFF && b(1) == 0xD8 && b(2) == 0xFF)
        return PhotoContainer::Jpeg;
    // TIFF means "II" with 42 stored little-endian or "MM" with 42 stored big-endian.
    if (head.size() >= 4
        && ((b(0) == 'I' && b(1) == 'I' && b(2) == 42 && b(3) == 0)
            || (b(0) == 'M' && b(1) == 'M' && b(2) == 0 && b(3) == 42)))
        return PhotoContainer::Tiff;
    return PhotoContainer::Other;
}

bool CollectJpegApp1(QByteArrayView file, QByteArray *app1)
{
    app1->clear();
    const qint64 n = file.size();
    const auto at = [&](qint64 i) { return static_cast<quint8>(file[i]); };
    if (n < 2 || at(0) != 0xFF || at(1) != 0xD8)
        return false;
    // p always points at the FF that should open the next marker.
    qint64 p = 2;
    // A scan that stops early keeps the APP1 data already collected, so a
    // photo cut off after its header still shows its shooting information.
    const auto stopped = [&] { return !app1->isEmpty(); };
    for (;;) {
        if (p >= n || at(p) != 0xFF)
            return stopped();
        // Runs of FF fill bytes before a marker code are skipped.
        while (p < n && at(p) == 0xFF)
            ++p;
        if (p >= n)
            return stopped();
        const quint8 m = at(p++);
        // Start of scan ends the header segments; true here even when no APP1 was seen, and the
        // caller then rejects the empty result.
        if (m == 0xDA)
            return true;
        // TEM and RST0..RST7 are standalone markers with no length field.
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7))
            continue;
        if (p + 2 > n)
            return stopped();
        // Big-endian length that counts its own two bytes, e.g. bytes 00 10 give len 16 and a
        // 14-byte body.
        const qint64 len = (qint64(at(p)) << 8) | at(p + 1);
        p += 2;
        // A length of 0 or 1 would move p backwards and could loop forever.
        if (len <= 1)
            return stopped();
        // Clamped to the bytes left, so a truncated last APP1 still contributes what exists.
        const qint64 body = std::min<qint64>(len - 2, n - p);
        if (m == 0xE1)
            app1->append(file.data() + p, body);
        p += len - 2;
        if (p > n)
            return stopped();
    }
}

ExifReadStatus ReadExifBytes(QByteArrayView file, const QString &path, TExif &exif,
                             TExifTitle &titles, const ExifDataFiles &files)
{
    // Reset happens before any early return, so NoExif leaves the record at its initial values.
    InitExif(exif);
    titles.clear();
    QByteArray app1;
    QByteArray block;
    QByteArrayView tiff;
    qint64 base = 0;
    switch (SniffPhotoContainer(file.first(std::min<qint64>(file.size(), 4)))) {
    case PhotoContainer::Jpeg: {
        // The first APP1 must begin with "Exif" (any case) and a zero byte; the TIFF header is
        // read from offset 6.
        if (!CollectJpegApp1(file, &app1) || app1.size() < 6
            || QByteArrayView(app1).first(4).compare(QByteArrayView("Exif"), Qt::CaseInsensitive) != 0
            || app1[4] != 0)
            return ExifReadStatus::NoExif;
        tiff = app1;
        base = 6;
        break;
    }
    case PhotoContainer::Tiff:
        tiff = file;
        break;
    case PhotoContainer::Other:
        // HEIF, WebP and PNG carry the same block, found by their own structure.
        block = ReadContainerExif(reinterpret_cast<const std::uint8_t *>(file.data()), std::size_t(file.size()));
        if (block.isEmpty())
            return ExifReadStatus::NoExif;
        tiff = block;
        break;
    }
    const auto titleIndex = TitleIndexOf(files);
    const auto labelIndex = LabelIndexOf(files);
    ExifParser parser(tiff, *titleIndex, *labelIndex, exif, titles);
    return parser.run(base, path, file.size()) ? ExifReadStatus::Read : ExifReadStatus::NoExif;
}

ExifReadStatus ReadExifBytes(QByteArrayView file, const QString &path, TExif &exif,
                             TExifTitle &titles)
{
    const auto files = CurrentExifDataFiles();
    return ReadExifBytes(file, path, exif, titles, *files);
}

ExifReadStatus ReadExifFile(const QString &path, TExif &exif, TExifTitle &titles)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        InitExif(exif);
        titles.clear();
        return ExifReadStatus::CannotOpen;
    }
    const qint64 size = f.size();
    // An empty file still gets a reset record and a status from ReadExifBytes instead of mapping
    // zero bytes.
    if (size <= 0)
        return ReadExifBytes(QByteArrayView(), path, exif, titles);
    // Mapped, not read: only the header blocks of the file are touched.
    uchar *mapped = f.map(0, size);
    if (mapped) {
        const auto status = ReadExifBytes(
            QByteArrayView(reinterpret_cast<const char *>(mapped), size), path, exif, titles);
        // The view points into the mapping, so unmapping waits until the parse has finished.
        f.unmap(mapped);
        return status;
    }
    const QByteArray all = f.readAll();
    // A short read is reported as CannotOpen rather than parsing partial bytes.
    if (all.size() != size) {
        InitExif(exif);
        titles.clear();
        return ExifReadStatus::CannotOpen;
    }
    return ReadExifBytes(all, path, exif, titles);
}

bool ReadExif(const QString &path, TExif &exif, TExifTitle &titles)
{
    return ReadExifFile(path, exif, titles) == ExifReadStatus::Read;
}

} // namespace moku
