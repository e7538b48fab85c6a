/*
 * Embeds an ICC profile into finished output: a PNG gets an iCCP chunk straight after IHDR, a JPEG
 * gets APP2 segments after its JFIF/EXIF segments, and a page picture becomes a one-page PDF whose
 * JPEG image is tagged ICCBased with a matching output intent. The helpers build the byte-level
 * pieces: PNG chunk lengths and CRCs, a printable profile name, escaped PDF strings. Each writer
 * returns an empty array when its input is malformed or the profile cannot be placed, so an empty
 * result is the failure signal.
 */
#include "output/colour/ProfileEmbed.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QtEndian>

#include <array>
#include <vector>

namespace moku {

namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr int kPngSignatureSize = 8;
// An APP2 segment's length counts itself (2), "ICC_PROFILE\0" (12), the
// sequence number and the count (2): what is left of 65535 carries data.
constexpr int kIccPerApp2 = 65535 - 2 - 14;
constexpr char kIccMarker[] = "ICC_PROFILE"; // with its NUL: 12 bytes
constexpr int kPdfJpegQuality = 92;

// The CRC-32 that PNG puts after each chunk; the table is built once on first call, one entry per
// byte value.
quint32 Crc32(const QByteArray &data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char b : data)
        c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void AppendBe32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// The length field counts only the data, while the CRC covers type plus data; an empty "IEND"
// chunk comes out as 12 bytes.
QByteArray PngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray out;
    AppendBe32(out, quint32(data.size()));
    const QByteArray body = type + data;
    out += body;
    AppendBe32(out, Crc32(body));
    return out;
}

// PNG's profile name: 1 to 79 printable Latin-1 characters.
QByteArray PngProfileName(const QString &name)
{
    // Characters outside printable ASCII are dropped rather than replaced; trimming after the cut
    // at 79 can only shorten it, and a name that ends up empty, such as "  ", falls back to "ICC
    // profile".
    QByteArray n;
    for (const QChar c : name) {
        if (c.unicode() >= 0x20 && c.unicode() <= 0x7E)
            n += char(c.unicode());
        if (n.size() == 79)
            break;
    }
    n = n.trimmed();
    return n.isEmpty() ? QByteArrayLiteral("ICC profile") : n;
}

// PDF text strings in parentheses: backslash, parentheses escaped, ASCII only.
QByteArray PdfString(const QString &s)
{
    // Anything outside printable ASCII becomes '?', so "A(b)" gives "(A\(b\))".
    QByteArray out = "(";
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'(' || u == u')')
            out += '\\';
        out += (u >= 0x20 && u <= 0x7E) ? char(u) : '?';
    }
    return out + ')';
}

} // namespace

QByteArray WithIccInPng(const QByteArray &png, const QByteArray &icc, const QString &name)
{
    if (!png.startsWith(QByteArray(kPngSignature, kPngSignatureSize)))
        return {};
    QByteArray out = png.left(kPngSignatureSize);
    qsizetype pos = kPngSignatureSize;
    bool placed = false;
    // Every chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence the 12 bytes
    // around the data.
    while (pos + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + pos);
        // A length that runs past the end gives an empty result instead of reading beyond the
        // buffer.
        if (length > quint32(png.size() - pos - 12))
            return {};
        const QByteArray type = png.mid(pos + 4, 4);
        const qsizetype next = pos + 12 + qsizetype(length);
        // The profile replaces any other word on the colours.
        if (type != "iCCP" && type != "sRGB" && type != "gAMA" && type != "cHRM")
            out += png.mid(pos, next - pos);
        // PNG needs iCCP ahead of PLTE and IDAT, so it goes immediately after IHDR, once only.
        if (type == "IHDR" && !placed) {
            // zlib's stream without the four length bytes qCompress puts first.
            const QByteArray deflated = qCompress(icc, 9).mid(4);
            // The name ends with a NUL, and the second NUL is compression method 0 (deflate).
            out += PngChunk("iCCP", PngProfileName(name) + '\0' + '\0' + deflated);
            placed = true;
        }
        pos = next;
        // Bytes after IEND are not copied.
        if (type == "IEND")
            break;
    }
    // Without an IHDR the profile was never placed, so nothing is returned.
    return placed ? out : QByteArray();
}

