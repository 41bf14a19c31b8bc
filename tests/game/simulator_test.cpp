// The simulator's list and pick, on saved records good and bad.
#include <gtest/gtest.h>

#include "data/global.h"
#include "grid/vector_grid.h"
#include "modes/ui_simulator.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "screen_fixture.h"
#include "shell/ddol.h"
#include "shell/ui_main.h"

namespace {
// The fields are filled by position, so a change in SlimeInfo's order has to be followed here.
// Damping 0.05 and delay 10 are the numbers the picking test looks for.
SlimeInfo Record(int texture, const char* color, int effect, const char* sound = "slime",
                 const char* thumb = "food1") {
    return {texture, 0.95f, 0.05f, 10, "food", color, effect, sound, thumb, "", {}, ""};
}

// No pictures: every lookup gives nothing.
class SimulatorTest : public screen_fixture::ScreenTest {
protected:
    // The panel is switched off before the first frame, so it is Show() that opens it, with the
    // test's own list in place.
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        screen_fixture::RegisterDecorationQuad();
        RegisterCellTemplate();
        {
            Scene::Batch batch(scene);
            grid = screen_fixture::AddSlime(scene);
            SceneObject* canvas = ui::MakeCanvas(scene, "Canvas");
            scene.CreateObject("DDOL")->AddComponent<DDOL>()->Canvas = canvas;
            SceneObject* c = scene.CreateObject("UIMain");
            c->AddComponent<AudioSource>();
            main = c->AddComponent<UIMain>();
            panel = BuildSimulatorPanel(canvas, main);
            panel->SetActive(false);
        }
        sim = panel->GetComponent<UISimulator>();
        scene.Frame(1.0f / 60);
    }
    // The list goes in before the panel is switched on, because the cells are built from it as the
    // panel opens.
    void Show(std::vector<SlimeInfo> list) {
        Global::m_slimeData.m_slimeList = std::move(list);
        panel->SetActive(true);
        scene.Frame(1.0f / 60);
    }
    // Owns the objects behind the raw pointers below, which are good only while it lives.
    Scene scene;
    VectorGrid* grid = nullptr;
    UIMain* main = nullptr;
    SceneObject* panel = nullptr;
    UISimulator* sim = nullptr;
};

TEST_F(SimulatorTest, AnEmptyListBuildsNoCellsAndAContentOfNoWidth) {
    Show({});
    EXPECT_TRUE(sim->m_contentsList.empty());
    EXPECT_EQ(ui::Rt(sim->m_transContent.get())->size(), (Vec2{0, 264}));
}

TEST_F(SimulatorTest, TheListIsBuiltOncePerVisit) {
    Show({Record(1, "#FFFFFF00", -1), Record(2, "#FF000080", 3)});
    ASSERT_EQ(sim->m_contentsList.size(), 2u);
    // Remembered by address: cells built a second time would be different objects, even if they
    // looked the same.
    Cell* first = sim->m_contentsList[0].get();
    sim->onClickFood(0);
    sim->onClickBack();  // the menu comes back: same cells
    scene.Frame(1.0f / 60);
    ASSERT_EQ(sim->m_contentsList.size(), 2u);
    EXPECT_EQ(sim->m_contentsList[0].get(), first);
    // Two cells of 370 make 740, and the second starts at 1 x 370.
    EXPECT_EQ(ui::Rt(sim->m_transContent.get())->size(), (Vec2{740, 264}));
    EXPECT_EQ(ui::Rt(sim->m_contentsList[1]->object())->anchoredPosition(), (Vec2{370, 0}));
}

