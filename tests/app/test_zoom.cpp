// Zoom of the design surface: millimetres never change with it, the rulers
// and the mouse follow it, and it is no step of the history.

#include "app/MainWindow.h"
#include "app/RulerWidget.h"
#include "core/LayoutFile.h"
#include "core/PageGeometry.h"
#include "core/editing/EditHistory.h"
#include "elements/ruler/Ruler.h"
#include "platform/Settings.h"
#include "platform/Units.h"

#include "common/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace moku;

namespace {

class ZoomTest : public ::testing::Test {
protected:
    std::unique_ptr<TFrmMokuranta> Start()
    {
        Settings::Main::Zoom.Write(100);
        auto w = std::make_unique<TFrmMokuranta>();
        w->autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
        w->resize(1280, 800);
        w->show();
        QApplication::processEvents();
        return w;
    }
    static void Drop(TFrmMokuranta &w, DragSource tool, QPoint p)
    {
        QMimeData mime;
        mime.setData("application/x-mokuranta-palette", QByteArray::number(static_cast<int>(tool)));
        w.Surface()->listener.drop(&mime, p);
    }
    static QString Body(TFrmMokuranta &w)
    {
        LayoutContext ctx;
        return EditHistory::BodyOf(w.Layout(), ctx);
    }

private:
    moku::test::PrivateUser user_;
    moku::test::ScopedEnv printer_{"MOKURANTA_NO_PRINTER", std::nullopt};
};

} // namespace

TEST(ZoomSteps, FitAndStepTable)
{
    // A4 landscape at 600 dpi on a 96-dpi screen: 1123 x 794 px at 100 %.
    const PrinterMetrics a4{7016, 4961, 100, 100, 6816, 4761, 600, 600};
    const struct { QSize viewport; ZoomFit fit; int percent; } fits[] = {
        {{1143, 814}, ZoomFit::Page, 100}, // exactly room for the paper and its margins
        {{800, 500}, ZoomFit::Page, 60},   // the height decides
        {{800, 500}, ZoomFit::Width, 69},
        {{100, 100}, ZoomFit::Page, kZoomMin},
        {{9000, 9000}, ZoomFit::Page, kZoomMax},
        {{800, 500}, ZoomFit::None, 100},
    };
    for (const auto &f : fits)
        EXPECT_EQ(FitZoom(a4, 96, f.viewport, f.fit), f.percent) << f.viewport.width() << "x" << f.viewport.height();
    EXPECT_EQ(FitZoom(PrinterMetrics{}, 96, {800, 500}, ZoomFit::Page), 100); // no printer

    const struct { int from; bool in; int to; } steps[] = {
        {100, true, 125}, {100, false, 75}, {63, true, 75}, {63, false, 50}, {25, false, 20},
        {200, true, 250}, {400, true, kZoomMax}, {kZoomMin, false, kZoomMin},
    };
    for (const auto &s : steps)
        EXPECT_EQ(StepZoom(s.from, s.in), s.to) << s.from << (s.in ? " in" : " out");
}

TEST_F(ZoomTest, MillimetresDoNotChangeWithTheZoom)
{
    auto w = Start();
    ASSERT_FALSE(w->NoPrinter());
    Drop(*w, DragSource::BBtnLabel, QPoint(200, 100));
    Drop(*w, DragSource::BBtnLineYoko, QPoint(200, 300));
    Drop(*w, DragSource::BBtnPanel, QPoint(400, 100));
    const QString at100 = Body(*w);
    const TControl *label = w->Layout().DesignBase.Children().front().get();
    const double left = label->LeftMiri, width = label->WidthMiri;

    for (int zoom : {50, 200, 75, 125}) {
        w->SetZoom(zoom);
        EXPECT_EQ(w->Engine().Metrics().zoomDpi, ZoomDpi(96, zoom));
        EXPECT_EQ(w->Layout().DesignScale, zoom); // the engine works at the window's zoom
        EXPECT_EQ(Body(*w), at100) << zoom;
        // The rulers count millimetres at the zoom.
        EXPECT_EQ(w->findChild<RulerWidget *>()->Ruler().DesignScale(), zoom);
    }
    w->SetZoomFit(ZoomFit::Page);
    EXPECT_EQ(Body(*w), at100);
    // The paper now fits the viewport.
    EXPECT_LE(w->Surface()->Page().paper.width(), w->Surface()->parentWidget()->width());

    // A drop at 50 % lands at the millimetres under the mouse, and a new
    // label has its 100 % size in millimetres.
    w->SetZoom(50);
    const QPoint at(Nearest(left * ZoomDpi(96, 50) / 25.4) + 400, 200);
    Drop(*w, DragSource::BBtnLabel, at);
    const TControl *second = w->Engine().Current();
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->WidthMiri, width, 0.3);
    EXPECT_NEAR(second->LeftMiri, at.x() * 25.4 / ZoomDpi(96, 50), 25.4 * 4 / ZoomDpi(96, 50)); // within the 4-px grid

    // Zooming is not a step: undo takes back the drop, not the zoom.
    w->SetZoom(200);
    w->findChild<QAction *>(QStringLiteral("MMenu_Edit_Undo"))->trigger();
    EXPECT_EQ(w->Zoom(), 200);
    EXPECT_EQ(Body(*w), at100);
}

