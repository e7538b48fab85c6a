/*
 * Rebuilds a shooting-information record and its titles from the fields a picture element stores.
 * It turns them into code, title and value rows for display, and finds the picture any element
 * shows.
 */
#include "elements/picture/PictureExif.h"

#include "elements/photo/PhotoLayout.h"
#include "exif/ExifDataFiles.h"
#include "exif/ExifVocabulary.h"
#include "exif/ExifLabelText.h"

namespace moku {

// Defaults come first, then stored layout values, file name and maker fields. Stored maker titles
// overwrite the group's loaded titles only when non-empty. An empty group leaves no titles.
void PictureExifRecord(const TImageWW &pic, TExif &exif, TExifTitle &titles)
{
    InitExif(exif);
    for (const auto &[key, value] : pic.Exif)
        SetExifLayoutValue(exif, key, value);
    if (!pic.FileName.isEmpty())
        exif.FileName = pic.FileName;
    exif.MakerKey = pic.MAKERNM;
    exif.MakerGroup = pic.LAYOUTTYPE;
    exif.PictureStyleKind = pic.EXIFTYPE;
    titles.clear();
    if (exif.MakerGroup.isEmpty())
        return;
    LoadTitles(exif.MakerGroup, titles);
    if (exif.MakerGroup == ExifGroup::NIKON) {
        if (pic.EXIFTYPE == QLatin1String("SIAGARI"))
            LoadNikonFinishTitles(CurrentExifDataFiles()->Ext01, titles);
        if (!pic.ExifTitle_RT_MD.isEmpty())
            titles[TitleSlot::RT_MD] = pic.ExifTitle_RT_MD;
    } else if (exif.MakerGroup == ExifGroup::CANON) {
        if (!pic.ExifTitle_PICTSTYLE_4.isEmpty())
            titles[TitleSlot::PICTSTYLE_4] = pic.ExifTitle_PICTSTYLE_4;
        if (!pic.ExifTitle_PICTSTYLE_5.isEmpty())
            titles[TitleSlot::PICTSTYLE_5] = pic.ExifTitle_PICTSTYLE_5;
    }
}

// Empty when the element has neither file name nor stored values; an empty group falls back to
// OTHERS titles, and rows follow CodesOfGroup's order.
std::vector<ExifRow> PictureExifRows(const TImageWW &pic)
{
    std::vector<ExifRow> rows;
    if (pic.FileName.isEmpty() && pic.Exif.empty())
        return rows;
    TExif exif;
    TExifTitle titles;
    PictureExifRecord(pic, exif, titles);
    if (exif.MakerGroup.isEmpty()) {
        exif.MakerGroup = ExifGroup::OTHERS;
        LoadTitles(exif.MakerGroup, titles);
    }
    const ExifValueOptions options = ExifValueOptionsFromSettings();
    for (const QString &code : CodesOfGroup(exif.MakerGroup)) {
        const QString title = TitleOf(titles, exif.MakerGroup, code);
        if (title.isEmpty())
            continue; // DATETIME and items the group names no title for
        rows.push_back({code, title, ValueOf(exif, exif.MakerGroup, code, options)});
    }
    return rows;
}

// A grid cell defers to its first kMlKomaImage child; any other part, or a cell without one, gives
// its Picture pointer; other elements give null.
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
