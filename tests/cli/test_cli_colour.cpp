// The command line's colour options: --render writes the page converted into
// an output profile and carrying it (read back by ImageMagick and poppler),
// or its soft proof in sRGB; every profile or option that cannot be used is
// refused before anything is written.

#include "core/LayoutFile.h"
#include "output/TransiccReference.h"
#include "platform/Messages.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moku;
using namespace moku::test;

namespace {

// Rendering resolution, used both for the --dpi option and to find the panel's pixel.
constexpr int kDpi = 100;
// The red panel, in mm from the paper's top-left.
constexpr double kPanelLeft = 20, kPanelTop = 20, kPanelSize = 60;

struct CliRun {
    int code;
    QString out, err;
};

// XDG_CONFIG_HOME points the child at the temporary folder, so settings in the user's own
// configuration do not affect the run.
CliRun Mokuranta(const QStringList &args, const QString &home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MOKU_BINARY_DIR "/mokuranta"), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Writes an A4 page holding one red panel, 60 mm square and 20 mm from the top-left corner.
// Returns the path, or an empty string if writing fails.
QString SaveLayout(const QString &path)
{
    TLayout page;
    page.Paper = TPrinterRec{"A4", 1, false, 9, 0, 0};
    auto *panel = static_cast<TPaintBoxWW *>(page.DesignBase.AddChild(CreateElement(kPanel)));
    panel->Name = page.NewName(false);
    panel->Color = 0x0000FF; // red
    panel->LeftMiri = kPanelLeft;
    panel->TopMiri = kPanelTop;
    panel->WidthMiri = kPanelSize;
    panel->HeightMiri = kPanelSize;
    return WriteLayoutFile(page, path, LayoutContext{}, false, nullptr) ? path : QString();
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The panel's centre is 20 + 30 = 50 mm from each edge; at 100 dpi that is 50 × 100 / 25.4 ≈
// 196.9, rounded to pixel 197.
QRgb PanelCentre(const QImage &img, int dpi)
{
    const int at = qRound((kPanelLeft + kPanelSize / 2) * dpi / 25.4);
    return img.pixel(at, qRound((kPanelTop + kPanelSize / 2) * dpi / 25.4));
}

// Each channel may differ from the reference by up to 2 levels.
void ExpectNear(QRgb got, const std::array<double, 3> &want, const char *what)
{
    EXPECT_NEAR(qRed(got), want[0], 2) << what;
    EXPECT_NEAR(qGreen(got), want[1], 2) << what;
    EXPECT_NEAR(qBlue(got), want[2], 2) << what;
}

} // namespace

TEST(RenderColour, OutputProfileConvertsThePageAndTravelsWithEachFormat)
{
    QTemporaryDir dir;
    const QString layout = SaveLayout(dir.filePath(QStringLiteral("page.cp2")));
    ASSERT_FALSE(layout.isEmpty());
    // The profile's own bytes, to compare with what each output carries.
    const QByteArray icc = ReadAll(kAdobeRgbIcc);
    // Transicc gives the reference value of pure red converted into the output profile, one result
    // per input colour.
    const auto want = Transicc({QStringLiteral("-t0"), QStringLiteral("-o") + kAdobeRgbIcc}, {{255, 0, 0}});
    ASSERT_EQ(want.size(), 1u);
    // The same conversion must hold for PNG, JPEG and PDF output.
    for (const char *name : {"out.png", "out.jpg", "out.pdf"}) {
        SCOPED_TRACE(name);
        const QString out = dir.filePath(QLatin1String(name));
        const CliRun r = Mokuranta({"--render", layout, "--output", out, "--dpi", QString::number(kDpi),
                                    "--output-profile", kAdobeRgbIcc, "--intent", "perceptual", "--no-bpc"},
                                   dir.path());
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QImage values;
        if (QByteArray(name).endsWith("pdf")) {
            // The picture inside, as poppler finds it, and its colour space.
            QProcess list;
            list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out});
            list.waitForFinished();
            // pdfimages -list must report the embedded picture with an icc colour space.
            EXPECT_TRUE(QString::fromUtf8(list.readAllStandardOutput()).contains(QStringLiteral(" icc ")));
            // The picture is extracted as JPEG, named im-000.jpg after the given prefix, to read
            // its pixel values.
            ASSERT_EQ(QProcess::execute(QStringLiteral("pdfimages"), {QStringLiteral("-j"), out, dir.filePath(QStringLiteral("im"))}), 0);
            values = QImage(dir.filePath(QStringLiteral("im-000.jpg")));
            // The PDF also carries the profile as its output intent.
            EXPECT_TRUE(ReadAll(out).contains("/DestOutputProfile"));
        } else {
            const QString extracted = dir.filePath(QStringLiteral("back.icc"));
            // Removed first, so a profile extracted for the previous format cannot pass for this
            // one.
            QFile::remove(extracted);
            // ImageMagick's convert writes the embedded profile to a .icc file, which must match
            // the profile byte for byte.
            QProcess::execute(QStringLiteral("convert"), {out, extracted});
            EXPECT_EQ(ReadAll(extracted), icc);
            values = QImage(out);
        }
        ASSERT_FALSE(values.isNull());
        ExpectNear(PanelCentre(values, kDpi), want[0], name);
    }
}

