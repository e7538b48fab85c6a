/*
 * Pulls the EXIF block, and for WebP the ICC profile, out of HEIF, WebP and PNG files by walking
 * only the container's chunks. ReadContainerExif sniffs the kind and dispatches. Each walker
 * bounds a chunk's length by the bytes left before touching its body, and copies bodies through
 * Bytes, which refuses anything over kMaxContainerBlockBytes. PNG's older text form goes through
 * RawProfileText, then Inflate when compressed, then DecodeRawProfile's hex decoding. Every EXIF
 * payload ends in BareExifBlock.
 */
#include "imaging/ContainerExif.h"

#include "imaging/HeifCodec.h"
#include "imaging/PhotoFile.h"

#include <zlib.h>

#include <cstring>

namespace moku {

namespace {

// The top byte is widened to uint32 before its 24-bit shift, because the other bytes promote to
// int, where a top byte of 0x80 or more would not fit; Be32 does the same for its first byte.
std::uint32_t Le32(const std::uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint32_t Be32(const std::uint8_t *p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

QByteArray Bytes(const std::uint8_t *p, std::size_t n)
{
    // An oversized length gives an empty array, so callers see the same result as for a missing
    // block.
    if (n > std::size_t(kMaxContainerBlockBytes))
        return {};
    return QByteArray(reinterpret_cast<const char *>(p), qsizetype(n));
}

// zlib data inflated, at most kMaxContainerBlockBytes; empty when broken.
QByteArray Inflate(const std::uint8_t *p, std::size_t n)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    QByteArray out;
    z.next_in = const_cast<Bytef *>(p);
    // avail_in is a uInt, so the input length is capped before it is narrowed.
    z.avail_in = uInt(std::min<std::size_t>(n, 0x7FFFFFFF));
    char chunk[16384];
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END)
            break;
        out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
        if (out.size() > kMaxContainerBlockBytes) {
            r = Z_DATA_ERROR;
            break;
        }
        // Room left in the buffer with all input eaten means inflate has nothing more to work on;
        // r is still Z_OK, so the result below is empty.
        if (z.avail_out != 0 && z.avail_in == 0 && r == Z_OK)
            break;   // the data ends before its stream does
    }
    inflateEnd(&z);
    // Only a stream that reached its end returns data; broken, truncated or oversized input all
    // give an empty array.
    return r == Z_STREAM_END ? out : QByteArray();
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// ImageMagick's raw profile text: "\n" name "\n" spaces, the length in
// decimal, "\n", then the bytes in hex over many lines.
QByteArray DecodeRawProfile(const QByteArray &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == '\n')
        ++i;
    while (i < n && text[i] != '\n')   // the profile's name
        ++i;
    while (i < n && (text[i] == '\n' || text[i] == ' '))
        ++i;
    std::int64_t length = 0;
    // Digits stop being added once length passes the cap, so the sum stays far inside int64's
    // range.
    while (i < n && text[i] >= '0' && text[i] <= '9' && length <= kMaxContainerBlockBytes)
        length = length * 10 + (text[i++] - '0');
    // Each byte takes two hex digits, so a length over half the text can never be met; for 2,000
    // characters at most 1,000 bytes are believed.
    if (length <= 0 || length > kMaxContainerBlockBytes || length > n / 2)
        return {};
    QByteArray out;
    out.reserve(qsizetype(length));
    int high = -1;
    // Non-hex characters such as line breaks are skipped, and digits are paired high nibble first;
    // decoding stops once the declared length is reached.
    for (; i < n && out.size() < length; ++i) {
        const int v = HexValue(text[i]);
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            out.append(char(high << 4 | v));
            high = -1;
        }
    }
    return out.size() == length ? out : QByteArray();
}

