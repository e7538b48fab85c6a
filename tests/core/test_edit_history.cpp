// The page's history: seeded random edits over a page with every kind of
// element and photos, undone and redone to the byte; steps that merge, the
// saved mark, the step limit, and pictures that are shared, never decoded
// again.

#include "core/LayoutFile.h"
#include "core/editing/EditHistory.h"
#include "core/editing/ElementGeometry.h"
#include "imaging/HandleTable.h"
#include "platform/Cp932.h"

#include "core/test_editing_fixture.h"

#include <QFile>
#include <deque>
#include <random>

using namespace moku;
using namespace moku::test;

namespace {

class HistoryTest : public EditingFixture {
protected:
    LayoutContext Ctx() const
    {
        LayoutContext c;
        c.design = metrics;
        c.designSize = page.DesignBase.Bounds.size();
        c.programDir = QStringLiteral("/opt/mokuranta/");
        return c;
    }
    QString Body() const { return EditHistory::BodyOf(page, Ctx()); }

    // Every kind and part a page may hold (the layout file's golden body),
    // each picture with a decoded working copy.
    void LoadEveryKind()
    {
        QFile f(QStringLiteral(MOKU_SOURCE_DIR "/tests/core/golden_every_kind.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        page.DesignBase.ClearChildren();
        ReadLayoutBody(FromCp932(f.readAll()), Ctx(), page);
        int n = 0;
        VisitElements(page.DesignBase, [&n](TControl &el) {
            if (auto *pic = dynamic_cast<TImageWW *>(&el)) {
                QImage img(64 + n, 48, QImage::Format_RGB32);
                img.fill(QColor::fromHsv((n++ * 40) % 360, 200, 200));
                pic->SetWorkingCopy(HandleTable::Instance().Add(img));
            }
        });
        ASSERT_GT(n, 3);
    }

    std::vector<TControl *> Editables()
    {
        std::vector<TControl *> out;
        VisitElements(page.DesignBase, [&out](TControl &el) {
            if (el.CanMoveFlg && !el.Template && el.Visible)
                out.push_back(&el);
        });
        return out;
    }
};

QPoint Centre(const TControl &el) { return DesignRect(el).center(); }

} // namespace

// Random sequences of editing operations; after each step the history's
// states agree with a model of bodies, and at the end undoing everything
// gives the first body and redoing everything the last, to the byte.
TEST_F(HistoryTest, RandomEditsUndoAndRedoToTheByte)
{
    const int ops = qEnvironmentVariableIntValue("MOKU_HISTORY_OPS") > 0 ? qEnvironmentVariableIntValue("MOKU_HISTORY_OPS")
                                                                          : 1000;
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        LoadEveryKind();
        engine.ResetForNewLayout();
        EditHistory history(page, [this] { return Ctx(); }, ops + 10);
        history.Reset();
        std::deque<QString> bodies{Body()};
        std::mt19937 rng(seed);
        auto pick = [&rng](auto &v) { return v[rng() % std::size(v)]; };
        auto commit = [&](EditStep step) {
            const size_t count = history.StateCount(), index = history.Index();
            if (!history.Commit(step))
                return;
            if (history.StateCount() == count && history.Index() == index) {
                bodies[index] = Body(); // merged into the step before
                return;
            }
            bodies.resize(index + 1);
            bodies.push_back(Body());
            while (bodies.size() > history.StateCount())
                bodies.pop_front();
        };
        auto checkPictures = [&] {
            VisitElements(page.DesignBase, [](TControl &el) {
                if (auto *pic = dynamic_cast<TImageWW *>(&el); pic && !pic->FileName.isEmpty()) {
                    EXPECT_NE(pic->hImage, 0u) << pic->Name.toStdString() << " lost its working copy";
                }
            });
        };

        for (int i = 0; i < ops; ++i) {
            auto els = Editables();
            int op = int(rng() % 16);
            if (els.size() > 120 && (op == 5 || op == 10))
                op = 4; // pasting a selected page doubles it: keep the page a page

            if (els.empty() && (op < 9 || op == 11))
                continue;
            switch (op) {
            case 0: engine.SelectOnly(pick(els)); break;
            case 1: { // a drag by the mouse
                TControl *el = pick(els);
                engine.SelectOnly(el);
                const QPoint c = Centre(*el);
                Drag(c, c + QPoint(int(rng() % 41) - 20, int(rng() % 41) - 20), {.alt = bool(rng() % 2)});
                break;
            }
            case 2: { // a grip pulled
                engine.SelectOnly(pick(els));
                const auto grips = engine.ResizeGrips();
                const QRect g = grips[1 + rng() % 8];
                if (!g.isEmpty())
                    Drag(g.center(), g.center() + QPoint(int(rng() % 31) - 15, int(rng() % 31) - 15));
                break;
            }
            case 3:
                engine.Nudge(int(rng() % 3) - 1, int(rng() % 3) - 1);
                break;
            case 4: engine.DeleteSelection(); break;
            case 5:
                engine.Copy();
                engine.Paste();
                break;
            case 6: engine.Cut(); break;
            case 7: rng() % 2 ? engine.BringToFront() : engine.SendToBack(); break;
            case 8: {
                static const int tags[] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17};
                engine.SelectAll();
                engine.Align(pick(tags));
                break;
            }
            case 9: engine.SetPageColor(TColor(rng() & 0xFFFFFF)); break;
            case 10: {
                static const DragSource tools[] = {DragSource::BBtnLabel, DragSource::BBtnLineYoko, DragSource::BBtnPanel,
                                                   DragSource::BBtnImage};
                engine.Drop(pick(tools), QPoint(int(rng() % 900), int(rng() % 600)));
                break;
            }
            case 11: { // what a property page or dialog writes
                TControl *el = pick(els);
                // Rows written but never read back (ItemCord, KomaRatio) too.
                if (auto *label = dynamic_cast<TLabelNW *>(el)) {
                    label->Caption = QStringLiteral("文字 %1\r\n二行目").arg(rng() % 100);
                    label->ItemCord = int(rng() % 5);
                } else if (auto *line = dynamic_cast<TLineNW *>(el)) {
                    line->LineWidth = 1 + int(rng() % 20);
                } else if (auto *photo = dynamic_cast<TPhoto *>(el)) {
                    photo->FuchiFlg = !photo->FuchiFlg;
                    photo->KomaRatio = double(rng() % 20) / 8;
                }
                else if (auto *pic = dynamic_cast<TImageWW *>(el))
                    pic->Rotate = (pic->Rotate + 9000) % 36000;
                else
                    el->PrintFlg = !el->PrintFlg;
                commit(EditStep::Property);
                continue;
            }
            case 12:
            case 13: { // undo a few
                for (int n = 1 + int(rng() % 3); n > 0 && history.CanUndo(); --n) {
                    ASSERT_TRUE(history.Undo());
                    engine.SelectAfterHistory({});
                    ASSERT_EQ(Body(), bodies[history.Index()]);
                }
                checkPictures();
                continue;
            }
            case 14: {
                for (int n = 1 + int(rng() % 2); n > 0 && history.CanRedo(); --n) {
                    ASSERT_TRUE(history.Redo());
                    engine.SelectAfterHistory({});
                    ASSERT_EQ(Body(), bodies[history.Index()]);
                }
                continue;
            }
            case 15: engine.SelectAll(); break;
            }
            if (auto step = engine.TakeStep())
                commit(*step);
        }