TEST(RenderColour, ProofProfileWritesPlainSrgbAsThePressWouldPrint)
{
    QTemporaryDir dir;
    const QString layout = SaveLayout(dir.filePath(QStringLiteral("page.cp2")));
    const QString out = dir.filePath(QStringLiteral("proof.png"));
    const CliRun r = Mokuranta({"--render", layout, "--output", out, "--dpi", QString::number(kDpi), "--proof-profile",
                                kPressCmykIcc},
                               dir.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The reference is the soft proof of pure red through the press profile.
    const auto want = Transicc({QStringLiteral("-t1"), QStringLiteral("-b"), QStringLiteral("-p") + kPressCmykIcc,
                                QStringLiteral("-m1")},
                               {{255, 0, 0}});
    ASSERT_EQ(want.size(), 1u);
    ExpectNear(PanelCentre(QImage(out), kDpi), want[0], "proof");
    // iCCP is the PNG chunk that embeds a profile, so its absence shows the proof is written
    // untagged.
    EXPECT_FALSE(ReadAll(out).contains("iCCP")); // sRGB, untagged like every other picture
}

TEST(RenderColour, UnusableProfilesAndOptionsWriteNothing)
{
    QTemporaryDir dir;
    const QString layout = SaveLayout(dir.filePath(QStringLiteral("page.cp2")));
    const QString out = dir.filePath(QStringLiteral("out.png"));
    // A file with a profile's name but plain text inside, for the unreadable-profile case.
    const QString junk = dir.filePath(QStringLiteral("junk.icc"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no profile");
    }
    struct Case {
        QStringList options;
        int code;
        QString says; // catalogue code of the message, or a word of the usage error
    };
    // A profile the program reads but cannot use for the option exits 1 with a catalogue message.
    // Clashing, unknown or incomplete options exit 2 with a usage error.
    const Case cases[] = {
        {{"--output-profile", kPressCmykIcc}, 1, QStringLiteral("E152")},
        {{"--output-profile", kGrayIcc}, 1, QStringLiteral("E152")},
        {{"--output-profile", junk}, 1, QStringLiteral("E150")},
        {{"--proof-profile", kAbstractIcc}, 1, QStringLiteral("E151")},
        {{"--output-profile", kAdobeRgbIcc, "--proof-profile", kPressCmykIcc}, 2, QStringLiteral("exclude")},
        {{"--output-profile", kAdobeRgbIcc, "--intent", "vivid"}, 2, QStringLiteral("--intent")},
        {{"--output-profile", kAdobeRgbIcc, "--bpc", "--no-bpc"}, 2, QStringLiteral("exclude")},
        {{"--intent", "relative"}, 2, QStringLiteral("need")},
        {{"--output-profile"}, 2, QStringLiteral("usage")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        // Every case renders to the same output path, so a file left by one case would also fail
        // the checks of the cases after it.
        const CliRun r = Mokuranta(QStringList{"--render", layout, "--output", out, "--dpi", "50"} + c.options, dir.path());
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        // Codes starting with E are looked up in the message catalogue, so the check follows the
        // catalogue's wording. Other entries are matched as plain words.
        const QString text = c.says.startsWith(u'E') ? Message(c.says) : c.says;
        EXPECT_TRUE(r.err.contains(text)) << r.err.toStdString();
        // Nothing is written for any refused case.
        EXPECT_FALSE(QFile::exists(out));
    }
}
