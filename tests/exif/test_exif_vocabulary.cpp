// Field vocabulary, title sets, value tables and date/time texts.
#include "exif/ExifDataFiles.h"
#include "exif/ExifLayoutIo.h"
#include "exif/ExifRecord.h"
#include "exif/ExifVocabulary.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace moku;

TEST(ExifRecord, InitialiseAndClear)
{
    TExif e;
    // InitExif sets text fields to "---" but leaves FileName, ImageSize and Title empty, and sets
    // GpsAltitudeRef to 99, meaning no reference.
    InitExif(e);
    EXPECT_EQ(e.Model, "---");
    EXPECT_EQ(e.PictStyle8, "---");
    EXPECT_EQ(e.Etc2, "---");
    EXPECT_TRUE(e.FileName.isEmpty());
    EXPECT_TRUE(e.ImageSize.isEmpty());
    EXPECT_TRUE(e.Title.isEmpty());
    EXPECT_EQ(e.GpsAltitudeRef, 99);
    e.MakerGroup = "NIKON";
    e.GpsAltitudeRef = 0;
    // ClearExif empties every text, Model included, and puts the reference back to 99.
    ClearExif(e);
    EXPECT_TRUE(e.Model.isEmpty());
    EXPECT_TRUE(e.MakerGroup.isEmpty());
    EXPECT_EQ(e.GpsAltitudeRef, 99);
}

TEST(ExifRecord, LayoutKeysRoundTrip)
{
    // The 51 layout keys, FILENM first and PLACE last, each copied from one record to another
    // through its text value.
    const QStringList &keys = ExifLayoutKeys();
    EXPECT_EQ(keys.first(), "FILENM");
    EXPECT_EQ(keys.last(), "PLACE");
    EXPECT_EQ(keys.size(), 51);
    TExif a;
    InitExif(a);
    a.Etc1 = "123";
    a.Etc2 = "ON";
    a.GpsAltitudeRef = 1;
    TExif b;
    InitExif(b);
    for (const QString &k : keys)
        EXPECT_TRUE(SetExifLayoutValue(b, k, ExifLayoutValue(a, k))) << k.toStdString();
    // Etc1 and Etc2 travel under BODY_NO and COLOR, and the numeric GpsAltitudeRef travels as
    // text.
    EXPECT_EQ(ExifLayoutValue(b, "BODY_NO"), "123");
    EXPECT_EQ(ExifLayoutValue(b, "COLOR"), "ON");
    EXPECT_EQ(b.GpsAltitudeRef, 1);
}

TEST(ExifTitles, GroupsPickTheirSections)
{
    TExifTitle t;
    // Each load replaces the whole title set with the group's section, so a slot the new group
    // lacks comes back empty.
    LoadTitles("CANON", t);
    EXPECT_EQ(t[TitleSlot::SBR], "AV(絞り数値)");
    EXPECT_EQ(t[TitleSlot::FILENM], "ファイル名");
    EXPECT_EQ(TitleOf(t, "CANON", "LZ_FNO"), "");
    LoadTitles("CASIO", t);
    EXPECT_EQ(t[TitleSlot::RT_MD], "露出モード");
    EXPECT_TRUE(t[TitleSlot::QUALITY].isEmpty()); // emptied by the load
    LoadTitles("OLYMPUS", t);
    EXPECT_EQ(t[TitleSlot::PICTSTYLE_1], "アートフィルター");
    EXPECT_EQ(t[TitleSlot::IMG_SZ], "アスペクト比");
    LoadTitles("NON_EXIF", t);
    // TitleOf looks a title up by group and code; SBR has no NON_EXIF title.
    EXPECT_EQ(TitleOf(t, "NON_EXIF", "FL_SIZE"), "ファイルサイズ");
    EXPECT_EQ(TitleOf(t, "NON_EXIF", "SBR"), "");
    EXPECT_EQ(TitleOf(t, "OTHERS", "DATETIME"), "");
}

