// Colour-managed output against Little CMS's own calculator (transicc): sRGB
// patches and a real photo converted into Adobe RGB and proofed through a
// CMYK press profile, the profiles that cannot be used, and the profile
// embedded in each output format read back by other tools.

#include "output/TransiccReference.h"
#include "output/colour/ColourProfile.h"
#include "output/colour/ProfileEmbed.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku;
using namespace moku::test;

namespace {

// The Canon sample photo from the shared test data, used as real photographic content.
const QString kPhoto = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/Canon_40D.jpg");

// Primaries, secondaries, black, white, mid grey and three mixed tones, which cover the gamut
// edges and the neutral axis.
const std::vector<Rgb> kPatches = {
    {255, 0, 0}, {0, 255, 0},     {0, 0, 255},     {255, 255, 0},   {0, 255, 255}, {255, 0, 255},
    {0, 0, 0},   {255, 255, 255}, {128, 128, 128}, {200, 150, 100}, {30, 60, 90},  {250, 220, 190},
};

// Output pages load the profile for RGB output, proofs load it for proofing. The check is EXPECT
// rather than ASSERT, so a refused profile is reported and the PageColour comes back with no
// profile.
PageColour Colour(PageColour::Kind kind, const QString &path, RenderingIntent intent, bool bpc)
{
    PageColour c;
    c.kind = kind;
    QString code;
    c.profile = ColourProfile::Load(path, kind == PageColour::Output ? ColourProfile::Use::RgbOutput
                                                                     : ColourProfile::Use::Proof,
                                    &code);
    EXPECT_TRUE(c.profile) << path.toStdString() << " " << code.toStdString();
    c.intent = intent;
    c.bpc = bpc;
    return c;
}

// transicc's flags for the same conversion.
QStringList Flags(const PageColour &c, const QString &path)
{
    // transicc gets the intent as its enum's integer value, so RenderingIntent's numbering must
    // match transicc's -t numbers.
    QStringList f = {QStringLiteral("-t%1").arg(int(c.intent))};
    if (c.bpc)
        f << QStringLiteral("-b");
    // Output converts into the profile with -o. A proof goes into the profile and back with -p and
    // -m1, which matches the soft-proof round trip.
    if (c.kind == PageColour::Output)
        f << QStringLiteral("-o") + path;
    else // into the profile with the intent, back to sRGB relative to its white
        f << QStringLiteral("-p") + path << QStringLiteral("-m1");
    if (c.gamutWarning)
        f << QStringLiteral("-g");
    return f;
}

// One row, with one pixel per patch in the order given, so patch i is at (i,0).
QImage PatchImage(const std::vector<Rgb> &patches)
{
    QImage img(int(patches.size()), 1, QImage::Format_RGB32);
    for (int i = 0; i < int(patches.size()); ++i)
        img.setPixel(i, 0, qRgb(patches[i][0], patches[i][1], patches[i][2]));
    return img;
}

// Every pixel of `converted` (source pixels `in`) within 2 levels of
// transicc's answer.
void ExpectLikeTransicc(const QImage &converted, const std::vector<QPoint> &at, const std::vector<Rgb> &in,
                        const QStringList &flags)
{
    // Transicc returns an empty list when it fails or gives a different number of answers, and the
    // size assert catches both.
    const auto ref = Transicc(flags, in);
    ASSERT_EQ(ref.size(), in.size()) << "transicc " << flags.join(u' ').toStdString();
    for (std::size_t i = 0; i < in.size(); ++i) {
        // at[i] must be where source colour in[i] sits; the two vectors run in parallel.
        const QRgb got = converted.pixel(at[i]);
        const int v[3] = {qRed(got), qGreen(got), qBlue(got)};
        // transicc answers in floating point, so it is rounded to the nearest level before the
        // 2-level tolerance is applied.
        for (int ch = 0; ch < 3; ++ch) // levels: the exact answer rounded
            EXPECT_NEAR(v[ch], std::lround(ref[i][ch]), 2)
                << flags.join(u' ').toStdString() << " source " << in[i][0] << "," << in[i][1] << "," << in[i][2]
                << " channel " << ch;
    }
}

class ColourTest : public ::testing::Test {
protected:
    // A missing transicc or a missing profile fails the test instead of skipping it, so a machine
    // without the tools cannot pass silently. gtest does not run the test body after a fatal
    // failure in SetUp.
    void SetUp() override
    {
        if (!HaveTransicc())
            GTEST_FAIL() << "transicc (liblcms2-utils) is needed: scripts/install-deps.sh";
        for (const QString &p : {kAdobeRgbIcc, kPressCmykIcc})
            if (!QFile::exists(p))
                GTEST_FAIL() << p.toStdString() << " missing: scripts/install-deps.sh";
    }
};

} // namespace

