#pragma once
// One photo's shooting information as display-ready texts (TExif) and the
// item titles of its maker group (TExifTitle).  "---" marks a value the photo
// does not provide.

#include <QString>
#include <QStringList>
#include <array>

namespace moku {

struct TExif {
    QString MakerKey;          // NIKON, CANON, ... or the Make text itself
    QString MakerGroup;        // group selecting titles and item lists
    QString PictureStyleKind;  // "PICTURECONTROL" or "SIAGARI" (NIKON)
    QString FileName;          // FILENM
    QString ColorSpace;        // C_SPC
    QString Make;              // M_MAKE
    QString Model;             // M_MODEL
    QString Comment;           // COMMENT
    QString DateTime;          // DATETIME, "yyyy:mm:dd hh:nn:ss"
    QString DateText;          // DATE as edited in the display window
    QString TimeText;          // TIME as edited in the display window
    QString LensName;          // LZ_NM
    QString FocalLength;       // LZ_STN
    QString MaxAperture;       // LZ_FNO
    QString ExposureTime;      // SYTR
    QString FNumber;           // SBR
    QString ExposureBias;      // RT_HSI
    QString ExposureProgram;   // RT_MD
    QString MeteringMode;      // SK_MD
    QString WhiteBalance;      // WHITE_BLC
    QString Iso;               // ISO
    QString ImageSize;         // IMG_SZ
    QString FileSize;          // FL_SIZE
    QString GpsLatitude;       // GPS_NS
    QString GpsLongitude;      // GPS_EW
    short GpsAltitudeRef = 99; // 99 = not present
    QString GpsAltitude;       // GPS_ALT
    QString GpsTime;           // GPS_TIME
    QString GpsDirRef;         // GPS_DIRREF
    QString GpsDirection;      // GPS_DIREC
    QString AfMode;            // AF_MD
    QString AfAreaMode;        // AF_AREA_MD
    QString Vr;                // VR
    QString HighIsoNr;         // HEIGH_NR
    QString LongExpNr;         // FPNR
    QString Flash1, Flash2, Flash3, Flash4;  // FLASH_1 .. FLASH_4
    QString Quality;           // QUALITY
    QString ActiveD;           // ACTIV_D
    QString PictStyle1, PictStyle2, PictStyle3, PictStyle4,
            PictStyle5, PictStyle6, PictStyle7, PictStyle8;  // PICTSTYLE_n
    QString DriveMode;         // DRIVE_MD
    QString Etc1;              // ETC_1 / BODY_NO / BLAKET
    QString Etc2;              // ETC_2 (saved as COLOR)
    QString Title;             // TITLE
    QString Place;             // PLACE

