// The promotion entries inside the panels the game really gives them (the
// slime menu's card and the level intro's strip), at the phone and tablet
// sizes: nothing drawn outside the panel, no text over another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/cross_promotion.h"
#include "app/game_scene.h"
#include "app/game_setup.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "screen_fixture.h"
#include "shell/promotions.h"

namespace {

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

class PromotionLayoutTest : public screen_fixture::ScreenTest {
protected:
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        Resources::SetRoot(SLIME_ASSETS_DIR);  // ads.json: the promoted apps
        PrepareGame(false);
    }
};

TEST_F(PromotionLayoutTest, EveryEntryStaysInsideItsPanelWithNoTextOverAnother) {
    // The first element names the pair type, and the braced ones after it take theirs from that.
    for (auto [w, h] : {std::pair{1080, 1920}, {1080, 2340}, {1536, 2048}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The size is set before the scene is built, and the scene is local to the loop, so no
        // panel carries over from one size to the next.
        Screen::SetSize(w, h);
        Scene scene;
        {
            Scene::Batch batch(scene);
            BuildGameScene(scene);
        }
        std::vector<SceneObject*> panels;
        // Panels are picked by object name alone, so renaming either object trips the count check
        // below.
        scene.ForEachObject([&](SceneObject* o) {
            if (o->name() == "CustomAds" || o->name() == "Promotion") panels.push_back(o);
        });
        ASSERT_EQ(panels.size(), 2u) << "the slime menu's and the level intro's";
        for (SceneObject* panel : panels) {
            FillPromotionPanel(panel, "layout test");
            // An empty panel would let the loops below pass without checking anything.
            ASSERT_GT(panel->childCount(), 0u);
        }
        Input::BeginFrame();
        scene.Frame(1.0f / 60);
        for (SceneObject* panel : panels) {
            const ui::Rect box = ui::Rt(panel)->ScreenRect();
            for (SceneObject* entry : panel->children()) {
                SCOPED_TRACE(panel->name() + "/" + entry->name());
                std::vector<std::pair<std::string, ui::Rect>> texts;
                // A stack of objects still to visit, so nested children are checked at any depth.
                // It starts from the entry's children; the entry's own rectangle is not tested.
                std::vector<SceneObject*> todo(entry->children().begin(), entry->children().end());
                while (!todo.empty()) {
                    SceneObject* o = todo.back();
                    todo.pop_back();
                    // A touch pad only widens where a finger lands; it draws nothing.
                    if (o->name() == "TouchPad") continue;
                    for (SceneObject* c : o->children()) todo.push_back(c);
                    const ui::Rect r = ui::Rt(o)->ScreenRect();
                    // Half a pixel of slack on each side: with the panel's left edge at 100, a
                    // child at 99.6 passes and one at 99.4 fails.
                    const float e = 0.5f;
                    EXPECT_TRUE(r.x >= box.x - e && r.y >= box.y - e &&
                                r.xMax() <= box.xMax() + e && r.yMax() <= box.yMax() + e)
                        << o->name() << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h
                        << " leaves the panel " << box.x << "," << box.y << " " << box.w << "x"
                        << box.h;
                    // Text is also held to the panel's bounds above; its rectangle is kept here
                    // for comparison once the walk ends.
                    if (o->GetComponent<ui::Text>()) texts.emplace_back(o->name(), r);
                }
                ASSERT_EQ(texts.size(), 3u) << "the caption, the name and Get it";
                // Starting j after i compares each pair once and no text with itself: 0-1, 0-2,
                // 1-2.
                for (size_t i = 0; i < texts.size(); ++i)
                    for (size_t j = i + 1; j < texts.size(); ++j)
                        EXPECT_FALSE(Overlap(texts[i].second, texts[j].second))
                            << texts[i].first << " and " << texts[j].first;
            }
        }
    }
}

}  // namespace
