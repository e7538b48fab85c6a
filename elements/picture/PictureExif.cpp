#include "elements/picture/PictureExif.h"

#include "elements/photo/PhotoLayout.h"
#include "exif/ExifDataFiles.h"
#include "exif/ExifVocabulary.h"
#include "platform/Settings.h"

namespace moku {

std::vector<ExifRow> PictureExifRows(const TImageWW &pic)
{
    std::vector<ExifRow> rows;
    if (pic.FileName.isEmpty() && pic.Exif.empty())
        return rows;
    TExif exif;
    InitExif(exif);
    for (const auto &[key, value] : pic.Exif)
        SetExifLayoutValue(exif, key, value);
    const QString group = pic.LAYOUTTYPE.isEmpty() ? QStringLiteral("OTHERS") : pic.LAYOUTTYPE;
    TExifTitle titles;
    LoadTitles(group, titles);
    ExifValueOptions options;
    options.FilePath = Settings::Exif::FilePath.Read();
    options.DateFormat = Settings::Exif::DateFormat.Read();
    options.TimeFormat = Settings::Exif::TimeFormat.Read();
    for (const QString &code : CodesOfGroup(group)) {
        const QString title = TitleOf(titles, group, code);
        if (title.isEmpty())
            continue; // DATETIME and items the group names no title for
        rows.push_back({code, title, ValueOf(exif, group, code, options)});
    }
    return rows;
}

TImageWW *PictureOf(TControl *el)
{
    if (auto *pic = dynamic_cast<TImageWW *>(el))
        return pic;
    if (auto *photo = dynamic_cast<TPhoto *>(el))
        return PhotoPicture(*photo);
    if (auto *part = dynamic_cast<TMlKomaBaseWW *>(el)) {
        if (part->CtlNo == kMlKoma) // a grid cell shows the picture of its picture area
            for (const auto &c : part->Children())
                if (c->CtlNo == kMlKomaImage)
                    return PictureOf(c.get());
        return part->Picture;
    }
    return nullptr;
}

} // namespace moku