TEST_F(ZoomTest, AGripDraggedAt200ChangesTheSizeByTheDraggedMillimetres)
{
    auto w = Start();
    Drop(*w, DragSource::BBtnPanel, QPoint(100, 100));
    w->SetZoom(200);
    TControl *panel = w->Engine().Current();
    ASSERT_TRUE(panel);
    const double width = panel->WidthMiri;
    const QRect grip = w->Engine().ResizeGrips()[2]; // right edge
    ASSERT_FALSE(grip.isEmpty());
    const int dpi = w->Engine().Metrics().zoomDpi;
    w->Engine().MouseDown(grip.center(), MouseButton::Left, {});
    w->Engine().MouseMove(grip.center() + QPoint(dpi, 0), true, {}); // one inch on screen at 200 %
    w->Engine().MouseUp(grip.center() + QPoint(dpi, 0), MouseButton::Left, {});
    panel = w->Engine().Current();
    EXPECT_NEAR(panel->WidthMiri - width, 25.4, 0.01);
}

TEST_F(ZoomTest, TheSelectorAndCtrlWheelZoomAboutTheMouse)
{
    auto w = Start();
    auto *box = w->findChild<QComboBox *>(QStringLiteral("CBoxZoom"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->currentText(), QStringLiteral("100%"));
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toInt() == 50)
            box->setCurrentIndex(i), emit box->activated(i);
    EXPECT_EQ(w->Zoom(), 50);
    EXPECT_EQ(Settings::Main::Zoom.Read(), 50); // the choice is remembered

    // Ctrl+wheel over a point: the millimetres under the mouse stay put
    // (where the page is larger than the window, so it can scroll).
    w->SetZoom(150);
    const QPoint mouse = w->Surface()->FromDesign(QPoint(500, 350));
    const QPoint inViewport = mouse + w->Surface()->pos();
    const QPointF mm = QPointF(500, 350) * 25.4 / w->Engine().Metrics().zoomDpi;
    w->Surface()->listener.zoom(true, mouse);
    EXPECT_EQ(w->Zoom(), 200);
    const QPoint nowUnder = inViewport - w->Surface()->pos();
    const QPointF under = QPointF(w->Surface()->ToDesign(nowUnder)) * 25.4 / w->Engine().Metrics().zoomDpi;
    const double tolerance = 25.4 / w->Engine().Metrics().zoomDpi * 2; // a pixel or two
    EXPECT_NEAR(under.x(), mm.x(), tolerance);
    EXPECT_NEAR(under.y(), mm.y(), tolerance);

    w->findChild<QAction *>(QStringLiteral("MMenu_View_FitPage"))->trigger();
    EXPECT_TRUE(box->currentText().startsWith(QStringLiteral("ページ全体")));
    EXPECT_EQ(Settings::Main::Zoom.Read(), 0);
    EXPECT_EQ(w->findChild<QAction *>(QStringLiteral("MMenu_View_FitPage"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    w->findChild<QAction *>(QStringLiteral("MMenu_View_Zoom100"))->trigger();
    EXPECT_EQ(w->Zoom(), 100);
}

TEST_F(ZoomTest, SoftProofOnThePageNeedsTheProfileOfThePrinter)
{
    auto w = Start();
    QAction *proof = w->findChild<QAction *>(QStringLiteral("MMenu_View_SoftProof"));
    ASSERT_TRUE(proof && proof->isCheckable());
    // No profile for this printer: nothing to proof through.
    proof->setChecked(true);
    emit proof->triggered(true);
    EXPECT_FALSE(proof->isChecked());
    EXPECT_FALSE(w->Surface()->Proofing());

    PrinterColour c;
    c.profile = QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    ASSERT_TRUE(WritePrinterColour(w->CurrentPrinter().Name(), c));
    proof->setChecked(true);
    emit proof->triggered(true);
    EXPECT_TRUE(proof->isChecked());
    EXPECT_TRUE(w->Surface()->Proofing());
    w->Surface()->grab(); // paints through the proof
    proof->setChecked(false);
    emit proof->triggered(false);
    EXPECT_FALSE(w->Surface()->Proofing());
}
