// Lock marks of premium buttons, and the unlock popups that lead to the
// collection.
#include "shell/premium.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/canvas.h"
#include "shell/ddol.h"

namespace {

// Gives each test a fresh clock, an empty log, in-memory preferences and a canvas. The collection
// screen is registered with a DDOL object, where the unlock popup is expected to find it.
class PremiumTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::Clear();
        // Preferences live in memory for one test, so an item owned in one test is not owned in
        // the next. TearDown takes this store out of use again.
        Prefs::Use(std::make_unique<MemorySettings>());
        Scene::Batch batch(scene);
        canvas = ui::MakeCanvas(scene, "Canvas");
        auto* ddol = scene.CreateObject("DDOL")->AddComponent<DDOL>();
        ddol->Canvas = canvas;
        collection = ui::MakePanel(canvas, "Collection", ui::Stretch());
        // Hidden in two ways, by alpha and by being inactive, so a test can tell the moment it is
        // switched on from the end of its fade.
        ui::SetAlpha(collection, 0);
        collection->SetActive(false);
        ddol->CollectionScreen = collection;
    }
    void TearDown() override { Prefs::Use(nullptr); }
    // A premium button with its lock mark, as the screens build them.
    SceneObject* Button(const char* name, bool shown) {
        SceneObject* b = ui::MakeNode(canvas, name, ui::Stretch());
        // The lock starts hidden, so a visible lock after ShowPremiumMarks can only have been
        // switched on by that call.
        ui::MakeNode(b, "lock", ui::Stretch())->SetActive(false);
        b->SetActive(shown);
        return b;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0f / 60);
    }
    Scene scene;
    SceneObject* canvas = nullptr;
    SceneObject* collection = nullptr;
};

TEST_F(PremiumTest, OwnedItemsShowTheirButtonWithoutALockAndTheRestKeepTheirButtonLocked) {
    PremiumButtons p;
    SceneObject* colors[] = {Button("c0", false), Button("c1", false), Button("c2", true)};
    SceneObject* effects[] = {Button("e0", false), Button("e1", true)};
    for (SceneObject* b : colors) p.Premium_color.emplace_back(b);
    for (SceneObject* b : effects) p.Premium_effect.emplace_back(b);
    // An empty entry must be passed over without stopping the marks of the other buttons.
    p.Premium_effect.emplace_back(nullptr);  // a button the scene no longer has
    // The key is the kind followed by the button's index in its list, so "color1" owns colors[1].
    // Keys left unset count as not owned.
    Prefs::SetInt("color1", 1);
    Prefs::SetInt("effect0", 1);

    ShowPremiumMarks(p);

    struct Case {
        SceneObject* button;
        bool shown, locked;
    } cases[] = {
        {colors[0], false, true},  // not owned: locked, left hidden as it was
        {colors[1], true, false},  // owned: shown, unlocked
        {colors[2], true, true},  {effects[0], true, false}, {effects[1], true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.button->activeSelf(), c.shown) << c.button->name();
        EXPECT_EQ(c.button->FindChild("lock")->activeSelf(), c.locked) << c.button->name();
    }
    // Exactly one line per owned item: the colour at index 1 and the effect at index 0 are the two
    // that were set.
    EXPECT_EQ(Log::Count("Has :: 1"), 1) << "colour 1";
    EXPECT_EQ(Log::Count("Has :: 0"), 1) << "decoration 0";
}

TEST_F(PremiumTest, UnlockOpensTheCollectionAndTheOfferClosesSevenTenthsOfASecondLater) {
    UnlockColorPopup* popup = BuildUnlockColorPopup(canvas);
    Frames(1);
    popup->Offer({0, 1, 1, 1}, "Sky");
    EXPECT_TRUE(popup->object()->activeSelf());
    EXPECT_EQ(popup->ColorName->text, "Sky");
    EXPECT_EQ(popup->SlimeColorImg->GetComponent<ui::Image>()->color, Color(0, 1, 1, 1));

    popup->UnlockClick();
    EXPECT_TRUE(collection->activeSelf()) << "the collection fades in at once";
    // 41 frames are 41/60 = 0.683 s, just short of 0.7 s, so the popup must still be open. Two
    // more make 43/60 = 0.717 s, just past it. The margin of a frame or so keeps float rounding of
    // the clock from deciding the result.
    Frames(41);  // 0.68 s
    EXPECT_TRUE(popup->object()->activeSelf());
    Frames(2);
    EXPECT_FALSE(popup->object()->activeSelf());
    // The fade that began with the click has to be complete by the time the popup closes, 43
    // frames later.
    EXPECT_FLOAT_EQ(ui::GetAlpha(collection), 1.0f);
}

}  // namespace
