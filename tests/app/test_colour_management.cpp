// The colour page of the print set-up and the preview's soft proof.

#include "app/preview/FrmPreview.h"
#include "common/TestEnv.h"
#include "common/TestPictures.h"
#include "core/Elements.h"
#include "output/TransiccReference.h"
#include "platform/Settings.h"
#include "print/ColourPage.h"
#include "print/PrintJob.h"
#include "print/Printer.h"

#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>
#include <lcms2.h>

using namespace moku;
using namespace moku::test;

// Runs against a private user store, so the profiles saved for the "Photo" and "Office" queues
// start empty. Refusals go through the showError hook rather than a dialog, which lets the test
// count them and read their text.
TEST(ColourPage, ChoosesCheckedProfilesPerQueueAndRefusesTheRest)
{
    PrivateUser user;
    ColourPage page;
    QStringList errors;
    // Each refusal is appended here, so the test can check that exactly one message was raised and
    // that it names the refused file.
    page.showError = [&errors](const QString &m) { errors << m; };
    page.LoadFor(QStringLiteral("Photo"));
    auto *profiles = page.findChild<QComboBox *>(QStringLiteral("CBoxProfile"));
    auto *description = page.findChild<QLabel *>(QStringLiteral("LblDescriptionText"));
    ASSERT_TRUE(profiles && description);
    EXPECT_TRUE(page.Choice().profile.isEmpty()); // none until chosen

    // A press profile cannot take an RGB page: told, and the choice stays.
    EXPECT_FALSE(page.ChooseProfile(kPressCmykIcc));
    // The press profile is CMYK and the page is RGB, so exactly one message is expected, it names
    // the file, and the empty choice is kept.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(kPressCmykIcc));
    EXPECT_TRUE(page.Choice().profile.isEmpty());

    ASSERT_TRUE(page.ChooseProfile(kAdobeRgbIcc));
    EXPECT_EQ(page.Choice().profile, kAdobeRgbIcc);
    // The description label is refilled from the accepted profile, so its text follows each
    // successful ChooseProfile.
    EXPECT_TRUE(description->text().contains(QStringLiteral("Compatible with Adobe RGB (1998)")));
    // Save stores the choice under the queue passed to LoadFor. Reading "Photo" back gives the
    // Adobe RGB path, while "Office" stays empty, which shows the store is kept per queue.
    ASSERT_TRUE(page.Save());
    EXPECT_EQ(ReadPrinterColour(QStringLiteral("Photo")).profile, kAdobeRgbIcc);
    EXPECT_TRUE(ReadPrinterColour(QStringLiteral("Office")).profile.isEmpty());

    // The intents in Japanese, relative colorimetric chosen by default.
    auto *intent = page.findChild<QComboBox *>(QStringLiteral("CBoxIntent"));
    ASSERT_TRUE(intent);
    // Four rendering intents are offered. The current one is checked by its text, so the test does
    // not depend on where the default sits in the list. Black point compensation starts ticked.
    EXPECT_EQ(intent->count(), 4);
    EXPECT_EQ(intent->itemText(0), QStringLiteral("知覚的"));
    EXPECT_EQ(intent->currentText(), QStringLiteral("相対的な色域を維持"));
    EXPECT_TRUE(page.findChild<QCheckBox *>(QStringLiteral("CBoxBpc"))->isChecked());
    // The page is shown before grab() so that its layout is applied. The grabbed image is then
    // written out as colour_page.png.
    page.show();
    SaveTestPicture(page.grab().toImage(), QStringLiteral("colour_page.png"));
}

TEST(ColourPage, InstalledProfilesAreTheRgbOutputOnes)
{
    // Only the given folder is scanned. Its CMYK, gray and Lab profiles must be left out, so only
    // RGB output profiles qualify.
    const QStringList found = InstalledOutputProfiles({QStringLiteral("/usr/share/color/icc")});
    EXPECT_TRUE(found.contains(kAdobeRgbIcc));
    EXPECT_FALSE(found.contains(kPressCmykIcc)); // ghostscript/ is looked into, CMYK left out
    EXPECT_FALSE(found.contains(kGrayIcc));
    EXPECT_FALSE(found.contains(kLabIcc));
}

namespace {

// A printer that cannot reach sRGB's saturated colours, built as printer
// profiles are (tables, not a matrix; lcms2 carries colours beyond a
// matrix profile's gamut through unclipped): RGB primaries well inside
// sRGB's, D65 white, gamma 2.2, sampled into Lab tables with lcms2.
cmsInt32Number SampleThrough(const cmsUInt16Number in[], cmsUInt16Number out[], void *transform)
{
    // lcms2 calls this once for each grid node of the table, passing that node's 16-bit input. One
    // pixel is pushed through the transform into out, and returning TRUE lets the sampling go on
    // to the next node.
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform), in, out, 1);
    return TRUE;
}