TEST(ExifTitles, DeletedKeyBlanksItsTitle)
{
    // The built-in title text, version 340, edited in memory before titles are loaded from it.
    IniFile ext = IniFile::FromText(DefaultExt01Text());
    EXPECT_EQ(ext.readString("Data", "Ver"), "340");
    ext.deleteKey("TITLE_PEN", "ISO");
    TExifTitle t;
    // This group's titles come from section TITLE_PEN, so deleting its ISO key blanks only that
    // slot.
    LoadTitles(ext, "PENTAX", t);
    EXPECT_TRUE(t[TitleSlot::ISO].isEmpty());
    EXPECT_EQ(t[TitleSlot::ETC_1], "ﾌﾞﾗｹｯﾄ");
}

TEST(ExifLabels, TellingRowsAndEntryCounts)
{
    // Codes can be words, hex, spaced text or "-"; an empty or unknown code gives an empty label.
    EXPECT_EQ(LookupLabel("N07", "MANUAL"), "マニュアル(Ｍ)");
    EXPECT_EQ(LookupLabel("N13", "FFFF"), "オート");
    EXPECT_EQ(LookupLabel("N15", "B & W"), "白黒");
    EXPECT_EQ(LookupLabel("N22", "-"), "段減感");
    EXPECT_EQ(LookupLabel("S09", "6"), "RAW+JPEG");
    EXPECT_EQ(LookupLabel("X05", "S"), "南緯");
    EXPECT_EQ(LookupLabel("X07", "SEC"), "秒");
    EXPECT_EQ(LookupLabel("X01", ""), "");
    EXPECT_EQ(LookupLabel("X01", "77"), "");

    // Sizes of the maker tables as the cameras' documentation gives them.
    QMap<QString, int> sizes;
    // Maps section names made of the prefix and a two-digit number counted from 'from', e.g. N01
    // to N26, to the number of keys each should hold.
    const auto add = [&](const char *prefix, int from, std::initializer_list<int> counts) {
        int i = from;
        for (int c : counts)
            sizes.insert(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i++, 2, 10, QChar(u'0')), c);
    };
    add("N", 1, {12, 7, 11, 6, 6, 4, 4, 10, 8, 25, 17, 17, 6, 7, 4, 7, 7, 4, 5, 2, 2, 4, 12, 30, 1, 15});
    add("C", 1, {14, 28, 8, 14, 8, 2, 2, 3, 10, 11, 4, 3, 5, 5, 3, 3, 2, 7});
    add("P", 1, {11, 3, 2, 2, 4, 2, 13, 3, 3, 6, 6, 14, 6, 17, 3, 8, 9, 9, 9, 2});
    add("S", 1, {10, 12, 7, 3, 7, 15, 13, 5, 4, 2, 4, 3, 17, 4, 1, 3});
    add("PAN", 1, {9, 9, 4, 3, 6, 9, 8, 37, 8, 7, 8, 8, 4});
    // PAN numbering resumes at 18 and 27 and FUJ at 9, so the skipped numbers are not checked.
    add("PAN", 18, {6, 4, 5, 2, 13, 4, 2, 5});
    add("PAN", 27, {8, 2, 1, 1, 2, 2, 1, 1, 4});
    add("OLY", 1, {20, 22, 3, 5, 10, 4, 8, 7, 3, 4, 5, 10, 4, 3, 5, 5, 4, 1, 1});
    add("FUJ", 1, {16, 13, 2, 5, 5, 5, 5});
    add("FUJ", 9, {2, 4, 12, 5, 2, 3, 3});
    const IniFile &exk = CurrentExifDataFiles()->Exk01;
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        EXPECT_EQ(exk.keys(it.key()).size(), it.value()) << it.key().toStdString();
}

