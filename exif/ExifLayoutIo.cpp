/*
 * Stores a picture's EXIF record as keys of one layout-file section and reads it back. Both
 * directions walk the shared ExifLayoutKeys list, so position i of the record pairs with key i.
 * Reading also rebuilds the group's titles from ext01, then lets titles saved in the section
 * override the NIKON and CANON slots.
 */
#include "exif/ExifLayoutIo.h"

#include "exif/ExifDataFiles.h"

namespace moku {

void WriteExifKeys(IniFile &ini, const QString &section, const TExif &exif, const TExifTitle &titles)
{
    // A record without a group is written as OTHERS, and MAKERNM and LAYOUTTYPE both carry that
    // same group.
    const QString group = exif.MakerGroup.isEmpty() ? ExifGroup::OTHERS : exif.MakerGroup;
    ini.writeString(section, QStringLiteral("MAKERNM"), group);
    ini.writeString(section, QStringLiteral("LAYOUTTYPE"), group);
    const QStringList &keys = ExifLayoutKeys();
    for (int i = 0; i < keys.size(); ++i)
        ini.writeString(section, keys.at(i), ExifLayoutValueAt(exif, i));
    if (group == ExifGroup::NIKON) {
        ini.writeString(section, QStringLiteral("ExifTitle_RT_MD"), titles[TitleSlot::RT_MD]);
        ini.writeString(section, QStringLiteral("EXIFTYPE"), exif.PictureStyleKind);
    } else if (group == ExifGroup::CANON) {
        ini.writeString(section, QStringLiteral("ExifTitle_PICTSTYLE_4"), titles[TitleSlot::PICTSTYLE_4]);
        ini.writeString(section, QStringLiteral("ExifTitle_PICTSTYLE_5"), titles[TitleSlot::PICTSTYLE_5]);
    }
}

void ReadExifKeys(const IniFile &ini, const QString &section, const IniFile &ext01, TExif &exif,
                  TExifTitle &titles)
{
    // Clearing first ensures no field of a previous record survives a key the section lacks.
    ClearExif(exif);
    for (const QString &key : ExifLayoutKeys())
        SetExifLayoutValue(exif, key, ini.readString(section, key, key == QLatin1String("GPS_ALTREF")
                                                                       ? QStringLiteral("99") : QString()));
    // Only LAYOUTTYPE decides the group on reading; MAKERNM is not read back.
    exif.MakerGroup = ini.readString(section, QStringLiteral("LAYOUTTYPE"), ExifGroup::OTHERS);
    LoadTitles(ext01, exif.MakerGroup, titles);
    if (exif.MakerGroup == ExifGroup::NIKON) {
        exif.PictureStyleKind = ini.readString(section, QStringLiteral("EXIFTYPE"));
        if (exif.PictureStyleKind == QLatin1String("SIAGARI"))
            LoadNikonFinishTitles(ext01, titles);
        // hasKey keeps the title loaded from ext01 when the section saved none, instead of
        // overwriting it with an empty text.
        if (ini.hasKey(section, QStringLiteral("ExifTitle_RT_MD")))
            titles[TitleSlot::RT_MD] = ini.readString(section, QStringLiteral("ExifTitle_RT_MD"));
    } else if (exif.MakerGroup == ExifGroup::CANON) {
        if (ini.hasKey(section, QStringLiteral("ExifTitle_PICTSTYLE_4")))
            titles[TitleSlot::PICTSTYLE_4] = ini.readString(section, QStringLiteral("ExifTitle_PICTSTYLE_4"));
        if (ini.hasKey(section, QStringLiteral("ExifTitle_PICTSTYLE_5")))
            titles[TitleSlot::PICTSTYLE_5] = ini.readString(section, QStringLiteral("ExifTitle_PICTSTYLE_5"));
    }
}

} // namespace moku
