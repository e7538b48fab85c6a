#pragma once
// A small page for the printing tests: a red panel and a blue horizontal line
// at known millimetres, and the means to read printed output back as pixels.

#include "common/TestPictures.h"
#include "core/Elements.h"
#include "core/Layout.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace moku::test {

// mm from the paper's top-left.
constexpr double kPanelLeft = 25.4, kPanelTop = 25.4, kPanelWidth = 50.8, kPanelHeight = 25.4;
constexpr double kLineLeft = 25.4, kLineTop = 101.6, kLineWidthMiri = 127.0;
constexpr int kLinePen = 7; // 1/144 inch

inline std::unique_ptr<TLayout> MakePage(int orientation = 1)
{
    auto page = std::make_unique<TLayout>();
    page->Paper.PaperSize = 9;
    page->Paper.FormName = QStringLiteral("A4");
    page->Paper.Orientation = orientation;
    auto *panel = static_cast<TPaintBoxWW *>(page->DesignBase.AddChild(CreateElement(kPanel)));
    panel->Name = page->NewName(false);
    panel->Color = 0x0000FF; // red
    panel->LeftMiri = kPanelLeft;
    panel->TopMiri = kPanelTop;
    panel->WidthMiri = kPanelWidth;
    panel->HeightMiri = kPanelHeight;
    auto *line = static_cast<TLineNW *>(page->DesignBase.AddChild(CreateElement(kLineYoko)));
    line->Name = page->NewName(false);
    line->Yoko = true;
    line->LineWidth = kLinePen;
    line->LineColor = 0xFF0000; // blue
    line->LeftMiri = kLineLeft;
    line->TopMiri = kLineTop;
    line->WidthMiri = kLineWidthMiri;
    line->HeightMiri = 5;
    return page;
}

inline TImageWW *AddMissingPhoto(TLayout &page)
{
    auto *pic = static_cast<TImageWW *>(page.DesignBase.AddChild(CreateElement(kPicture)));
    pic->Name = page.NewName(false);
    pic->FileName = QStringLiteral("/nonexistent/mokuranta/photo.jpg");
    pic->LeftMiri = 120;
    pic->TopMiri = 20;
    pic->WidthMiri = 40;
    pic->HeightMiri = 30;
    return pic;
}

inline int MmToPixel(double mm, int dpi) { return qRound(mm * dpi / 25.4); }

inline bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
inline bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }
inline bool IsWhite(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }

// The first page of a PDF as pixels at dpi, kept among the test pictures
// under the test's name; null when the conversion failed.
inline QImage PdfToImage(const QString &pdf, int dpi)
{
    return PdfPageToImage(pdf, dpi, QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
}

// Checks the page's two elements on a picture of the whole sheet at dpi.
struct PageCheck {
    bool panelColour = false, panelLeftEdge = false, panelTopEdge = false;
    int lineCentre = -1, expectedLineCentre = 0;
};

inline PageCheck CheckPage(const QImage &img, int dpi)
{
    PageCheck c;
    const int px = MmToPixel(kPanelLeft + kPanelWidth / 2, dpi);
    const int py = MmToPixel(kPanelTop + kPanelHeight / 2, dpi);
    c.panelColour = IsRed(img.pixel(px, py));
    const int left = MmToPixel(kPanelLeft, dpi), top = MmToPixel(kPanelTop, dpi);
    c.panelLeftEdge = IsWhite(img.pixel(left - 2, py)) && IsRed(img.pixel(left + 2, py));
    c.panelTopEdge = IsWhite(img.pixel(px, top - 2)) && IsRed(img.pixel(px, top + 2));
    const int x = MmToPixel(kLineLeft + kLineWidthMiri / 2, dpi);
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        if (IsBlue(img.pixel(x, y))) {
            if (first < 0)
                first = y;
            last = y;
        }
    if (first >= 0)
        c.lineCentre = (first + last) / 2;
    c.expectedLineCentre = MmToPixel(kLineTop, dpi);
    return c;
}

} // namespace moku::test
