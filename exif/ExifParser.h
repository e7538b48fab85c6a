#pragma once
// The TIFF/EXIF walk over an in-memory copy of a photo's EXIF block, and the
// maker-note decoders that run inside it.  Every read is checked against the
// buffer: a stream read outside it (an IFD count or entry) throws
// ExifOutOfRange and ends the walk in progress; a value reached through an
// offset that points outside it is an absent value and leaves its field as
// it was.

#include "exif/ExifRecord.h"
#include "platform/IniFile.h"

#include <span>

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace moku {

struct ExifOutOfRange {};
class ExifKeyIndex;
struct MakerTagTable;

class ExifParser {
public:
    ExifParser(QByteArrayView buffer, const ExifKeyIndex &ext01, const ExifKeyIndex &exk01,
               TExif &exif, TExifTitle &titles);

    // Reads the TIFF block whose header sits at `base`; fills FileName and
    // FileSize from `path`/`fileSize` when the header is valid.  Runs the end
    // rules in every case.  True when the header was valid.
    bool run(qint64 base, const QString &path, qint64 fileSize);

    // One 12-byte IFD entry; `field` is the position of its value field.
    struct Entry {
        quint16 tag = 0;
        quint16 type = 0;
        quint32 count = 0;
        quint32 value = 0;
        qint64 field = 0;
    };

    // Which decoder reads a maker note: the photo's MakerKey and the note's
    // leading text (trimmed, upper-cased) choose the row.
    struct MakerRoute {
        const char *makerKey;
        const char *header;                // nullptr: every note of the maker
        const char *group;                 // MakerGroup of a recognised note
        void (ExifParser::*decode)(qint64 note); // nullptr: nothing of it is shown
    };
    static std::span<const MakerRoute> MakerRoutes();

private:
    // --- bounds-checked primitives -------------------------------------------
    bool inRange(qint64 pos, qint64 len) const { return pos >= 0 && len >= 0 && pos <= n_ && len <= n_ - pos; }
    quint8 u8(qint64 pos) const;
    quint16 u16(qint64 pos) const;
    quint32 u32(qint64 pos) const;
    Entry entryAt(qint64 pos) const;
    // Entries of the IFD at `pos` (count + 12-byte entries), each handed to
    // `fn` in file order; a count or entry outside the buffer throws.
    template <class Fn> void walkIfd(qint64 pos, Fn fn)
    {
        const int count = u16(pos);
        for (int i = 0; i < count; ++i) {
            // IFDs that point at each other again and again end here
            // instead of running for hours.
            if (--entryBudget_ < 0)
                throw ExifOutOfRange{};
            fn(entryAt(pos + 2 + 12 * qint64(i)));
        }
    }

    static int typeSize(quint16 type);
    // Position and length of an entry's value bytes (inline when they fit
    // in the value field); nullopt when outside the buffer or too long.
    std::optional<std::pair<qint64, qint64>> valueBytes(const Entry &e, qint64 base) const;
    QByteArrayView viewOf(const Entry &e, qint64 base) const;

    // --- generic value readers -------------------------------------------------
    std::optional<QString> EntryValueText(const Entry &e, qint64 base) const;
    std::optional<QString> asciiText(const Entry &e, qint64 base) const;
    std::optional<std::pair<quint32, quint32>> rationalAt(qint64 pos) const;
    std::optional<std::pair<quint32, quint32>> rational(const Entry &e, qint64 base, int index = 0) const;
    // Numeric value of SHORT/LONG/BYTE/signed and rational entries (first element).
    std::optional<double> number(const Entry &e, qint64 base) const;
    std::optional<qint64> integer(const Entry &e, qint64 base, int index = 0) const;
    QString ExposureTimeText(quint32 num, quint32 den) const;
    static QString ExposureBiasText(qint32 num, qint32 den);
    QString DmsText(const Entry &e) const;
    QString GpsTimeText(const Entry &e) const;

    QString label(const QString &table, const QString &key) const;
    QString label(const char *table, const QString &key) const;
    QString label(const char *table, qint64 key) const { return label(QLatin1String(table), QString::number(key)); }
    // Stores a label only when the table has one.
    bool setLabel(QString &field, const char *table, const QString &key) const;
    bool setLabel(QString &field, const char *table, qint64 key) const { return setLabel(field, table, QString::number(key)); }
    void loadTitles(const QString &group);
    void replaceTitle(TitleSlot slot, const char *key);

    // --- the walks -------------------------------------------------------------
    void readIfd0(qint64 pos);
    void readExifIfd(qint64 pos);
    void readGpsIfd(qint64 pos);
    void exifTag(const Entry &e);
    void gpsTag(const Entry &e);
    void userComment(const Entry &e);
    void pictureSize();
    void endRules();

    // --- maker notes -----------------------------------------------------------
    void makerNote(const Entry &e);
    QString makerHeader(qint64 pos, quint32 count) const;
    void startMaker(const QString &group);
    // Sets the field of the table's row for `e`'s tag; false when the
    // table has no row for it.
    bool applyTagRow(const MakerTagTable &table, const Entry &e, qint64 valueBase);
    void decodeNikon(qint64 mn);
    void nikonTag(const Entry &e);
    void nikonPictureControl(QByteArrayView b);
    void nikonLens(const Entry &e);
    void decodeCanon(qint64 mn);
    qint64 canonValueBase(qint64 mn) const;
    void decodePentaxAoc(qint64 mn);
    void decodePentaxNamed(qint64 mn);
    void decodePentaxType(qint64 ifd, qint64 valueBase, qint64 orderPos);
    void pentaxTag(const Entry &e, qint64 valueBase);
    void decodeSony(qint64 mn);
    void decodePanasonic(qint64 mn);
    void decodeOlympusNew(qint64 mn);
    void decodeOlympusOld(qint64 mn);
    void decodeOlympus(qint64 mn, bool newForm);
    void olympusSubIfd(quint16 tag, qint64 pos, qint64 valueBase);
    void decodeFujifilm(qint64 mn);

    // --- state of one read -----------------------------------------------------
    const char *d_;
    qint64 n_;
    const ExifKeyIndex &ext_;
    const ExifKeyIndex &exk_;
    TExif &x_;
    TExifTitle &t_;

    qint64 base_ = 0;
    bool mm_ = false;          // byte order "MM"
    int modelCount_ = 0;
    bool noMakerNote_ = true;
    bool titlesLoaded_ = false;
    qint64 exposureProgram_ = -1;
    qint64 flashValue_ = -1;   // the EXIF Flash number
    bool flashFired_ = false;  // NIKON / PANASONIC rule
    int orientation_ = 0;      // maker-note picture orientation
    QString aspect_;           // aspect-ratio text of the picture size
    QString colourMode_;       // NIKON colour mode ("B & W")
    QString widthText_;        // PixelXDimension
    QString heightText_;       // PixelYDimension
    quint8 nikonLensType_ = 0;
    bool nikonHasLensType_ = false;
    int depth_ = 0;            // nesting guard for sub-IFDs
    qint64 noteEnd_ = 0;       // end of the maker note being decoded
    qint64 entryBudget_ = 200000;      // IFD entries one read may visit
    qint64 commentBudget_ = 1 << 24;   // user-comment bytes one read may scan
    // Value tables met in this read, by the address of their literal name.
    mutable std::vector<std::pair<const char *, const QHash<QString, QString> *>> tables_;
};

} // namespace moku
