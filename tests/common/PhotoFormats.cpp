/*
 * Builds test photos in other containers from a JPEG by running external tools, and edits HEIF
 * bytes in memory to add one property box to the primary picture. MakeContainer picks a tool per
 * Container kind through RunTool, and for the raw-profile PNG reads the written file back and
 * rewrites its chunks. WithIrot and WithNclx build a property box and pass it to WithProperty,
 * which walks the box tree from meta down to iprp, ipco and ipma, appends the box to ipco,
 * associates it with the primary item, grows each enclosing size and moves the iloc offsets that
 * point past meta. Be and PutBe read and write every big-endian field.
 */
#include "PhotoFormats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace moku::test {

namespace {

// ImageMagick proper, not a stand-in earlier on the path.
QString Convert() { return QFileInfo::exists(QStringLiteral("/usr/bin/convert")) ? QStringLiteral("/usr/bin/convert") : QStringLiteral("convert"); }

// Reads `bytes` bytes from `at`, most significant first; the caller keeps at + bytes inside d.
// E.g. 00 00 01 0C read 4 wide gives 268.
quint64 Be(const QByteArray &d, qsizetype at, int bytes)
{
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | quint8(d[at + i]);
    return v;
}

// Writes the low `bytes` bytes of v from the last byte back, dropping any higher bits; e.g. v =
// 268 in 4 bytes gives 00 00 01 0C.
void PutBe(QByteArray &d, qsizetype at, int bytes, quint64 v)
{
    for (int i = bytes - 1; i >= 0; --i, v >>= 8)
        d[at + i] = char(v & 0xFF);
}

// One box: `at` is its offset, `size` its full length including the header, and `header` is 16
// when the size sits in the 64-bit field; `at` of -1 means not found.
struct Box {
    qsizetype at = -1, size = 0, header = 8;
    QByteArray type;
    qsizetype end() const { return at + size; }
};

// A size of 1 means the real size is the 64-bit field after the type, and 0 means the box runs to
// `to`. Parsing stops at the first box smaller than its header or reaching past `to`, so a damaged
// tail gives a shorter list, not an error.
std::vector<Box> Children(const QByteArray &d, qsizetype from, qsizetype to)
{
    std::vector<Box> out;
    for (qsizetype at = from; at + 8 <= to;) {
        Box b;
        b.at = at;
        b.size = qsizetype(Be(d, at, 4));
        b.type = d.mid(at + 4, 4);
        if (b.size == 1) {
            b.size = qsizetype(Be(d, at + 8, 8));
            b.header = 16;
        } else if (b.size == 0) {
            b.size = to - at;
        }
        if (b.size < b.header || at + b.size > to)
            break;
        out.push_back(b);
        at += b.size;
    }
    return out;
}

// The first box of that type, or a default Box (at -1) when there is none.
Box Find(const std::vector<Box> &boxes, const char *type)
{
    for (const Box &b : boxes)
        if (b.type == type)
            return b;
    return {};
}

// PNG's CRC-32 (every test program links this file, not all link zlib).
quint32 Crc32(const QByteArray &bytes)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Length of the body only, then type, body, and a CRC over type and body but not over the length.
QByteArray Chunk(const QByteArray &type, const QByteArray &body)
{
    QByteArray c(4, '\0');
    PutBe(c, 0, 4, quint64(body.size()));
    c += type + body;
    const QByteArray crcOver = type + body;
    QByteArray crc(4, '\0');
    PutBe(crc, 0, 4, Crc32(crcOver));
    return c + crc;
}

// The PNG with its eXIf chunk replaced by ImageMagick's older hex text chunk.
QByteArray ToRawProfileText(const QByteArray &png)
{
    // Each chunk is length, type, body and CRC, so 12 + n bytes. The eXIf body is kept and left
    // out of the output; the text chunk is written just before IEND. Without an eXIf chunk the
    // result is a plain copy.
    QByteArray out = png.left(8), exif;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype n = qsizetype(Be(png, at, 4));
        if (png.mid(at + 4, 4) == "eXIf")
            exif = png.mid(at + 8, n);
        else if (png.mid(at + 4, 4) == "IEND" && !exif.isEmpty()) {
            const QByteArray payload = QByteArray("Exif\0\0", 6) + exif;
            // E.g. 100 bytes of EXIF give a 106-byte payload, a length line of "     106" and 212
            // hex characters in lines of 72, 72 and 68.
            QByteArray text = "\nexif\n" + QByteArray::number(payload.size()).rightJustified(8, ' ') + "\n";
            const QByteArray hex = payload.toHex();
            for (qsizetype i = 0; i < hex.size(); i += 72)
                text += hex.mid(i, 72) + "\n";
            // The keyword and its NUL separator are 22 bytes.
            out += Chunk("tEXt", QByteArray("Raw profile type exif\0", 22) + text);
            out += png.mid(at, 12 + n);
        } else
            out += png.mid(at, 12 + n);
        at += 12 + n;
    }
    return out;
}

} // namespace

