/*
 * Reads the EXIF orientation, the Adobe RGB marker and the location of IFD1's JPEG thumbnail.
 * ReadJpegExifFacts first finds the Exif APP1 payload among a JPEG's markers, while
 * ReadExifBlockFacts takes a bare block; both go through ReadBlockFacts. That function sets up a
 * TiffBlock, a reader over the TIFF structure where any read past the block gives 0, and lets
 * ReadIfd0Facts walk IFD0, the EXIF IFD and the interoperability IFD. Only then is IFD1 searched
 * for the thumbnail. Offsets inside the block count from the TIFF header, so the thumbnail's
 * offset is shifted by the payload's start.
 */
#include "imaging/ExifMarkers.h"

#include <cstring>

namespace moku {

namespace {

constexpr std::uint16_t kTagOrientation = 0x0112;
constexpr std::uint16_t kTagExifIfd = 0x8769;
constexpr std::uint16_t kTagThumbnailOffset = 0x0201;
constexpr std::uint16_t kTagThumbnailLength = 0x0202;
constexpr std::uint16_t kTagColorSpace = 0xA001;
constexpr std::uint16_t kTagInteropIfd = 0xA005;
constexpr std::uint16_t kTagInteropIndex = 0x0001;
constexpr std::uint32_t kColorSpaceUncalibrated = 0xFFFF;
constexpr std::uint16_t kTypeShort = 3;

// The TIFF structure inside the APP1 block; reads outside it yield nothing.
class TiffBlock {
public:
    TiffBlock(const std::uint8_t *p, std::size_t n) : p_(p), n_(n) {}
    bool Init()
    {
        if (n_ < 8)
            return false;
        // II or MM sets the byte order for every later read; 42 is the TIFF magic number.
        if (p_[0] == 'M' && p_[1] == 'M')
            bigEndian_ = true;
        else if (!(p_[0] == 'I' && p_[1] == 'I'))
            return false;
        return U16(2) == 42;
    }
    // at is checked first and then len against what remains, so the test cannot overflow the way
    // at + len could.
    bool Has(std::size_t at, std::size_t len) const { return at <= n_ && len <= n_ - at; }
    std::uint32_t U16(std::size_t at) const
    {
        if (!Has(at, 2))
            return 0;
        return bigEndian_ ? std::uint32_t(p_[at] << 8 | p_[at + 1]) : std::uint32_t(p_[at + 1] << 8 | p_[at]);
    }
    std::uint32_t U32(std::size_t at) const
    {
        if (!Has(at, 4))
            return 0;
        return bigEndian_ ? U16(at) << 16 | U16(at + 2) : U16(at + 2) << 16 | U16(at);
    }
    const std::uint8_t *At(std::size_t at) const { return p_ + at; }

    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;
        std::size_t valueAt;   // where the value field (4 bytes) sits
    };
    // Calls f(entry) for each entry of the IFD at offset; returns the link
    // to the next IFD (0 when none or unreadable).
    template <typename F>
    std::uint32_t ForEachEntry(std::uint32_t offset, F f) const
    {
        if (offset == 0 || !Has(offset, 2))
            return 0;
        const std::uint32_t count = U16(offset);
        for (std::uint32_t i = 0; i < count; ++i) {
            // Each entry is 12 bytes after the 2-byte count: tag, type, count and a 4-byte value
            // field at +8.
            const std::size_t at = std::size_t(offset) + 2 + std::size_t(i) * 12;
            // A truncated IFD stops the walk; entries already passed to f stay reported, and no
            // next link is returned.
            if (!Has(at, 12))
                return 0;
            f(Entry{std::uint16_t(U16(at)), std::uint16_t(U16(at + 2)), at + 8});
        }
        return U32(std::size_t(offset) + 2 + std::size_t(count) * 12);
    }
    // A SHORT sits in the first two bytes of the value field, a LONG fills it.
    std::uint32_t Value(const Entry &e) const { return e.type == kTypeShort ? U16(e.valueAt) : U32(e.valueAt); }

private:
    const std::uint8_t *p_;
    std::size_t n_;
    bool bigEndian_ = false;
};

// The first "Exif\0\0" APP1 payload before the first scan.
bool FindExifPayload(const std::uint8_t *data, std::size_t size, std::size_t *start, std::size_t *length)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF)
            return false;
        while (pos < size && data[pos] == 0xFF)
            ++pos;
        if (pos >= size)
            return false;
        const std::uint8_t marker = data[pos++];
        // TEM and the restart markers stand alone, with no length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        // Start of scan or end of image ends the search, since EXIF must come before the pixel
        // data.
        if (marker == 0xDA || marker == 0xD9 || pos + 2 > size)
            return false;
        const std::size_t len = std::size_t(data[pos]) << 8 | data[pos + 1];
        // The length counts its own two bytes, so a value under 2 is malformed.
        if (len < 2 || pos + len > size)
            return false;
        // At least 16 bytes are needed: the length field, Exif\0\0 and an 8-byte TIFF header. For
        // len 1000, the payload starts 8 bytes past the length field and is 992 bytes long.
        if (marker == 0xE1 && len >= 2 + 6 + 8 && std::memcmp(data + pos + 2, "Exif\0\0", 6) == 0) {
            *start = pos + 2 + 6;
            *length = len - 2 - 6;
            return true;
        }
        pos += len;
    }
    return false;
}

} // namespace