TEST_F(ColourTest, PatchesMatchTransiccForEveryIntentAndBpc)
{
    struct Case {
        PageColour::Kind kind;
        QString profile;
        RenderingIntent intent;
        bool bpc;
    };
    const Case cases[] = {
        {PageColour::Output, kAdobeRgbIcc, RenderingIntent::Relative, true},
        {PageColour::Output, kAdobeRgbIcc, RenderingIntent::Perceptual, false},
        {PageColour::Output, kAdobeRgbIcc, RenderingIntent::Absolute, false},
        {PageColour::Proof, kPressCmykIcc, RenderingIntent::Relative, true},
        {PageColour::Proof, kPressCmykIcc, RenderingIntent::Relative, false},
        {PageColour::Proof, kPressCmykIcc, RenderingIntent::Perceptual, true},
        {PageColour::Proof, kPressCmykIcc, RenderingIntent::Saturation, false},
    };
    std::vector<QPoint> at;
    // Patch positions match PatchImage's layout: patch i at (i,0).
    for (int i = 0; i < int(kPatches.size()); ++i)
        at.emplace_back(i, 0);
    for (const Case &c : cases) {
        const PageColour colour = Colour(c.kind, c.profile, c.intent, c.bpc);
        QImage img = PatchImage(kPatches);
        // ApplyPageColour converts img in place and returns false when it cannot.
        ASSERT_TRUE(ApplyPageColour(img, colour));
        ExpectLikeTransicc(img, at, kPatches, Flags(colour, c.profile));
    }
}

// Samples a grid starting at (7,5) with steps of 211 and 97. On 1600x1200 that gives 8 columns by
// 13 rows, 104 points, spread over every band of rows.
TEST_F(ColourTest, APhotoConvertsLikeTransiccOnEveryCore)
{
    // Large enough to be split between threads: pixels are checked in every
    // band of rows.
    QImage photo = QImage(kPhoto).scaled(1600, 1200).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(photo.isNull());
    std::vector<QPoint> at;
    std::vector<Rgb> in;
    for (int y = 5; y < photo.height(); y += 97)
        for (int x = 7; x < photo.width(); x += 211) {
            at.emplace_back(x, y);
            const QRgb c = photo.pixel(x, y);
            in.push_back({qRed(c), qGreen(c), qBlue(c)});
        }
    // Both kinds run with relative intent and black point compensation: conversion into Adobe RGB
    // and a proof through the CMYK press profile.
    for (const auto &[kind, path] : {std::pair{PageColour::Output, kAdobeRgbIcc}, std::pair{PageColour::Proof, kPressCmykIcc}}) {
        const PageColour colour = Colour(kind, path, RenderingIntent::Relative, true);
        // The QImage copy shares its data, so converting img must detach it and leave photo
        // unchanged, which the check after conversion confirms.
        QImage img = photo;
        ASSERT_TRUE(ApplyPageColour(img, colour));
        ExpectLikeTransicc(img, at, in, Flags(colour, path));
        // The source the caller still holds is not touched.
        EXPECT_EQ(photo.pixel(at.front()), qRgb(in.front()[0], in.front()[1], in.front()[2]));
    }
}