bool RunTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A tool that cannot start or runs past 60 seconds counts as failed, like a crash or a nonzero
    // exit.
    if (!p.waitForFinished(60000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString SharedJpeg(const QString &name)
{
    // MOKU_SHARED_DIR must be a string literal, as it is joined to the next literal at compile
    // time.
    return QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/") + name;
}

bool MakeContainer(const QString &jpeg, Container kind, const QString &out)
{
    switch (kind) {
    case Container::Heic:
        return RunTool(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("60"), jpeg, QStringLiteral("-o"), out});
    case Container::HeicWithThumbnail:
        return RunTool(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("60"), QStringLiteral("-t"),
                                                    QStringLiteral("160"), jpeg, QStringLiteral("-o"), out});
    case Container::Avif:
        return RunTool(QStringLiteral("heif-enc"), {QStringLiteral("-A"), QStringLiteral("-q"), QStringLiteral("60"),
                                                    QStringLiteral("-p"), QStringLiteral("speed=9"), jpeg, QStringLiteral("-o"), out});
    case Container::Webp:
        return RunTool(QStringLiteral("cwebp"), {QStringLiteral("-quiet"), QStringLiteral("-q"), QStringLiteral("80"),
                                                 QStringLiteral("-metadata"), QStringLiteral("exif"), jpeg, QStringLiteral("-o"), out});
    case Container::Png:
    case Container::PngRawProfileText: {
        // Pixels by ImageMagick, the EXIF block copied whole by exiftool (an eXIf chunk).
        if (!RunTool(Convert(), {jpeg, QStringLiteral("-strip"), out})
            || !RunTool(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                                     QStringLiteral("-tagsfromfile"), jpeg, QStringLiteral("-exif:all"), out}))
            return false;
        // For the raw-profile variant the PNG is read back whole, rewritten chunk by chunk and
        // written over itself.
        if (kind == Container::Png)
            return true;
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = ToRawProfileText(f.readAll());
        f.close();
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
    }
    }
    // Reached only for a value outside the enum.
    return false;
}