// The text of a tEXt, zTXt or iTXt chunk whose keyword names a raw EXIF profile.
QByteArray RawProfileText(const char type[4], const std::uint8_t *p, std::size_t n)
{
    // PNG keywords are 1 to 79 bytes, so the terminating NUL must lie within the first 80.
    const auto *nul = static_cast<const std::uint8_t *>(std::memchr(p, 0, std::min<std::size_t>(n, 80)));
    if (!nul)
        return {};
    const QByteArray keyword(reinterpret_cast<const char *>(p), nul - p);
    if (keyword != "Raw profile type exif" && keyword != "Raw profile type APP1")
        return {};
    const std::uint8_t *rest = nul + 1;
    std::size_t left = n - std::size_t(rest - p);
    if (std::memcmp(type, "tEXt", 4) == 0)
        return Bytes(rest, left);
    if (std::memcmp(type, "zTXt", 4) == 0)
        return left >= 1 && rest[0] == 0 ? Inflate(rest + 1, left - 1) : QByteArray();
    // iTXt: compression flag and method, then language and translated keyword.
    if (left < 2)
        return {};
    const bool compressed = rest[0] != 0;
    rest += 2;
    left -= 2;
    // The language tag and the translated keyword each end in a NUL; if either is missing, there
    // is no text.
    for (int skip = 0; skip < 2; ++skip) {
        const auto *end = static_cast<const std::uint8_t *>(std::memchr(rest, 0, left));
        if (!end)
            return {};
        left -= std::size_t(end + 1 - rest);
        rest = end + 1;
    }
    return compressed ? Inflate(rest, left) : Bytes(rest, left);
}

} // namespace

QByteArray BareExifBlock(QByteArray payload)
{
    if (payload.startsWith(QByteArrayView("Exif\0\0", 6)))
        payload.remove(0, 6);
    // Eight bytes is the TIFF header: byte order, magic number and first IFD offset.
    if (payload.size() < 8 || !(payload.startsWith("II*") || payload.startsWith("MM\0*")))
        return {};
    return payload;
}

ContainerBlocks ReadWebpBlocks(const std::uint8_t *data, std::size_t size)
{
    ContainerBlocks blocks;
    if (SniffPicture(data, size) != PictureKind::Webp)
        return blocks;
    // The RIFF size may promise less than the file holds; trailing bytes are not chunks.
    const std::size_t end = std::min<std::size_t>(size, std::size_t(Le32(data + 4)) + 8);
    std::size_t at = 12;
    while (at + 8 <= end) {
        const std::uint8_t *chunk = data + at;
        const std::size_t length = Le32(chunk + 4);
        if (length > end - at - 8)
            break;
        if (std::memcmp(chunk, "EXIF", 4) == 0 && blocks.exif.isEmpty())
            blocks.exif = BareExifBlock(Bytes(chunk + 8, length));
        else if (std::memcmp(chunk, "ICCP", 4) == 0 && blocks.icc.isEmpty())
            blocks.icc = Bytes(chunk + 8, length);
        // Chunk bodies are padded to even length: a 5-byte body moves on by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return blocks;
}

QByteArray ReadPngExif(const std::uint8_t *data, std::size_t size)
{
    if (SniffPicture(data, size) != PictureKind::Png)
        return {};
    QByteArray fromText;
    // Chunks start after the 8-byte signature; each has a length, type, body and CRC, hence 12
    // bytes beside the body.
    std::size_t at = 8;
    while (at + 12 <= size) {
        const std::uint8_t *chunk = data + at;
        const std::size_t length = Be32(chunk);
        if (length > size - at - 12)
            break;
        const char *type = reinterpret_cast<const char *>(chunk + 4);
        const std::uint8_t *body = chunk + 8;
        // An eXIf chunk wins at once, even over a text profile met earlier.
        if (std::memcmp(type, "eXIf", 4) == 0)
            return BareExifBlock(Bytes(body, length));
        if (fromText.isEmpty()
            && (std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0
                || std::memcmp(type, "iTXt", 4) == 0)) {
            const QByteArray text = RawProfileText(type, body, length);
            if (!text.isEmpty())
                fromText = BareExifBlock(DecodeRawProfile(text));
        }
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        at += 12 + length;
    }
    return fromText;
}

QByteArray ReadContainerExif(const std::uint8_t *data, std::size_t size)
{
    switch (SniffPicture(data, size)) {
    case PictureKind::Heif:
        return ReadHeifExif(data, size);
    case PictureKind::Webp:
        return ReadWebpBlocks(data, size).exif;
    case PictureKind::Png:
        return ReadPngExif(data, size);
    default:
        return {};
    }
}

} // namespace moku