// Returns the written file's path, or an empty string when a tag write or the save fails; the
// caller treats empty as failure.
QString NarrowPrinterProfile(const QString &dir)
{
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    // Each primary lies inside sRGB's. For green, for example, sRGB uses (0.30, 0.60) while this
    // printer has only (0.33, 0.48), so pure sRGB green cannot be reached.
    const cmsCIExyYTRIPLE primaries = {{0.52, 0.33, 1.0}, {0.33, 0.48, 1.0}, {0.19, 0.15, 1.0}};
    cmsToneCurve *gamma = cmsBuildGamma(nullptr, 2.2);
    // A single gamma 2.2 curve serves all three channels.
    cmsToneCurve *curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE matrix = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
    // These two relative colorimetric transforms are what the tables sample. The printer therefore
    // matches the matrix profile inside its gamut but is stored as tables.
    cmsHTRANSFORM toLab = cmsCreateTransform(matrix, TYPE_RGB_16, lab, TYPE_Lab_16, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM fromLab = cmsCreateTransform(lab, TYPE_Lab_16, matrix, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHPROFILE printer = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(printer, 2.1);
    cmsSetDeviceClass(printer, cmsSigOutputClass);
    cmsSetColorSpace(printer, cmsSigRgbData);
    cmsSetPCS(printer, cmsSigLabData);
    const auto table = [](cmsHTRANSFORM t) {
        cmsPipeline *p = cmsPipelineAlloc(nullptr, 3, 3);
        // There are 33 grid points on each of the 3 input channels, so 33×33×33 = 35937 nodes are
        // sampled through SampleThrough. Each node yields 3 outputs.
        cmsStage *clut = cmsStageAllocCLut16bit(nullptr, 33, 3, 3, nullptr);
        cmsStageSampleCLut16bit(clut, SampleThrough, t, 0);
        cmsPipelineInsertStage(p, cmsAT_END, clut);
        return p;
    };
    cmsPipeline *a2b = table(toLab), *b2a = table(fromLab);
    cmsMLU *description = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(description, "en", "US", "Narrow test printer");
    // && stops at the first tag that fails to write, leaving ok false. The save is then skipped
    // and the function returns an empty path.
    const bool ok = cmsWriteTag(printer, cmsSigAToB0Tag, a2b) && cmsWriteTag(printer, cmsSigBToA0Tag, b2a) &&
                    cmsWriteTag(printer, cmsSigMediaWhitePointTag, cmsD50_XYZ()) &&
                    cmsWriteTag(printer, cmsSigProfileDescriptionTag, description);
    const QString path = dir + QStringLiteral("/narrow-printer.icc");
    const bool saved = ok && cmsSaveProfileToFile(printer, QFile::encodeName(path).constData());
    // The cleanup below runs on both paths, after the save and before the path is chosen.
    cmsMLUfree(description);
    cmsPipelineFree(a2b);
    cmsPipelineFree(b2a);
    cmsDeleteTransform(toLab);
    cmsDeleteTransform(fromLab);
    for (cmsHPROFILE h : {matrix, lab, printer})
        cmsCloseProfile(h);
    return saved ? path : QString();
}

} // namespace

// Each call to shot opens a new preview, so it reads the SoftProof and GamutWarning settings and
// the stored printer profile as they are at that moment. Pixels are sampled at the centres of two
// panels.
TEST(PreviewSoftProof, ShowsThePageAsTheProfilePrintsIt)
{
    PrivateUser user;
    Printer printer;
    printer.UseBuiltInPdf();
    TLayout page;
    // 96 and 100 are the same screenDpi and designScale as base below, and the preview scale is
    // also 100. Design coordinates and preview pixels therefore coincide. For example, the green
    // panel at (100,100) with size 200×150 has its centre at (200,175).
    LayOutForPrinter(page, printer, 96, 100);
    // Pure green, beyond the narrow printer, and a mid grey, which it reaches.
    for (const auto &[colour, r] : {std::pair{0x00FF00, QRect(100, 100, 200, 150)}, std::pair{0x808080, QRect(400, 100, 200, 150)}}) {
        auto *panel = static_cast<TPaintBoxWW *>(page.DesignBase.AddChild(CreateElement(kPanel)));
        panel->Name = page.NewName(false);
        panel->Color = colour;
        panel->Bounds = r;
    }
    RenderOptions base;
    base.screenDpi = 96;
    base.designScale = 100;
    Settings::Preview::Scale.Write(100);
    const QPoint green(200, 175), grey(500, 175);

    const auto shot = [&](const char *name) {
        TFrmPreview w(page, printer, base);
        w.show();
        // Processing events lets show() take effect before the window and PBoxPreview are grabbed.
        QApplication::processEvents();
        SaveTestPicture(w.grab().toImage(), QLatin1String(name));
        return std::make_pair(w.findChild<QWidget *>(QStringLiteral("PBoxPreview"))->grab().toImage(), w.SoftProofShown());
    };
    // Without a profile for the printer the toggle cannot be used.
    Settings::Preview::SoftProof.Write(true);
    // The proof is switched on, but no profile is stored for the printer yet. The toggle stays
    // off, and green comes out exactly as drawn.
    const auto [plain, plainProof] = shot("preview_no_profile.png");
    EXPECT_FALSE(plainProof);
    EXPECT_EQ(plain.pixel(green), qRgb(0, 255, 0));

    PrinterColour stored;
    stored.profile = kPressCmykIcc; // not RGB: refused for printing and so for the proof
    WritePrinterColour(printer.Name(), stored);
    EXPECT_FALSE(shot("preview_cmyk_refused.png").second);

    // The profile is written into the private user folder. An empty result means the file could
    // not be built or saved.
    stored.profile = NarrowPrinterProfile(user.path(QString()));
    ASSERT_FALSE(stored.profile.isEmpty());
    WritePrinterColour(printer.Name(), stored);
    const auto [proofed, shown] = shot("preview_soft_proof.png");
    EXPECT_TRUE(shown);
    // The reference conversion uses the same profile for the two inputs in order, so want[0]
    // belongs to green and want[1] to grey. Each channel may differ by up to 2.
    const auto want = Transicc({QStringLiteral("-t1"), QStringLiteral("-b"), QStringLiteral("-p") + stored.profile, QStringLiteral("-m1")},
                               {{0, 255, 0}, {128, 128, 128}});
    ASSERT_EQ(want.size(), 2u);
    for (const auto &[at, ref] : {std::pair{green, want[0]}, std::pair{grey, want[1]}}) {
        const QRgb c = proofed.pixel(at);
        EXPECT_NEAR(qRed(c), ref[0], 2);
        EXPECT_NEAR(qGreen(c), ref[1], 2);
        EXPECT_NEAR(qBlue(c), ref[2], 2);
    }
    // Pure green has red 0, so a red channel above 100 shows the proof has pulled it toward the
    // printer's duller primary.
    EXPECT_GT(qRed(proofed.pixel(green)), 100); // the printer's green is much duller

    // SoftProof is still on from before. With the warning on, the unreachable green is painted in
    // PageColour's default gamut colour, while the reachable grey keeps its proofed value.
    Settings::Preview::GamutWarning.Write(true);
    const auto [warned, warnShown] = shot("preview_soft_proof_gamut.png");
    EXPECT_EQ(warned.pixel(green), PageColour{}.gamutColour.rgb());
    EXPECT_NE(warned.pixel(grey), PageColour{}.gamutColour.rgb());

    // Off: the page as it is.
    Settings::Preview::SoftProof.Write(false);
    const auto [off, offShown] = shot("preview_soft_proof_off.png");
    EXPECT_FALSE(offShown);
    EXPECT_EQ(off.pixel(green), qRgb(0, 255, 0));
}

// Here the CMYK press profile is loaded for proofing use, not for printing. The test expects
// SoftProofImage to accept it and to mark the green pixel while leaving the grey one alone.
TEST(PreviewSoftProof, GamutWarningOnThePressProofShowsTheUnreachableGreen)
{
    // The design surface's entry point: a picture in, its proof out.
    QImage srgb(4, 1, QImage::Format_RGB32);
    srgb.setPixel(0, 0, qRgb(0, 255, 0));
    srgb.setPixel(1, 0, qRgb(128, 128, 128));
    PageColour proof;
    proof.kind = PageColour::Proof;
    QString code;
    proof.profile = ColourProfile::Load(kPressCmykIcc, ColourProfile::Use::Proof, &code);
    proof.gamutWarning = true;
    const QImage out = SoftProofImage(srgb, proof);
    EXPECT_EQ(out.pixel(0, 0), proof.gamutColour.rgb());
    EXPECT_NE(out.pixel(1, 0), proof.gamutColour.rgb());
}
