// Every control a finger needs, on every screen of the game, takes a touch
// over at least 44 CSS pixels each way on a phone of 390 x 844 CSS pixels
// (the screen here is that many pixels: one pixel per CSS pixel).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/game_setup.h"
#include "modes/ui_simulator.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "platform/ui/widgets.h"
#include "screen_fixture.h"
#include "shell/ddol.h"
#include "shell/promotions.h"
#include "shell/ui_main.h"

namespace {

constexpr float kMinCss = 44;

std::string PathOf(SceneObject* o) {
    std::string p = o->name();
    for (SceneObject* q = o->parent(); q; q = q->parent()) p = q->name() + "/" + p;
    return p;
}

class TouchTargetsTest : public screen_fixture::ScreenTest {
protected:
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        Resources::SetRoot(SLIME_ASSETS_DIR);  // ads.json: the promotions and the banner
        PrepareGame(false);
        Random::Seed(7);
        Screen::SetSize(390, 844);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            scene.Frame(1.0f / 60);
        }
    }
    // The hit span through the middle of a control, each way: the pixels
    // where a touch lands on it, probed through the canvas's own hit test,
    // so a neighbour drawn over it counts against it.
    static Vec2 HitSpan(ui::Selectable* sel, Vec2 centre) {
        auto on = [sel](Vec2 p) {
            SceneObject* hit = ui::HitTest(p);
            return hit && ui::SelectableAt(hit) == sel;
        };
        if (!on(centre)) return {0, 0};
        float span[2];
        for (int axis = 0; axis < 2; ++axis) {
            float lo = 0, hi = 0;
            const Vec2 step = axis == 0 ? Vec2{0.5f, 0} : Vec2{0, 0.5f};
            while (hi < 400 && on(centre + step * (hi + 1))) hi += 1;
            while (lo < 400 && on(centre - step * (lo + 1))) lo += 1;
            span[axis] = (lo + hi + 1) * 0.5f;
        }
        return {span[0], span[1]};
    }
    // The rectangle a control takes touches in: every raycast target at or
    // under it that leads to it, shown or not (dialogs and popups too).
    static ui::Rect HitRect(SceneObject* o, ui::Selectable* sel) {
        bool any = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::vector<SceneObject*> todo{o};
        while (!todo.empty()) {
            SceneObject* q = todo.back();
            todo.pop_back();
            for (SceneObject* c : q->children()) todo.push_back(c);
            auto* g = q->GetComponent<ui::Graphic>();
            if (!g || !g->raycastTarget || !g->enabled() || ui::SelectableAt(q) != sel) continue;
            const ui::Rect r = ui::Rt(q)->ScreenRect();
            if (!any) x0 = r.x, y0 = r.y, x1 = r.xMax(), y1 = r.yMax();
            x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
            x1 = std::max(x1, r.xMax()), y1 = std::max(y1, r.yMax());
            any = true;
        }
        return any ? ui::Rect{x0, y0, x1 - x0, y1 - y0} : ui::Rect{};
    }
    // Every control in the scene now, by path and sibling number: the
    // smallest size seen. A shown one is also probed through the hit test.
    void Measure(const char* screen) {
        scene.ForEachObject([&](SceneObject* o) {
            auto* sel = o->GetComponent<ui::Selectable>();
            if (!sel || o->removing()) return;
            // Hidden until it pops in from small: measured when shown.
            if (!o->activeInHierarchy() && o->transform().localScale.x < 0.99f) return;
            const ui::Rect r = HitRect(o, sel);
            Vec2 size{r.w, r.h};
            if (o->activeInHierarchy() && sel->IsInteractable() && ui::EffectiveAlpha(o) > 0.99f) {
                const Vec2 s = HitSpan(sel, r.center());
                if (s.x > 0) size = {std::min(size.x, s.x), std::min(size.y, s.y)};
            }
            std::string key = PathOf(o);
            if (SceneObject* parent = o->parent()) {
                const auto& sib = parent->children();
                key += "#" + std::to_string(std::find(sib.begin(), sib.end(), o) - sib.begin());
            }
            auto it = seen.find(key);
            if (it == seen.end() ||
                std::min(size.x, size.y) < std::min(it->second.span.x, it->second.span.y))
                seen[key] = {size, screen};
        });
    }
    struct Seen {
        Vec2 span;
        std::string screen;
    };
    Scene scene;
    std::map<std::string, Seen> seen;
};

TEST_F(TouchTargetsTest, EveryControlOnEveryScreenIsAtLeast44CssPixels) {
    {
        Scene::Batch batch(scene);
        BuildGameScene(scene);
    }
    Frames(150);  // the home screen's buttons pop in
    UIMain* main = scene.FindComponent<UIMain>();
    ASSERT_TRUE(main);
    Measure("home");

    for (auto [state, name] :
         {std::pair{UI_STATE::SIMULATOR, "list"}, std::pair{UI_STATE::CREATE, "creator"},
          std::pair{UI_STATE::ASMR, "paint"}, std::pair{UI_STATE::SOUND, "sounds"},
          std::pair{UI_STATE::LEVEL, "level"}}) {
        main->showUI(state);
        Frames(90);
        Measure(name);
        main->showUI(UI_STATE::SPLASH);
        Frames(90);
    }
    // Every promotion entry (the list's and the level intro's), shown.
    scene.ForEachObject([&](SceneObject* o) {
        if (o->name() == "CustomAds" || o->name() == "Promotion") {
            FillPromotionPanel(o, "touch targets");
            o->SetActive(true);
            for (SceneObject* c : o->children()) c->SetActive(true);
        }
    });
    Frames(2);
    Measure("promotions");
    ASSERT_GT(seen.size(), 100u);

    std::ostringstream small;
    for (const auto& [path, s] : seen)
        if (std::min(s.span.x, s.span.y) < kMinCss)
            small << "\n  " << path << " (" << s.screen << "): " << s.span.x << " x " << s.span.y;
    EXPECT_TRUE(small.str().empty()) << "controls under " << kMinCss << " CSS px:" << small.str();
}

}  // namespace