TEST(ExifDates, FormatsOfTheStoredDateTime)
{
    const IniFile &exk = CurrentExifDataFiles()->Exk01;
    // One stored timestamp in every format; format 3 gives the era year, 2010 being Heisei 22 as
    // that era began in 1989.
    const QString dt = "2010:08:02 14:05:09";
    const struct { int format; const char *text; } dates[] = {
        {0, "2010年8月2日"}, {1, "2010年8月"}, {2, "8月2日"}, {3, "平成22年8月2日"}, {4, "2010/8/2"},
        {5, "8/2"}, {6, "8/2/2010"}, {7, "8/2/10"}, {8, "2-Aug-2010"}, {9, "2-Aug-10"},
        {10, "2-Aug"}, {11, "Aug-10"},
    };
    for (const auto &d : dates)
        EXPECT_EQ(DateTextOf(exk, dt, d.format), QString::fromUtf8(d.text)) << d.format;
    const struct { int format; const char *text; } times[] = {
        {0, "14時5分9秒"}, {1, "14時5分"}, {2, "14:5:9"}, {3, "2:5:9 pm"}, {4, "2:5 pm"}, {5, "14:5"},
    };
    for (const auto &t : times)
        EXPECT_EQ(TimeTextOf(exk, dt, t.format), QString::fromUtf8(t.text)) << t.format;
    EXPECT_EQ(TimeTextOf(exk, "2010:08:02 00:05:09", 3), "12:5:9 am");
    // An all-zero stamp is not rejected but printed as zeros with slashes and colons.
    EXPECT_EQ(DateTextOf(exk, "0000:00:00 00:00:00", 0), "0000/00/00");
    EXPECT_EQ(TimeTextOf(exk, "0000:00:00 00:00:00", 0), "00:00:00");
    // An empty string, a date with no time, month 13, 30 February and a non-digit year all give
    // empty texts.
    for (const char *bad : {"", "2010:08:02", "2010:13:02 14:05:09", "2010:02:30 14:05:09", "abcd:08:02 14:05:09"}) {
        EXPECT_EQ(DateTextOf(exk, bad, 0), "") << bad;
        EXPECT_EQ(TimeTextOf(exk, bad, 0), "") << bad;
    }
}

