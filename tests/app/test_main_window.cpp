#include "app/MainWindow.h"
#include "platform/Settings.h"

#include "common/TestEnv.h"

#include <QApplication>
#include <QMessageBox>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace moku;

namespace {

// Each window test runs with its own settings and data folders.
class MainWindowTest : public ::testing::Test {
protected:
    QString Path(const char *name) const { return user_.path(QLatin1String(name)); }

    // Shows a window and lets it start (printer, paper).
    std::unique_ptr<TFrmMokuranta> Start(const QStringList &args = {})
    {
        auto w = std::make_unique<TFrmMokuranta>(args);
        w->autoAnswer = [this](const QString &text, int) {
            answered << text;
            return int(QMessageBox::No);
        };
        w->show();
        QApplication::processEvents();
        return w;
    }

    QStringList answered;

private:
    moku::test::PrivateUser user_;
    moku::test::ScopedEnv printer_{"MOKURANTA_NO_PRINTER", std::nullopt};
};

// A drop of a palette tool, as the design surface delivers it.
void DropTool(TFrmMokuranta &w, DragSource tool, QPoint designPx)
{
    QMimeData mime;
    mime.setData("application/x-mokuranta-palette", QByteArray::number(static_cast<int>(tool)));
    ASSERT_TRUE(w.Surface()->listener.dragOver(&mime, designPx));
    w.Surface()->listener.drop(&mime, designPx);
}

} // namespace

TEST_F(MainWindowTest, ALabelDroppedMovedSavedAndReopenedComesBackTheSame)
{
    const QString file = Path("page.cp2");
    double left = 0, top = 0;
    {
        auto w = Start();
        ASSERT_FALSE(w->NoPrinter());
        ASSERT_FALSE(w->Layout().DesignBase.Bounds.isEmpty());
        DropTool(*w, DragSource::BBtnLabel, QPoint(101, 53));
        ASSERT_EQ(w->Layout().DesignBase.Children().size(), 1u);
        auto *label = dynamic_cast<TLabelNW *>(w->Layout().DesignBase.Children().front().get());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->Name, "CT000000001");
        EXPECT_EQ(label->CtlNo, kLabel);
        EXPECT_EQ(label->FSize, Settings::Label::FontSize.Read());
        EXPECT_EQ(label->Bounds.topLeft(), QPoint(100, 52)); // on the 4-px grid
        EXPECT_TRUE(w->Layout().Changed);

        // Drag it 20 px right and 8 down with the engine's mouse events.
        w->Engine().MouseDown(QPoint(110, 60), MouseButton::Left, {});
        w->Engine().MouseMove(QPoint(130, 68), true, {});
        w->Engine().MouseUp(QPoint(130, 68), MouseButton::Left, {});
        EXPECT_EQ(label->Bounds.topLeft(), QPoint(120, 60));
        left = label->LeftMiri;
        top = label->TopMiri;

        ASSERT_TRUE(w->SaveLayout(file, true));
        EXPECT_FALSE(w->Layout().Changed);
        EXPECT_TRUE(w->close()); // nothing to ask: saved
    }
    auto again = Start({file});
    ASSERT_EQ(again->Layout().DesignBase.Children().size(), 1u);
    const TControl *label = again->Layout().DesignBase.Children().front().get();
    EXPECT_EQ(label->Name, "CT000000001");
    EXPECT_DOUBLE_EQ(label->LeftMiri, left);
    EXPECT_DOUBLE_EQ(label->TopMiri, top);
    EXPECT_EQ(label->Bounds.topLeft(), QPoint(120, 60));
    EXPECT_EQ(again->windowTitle(), "Mokuranta (page)");
    EXPECT_TRUE(answered.isEmpty());
}

TEST_F(MainWindowTest, ClosingAChangedPageAsksAndCancelKeepsEverything)
{
    auto w = Start();
    DropTool(*w, DragSource::BBtnPanel, QPoint(40, 40));
    w->autoAnswer = [this](const QString &text, int) {
        answered << text;
        return int(QMessageBox::Cancel);
    };
    EXPECT_FALSE(w->close());
    ASSERT_EQ(answered.size(), 1);
    EXPECT_TRUE(answered.front().contains(QStringLiteral("登録しますか")));
    EXPECT_TRUE(w->Layout().Changed);
    EXPECT_EQ(w->Layout().DesignBase.Children().size(), 1u);
    w->autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
    EXPECT_TRUE(w->close());
}

TEST_F(MainWindowTest, NoPrinterLeavesOnlyClosing)
{
    const moku::test::ScopedEnv noPrinter("MOKURANTA_NO_PRINTER", "1");
    auto w = Start();
    EXPECT_TRUE(w->NoPrinter());
    ASSERT_EQ(answered.size(), 1);
    EXPECT_TRUE(answered.front().contains(QStringLiteral("プリンタードライバーがインストールされていません")));
    EXPECT_TRUE(answered.front().contains(QStringLiteral("インストールしてから実行ください")));
    EXPECT_TRUE(w->close());
}