TEST_F(ColourTest, GamutWarningMarksOnlyWhatThePressCannotPrint)
{
    PageColour proof = Colour(PageColour::Proof, kPressCmykIcc, RenderingIntent::Relative, true);
    proof.gamutWarning = true;
    proof.gamutColour = QColor(255, 0, 255);
    // transicc marks out-of-gamut colours too (with its own negative code).
    const std::vector<Rgb> in = {{0, 255, 0}, {0, 0, 255}, {128, 128, 128}, {200, 150, 100}};
    // transicc's run with -g gives the reference for which colours fall outside the press gamut.
    const auto ref = Transicc(Flags(proof, kPressCmykIcc), in);
    ASSERT_EQ(ref.size(), in.size());
    const QImage out = SoftProofImage(PatchImage(in), proof);
    ASSERT_FALSE(out.isNull());
    for (int i = 0; i < int(in.size()); ++i) {
        // A negative first value is how transicc marks an out-of-gamut colour, so only those
        // patches may carry the warning colour.
        const bool outside = ref[i][0] < 0;
        EXPECT_EQ(out.pixel(i, 0) == qRgb(255, 0, 255), outside) << "patch " << i;
    }
    EXPECT_EQ(out.pixel(0, 0), qRgb(255, 0, 255)); // pure green is beyond a press
    EXPECT_NE(out.pixel(2, 0), qRgb(255, 0, 255)); // grey is not
    // Another warning colour is another transform, not the cached one.
    proof.gamutColour = QColor(0, 255, 255);
    // Changing only the warning colour must give a different result, so the transform cannot be
    // reused from the previous call.
    EXPECT_EQ(SoftProofImage(PatchImage(in), proof).pixel(0, 0), qRgb(0, 255, 255));
}

TEST(ColourProfiles, ProfilesThatCannotBeUsedAreRefusedWithTheirReason)
{
    QTemporaryDir dir;
    // Two unusable profiles: 600 bytes of 'x', and the first 200 bytes of a real profile.
    const QString garbage = dir.filePath(QStringLiteral("garbage.icc"));
    const QString truncated = dir.filePath(QStringLiteral("truncated.icc"));
    QFile adobe(kAdobeRgbIcc);
    ASSERT_TRUE(adobe.open(QIODevice::ReadOnly));
    const QByteArray adobeBytes = adobe.readAll();
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(600, 'x'));
        QFile t(truncated);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(adobeBytes.left(200));
    }
    struct Case {
        QString path;
        ColourProfile::Use use;
        QString code; // empty: accepted
    };
    using U = ColourProfile::Use;
    // E150 covers paths that cannot be read as a profile at all: missing, a directory, garbage,
    // truncated. E151 covers a valid profile with no device, and E152 a device profile of the
    // wrong colour space for RGB output. The same CMYK and grey profiles pass as proofs.
    const Case cases[] = {
        {kAdobeRgbIcc, U::RgbOutput, {}},
        {kPressCmykIcc, U::Proof, {}},
        {kGrayIcc, U::Proof, {}},
        {dir.filePath(QStringLiteral("missing.icc")), U::RgbOutput, QStringLiteral("E150")},
        {dir.path(), U::RgbOutput, QStringLiteral("E150")},
        {garbage, U::Proof, QStringLiteral("E150")},
        {truncated, U::RgbOutput, QStringLiteral("E150")},
        {kLabIcc, U::Proof, QStringLiteral("E151")},      // a colour space, no device
        {kAbstractIcc, U::Proof, QStringLiteral("E151")}, // an abstract effect
        {kPressCmykIcc, U::RgbOutput, QStringLiteral("E152")},
        {kGrayIcc, U::RgbOutput, QStringLiteral("E152")},
    };
    for (const Case &c : cases) {
        QString code;
        const std::optional<ColourProfile> p = ColourProfile::Load(c.path, c.use, &code);
        // Only refused profiles are checked for a code; the code of an accepted one is not looked
        // at.
        EXPECT_EQ(p.has_value(), c.code.isEmpty()) << c.path.toStdString();
        if (!c.code.isEmpty())
            EXPECT_EQ(code, c.code) << c.path.toStdString();
    }
    QString code;
    // Description returns the profile's own description text.
    EXPECT_EQ(ColourProfile::Load(kAdobeRgbIcc, U::RgbOutput, &code)->Description(),
              QStringLiteral("Compatible with Adobe RGB (1998)"));
    // The message names the reason and the file.
    const QString m = ProfileFailureMessage(QStringLiteral("E152"), kPressCmykIcc);
    EXPECT_TRUE(m.contains(QStringLiteral("RGB"))) << m.toStdString();
    EXPECT_TRUE(m.contains(u'[' + kPressCmykIcc + u']'));
}