namespace {

// IFD0's orientation and the Adobe RGB marker; returns IFD1's offset (0: none).
std::uint32_t ReadIfd0Facts(const TiffBlock &block, JpegExifFacts *facts)
{
    facts->present = true;
    const std::uint32_t ifd0 = block.U32(4);
    std::uint32_t exifIfd = 0;
    const std::uint32_t ifd1 = block.ForEachEntry(ifd0, [&](const TiffBlock::Entry &e) {
        if (e.tag == kTagOrientation) {
            const std::uint32_t v = block.Value(e);
            facts->orientation = v >= 1 && v <= 8 ? int(v) : 1;
        } else if (e.tag == kTagExifIfd) {
            exifIfd = block.Value(e);
        }
    });

    std::uint32_t colorSpace = 0, interopIfd = 0;
    // An EXIF IFD that points back at IFD0 is not walked a second time.
    if (exifIfd != ifd0)
        block.ForEachEntry(exifIfd, [&](const TiffBlock::Entry &e) {
            if (e.tag == kTagColorSpace)
                colorSpace = block.Value(e);
            else if (e.tag == kTagInteropIfd)
                interopIfd = block.Value(e);
        });
    // The interop IFD is read only for an uncalibrated colour space, and not when it points back
    // at IFD0 or the EXIF IFD.
    if (colorSpace == kColorSpaceUncalibrated && interopIfd != ifd0 && interopIfd != exifIfd)
        block.ForEachEntry(interopIfd, [&](const TiffBlock::Entry &e) {
            // "R03\0" fits the value field itself.
            if (e.tag == kTagInteropIndex && block.Has(e.valueAt, 4) && std::memcmp(block.At(e.valueAt), "R03", 3) == 0)
                facts->adobeRgbMarker = true;
        });
    // An IFD1 equal to IFD0 is treated as absent.
    return ifd1 != ifd0 ? ifd1 : 0;
}

} // namespace

namespace {

// Every fact of the block that starts `start` bytes into what the offsets count from.
JpegExifFacts ReadBlockFacts(const std::uint8_t *data, std::size_t start, std::size_t length)
{
    JpegExifFacts facts;
    TiffBlock block(data + start, length);
    if (!block.Init())
        return facts;
    const std::uint32_t ifd1 = ReadIfd0Facts(block, &facts);
    if (ifd1 != 0) {
        std::uint32_t offset = 0, bytes = 0;
        block.ForEachEntry(ifd1, [&](const TiffBlock::Entry &e) {
            if (e.tag == kTagThumbnailOffset)
                offset = block.Value(e);
            else if (e.tag == kTagThumbnailLength)
                bytes = block.Value(e);
        });
        // The thumbnail must lie wholly inside the block.
        if (offset != 0 && bytes != 0 && block.Has(offset, bytes)) {
            // This rebases the offset onto the caller's bytes: with the payload 30 bytes into a
            // JPEG and an offset of 400, thumbnailOffset is 430.
            facts.thumbnailOffset = start + offset;
            facts.thumbnailLength = bytes;
        }
    }
    return facts;
}

} // namespace

JpegExifFacts ReadExifBlockFacts(const std::uint8_t *tiff, std::size_t size)
{
    return ReadBlockFacts(tiff, 0, size);
}

JpegExifFacts ReadJpegExifFacts(const std::uint8_t *data, std::size_t size)
{
    std::size_t start = 0, length = 0;
    if (!FindExifPayload(data, size, &start, &length))
        return JpegExifFacts();
    return ReadBlockFacts(data, start, length);
}

} // namespace moku