QByteArray WithIccInJpeg(const QByteArray &jpeg, const QByteArray &icc)
{
    if (jpeg.size() < 4 || quint8(jpeg[0]) != 0xFF || quint8(jpeg[1]) != 0xD8)
        return {};
    // After SOI and the JFIF/EXIF application segments, before anything else.
    qsizetype pos = 2;
    QByteArray head = jpeg.left(2);
    QByteArray rest;
    // Only the APPn segments (E0 to EF) right after SOI are walked; the first other marker ends
    // the walk.
    while (pos + 4 <= jpeg.size() && quint8(jpeg[pos]) == 0xFF) {
        const quint8 marker = quint8(jpeg[pos + 1]);
        if (marker < 0xE0 || marker > 0xEF)
            break;
        const int length = qFromBigEndian<quint16>(jpeg.constData() + pos + 2);
        // The length counts its own two bytes; below 2 or running past the end means a broken
        // file.
        if (length < 2 || pos + 2 + length > jpeg.size())
            return {};
        // Any ICC APP2 segments already present are dropped, so the new profile is the only one.
        const bool oldIcc = marker == 0xE2 && jpeg.mid(pos + 4, 12) == QByteArray(kIccMarker, 12);
        if (!oldIcc) {
            // APP0 and APP1 stay ahead of the profile; other APPn segments follow it.
            if (marker == 0xE0 || marker == 0xE1)
                head += jpeg.mid(pos, 2 + length);
            else
                rest += jpeg.mid(pos, 2 + length);
        }
        pos += 2 + length;
    }
    // Rounded up: a 150000-byte profile at 65519 bytes a segment needs 3; an empty profile gives 0
    // and more than 255 cannot be numbered in one byte, both refused.
    const int count = int((icc.size() + kIccPerApp2 - 1) / kIccPerApp2);
    if (count < 1 || count > 255)
        return {};
    QByteArray segments;
    for (int i = 0; i < count; ++i) {
        const QByteArray part = icc.mid(qsizetype(i) * kIccPerApp2, kIccPerApp2);
        // At most 16 + 65519 = 65535, the largest length a segment can hold.
        const int length = 2 + 14 + int(part.size());
        segments += char(0xFF);
        segments += char(0xE2);
        segments += char(length >> 8);
        segments += char(length & 0xFF);
        segments += QByteArray(kIccMarker, 12);
        // Sequence numbers count from 1.
        segments += char(i + 1);
        segments += char(count);
        segments += part;
    }
    // Everything from the first non-APPn marker on is kept unchanged.
    return head + segments + rest + jpeg.mid(pos);
}

QByteArray PagePdf(const QImage &page, const QSizeF &paperMm, const QByteArray &icc, const QString &description)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(kPdfJpegQuality);
        QImage plain = page.convertToFormat(QImage::Format_RGB32);
        // The JPEG carries no profile of its own; the PDF's colour space names it.
        plain.setColorSpace(QColorSpace()); // the colours are said below, not by the JPEG
        if (page.isNull() || !writer.write(plain))
            return {};
    }
    // Millimetres to points, 72 to the inch: 210 mm gives 595.276.
    const double w = paperMm.width() / 25.4 * 72.0;
    const double h = paperMm.height() / 25.4 * 72.0;
    const bool tagged = !icc.isEmpty();
    // Object 7 is the profile stream, written only when a profile is given.
    const QByteArray colourSpace = tagged ? QByteArrayLiteral("[/ICCBased 7 0 R]") : QByteArrayLiteral("/DeviceRGB");
    // The image is drawn in a unit square, so this matrix stretches it over the whole page.
    const QByteArray content = "q " + QByteArray::number(w, 'f', 3) + " 0 0 " + QByteArray::number(h, 'f', 3) +
                               " 0 0 cm /Im0 Do Q\n";

    QByteArray pdf = "%PDF-1.6\n%\xe2\xe3\xcf\xd3\n";
    std::vector<qsizetype> offsets;
    // Objects are numbered 1, 2, … in the order they are written, and the fixed references below
    // rely on that order; each start offset is kept for the cross-reference table.
    const auto object = [&](const QByteArray &body, const QByteArray &stream = {}, bool withStream = false) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(offsets.size())) + " 0 obj\n" + body;
        if (withStream)
            pdf += "\nstream\n" + stream + "\nendstream";
        pdf += "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R" + QByteArray(tagged ? " /OutputIntents [6 0 R]" : "") + " >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(w, 'f', 3) + ' ' +
           QByteArray::number(h, 'f', 3) + "] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>");
    object("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(page.width()) + " /Height " +
               QByteArray::number(page.height()) + " /ColorSpace " + colourSpace +
               " /BitsPerComponent 8 /Filter /DCTDecode /Length " + QByteArray::number(jpeg.size()) + " >>",
           jpeg, true);
    object("<< /Length " + QByteArray::number(content.size()) + " >>", content, true);
    if (tagged) {
        const QByteArray condition = PdfString(description.isEmpty() ? QStringLiteral("Custom") : description);
        object("<< /Type /OutputIntent /S /GTS_PDFX /OutputCondition " + condition +
               " /OutputConditionIdentifier (Custom) /Info " + condition + " /DestOutputProfile 7 0 R >>");
        const QByteArray deflated = qCompress(icc, 9).mid(4);
        // Three components, matching the RGB image, deflated as in the PNG.
        object("<< /N 3 /Alternate /DeviceRGB /Filter /FlateDecode /Length " + QByteArray::number(deflated.size()) +
                   " >>",
               deflated, true);
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the free-list head, so the table and /Size count one more than the objects.
    pdf += "xref\n0 " + QByteArray::number(qsizetype(offsets.size()) + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets.size()) + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace moku