TEST(ColourProfiles, IntentNames)
{
    // Names are matched without regard to case ("SATURATION"), and IntentName's output must read
    // back as the same intent.
    for (const auto &[name, intent] : {std::pair{"perceptual", RenderingIntent::Perceptual},
                                       std::pair{"relative", RenderingIntent::Relative},
                                       std::pair{"SATURATION", RenderingIntent::Saturation},
                                       std::pair{"absolute", RenderingIntent::Absolute}}) {
        EXPECT_EQ(IntentFromName(QString::fromLatin1(name)), intent);
        EXPECT_EQ(IntentFromName(IntentName(intent)), intent);
    }
    // An unknown name gives an empty result.
    EXPECT_FALSE(IntentFromName(u"colorimetric"));
    EXPECT_EQ(IntentFromNumber(7), RenderingIntent::Relative);
}

// ---- embedded profiles, read back by other readers -----------------------------

namespace {

// An unreadable file gives empty bytes, which then fails any comparison against a real profile.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ImageMagick's copy of the profile a picture carries.
QByteArray ProfileByImageMagick(const QString &picture, const QString &dir)
{
    const QString icc = dir + QStringLiteral("/extracted.icc");
    QFile::remove(icc);
    QProcess::execute(QStringLiteral("convert"), {picture, icc});
    return ReadAll(icc);
}

// Encodes in memory with Qt's writer; a failed write gives empty bytes.
QByteArray Encoded(const QImage &img, const char *format)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, format);
    return w.write(img) ? bytes : QByteArray();
}

} // namespace

TEST(ProfileEmbedding, PngAndJpegCarryTheProfileWholeAndStillDecode)
{
    QTemporaryDir dir;
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(qRgb(219, 0, 0));
    // A profile of more than one APP2 segment, and a small one.
    const QByteArray big = ReadAll(kPressCmykIcc);
    const QByteArray small = ReadAll(kAdobeRgbIcc);
    // The CMYK profile is larger than one APP2 segment can hold, so JPEG embedding must split it
    // over several segments and ImageMagick must join them back.
    ASSERT_GT(big.size(), 65519);
    // PNG takes only RGB profiles (libpng checks); JPEG's segments carry any.
    for (const QByteArray &icc : {small, big}) {
        for (const char *format : {"png", "jpg"}) {
            // The large profile is CMYK, so it is tried only in JPEG.
            if (icc == big && qstrcmp(format, "png") == 0)
                continue;
            const QByteArray plain = Encoded(img, format);
            const QByteArray tagged = qstrcmp(format, "png") == 0 ? WithIccInPng(plain, icc, QStringLiteral("Test"))
                                                                  : WithIccInJpeg(plain, icc);
            ASSERT_FALSE(tagged.isEmpty()) << format;
            const QString path = dir.filePath(QStringLiteral("page.") + QLatin1String(format));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(tagged);
            f.close();
            // ImageMagick's extract must equal the embedded profile byte for byte, which proves it
            // was split and joined in order.
            EXPECT_EQ(ProfileByImageMagick(path, dir.path()), icc) << format << " " << icc.size();
            const QImage back(path);
            ASSERT_FALSE(back.isNull()) << format;
            // Adding the profile must leave the file decodable, with its red still near 219.
            EXPECT_NEAR(qRed(back.pixel(10, 10)), 219, 3) << format;
        }
    }
    // Qt reads the small RGB one as a colour space too.
    const QImage png = QImage::fromData(WithIccInPng(Encoded(img, "png"), small, QStringLiteral("A")));
    EXPECT_TRUE(png.colorSpace().isValid());
    // Not a PNG or JPEG: nothing.
    EXPECT_TRUE(WithIccInPng("not a png", small, {}).isEmpty());
    EXPECT_TRUE(WithIccInJpeg("not a jpeg", small).isEmpty());
}