TEST_F(SimulatorTest, CellsShowColourAndDecorationMarksOnlyWhenTheRecordHasThem) {
    // One record for each case: alpha 0 with no decoration, half-clear red with one, and a colour
    // and a decoration that lead to nothing.
    Show({Record(1, "#FFFFFF00", -1), Record(2, "#FF000080", 3), Record(3, "not a colour", 99)});
    auto marksShown = [&](int i) {
        int n = 0;
        for (auto& m : sim->m_contentsList[size_t(i)]->ThumbEffect)
            n += m->object()->activeSelf() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(sim->m_contentsList[0]->m_thumb->color, Color::White())
        << "alpha 0: the thumbnail keeps its colours";
    EXPECT_EQ(marksShown(0), 0);
    // The last two digits are the alpha: hex 80 is 128, so 128 / 255, about 0.5.
    EXPECT_EQ(sim->m_contentsList[1]->m_thumb->color, (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(marksShown(1), 3);
    EXPECT_EQ(sim->m_contentsList[2]->m_thumb->color, Color::White())
        << "an unreadable colour tints nothing";
    EXPECT_EQ(marksShown(2), 0) << "no picture behind decoration 99";
}

TEST_F(SimulatorTest, PickingAppliesTheRecordAndEnlargesOnlyItsCell) {
    Show({Record(1, "#FFFFFF00", -1), Record(2, "#FF000080", 3), Record(3, "#00FF00FF", 4),
          Record(4, "#FFFFFF00", -1)});
    // Index 2 is the third record, "#00FF00FF", which is opaque green: (0, 1, 0, 1).
    sim->onClickFood(2);
    EXPECT_EQ(UISimulator::index, 2);
    EXPECT_TRUE(UIMain::EffectOn);
    EXPECT_EQ(main->m_color, (Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(main->m_fReadyDelay, 10);
    EXPECT_FLOAT_EQ(grid->m_VelocityDamping, 0.05f);
    EXPECT_EQ(Color(grid->Point(3, 3)->m_TargetColor), (Color{0, 1, 0, 1}))
        << "the slime reset in its colour";
    ASSERT_TRUE(scene.Find("Effect")) << "record 2 wears decoration 4";
    auto scale = [&](int i) {
        return sim->m_contentsList[size_t(i)]->m_thumb->object()->transform().localScale.x;
    };
    EXPECT_FLOAT_EQ(scale(2), 1.2f);
    EXPECT_FLOAT_EQ(scale(0), 1.0f);
    // The second pick has to undo the first: cell 2 shrinks back, the decorations go, and the
    // colour becomes white with alpha 0.
    sim->onClickFood(0);
    scene.Frame(1.0f / 60);
    EXPECT_FLOAT_EQ(scale(0), 1.2f);
    EXPECT_FLOAT_EQ(scale(2), 1.0f);
    EXPECT_FALSE(scene.Find("Effect")) << "a record without decoration takes them off";
    EXPECT_EQ(main->m_color, (Color{1, 1, 1, 0}));
}

TEST_F(SimulatorTest, RecordsWithNothingBehindTheirFieldsPlayWithoutCrashing) {
    Show({Record(-5, "#12", 12345, "../../etc/passwd", "/abs"), Record(999, "", -99, "", "")});
    // The list holds two records, so 0 and 1 pick the bad ones, while 7 and -1 lie outside it on
    // either side.
    for (int pick : {0, 1, 7, -1}) {
        sim->onClickFood(pick);
        scene.Frame(1.0f / 60);
    }
    EXPECT_FALSE(scene.Find("Effect"));
    ASSERT_TRUE(main->m_audio);
    EXPECT_FALSE(main->m_audio->clip) << "an unknown sound leaves the source without a clip";
    EXPECT_EQ(main->m_color, (Color{1, 1, 1, 0})) << "an unreadable colour keeps the default";
}
// A long list keeps only the cells near its view active; as it scrolls, by a
// jump or a fling, every cell that shows any part of itself is active.
TEST_F(SimulatorTest, ALongListActivatesTheCellsNearItsViewAsItScrolls) {
    std::vector<SlimeInfo> list;
    // Textures run from 1 to 5 and start over; records 0, 3, 6 and so on wear decoration 2, the
    // others none.
    for (int i = 0; i < 400; ++i) list.push_back(Record(1 + i % 5, "#FFFFFF00", i % 3 ? -1 : 2));
    Show(list);
    ASSERT_EQ(sim->m_contentsList.size(), 400u);
    ui::RectTransform* content = ui::Rt(sim->m_transContent.get());
    ui::ScrollRect* view = sim->m_transContent->parent()->GetComponent<ui::ScrollRect>();
    ASSERT_TRUE(view);
    const float width = ui::Rt(view->object())->rect().w;
    // With a view narrower than one cell, the limit on active cells would say little.
    ASSERT_GT(width, UISimulator::kCellWidth);
    auto check = [&](const char* when) {
        // The content moves left as the list scrolls, so its negated x is the place in the content
        // at the view's left edge. At x = -740 that is 740, where cell 2 begins.
        const float left = -content->anchoredPosition().x;
        int active = 0;
        for (size_t i = 0; i < sim->m_contentsList.size(); ++i) {
            SceneObject* o = sim->m_contentsList[i]->object();
            active += o->activeSelf() ? 1 : 0;
            const float x = float(i) * UISimulator::kCellWidth;
            // True if any part of the cell lies inside the view; merely touching an edge does not
            // count. With left 740 and a width of 1000, cells 2, 3 and 4 qualify: cell 1 ends
            // exactly at 740 and cell 5 starts at 1850, past 1740.
            if (x < left + width && x + UISimulator::kCellWidth > left) {
                EXPECT_TRUE(o->activeSelf()) << when << ": cell " << i << " shows";
            }
        }
        // Leaves room for spare cells around the view, but not for the whole list. A width of 1000
        // holds 2 whole cells, so at most 3 x 2 + 4 = 10 of the 400 may be active.
        EXPECT_LE(active, 3 * int(width / UISimulator::kCellWidth) + 4) << when;
    };
    check("opened");
    EXPECT_FALSE(sim->m_contentsList[200]->object()->activeSelf());
    // The extra half puts the view's left edge in the middle of cell 200, which has to be active
    // although only half of it shows.
    content->SetAnchoredPosition({-UISimulator::kCellWidth * 200.5f, 0});
    scene.Frame(1.0f / 60);
    check("after a jump to the middle");
    EXPECT_FALSE(sim->m_contentsList[0]->object()->activeSelf());
    // A fling back at a speed no finger reaches.
    view->velocity = {30000, 0};
    // At 30000 a second a frame covers up to 500, more than a cell's 370, so whole cells can come
    // into view in a single step. Checking after each frame catches a cell that wakes one frame
    // late.
    for (int f = 0; f < 120; ++f) {
        scene.Frame(1.0f / 60);
        check("flinging");
    }
    // Picking an out-of-view slime still works through its cell.
    sim->m_contentsList[300]->onClick();
    EXPECT_EQ(UISimulator::index, 300);
    // Back home and in again: a fresh list, opened at its start.
    sim->OnSlimeMenuBackClick();
    scene.EndFrame();
    panel->SetActive(false);
    // The same 400 records again, so the limit on active cells has to hold for the rebuilt list
    // too.
    Show(list);
    content->SetAnchoredPosition({0, 0});
    scene.Frame(1.0f / 60);
    check("opened again");
}

}  // namespace