        EXPECT_GT(history.StateCount(), size_t(ops / 10)); // the sequence really changed the page
        const QString last = bodies.back();
        while (history.CanRedo())
            history.Redo();
        ASSERT_EQ(Body(), last);
        while (history.CanUndo())
            history.Undo();
        EXPECT_EQ(Body(), bodies.front());
        checkPictures();
        while (history.CanRedo())
            history.Redo();
        EXPECT_EQ(Body(), last);

        // The page the history ends with saves, reopens and saves the same.
        // Rows written but never read (ItemCord, KomaRatio) come back as a
        // fresh element's, so the file compared is the one saved from the
        // reopened page.
        LayoutError err;
        auto opened = ReadLayoutBytes(WriteLayoutBytes(page, Ctx()), Ctx(), &err);
        ASSERT_TRUE(opened);
        const QByteArray once = WriteLayoutBytes(*opened, Ctx());
        auto back = ReadLayoutBytes(once, Ctx(), &err);
        ASSERT_TRUE(back);
        EXPECT_EQ(WriteLayoutBytes(*back, Ctx()), once);
    }
}

TEST_F(HistoryTest, UndoPutsBackWhatWasDeletedWithItsOwnDecodedPicture)
{
    LoadEveryKind();
    EditHistory history(page, [this] { return Ctx(); });
    history.Reset();
    const QString before = Body();
    auto *pic = static_cast<TImageWW *>(FindByName(page.DesignBase, QStringLiteral("CT000000001")));
    ASSERT_TRUE(pic && pic->hImage);
    const qint64 decoded = HandleTable::Instance().Get(pic->hImage)->cacheKey();
    const size_t handles = HandleTable::Instance().Count();

    engine.SelectAll();
    engine.DeleteSelection();
    ASSERT_TRUE(history.Commit(*engine.TakeStep()));
    EXPECT_EQ(history.UndoStep(), EditStep::Delete);
    EXPECT_TRUE(page.DesignBase.Children().empty());

    const auto touched = history.Undo();
    ASSERT_TRUE(touched);
    EXPECT_EQ(Body(), before);
    EXPECT_TRUE(touched->contains(QStringLiteral("ct000000001")));
    pic = static_cast<TImageWW *>(FindByName(page.DesignBase, QStringLiteral("CT000000001")));
    ASSERT_TRUE(pic && pic->hImage);
    // The same pixels, shared: nothing was decoded or copied.
    EXPECT_EQ(HandleTable::Instance().Get(pic->hImage)->cacheKey(), decoded);
    EXPECT_EQ(HandleTable::Instance().Count(), handles);

    // The selection comes back as the elements the step touched.
    engine.SelectAfterHistory(*touched);
    EXPECT_FALSE(engine.Selection().empty());
    EXPECT_EQ(history.RedoStep(), EditStep::Delete);
}

