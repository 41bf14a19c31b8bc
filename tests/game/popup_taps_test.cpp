// A triple tap on a popup's button, a tenth of a second between taps, in the
// game's whole scene: the first tap acts; the two after it reach neither
// what lay beneath the popup (the next item's card, the slime), nor the
// screen its button brought up, nor the popup's own buttons again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "app/game_scene.h"
#include "app/game_setup.h"
#include "collection/ui_collection.h"
#include "data/global.h"
#include "level/ui_level.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/script.h"
#include "platform/ui/widgets.h"
#include "screen_fixture.h"
#include "shell/ui_main.h"

namespace {

class PopupTapsTest;

struct Case {
    const char* name;
    // Brings the popup up and says where to tap (engine pixels).
    std::function<Vec2(PopupTapsTest&)> open;
    // What the first tap did, and nothing more, once the popup is gone.
    std::function<void(PopupTapsTest&)> check;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class PopupTapsTest : public screen_fixture::ScreenTestOf<::testing::TestWithParam<Case>> {
public:
    void SetUp() override {
        screen_fixture::ScreenTestOf<::testing::TestWithParam<Case>>::SetUp();
        Resources::SetRoot(SLIME_ASSETS_DIR);
        PrepareGame(false);
        Random::Seed(7);
        {
            Scene::Batch batch(scene);
            BuildGameScene(scene);
        }
        main = scene.FindComponent<UIMain>();
        Frames(100);  // the home screen's buttons have popped in
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            scene.Frame(1.0f / 60);
        }
    }
    void Press(Input::EventKind kind, Vec2 at) {
        Input::Queue(kind, 0, at);
        Frames(1);
    }
    Vec2 Where(const std::string& name, int n = 1) {
        Vec2 at;
        std::string why;
        EXPECT_TRUE(ui::ScriptPlayer::FindTapPoint(name, n, at, why)) << why;
        return at;
    }
    // A script's `tap NAME`, then `wait 0.1`.
    void Tap(const std::string& name, int n = 1) {
        const Vec2 at = Where(name, n);
        Press(Input::EventKind::Down, at);
        Press(Input::EventKind::Up, at);
        Frames(6);
    }
    SceneObject* Find(const std::string& path) {
        SceneObject* canvas = scene.Find("Canvas");
        SceneObject* o = canvas ? canvas->FindChild(path) : nullptr;
        EXPECT_TRUE(o) << path;
        return o;
    }
    bool Shown(const std::string& path) {
        SceneObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    // The middle of where three rectangles overlap (engine pixels); none
    // there fails the test, whose fault would then not show.
    Vec2 Overlap(const std::string& a, const std::string& b, const std::string& c) {
        ui::Rect r = ui::Rt(Find(a))->ScreenRect();
        for (const std::string* path : {&b, &c}) {
            const ui::Rect q = ui::Rt(Find(*path))->ScreenRect();
            const float x0 = std::max(r.x, q.x), y0 = std::max(r.y, q.y);
            const float x1 = std::min(r.xMax(), q.xMax()), y1 = std::min(r.yMax(), q.yMax());
            r = {x0, y0, x1 - x0, y1 - y0};
        }
        EXPECT_TRUE(r.w > 0 && r.h > 0) << a << ", " << b << " and " << c << " do not overlap";
        return r.center();
    }
    // What lies under a point: the selectable's object name, or "".
    std::string Under(Vec2 at) {
        SceneObject* hit = ui::HitTest(at);
        ui::Selectable* s = hit ? ui::SelectableAt(hit) : nullptr;
        return s ? s->object()->name() : "";
    }
    // The creator or the level screen on its colour step, rubbing nothing yet.
    void ToCreatorColours() {
        main->showUI(UI_STATE::CREATE);
        Frames(40);
        Tap("ContinueBtn");
        Frames(30);
    }
    void ToLevelColours() {
        main->showUI(UI_STATE::LEVEL);
        Frames(40);
        scene.FindComponent<UILevel>()->introGoClick();
        Frames(40);
    }

    Scene scene;
    UIMain* main = nullptr;
    Vec2 tapped;           // where the three taps land
    int laterPresses = 0;  // presses after the first that a button or the slime took
};

TEST_P(PopupTapsTest, OnlyTheFirstOfThreeTapsActs) {
    const Case& c = GetParam();
    const Vec2 at = tapped = c.open(*this);
    for (int tap = 0; tap < 3; ++tap) {
        if (tap) Frames(6);
        Press(Input::EventKind::Down, at);
        if (tap) {
            if (main->m_bSlimeEnable) ++laterPresses;
            scene.ForEachObject([&](SceneObject* o) {
                if (auto* s = o->GetComponent<ui::Selectable>(); s && s->pressed()) ++laterPresses;
            });
        }
        Press(Input::EventKind::Up, at);
    }
    EXPECT_EQ(laterPresses, 0) << "the second and third taps took nothing";
    Frames(40);
    c.check(*this);
}

bool Owned(const std::string& key) {
    return Prefs::HasKey(key);
}

using Steps = void (PopupTapsTest::*)();

// A purchase in the collection with coins for two: `kind` is "Color" or
// "Effect", `key` its stored name.
Case Purchase(const char* name, std::string kind, std::string key, int price) {
    return {name,
            [=](PopupTapsTest& t) {
                Saved::SetCoins(2 * price);
                t.Tap("CollectionBtn");
                t.Frames(40);
                if (kind == "Effect") t.Tap("EffectTabBtn");
                t.Tap("Premium" + kind + "0");
                return t.Where(kind + "YesBtn");
            },
            [=](PopupTapsTest& t) {
                EXPECT_TRUE(Owned(key + "0"));
                EXPECT_EQ(Saved::Coins(), price) << "one item bought";
                EXPECT_EQ(t.Under(t.tapped), "Premium" + kind + "3") << "beneath the popup's Yes";
                EXPECT_FALSE(Owned(key + "3"));
                EXPECT_FALSE(t.Shown("Collection/" + kind + "UnlockPopup")) << "no other offer";
            }};
}

// The unlock popup of a locked colour on `screen`, tapped where its Unlock,
// the collection's card that comes in over it and that card's Yes meet.
Case Unlock(const char* name, Steps toColours, std::string screen) {
    return {name,
            [=](PopupTapsTest& t) {
                Saved::SetCoins(100);
                (t.*toColours)();
                t.Tap("ColorBtn", 11);  // the first premium colour
                return t.Overlap(screen + "/UnlockColorPopup/Card/UnlockBtn",
                                 "Collection/Card/Color_Scroll/PremiumColor3",
                                 "Collection/ColorUnlockPopup/Card/ColorYesBtn");
            },
            [=](PopupTapsTest& t) {
                EXPECT_TRUE(t.Shown("Collection"));
                EXPECT_FALSE(t.Shown(screen + "/UnlockColorPopup"));
                EXPECT_FALSE(t.Shown("Collection/ColorUnlockPopup")) << "no offer opened beneath";
                EXPECT_EQ(Saved::Coins(), 100) << "nothing bought";
            }};
}

// Staying on `screen` from its quit dialog, a colour step open: a press on
// the slime beneath would paint.
Case Stay(const char* name, Steps toColours, std::string stay, std::string dialog) {
    return {name,
            [=](PopupTapsTest& t) {
                (t.*toColours)();
                t.Tap("ColorBtn", 3);
                t.Tap("QuitBtn");
                return t.Where(stay);
            },
            [=](PopupTapsTest& t) {
                EXPECT_EQ(t.main->m_state, UI_STATE::CREATE);
                EXPECT_FALSE(t.Shown(dialog));
                EXPECT_EQ(t.main->m_StepPainting.ColorRubbed, 0) << "the slime was not rubbed";
            }};
}

const Case kCases[] = {
    Purchase("CollectionColour", "Color", "color", UICollection::kColorPrice),
    Purchase("CollectionDecoration", "Effect", "effect", UICollection::kEffectPrice),
    Unlock("CreatorUnlock", &PopupTapsTest::ToCreatorColours, "Creator"),
    Unlock("LevelUnlock", &PopupTapsTest::ToLevelColours, "Level"),
    Stay("CreatorQuitStay", &PopupTapsTest::ToCreatorColours, "StayBtn", "Creator/QuitDialog"),
    Stay("LevelQuitStay", &PopupTapsTest::ToLevelColours, "QuitNoBtn", "Level/QuitPopup"),
    {"LevelQuitLeave",
     [](PopupTapsTest& t) {
         t.ToLevelColours();
         t.Tap("QuitBtn");
         return t.Where("QuitYesBtn");
     },
     [](PopupTapsTest& t) {
         EXPECT_EQ(t.Under(t.tapped), "LevelBtn") << "home's button where Leave was";
         EXPECT_EQ(t.main->m_state, UI_STATE::SPLASH) << "home";
         EXPECT_FALSE(t.Shown("Level"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Popups, PopupTapsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