namespace {

QByteArray WithProperty(const QByteArray &heif, const QByteArray &property)
{
    // Every structure looked up below must be present; any that is not gives an empty result.
    const Box meta = Find(Children(heif, 0, heif.size()), "meta");
    if (meta.at < 0)
        return {};
    // meta carries 4 bytes of version and flags after its header, so its children start there.
    const auto inMeta = Children(heif, meta.at + meta.header + 4, meta.end());
    const Box pitm = Find(inMeta, "pitm"), iloc = Find(inMeta, "iloc"), iprp = Find(inMeta, "iprp");
    if (pitm.at < 0 || iloc.at < 0 || iprp.at < 0)
        return {};
    const auto inIprp = Children(heif, iprp.at + iprp.header, iprp.end());
    const Box ipco = Find(inIprp, "ipco"), ipma = Find(inIprp, "ipma");
    if (ipco.at < 0 || ipma.at < 0)
        return {};
    // pitm holds a 2-byte item id in version 0, else 4, after the 8-byte header and 4 bytes of
    // version and flags.
    const quint64 primary = Be(heif, pitm.at + 12, heif[pitm.at + 8] == 0 ? 2 : 4);
    // Property indices count from 1, so with 3 boxes in ipco the new one is index 4.
    const int newIndex = int(Children(heif, ipco.at + ipco.header, ipco.end()).size()) + 1;

    // ipma: find the primary item's associations.
    const int version = quint8(heif[ipma.at + 8]);
    // The low flag bit makes each association 2 bytes with a 15-bit index instead of 1 byte with 7
    // bits; entry ids are 2 bytes in version 0, else 4.
    const bool wide = (Be(heif, ipma.at + 9, 3) & 1) != 0;
    qsizetype p = ipma.at + 12;
    const quint64 entries = Be(heif, p, 4);
    p += 4;
    // countAt is the primary entry's association count; insertAt is just after its last
    // association.
    qsizetype countAt = -1, insertAt = -1;
    for (quint64 i = 0; i < entries; ++i) {
        const quint64 id = Be(heif, p, version < 1 ? 2 : 4);
        p += version < 1 ? 2 : 4;
        const int n = quint8(heif[p]);
        if (id == primary) {
            countAt = p;
            insertAt = p + 1 + n * (wide ? 2 : 1);
        }
        p += 1 + n * (wide ? 2 : 1);
    }
    if (countAt < 0)
        return {};
    QByteArray association(wide ? 2 : 1, '\0');
    // The top bit marks the association essential: index 4, narrow, gives 0x84.
    PutBe(association, 0, wide ? 2 : 1, (wide ? 0x8000u : 0x80u) | unsigned(newIndex));
    const QByteArray &irot = property;
    const qsizetype delta = irot.size() + association.size();

    QByteArray d = heif;
    // iloc: file offsets past the meta box move by what is inserted.
    const int ilocVersion = quint8(d[iloc.at + 8]);
    p = iloc.at + 12;
    // Offset and length sizes share the first byte as nibbles; base offset and, from version 1,
    // index sizes share the second.
    const int offsetSize = quint8(d[p]) >> 4, lengthSize = quint8(d[p]) & 15;
    const int baseSize = quint8(d[p + 1]) >> 4, indexSize = ilocVersion >= 1 ? quint8(d[p + 1]) & 15 : 0;
    p += 2;
    const quint64 items = Be(d, p, ilocVersion < 2 ? 2 : 4);
    p += ilocVersion < 2 ? 2 : 4;
    // Every inserted byte lies inside meta, so only offsets at or beyond meta's end move by delta;
    // zero-width fields are skipped.
    const auto shift = [&](qsizetype at, int bytes) {
        if (bytes > 0 && Be(d, at, bytes) >= quint64(meta.end()))
            PutBe(d, at, bytes, Be(d, at, bytes) + quint64(delta));
    };
    for (quint64 i = 0; i < items; ++i) {
        p += ilocVersion < 2 ? 2 : 4;
        int method = 0;
        if (ilocVersion >= 1) {
            // Only construction method 0 holds file offsets; other methods are left as they are.
            method = int(Be(d, p, 2) & 15);
            p += 2;
        }
        p += 2;   // data reference index
        const qsizetype baseAt = p;
        p += baseSize;
        const quint64 extents = Be(d, p, 2);
        p += 2;
        // With a base offset the extent offsets are relative to it, so only the base moves;
        // without one each extent offset is absolute.
        if (method == 0 && baseSize > 0)
            shift(baseAt, baseSize);
        for (quint64 e = 0; e < extents; ++e) {
            p += indexSize;
            if (method == 0 && baseSize == 0)
                shift(p, offsetSize);
            p += offsetSize + lengthSize;
        }
    }
    // meta and iprp grow by both inserts, ipco only by the box and ipma only by the association.
    for (const Box &b : {meta, iprp})
        PutBe(d, b.at, 4, quint64(b.size + delta));
    PutBe(d, ipco.at, 4, quint64(ipco.size + irot.size()));
    PutBe(d, ipma.at, 4, quint64(ipma.size + association.size()));
    d[countAt] = char(quint8(d[countAt]) + 1);
    // Insert the later one first, so the earlier position still holds.
    if (insertAt > ipco.end()) {
        d.insert(insertAt, association);
        d.insert(ipco.end(), irot);
    } else {
        d.insert(ipco.end(), irot);
        d.insert(insertAt, association);
    }
    return d;
}

} // namespace

QByteArray WithIrot(const QByteArray &heif, int quarterTurns)
{
    // A 9-byte box whose last byte is the angle; the mask maps 5 to 1 and -1 to 3.
    return WithProperty(heif, QByteArray("\0\0\0\x09irot", 8) + char(quarterTurns & 3));
}

QByteArray WithNclx(const QByteArray &heif, int primaries, int transfer, int matrix, bool fullRange)
{
    // A 19-byte colr box of type nclx: three 2-byte codes, then a byte whose top bit is the
    // full-range flag.
    QByteArray box = QByteArray("\0\0\0\x13" "colrnclx", 12) + QByteArray(7, '\0');
    PutBe(box, 12, 2, quint64(primaries));
    PutBe(box, 14, 2, quint64(transfer));
    PutBe(box, 16, 2, quint64(matrix));
    box[18] = char(fullRange ? 0x80 : 0);
    return WithProperty(heif, box);
}

} // namespace moku::test
