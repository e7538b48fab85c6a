/*
 * Builds test input bytes: TiffBuilder lays out a TIFF block from three tag lists, and App1, Jpeg
 * and ExifJpeg wrap such a block into a minimal JPEG. The tag helpers fix the TIFF field type, and
 * Tag::count() turns the stored numbers or bytes into the entry count the reader will see. build()
 * puts IFD0 at offset 8, then the EXIF and GPS IFDs back to back, then one data area for every
 * value longer than four bytes. It works out all the offsets before it writes anything. The byte
 * order chosen at construction governs every 16- and 32-bit write.
 */
#pragma once
// Builds small TIFF blocks and JPEG files for the EXIF reader tests.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace moku::test {

struct Tag {
    uint16_t tag = 0;
    uint16_t type = 0;
    std::vector<int64_t> nums; // SHORT/LONG/RATIONAL parts (numerator, denominator, ...)
    QByteArray bytes;          // ASCII (NUL added) and UNDEFINED
    // ASCII counts the added NUL, so "ABC" gives 4. BYTE and UNDEFINED count bytes when bytes are
    // given and numbers otherwise. RATIONAL and SRATIONAL count pairs, so eight parts give 4.
    uint32_t count() const
    {
        switch (type) {
        case 2: return uint32_t(bytes.size() + 1);
        case 7: case 1: return bytes.isEmpty() ? uint32_t(nums.size()) : uint32_t(bytes.size());
        case 5: case 10: return uint32_t(nums.size() / 2);
        default: return uint32_t(nums.size());
        }
    }
};

inline Tag Ascii(uint16_t tag, const QByteArray &text) { return {tag, 2, {}, text}; }
inline Tag Short(uint16_t tag, std::vector<int64_t> v) { return {tag, 3, std::move(v), {}}; }
inline Tag SShort(uint16_t tag, std::vector<int64_t> v) { return {tag, 8, std::move(v), {}}; }
inline Tag Long(uint16_t tag, std::vector<int64_t> v) { return {tag, 4, std::move(v), {}}; }
inline Tag Byte(uint16_t tag, std::vector<int64_t> v) { return {tag, 1, std::move(v), {}}; }
inline Tag Rational(uint16_t tag, std::vector<int64_t> v) { return {tag, 5, std::move(v), {}}; }
inline Tag SRational(uint16_t tag, std::vector<int64_t> v) { return {tag, 10, std::move(v), {}}; }
inline Tag Undefined(uint16_t tag, const QByteArray &b) { return {tag, 7, {}, b}; }
// A tag whose value offset is given raw (for out-of-range cases).
inline Tag RawOffset(uint16_t tag, uint16_t type, uint32_t count, uint32_t offset)
{
    // Here nums holds the count and then the offset, not values; writeIfd copies both as they are.
    Tag t{tag, type, {int64_t(count), int64_t(offset)}, {}};
    // The top bit keeps this entry away from encode() and count(); writeIfd strips it again before
    // it writes the type.
    t.type = uint16_t(type | 0x8000); // marker: written verbatim
    return t;
}

class TiffBuilder {
public:
    // true selects big-endian (MM) output, false little-endian (II).
    explicit TiffBuilder(bool mm = false) : mm_(mm) {}
    // Tags are written in list order. build() appends the EXIF and GPS pointer tags itself
    // whenever the matching list is non-empty.
    std::vector<Tag> ifd0, exif, gps;

