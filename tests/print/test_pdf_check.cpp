#include "print/PdfCheck.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace moku;

namespace {

QByteArray SomePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter p(&writer);
    p.fillRect(QRect(100, 100, 2000, 1000), Qt::red);
    p.drawText(QPoint(100, 3000), QStringLiteral("Mokuranta"));
    p.end();
    return bytes;
}

} // namespace

// What a full disk leaves: the file cut anywhere, or a gap in the middle
// with the rest written after it.
TEST(PdfCheck, OnlyTheWholeFileAsTheEngineWroteItPasses)
{
    const QByteArray pdf = SomePdf();
    ASSERT_TRUE(PdfIsWhole(pdf));
    // Only the line break after the last "%%EOF" may go.
    EXPECT_TRUE(PdfIsWhole(pdf.chopped(1)));
    for (qsizetype cut = 0; cut < pdf.size() - 1; cut += std::max<qsizetype>(1, pdf.size() / 97))
        EXPECT_FALSE(PdfIsWhole(pdf.left(cut))) << cut;
    EXPECT_FALSE(PdfIsWhole(pdf.left(pdf.size() - 2)));

    QByteArray gap = pdf;
    gap.remove(pdf.size() / 3, 4096 > pdf.size() / 3 ? 16 : 4096);
    EXPECT_FALSE(PdfIsWhole(gap));
    EXPECT_FALSE(PdfIsWhole(QByteArray("%PDF-1.4\n%%EOF\n")));
    EXPECT_FALSE(PdfIsWhole(QByteArray(pdf.size(), '\0')));
}
