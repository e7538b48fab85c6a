#pragma once
// Reading a photo's shooting information into a TExif record.

#include "exif/ExifRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace moku {

struct ExifDataFiles;

enum class PhotoContainer { Jpeg, Tiff, Other };

// The container of a photo from its first bytes (the signatures behind
// the engine's IKFileType codes: 23 JPEG, 8..14 TIFF).
PhotoContainer SniffPhotoContainer(QByteArrayView head);

// The concatenated APP1 payloads of a JPEG (every APP1 in file order);
// false when the marker scan fails before the start of scan.
bool CollectJpegApp1(QByteArrayView file, QByteArray *app1);

enum class ExifReadStatus {
    Read,        // a TIFF header with a valid byte-order mark was found
    NoExif,      // readable file without EXIF (record left at its initial values)
    CannotOpen,  // the file could not be opened or mapped
};

// Fills `exif` (reset with InitExif first) and `titles` from a photo file.
ExifReadStatus ReadExifFile(const QString &path, TExif &exif, TExifTitle &titles);
bool ReadExif(const QString &path, TExif &exif, TExifTitle &titles);

// The same over the bytes of a whole file already in memory (tests, fuzzing).
ExifReadStatus ReadExifBytes(QByteArrayView file, const QString &path, TExif &exif,
                             TExifTitle &titles);
ExifReadStatus ReadExifBytes(QByteArrayView file, const QString &path, TExif &exif,
                             TExifTitle &titles, const ExifDataFiles &files);

} // namespace moku