    QByteArray build() const
    {
        std::vector<Tag> i0 = ifd0;
        // Pointer tags, filled in below.
        if (!exif.empty()) i0.push_back(Long(34665, {0}));
        if (!gps.empty()) i0.push_back(Long(34853, {0}));
        // An IFD holds the entry count, twelve bytes per entry and the next-IFD link, so three
        // entries take 2 + 36 + 4 = 42 bytes.
        const auto ifdSize = [](size_t n) { return 2 + 12 * n + 4; };
        const uint32_t off0 = 8;
        // With two IFD0 tags plus the EXIF pointer, IFD0 spans bytes 8 to 50, so the EXIF IFD
        // starts at 50.
        const uint32_t offExif = off0 + uint32_t(ifdSize(i0.size()));
        const uint32_t offGps = offExif + (exif.empty() ? 0 : uint32_t(ifdSize(exif.size())));
        // The out-of-line area starts right after the last IFD that is written.
        uint32_t data = offGps + (gps.empty() ? 0 : uint32_t(ifdSize(gps.size())));
        for (Tag &t : i0) {
            // The pointers are patched in the copy i0, so ifd0 stays as the caller left it and
            // build() can run again.
            if (t.tag == 34665) t.nums = {offExif};
            if (t.tag == 34853) t.nums = {offGps};
        }
        // II and MM mark little- and big-endian order, and the magic 42 follows in that order.
        QByteArray out = mm_ ? QByteArray("MM\0\x2A", 4) : QByteArray("II\x2A\0", 4);
        put32(out, off0);
        QByteArray area;
        // The IFDs must go out in the same order as the offsets were computed above; values too
        // long for their entry spill into area.
        writeIfd(out, i0, data, area);
        if (!exif.empty()) writeIfd(out, exif, data, area);
        if (!gps.empty()) writeIfd(out, gps, data, area);
        return out + area;
    }

private:
    void put16(QByteArray &b, uint32_t v) const
    {
        if (mm_) { b.append(char(v >> 8)); b.append(char(v)); }
        else { b.append(char(v)); b.append(char(v >> 8)); }
    }
    void put32(QByteArray &b, uint32_t v) const
    {
        if (mm_) { put16(b, v >> 16); put16(b, v & 0xFFFF); }
        else { put16(b, v & 0xFFFF); put16(b, v >> 16); }
    }
    // Encodes only the value. ASCII gets its closing NUL, SHORT and SSHORT take two bytes per
    // number, and every other type, RATIONAL included, takes four bytes per number part.
    QByteArray encode(const Tag &t) const
    {
        QByteArray v;
        switch (t.type) {
        case 2: v = t.bytes; v.append('\0'); break;
        case 1: case 7:
            if (!t.bytes.isEmpty()) v = t.bytes;
            else for (int64_t n : t.nums) v.append(char(n));
            break;
        case 3: case 8: for (int64_t n : t.nums) put16(v, uint32_t(n) & 0xFFFF); break;
        default: for (int64_t n : t.nums) put32(v, uint32_t(n)); break;
        }
        return v;
    }
    void writeIfd(QByteArray &out, const std::vector<Tag> &tags, uint32_t &data, QByteArray &area) const
    {
        put16(out, uint32_t(tags.size()));
        for (const Tag &t : tags) {
            put16(out, t.tag);
            // A RawOffset entry: count and offset go out unchecked, so the offset may point
            // anywhere.
            if (t.type & 0x8000) {
                put16(out, t.type & 0x7FFF);
                put32(out, uint32_t(t.nums[0]));
                put32(out, uint32_t(t.nums[1]));
                continue;
            }
            put16(out, t.type);
            put32(out, t.count());
            QByteArray v = encode(t);
            // Values of up to four bytes sit left-aligned in the offset field, padded with zeros;
            // in little-endian order a SHORT 7 becomes 07 00 00 00.
            if (v.size() <= 4) {
                v.append(QByteArray(4 - v.size(), '\0'));
                out.append(v);
            } else {
                // Longer values get an offset, counted from the TIFF start, to their place in the
                // area after all the IFDs.
                put32(out, data + uint32_t(area.size()));
                area.append(v);
                // Keeps every later value at an even offset.
                if (area.size() % 2) area.append('\0');
            }
        }
        // A zero next-IFD link ends each IFD, so no IFD1 follows.
        put32(out, 0);
    }
    bool mm_;
};

inline QByteArray App1(const QByteArray &payload)
{
    QByteArray seg("\xFF\xE1", 2);
    // The length field counts its own two bytes but not the marker, so a 100-byte payload gives
    // 102.
    const int len = int(payload.size()) + 2;
    seg.append(char(len >> 8));
    seg.append(char(len & 0xFF));
    return seg + payload;
}

// A JPEG made of the given segments, a scan marker and an end.
inline QByteArray Jpeg(const QByteArray &segments)
{
    return QByteArray("\xFF\xD8", 2) + segments + QByteArray("\xFF\xDA\x00\x02\x00\xFF\xD9", 7);
}

// The six-byte Exif header comes before the TIFF block, so TIFF offsets count from the byte after
// it.
inline QByteArray ExifJpeg(const QByteArray &tiff) { return Jpeg(App1(QByteArray("Exif\0\0", 6) + tiff)); }

} // namespace moku::test
