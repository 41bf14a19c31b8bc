// The text field and the on-screen keyboard over the game's home screen, in
// the game's pictures, at a small phone, a large one and a tablet: pictures
// for a person to judge (tests/render/pictures/keyboard_*), and the checks
// that the keyboard and the typed text are what shows there.
#include <gtest/gtest.h>

#include <string>

#include "app/game_scene.h"
#include "app/game_setup.h"
#include "platform/app.h"
#include "platform/gfx/sdl_backend.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/text_input.h"
#include "platform/ui/build.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/script.h"
#include "platform/ui/text_field.h"
#include "render_test_util.h"

namespace {

struct Size {
    int w, h;
};
// gtest finds this by argument-dependent lookup, so it has to stay in Size's namespace. A failure
// then names the screen as 390x844 rather than as raw bytes.
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}

// A naming card as a dialog over the game would hold one.
void BuildWithNameCard(Scene& scene) {
    BuildGameScene(scene);
    SceneObject* canvas = nullptr;
    scene.ForEachObject(
        [&](SceneObject* o) {
            // The first match is kept, and the name alone is not enough: the object must also
            // carry a Canvas component.
            if (!canvas && o->name() == "Canvas" && o->GetComponent<ui::Canvas>()) canvas = o;
        },
        false);
    // ASSERT leaves only this function, so the scene would stay without the card and the later
    // lookups of NameField would fail.
    ASSERT_NE(canvas, nullptr);
    SceneObject* dim = ui::MakePanel(canvas, "NameCardDim", ui::Stretch(), "Sprites/ui/square",
                                     Color(0.2f, 0.1f, 0.3f, 0.45f));
    SceneObject* card = ui::MakePanel(dim, "Card", ui::At({0.5f, 1}, {0, -120}, {620, 330}));
    ui::MakeText(card, "Title", ui::At({0.5f, 1}, {0, -34}, {540, 70}), "Name your slime", 50);
    // The test taps and measures the field by this name. The last text is the placeholder shown
    // until something is typed.
    ui::MakeTextField(card, "NameField", ui::At({0.5f, 0}, {0, 60}, {540, 110}), "Blue jelly", 46);
}

class KeyboardLookTest : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        // Settings live in memory, so a run neither reads nor changes the ones stored on the
        // machine. They are in place before PrepareGame runs.
        Prefs::Use(std::make_unique<MemorySettings>());
        Log::SetEcho(false);
        Resources::SetRoot(SLIME_ASSETS_DIR);
        PrepareGame(false);
    }
    void TearDown() override {
        // The app finishes while the test's settings are still installed, in case it uses them on
        // the way out.
        run.Finish();
        Prefs::Use(nullptr);
    }
    void Frames(int n) {
        // A failed frame ends this helper but not its caller, which goes on with the failure
        // recorded.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(run.Frame());
    }
    // If the name is not found, the reason is recorded and a point is returned all the same, so
    // the test continues.
    Vec2 Where(const char* name) {
        Vec2 p;
        std::string why;
        EXPECT_TRUE(ui::ScriptPlayer::FindTapPoint(name, 1, p, why)) << why;
        return p;
    }
    // Press and release fall in separate frames, so the UI sees the finger down before it lifts.
    // The point is looked up once, so both happen at the same place even if the object moves.
    void Tap(const char* name) {
        const Vec2 p = Where(name);
        Input::Queue(Input::EventKind::Down, 0, p);
        Frames(1);
        Input::Queue(Input::EventKind::Up, 0, p);
        Frames(2);
    }
    Image Shot(const std::string& what) {
        Image img;
        EXPECT_TRUE(run.backend()->Capture(img));
        const Size sz = GetParam();
        // The size is part of the name, as in keyboard_390x844_rest.png, so the screens do not
        // overwrite each other's pictures.
        rt::Keep(img, "keyboard_" + std::to_string(sz.w) + "x" + std::to_string(sz.h) + "_" + what +
                          ".png");
        return img;
    }
    // Pixels darker than the keys' pastels (ink) inside an object's rectangle.
    static int InkIn(const Image& img, const char* name) {
        // With no active object of that name r keeps its default, and the check for no keyboard at
        // rest relies on that giving a count of 0.
        ui::Rect r;
        Scene::Current()->ForEachObject(
            [&](SceneObject* o) {
                if (o->name() == name && o->activeInHierarchy()) r = ui::Rt(o)->ScreenRect();
            },
            false);
        int ink = 0;
        // Both bounds are cut to whole pixels and the end is left out: a span from 10.6 to 20.2
        // covers pixels 10 to 19.
        for (int y = int(r.y); y < int(r.yMax()); ++y)
            for (int x = int(r.x); x < int(r.xMax()); ++x) {
                const rt::Rgb c = rt::AtScreen(img, {float(x) + 0.5f, float(y) + 0.5f});
                // The average channel must be below 140: (100, 120, 150) sums to 370, under 420,
                // and counts; (200, 180, 60) sums to 440 and does not.
                ink += c.r + c.g + c.b < 3 * 140;
            }
        return ink;
    }
    AppRun run;
};

TEST_P(KeyboardLookTest, TheKeyboardAndTheTypedNameShowInTheGamesLook) {
    const Size sz = GetParam();
    AppHooks hooks;
    const AppOptions opt = rt::PictureRun(sz.w, sz.h, hooks);
    ASSERT_TRUE(run.Start(opt, BuildWithNameCard, hooks));
    Frames(90);  // the home screen's reveal
    const Image before = Shot("rest");
    EXPECT_EQ(InkIn(before, "Keyboard"), 0) << "no keyboard before a field is tapped";

    Tap("NameField");
    Frames(20);
    const Image empty = Shot("empty");
    EXPECT_GT(InkIn(empty, "Key_A"), 0) << "its label drawn";
    for (const char* k : {"Key_M", "Key_I", "Key_N", "Key_T"}) Tap(k);
    // The rest arrives as queued text instead of key taps, so one name is built from both ways of
    // typing.
    TextInput::QueueText(" jelly");
    Frames(2);
    const Image typed = Shot("typed");
    // Typed name and placeholder are both ten characters long, so the extra ink comes mainly from
    // the darker colour, not from more letters.
    EXPECT_GT(InkIn(typed, "NameField"), InkIn(empty, "NameField"))
        << "the name is drawn darker than the placeholder";

    // A letter held down pops up above the finger.
    const Vec2 g = Where("Key_G");
    // Down is queued without its Up, so the key is still held when the picture is taken.
    Input::Queue(Input::EventKind::Down, 0, g);
    Frames(3);
    Shot("pop");
    Input::Queue(Input::EventKind::Up, 0, g);
    Frames(2);
    Tap("Key_Digits");
    Frames(1);
    Shot("digits");
}

// Width to height runs from about 0.46 through 0.56 to 0.75, so the layout is tried on narrow and
// wide screens.
INSTANTIATE_TEST_SUITE_P(Screens, KeyboardLookTest,
                         ::testing::Values(Size{390, 844}, Size{1080, 1920}, Size{1536, 2048}));

}  // namespace