TEST(ExifDates, JapaneseErasByTheirStartDates)
{
    // Each era's first day is its year 1 and the day before is the last year of the previous era:
    // 1989-01-07 is Showa 64, 1989-01-08 Heisei 1.
    const struct { QDate date; const char *text; } cases[] = {
        {QDate(2019, 5, 1), "令和1年5月1日"},   {QDate(2019, 4, 30), "平成31年4月30日"},
        {QDate(1989, 1, 8), "平成1年1月8日"},   {QDate(1989, 1, 7), "昭和64年1月7日"},
        {QDate(1926, 12, 25), "昭和1年12月25日"}, {QDate(1926, 12, 24), "大正15年12月24日"},
        {QDate(1912, 7, 30), "大正1年7月30日"},  {QDate(1912, 7, 29), "明治45年7月29日"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatExifDateTime("gge年m月d日", c.date, 0, 0, 0), QString::fromUtf8(c.text))
            << c.date.toString(Qt::ISODate).toStdString();
}

TEST(ExifValues, ValueByCodeAndGroup)
{
    TExif e;
    InitExif(e);
    e.FileName = "/home/u/photos/DSC_0001.JPG";
    e.DateTime = "2010:08:02 14:05:09";
    e.Etc1 = "1234";
    e.MaxAperture = "F2.8";
    // FILENM gives the base name unless FilePath is set; DateFormat and TimeFormat pick the same
    // formats as DateTextOf and TimeTextOf.
    EXPECT_EQ(ValueOf(e, "OTHERS", "FILENM"), "DSC_0001.JPG");
    ExifValueOptions full;
    full.FilePath = true;
    full.DateFormat = 8;
    full.TimeFormat = 2;
    EXPECT_EQ(ValueOf(e, "OTHERS", "FILENM", full), "/home/u/photos/DSC_0001.JPG");
    EXPECT_EQ(ValueOf(e, "OTHERS", "DATE", full), "2-Aug-2010");
    EXPECT_EQ(ValueOf(e, "OTHERS", "TIME", full), "14:5:9");
    // BODY_NO and BLAKET both read Etc1 under their groups, OTHERS has no BODY_NO, LZ_FNO reads
    // MaxAperture under one group but not the other, and an unknown code gives empty.
    EXPECT_EQ(ValueOf(e, "CANON", "BODY_NO"), "1234");
    EXPECT_EQ(ValueOf(e, "PENTAX", "BLAKET"), "1234");
    EXPECT_EQ(ValueOf(e, "OTHERS", "BODY_NO"), "");
    EXPECT_EQ(ValueOf(e, "CANON", "LZ_FNO"), "");
    EXPECT_EQ(ValueOf(e, "NIKON", "LZ_FNO"), "F2.8");
    EXPECT_EQ(ValueOf(e, "OTHERS", "NOSUCH"), "");
    // Without a stored date the edited texts are shown.
    e.DateTime.clear();
    e.DateText = "2011/1/1";
    // DATE falls back to DateText when DateTime is empty.
    EXPECT_EQ(ValueOf(e, "OTHERS", "DATE"), "2011/1/1");
}

TEST(ExifLayoutIo, RecordAndSwitchedTitlesRoundTrip)
{
    const IniFile ext = IniFile::FromText(DefaultExt01Text());
    TExif e;
    InitExif(e);
    e.MakerGroup = "NIKON";
    e.PictureStyleKind = "SIAGARI";
    e.Model = "NIKON D70";
    e.Etc1 = "B&W";
    e.GpsAltitudeRef = 0;
    TExifTitle t;
    LoadTitles(ext, "NIKON", t);
    LoadNikonFinishTitles(ext, t);
    // Switches the RT_MD slot to the text of key RT_MD_S, which the layout then stores as
    // ExifTitle_RT_MD.
    SetTitleSlot(ext, "NIKON", TitleSlot::RT_MD, "RT_MD_S", t);
    IniFile layout;
    // Writes the record and titles into section CT000000001, with the group as LAYOUTTYPE and Etc1
    // under BODY_NO.
    WriteExifKeys(layout, "CT000000001", e, t);
    EXPECT_EQ(layout.readString("CT000000001", "LAYOUTTYPE"), "NIKON");
    EXPECT_EQ(layout.readString("CT000000001", "BODY_NO"), "B&W");
    EXPECT_EQ(layout.readString("CT000000001", "ExifTitle_RT_MD"), "シーンモード");

    TExif back;
    TExifTitle backTitles;
    ReadExifKeys(layout, "CT000000001", ext, back, backTitles);
    EXPECT_EQ(back.Model, "NIKON D70");
    EXPECT_EQ(back.GpsAltitudeRef, 0);
    EXPECT_EQ(back.PictureStyleKind, "SIAGARI");
    // Reading back must restore the record and give a title set equal to the one written, switched
    // slot included.
    EXPECT_EQ(backTitles, t);

    // A section without the keys reads as an empty record of group OTHERS.
    ReadExifKeys(IniFile(), "CT000000002", ext, back, backTitles);
    EXPECT_EQ(back.MakerGroup, "OTHERS");
    EXPECT_EQ(back.GpsAltitudeRef, 99);
    EXPECT_TRUE(back.Model.isEmpty());
}

TEST(ExifDataFiles, DefaultTextsSurviveTheCp932File)
{
    for (const QString &text : {DefaultExt01Text(), DefaultExk01Text()}) {
        const IniFile ini = IniFile::FromText(text);
        EXPECT_EQ(ini.readString("Data", "Ver"), "340");
        const QByteArray bytes = ini.toBytes();
        // A '?' in the encoded bytes is taken as a character cp932 could not hold, and decoding
        // must give back the same text.
        EXPECT_FALSE(bytes.contains('?')) << "a character cp932 cannot hold";
        EXPECT_EQ(IniFile::FromBytes(bytes).toText(), ini.toText());
    }
}

// The layout file's picture keys (written by the container) and the record's
// key table must name the same keys in the same order.
#include "core/ExifKeys.h"

TEST(ExifLayoutKeys, MatchTheLayoutFilesPictureKeys)
{
    const QStringList &keys = moku::ExifLayoutKeys();
    // Sizes are asserted first so the loop's index stays inside both lists.
    ASSERT_EQ(static_cast<size_t>(keys.size()), moku::kExifLayoutKeys.size());
    for (size_t i = 0; i < moku::kExifLayoutKeys.size(); ++i)
        EXPECT_EQ(keys[static_cast<qsizetype>(i)], QLatin1String(moku::kExifLayoutKeys[i])) << i;
}
