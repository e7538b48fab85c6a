/*
 * Checks that PDF bytes are complete. The bytes must start with a header and end with "%%EOF". The
 * last startxref must point at an xref table, and every in-use entry of its first subsection must
 * point at its object. PdfFileIsWhole memory-maps the file and runs the same check.
 */
#include "print/PdfCheck.h"

#include <QFile>

#include <charconv>

namespace moku {
namespace {

// The decimal number at pos (after blanks); -1 when there is none.
qint64 NumberAt(QByteArrayView s, qsizetype &pos)
{
    // On failure pos stays past the skipped blanks, and -1 is returned.
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\r' || s[pos] == '\n'))
        ++pos;
    qint64 v = -1;
    const auto r = std::from_chars(s.data() + pos, s.data() + s.size(), v);
    if (r.ec != std::errc() || v < 0)
        return -1;
    pos = r.ptr - s.data();
    return v;
}

} // namespace

bool PdfIsWhole(QByteArrayView pdf)
{
    if (!pdf.startsWith("%PDF-"))
        return false;
    QByteArrayView tail = pdf;
    // Trailing line endings may follow "%%EOF" and are stripped first.
    while (tail.endsWith('\n') || tail.endsWith('\r'))
        tail.chop(1);
    if (!tail.endsWith("%%EOF"))
        return false;
    // The last startxref belongs to the final trailer.
    const qsizetype sx = pdf.lastIndexOf(QByteArrayView("startxref"));
    if (sx < 0)
        return false;
    // 9 is the length of "startxref".
    qsizetype pos = sx + 9;
    const qint64 xref = NumberAt(pdf, pos);
    if (xref < 0 || xref >= pdf.size() || !pdf.sliced(xref).startsWith("xref"))
        return false;
    pos = xref + 4;
    const qint64 first = NumberAt(pdf, pos);
    const qint64 count = NumberAt(pdf, pos);
    // Each entry takes 20 bytes, so a count above size/20 cannot fit. A zero count is refused.
    if (first < 0 || count <= 0 || count > pdf.size() / 20)
        return false;
    // Entries are 20 bytes: "0000012345 00000 n \n".
    while (pos < pdf.size() && (pdf[pos] == ' ' || pdf[pos] == '\r' || pdf[pos] == '\n'))
        ++pos;
    // Only the first subsection is checked.
    for (qint64 i = 0; i < count; ++i, pos += 20) {
        if (pos + 20 > pdf.size())
            return false;
        const QByteArrayView entry = pdf.sliced(pos, 20);
        // Byte 17 holds the entry type; entries not marked 'n' are skipped.
        if (entry[17] != 'n')
            continue; // free entry
        qsizetype p = 0;
        const qint64 offset = NumberAt(entry, p);
        // An object must lie after byte 0 and before the table itself.
        if (offset <= 0 || offset >= xref)
            return false;
        // Entry i names object first+i with generation 0, so first 0 and i 3 must find "3 0 obj".
        const QByteArray head = QByteArray::number(first + i) + " 0 obj";
        if (!pdf.sliced(offset).startsWith(head))
            return false;
    }
    return true;
}

bool PdfFileIsWhole(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = f.size();
    // An empty file, or one that cannot be opened or mapped, counts as not whole.
    if (size <= 0)
        return false;
    uchar *map = f.map(0, size);
    if (!map)
        return false;
    const bool whole = PdfIsWhole(QByteArrayView(reinterpret_cast<const char *>(map), size));
    f.unmap(map);
    return whole;
}

} // namespace moku