    bool operator==(const TExif &) const = default;
};

// PictStyle1 .. PictStyle8 by number (1-based); n outside 1..8 gives Etc1's
// neighbour nothing: callers pass constants.
QString &PictStyle(TExif &e, int n);
const QString &PictStyle(const TExif &e, int n);

// The two resets: initialise gives "---" / blank / 99 as the table of fields
// says; clear empties every text and sets the altitude reference to 99.
void InitExif(TExif &e);
void ClearExif(TExif &e);

// Field codes of the vocabulary.
namespace ExifCode {
inline const QString FILENM = QStringLiteral("FILENM");
inline const QString DATETIME = QStringLiteral("DATETIME");
inline const QString DATE = QStringLiteral("DATE");
inline const QString TIME = QStringLiteral("TIME");
inline const QString FL_SIZE = QStringLiteral("FL_SIZE");
inline const QString IMG_SZ = QStringLiteral("IMG_SZ");
inline const QString QUALITY = QStringLiteral("QUALITY");
inline const QString COMMENT = QStringLiteral("COMMENT");
inline const QString M_MAKE = QStringLiteral("M_MAKE");
inline const QString M_MODEL = QStringLiteral("M_MODEL");
inline const QString LZ_NM = QStringLiteral("LZ_NM");
inline const QString LZ_STN = QStringLiteral("LZ_STN");
inline const QString LZ_FNO = QStringLiteral("LZ_FNO");
inline const QString AF_MD = QStringLiteral("AF_MD");
inline const QString AF_AREA_MD = QStringLiteral("AF_AREA_MD");
inline const QString VR = QStringLiteral("VR");
inline const QString SBR = QStringLiteral("SBR");
inline const QString SYTR = QStringLiteral("SYTR");
inline const QString RT_MD = QStringLiteral("RT_MD");
inline const QString RT_HSI = QStringLiteral("RT_HSI");
inline const QString SK_MD = QStringLiteral("SK_MD");
inline const QString ISO = QStringLiteral("ISO");
inline const QString FLASH_1 = QStringLiteral("FLASH_1");
inline const QString FLASH_2 = QStringLiteral("FLASH_2");
inline const QString FLASH_3 = QStringLiteral("FLASH_3");
inline const QString FLASH_4 = QStringLiteral("FLASH_4");
inline const QString WHITE_BLC = QStringLiteral("WHITE_BLC");
inline const QString C_SPC = QStringLiteral("C_SPC");
inline const QString HEIGH_NR = QStringLiteral("HEIGH_NR");
inline const QString FPNR = QStringLiteral("FPNR");
inline const QString ACTIV_D = QStringLiteral("ACTIV_D");
inline const QString DRIVE_MD = QStringLiteral("DRIVE_MD");
inline const QString BODY_NO = QStringLiteral("BODY_NO");
inline const QString BLAKET = QStringLiteral("BLAKET");
inline const QString ETC_1 = QStringLiteral("ETC_1");
inline const QString ETC_2 = QStringLiteral("ETC_2");
inline const QString TITLE = QStringLiteral("TITLE");
inline const QString PLACE = QStringLiteral("PLACE");
inline const QString GPS_NS = QStringLiteral("GPS_NS");
inline const QString GPS_EW = QStringLiteral("GPS_EW");
inline const QString GPS_ALT = QStringLiteral("GPS_ALT");
inline const QString GPS_TIME = QStringLiteral("GPS_TIME");
}

// Maker groups.
namespace ExifGroup {
inline const QString NIKON = QStringLiteral("NIKON");
inline const QString CANON = QStringLiteral("CANON");
inline const QString PENTAX = QStringLiteral("PENTAX");
inline const QString SONY = QStringLiteral("SONY");
inline const QString PANASONIC = QStringLiteral("PANASONIC");
inline const QString OLYMPUS = QStringLiteral("OLYMPUS");
inline const QString FUJIFILM = QStringLiteral("FUJIFILM");
inline const QString OTHERS = QStringLiteral("OTHERS");
inline const QString NON_EXIF = QStringLiteral("NON_EXIF");
}

// The 47 title slots, in record order.
enum class TitleSlot {
    FILENM, DATE, TIME, FL_SIZE, IMG_SZ, COMMENT, M_MAKE, M_MODEL, LZ_NM, LZ_STN,
    LZ_FNO, AF_MD, AF_AREA_MD, VR, SBR, SYTR, RT_MD, RT_HSI, SK_MD, ISO,
    FLASH_1, FLASH_2, FLASH_3, FLASH_4, WHITE_BLC, C_SPC, HEIGH_NR, FPNR, ACTIV_D,
    PICTSTYLE_1, PICTSTYLE_2, PICTSTYLE_3, PICTSTYLE_4, PICTSTYLE_5, PICTSTYLE_6,
    PICTSTYLE_7, PICTSTYLE_8, QUALITY, DRIVE_MD, ETC_1, ETC_2, TITLE, PLACE,
    GPS_NS, GPS_EW, GPS_ALT, GPS_TIME,
    Count
};
inline constexpr int kTitleSlotCount = static_cast<int>(TitleSlot::Count);
static_assert(kTitleSlotCount == 47);

struct TExifTitle {
    std::array<QString, kTitleSlotCount> Slots;

    QString &operator[](TitleSlot s) { return Slots[static_cast<size_t>(s)]; }
    const QString &operator[](TitleSlot s) const { return Slots[static_cast<size_t>(s)]; }
    void clear() { Slots.fill(QString()); }
    bool operator==(const TExifTitle &) const = default;
};

// The code whose key fills a slot by default ("FILENM" ... "GPS_TIME").
QString TitleSlotCode(TitleSlot s);
// The slot that shows a field code (BODY_NO and BLAKET share ETC_1); false
// when the code has no slot (DATETIME and unknown codes).
bool TitleSlotOfCode(const QString &code, TitleSlot *slot);

// The codes a maker group offers (its item list, plus DATETIME for every
// group but NON_EXIF).  An unknown group text offers the generic codes.
QStringList CodesOfGroup(const QString &group);
bool GroupOffersCode(const QString &group, const QString &code);

// Keys of a picture's EXIF record in the layout file, in file order, and
// the text each key holds ("GPS_ALTREF" is the integer as text).
const QStringList &ExifLayoutKeys();
QString ExifLayoutValue(const TExif &e, const QString &key);
// The same by position in ExifLayoutKeys().
QString ExifLayoutValueAt(const TExif &e, int index);
// Sets a record field from its layout key; false for an unknown key.
bool SetExifLayoutValue(TExif &e, const QString &key, const QString &value);

} // namespace moku
