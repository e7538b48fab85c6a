#include "exif/ExifDump.h"

#include "exif/ExifDataFiles.h"
#include "exif/ExifReader.h"
#include "exif/ExifRecord.h"
#include "exif/ExifVocabulary.h"

namespace moku {

int RunExifDump(const QStringList &files, QTextStream &out, QTextStream &err)
{
    const auto data = CurrentExifDataFiles();
    int result = 0;
    bool first = true;
    for (const QString &path : files) {
        TExif exif;
        TExifTitle titles;
        if (ReadExifFile(path, exif, titles) == ExifReadStatus::CannotOpen) {
            // The catalogue's text for a photo that cannot be read is the
            // caller's; the code names the case.
            err << "ReadError: " << path << '\n';
            result = 1;
            continue;
        }
        if (!first)
            out << '\n';
        first = false;
        out << "MAKERNM=" << exif.MakerGroup << '\n';
        out << "LAYOUTTYPE=" << exif.MakerGroup << '\n';
        const QStringList &keys = ExifLayoutKeys();
        for (int i = 0; i < keys.size(); ++i) {
            const QString &key = keys.at(i);
            QString value = ExifLayoutValueAt(exif, i);
            // DATE and TIME as a label shows them (default formats).
            if (!exif.DateTime.isEmpty() && key == ExifCode::DATE)
                value = DateTextOf(data->Exk01, exif.DateTime, 0);
            else if (!exif.DateTime.isEmpty() && key == ExifCode::TIME)
                value = TimeTextOf(data->Exk01, exif.DateTime, 0);
            out << key << '=' << value << '\n';
        }
    }
    out.flush();
    err.flush();
    return result;
}

} // namespace moku