TEST(ProfileEmbedding, PdfImageIsIccBasedAndItsValuesAreKept)
{
    QTemporaryDir dir;
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(qRgb(219, 0, 0));
    const QByteArray icc = ReadAll(kAdobeRgbIcc);
    // 100 by 200/3 keeps the 300x200 picture's 3:2 aspect on the page.
    const QByteArray pdf = PagePdf(img, QSizeF(100, 200.0 / 3), icc, QStringLiteral("Compatible with Adobe RGB (1998)"));
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
    }
    // poppler's view of the picture: ICC-based, three components.
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    ASSERT_TRUE(list.waitForFinished());
    const QString table = QString::fromUtf8(list.readAllStandardOutput());
    EXPECT_TRUE(table.contains(QStringLiteral(" icc "))) << table.toStdString();
    EXPECT_TRUE(table.contains(QRegularExpression(QStringLiteral("\\b300\\s+200\\b")))) << table.toStdString();
    // The picture's own values, as the lab's workflow reads them.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdfimages"), {QStringLiteral("-j"), path, dir.filePath(QStringLiteral("im"))}), 0);
    const QImage inner(dir.filePath(QStringLiteral("im-000.jpg")));
    ASSERT_FALSE(inner.isNull());
    EXPECT_NEAR(qRed(inner.pixel(150, 100)), 219, 2);
    EXPECT_NEAR(qGreen(inner.pixel(150, 100)), 0, 2);
    // The profile stream, inflated, is the profile; it is also the output intent.
    const qsizetype ref = pdf.indexOf("/ICCBased ");
    ASSERT_GE(ref, 0);
    // "/ICCBased " is 10 characters long, so the object number is the token that follows it, up to
    // the next space.
    const QByteArray objNo = pdf.mid(ref + 10, pdf.indexOf(' ', ref + 10) - ref - 10);
    EXPECT_TRUE(pdf.contains("/DestOutputProfile " + objNo + " 0 R"));
    const qsizetype obj = pdf.indexOf("\n" + objNo + " 0 obj");
    ASSERT_GE(obj, 0);
    // Adding 7 skips "stream\n", leaving only the stream's compressed bytes.
    const qsizetype start = pdf.indexOf("stream\n", obj) + 7;
    const qsizetype end = pdf.indexOf("\nendstream", start);
    QByteArray deflated = pdf.mid(start, end - start);
    const quint32 n = quint32(icc.size());
    const char size[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    // qUncompress expects a 4-byte big-endian uncompressed length before the zlib data, so the
    // profile's size is put in front.
    deflated.prepend(size, 4);
    EXPECT_EQ(qUncompress(deflated), icc);
    // Without a profile the picture is plain device RGB and no intent is said.
    const QByteArray plain = PagePdf(img, QSizeF(100, 66), {}, {});
    // With no profile bytes the image is DeviceRGB, and the PDF has no OutputIntent at all.
    EXPECT_TRUE(plain.contains("/ColorSpace /DeviceRGB"));
    EXPECT_FALSE(plain.contains("OutputIntent"));
}