TEST_F(HistoryTest, RunsOfNudgesAndOfOneFieldAreOneStepEach)
{
    auto *a = Add(kLabel, "CT000000001", QRect(100, 100, 120, 20));
    Add(kLabel, "CT000000002", QRect(300, 100, 120, 20));
    EditHistory history(page, [this] { return Ctx(); });
    history.Reset();
    engine.SelectOnly(a);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(engine.Nudge(1, 0));
        history.Commit(*engine.TakeStep());
    }
    EXPECT_EQ(history.StateCount(), 2u);

    // Typing into one field is one step; another field starts another.
    for (int size : {11, 12, 13}) {
        static_cast<TLabelNW *>(a)->FSize = size;
        history.Commit(EditStep::Property, QStringLiteral("size-box"));
    }
    static_cast<TLabelNW *>(a)->fsBold = true;
    history.Commit(EditStep::Property, QStringLiteral("bold"));
    EXPECT_EQ(history.StateCount(), 4u);

    history.Undo();
    EXPECT_FALSE(static_cast<TLabelNW *>(FindByName(page.DesignBase, "CT000000001"))->fsBold);
    EXPECT_EQ(static_cast<TLabelNW *>(FindByName(page.DesignBase, "CT000000001"))->FSize, 13);
    history.Undo();
    history.Undo();
    EXPECT_EQ(FindByName(page.DesignBase, "CT000000001")->Bounds.topLeft(), QPoint(100, 100));
    EXPECT_FALSE(history.CanUndo());

    // Nothing changed: no step.
    EXPECT_FALSE(history.Commit(EditStep::Move));
}

TEST_F(HistoryTest, TheSavedMarkFollowsUndoAndRedo)
{
    auto *a = Add(kLabel, "CT000000001", QRect(100, 100, 120, 20));
    EditHistory history(page, [this] { return Ctx(); });
    history.Reset();
    EXPECT_TRUE(history.AtSaved());
    engine.SelectOnly(a);
    engine.Nudge(4, 0);
    history.Commit(*engine.TakeStep());
    EXPECT_FALSE(history.AtSaved());
    history.MarkSaved();
    EXPECT_TRUE(history.AtSaved());
    // A nudge after saving is a step of its own, not merged into the saved one.
    engine.SelectOnly(FindByName(page.DesignBase, "CT000000001"));
    engine.Nudge(4, 0);
    history.Commit(*engine.TakeStep());
    EXPECT_EQ(history.StateCount(), 3u);
    EXPECT_FALSE(history.AtSaved());
    history.Undo();
    EXPECT_TRUE(history.AtSaved());
    history.Undo();
    EXPECT_FALSE(history.AtSaved());
    history.Redo();
    EXPECT_TRUE(history.AtSaved());

    // A page opened damaged is never "as saved" until it is saved.
    history.Reset(false);
    EXPECT_FALSE(history.AtSaved());
}

TEST_F(HistoryTest, KeepsTheLastHundredStepsAndSharesUnchangedSections)
{
    for (int i = 0; i < 50; ++i)
        Add(kLabel, QStringLiteral("CT%1").arg(i + 1, 9, 10, QLatin1Char('0')), QRect(10 * i, 10, 40, 20));
    EditHistory history(page, [this] { return Ctx(); });
    history.Reset();
    const size_t oneState = history.TextBytes();
    TControl *moving = FindByName(page.DesignBase, "CT000000001");
    for (int i = 0; i < 150; ++i) {
        engine.SelectOnly(moving);
        engine.MouseDown(Centre(*moving), MouseButton::Left, {});
        engine.MouseMove(Centre(*moving) + QPoint(4, 0), true, {});
        engine.MouseUp(Centre(*moving) + QPoint(4, 0), MouseButton::Left, {});
        ASSERT_TRUE(history.Commit(*engine.TakeStep()));
    }
    EXPECT_EQ(history.StateCount(), 101u);
    int undone = 0;
    while (history.Undo())
        ++undone;
    EXPECT_EQ(undone, 100);
    // 101 states of a 50-element page cost about one page's text plus one
    // moved section per step.
    EXPECT_LT(history.TextBytes(), oneState * 4);
}
