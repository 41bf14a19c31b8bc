// The painting screen inside the game's own scene, frame by frame: what the
// capture sees, and the picker's callback, which no session can reach.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/game_scene.h"
#include "app/game_setup.h"
#include "grid/vector_grid.h"
#include "modes/ui_asmr.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/rect.h"
#include "platform/ui/script.h"
#include "screen_fixture.h"
#include "shell/ui_main.h"

namespace fs = std::filesystem;

namespace {
// Builds the real game scene once per test and opens the painting screen in it; every test starts
// there, with the screen already shown for 40 frames.
class AsmrTest : public screen_fixture::ScreenTest {
protected:
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        Resources::SetRoot("/nonexistent-slime-assets");  // everything from the generator
        PrepareGame(false);
        pictures = fs::temp_directory_path() / ("slime-asmr-" + std::to_string(::getpid()));
        // The process id keeps parallel runs apart; clearing first matters because an id can come
        // round again and leave an earlier run's files here.
        fs::remove_all(pictures);
        setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
        scene = std::make_unique<Scene>();
        {
            // The batch is scoped so that it ends before the first frames run on the scene.
            Scene::Batch batch(*scene);
            BuildGameScene(*scene);
        }
        Frames(2);
        main = scene->FindComponent<UIMain>(true);
        // The raw pointers are checked here because a failed ASSERT in SetUp keeps the test body,
        // which dereferences them freely, from running.
        ASSERT_TRUE(main);
        asmr = dynamic_cast<UIASMR*>(main->screen(UI_STATE::ASMR));
        ASSERT_TRUE(asmr);
        grid = main->m_VectorGrid.get();
        ASSERT_TRUE(grid);
        main->showUI(UI_STATE::ASMR);
        // 40 frames of 1/60 s, about two thirds of a second, for the screen to finish opening.
        Frames(40);
    }
    void TearDown() override {
        // The readers the tests install can hold references to a test body's locals, which are
        // gone by now, so the hook is cleared before anything else is torn down.
        ScreenCapture::SetPictureReader(nullptr);
        scene.reset();
        unsetenv("XDG_PICTURES_DIR");
        fs::remove_all(pictures);
        screen_fixture::ScreenTest::TearDown();
    }
    // Input::BeginFrame comes before each scene frame, so events queued since the last one are
    // seen by that frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            scene->Frame(1.0f / 60);
        }
    }
    // A finger tap on a named button (the nth of that name), as the player
    // gives it: press, release.
    void Tap(const char* name, int nth = 1) {
        // The release is still queued on return: the caller must run a frame before the button
        // acts. A failed ASSERT leaves only this helper, not the calling test.
        Vec2 at;
        std::string why;
        ASSERT_TRUE(ui::ScriptPlayer::FindTapPoint(name, nth, at, why)) << why;
        Input::Queue(Input::EventKind::Down, 0, at);
        Frames(1);
        Input::Queue(Input::EventKind::Up, 0, at);  // lands with the next frame
    }
    std::vector<Color> Colors() const { return grid->VertexColors(); }
    std::string TextureName() const {
        const MaterialPtr& m = grid->m_meshRenderer->material();
        return m && m->mainTexture ? m->mainTexture->name : "";
    }
    bool Shown(const Ref<SceneObject>& o) const { return o && o->activeInHierarchy(); }

    std::unique_ptr<Scene> scene;
    // These three point into the scene and dangle once TearDown resets it.
    UIMain* main = nullptr;
    UIASMR* asmr = nullptr;
    VectorGrid* grid = nullptr;
    fs::path pictures;
};

TEST_F(AsmrTest, TheControlsAreOutOfExactlyTheFrameThatIsTaken) {
    int captures = 0;
    bool controlsInShot = true, bannerInShot = true;
    const Ref<SceneObject> banner = scene->Find("BannerCanvas");
    ASSERT_TRUE(Shown(banner));
    // A window half the picture's size: the picture is asked for at its own.
    Screen::SetSize(540, 960);
    Frames(2);
    std::string drawn;
    int askedW = 0, askedH = 0;
    // Stands in for the renderer: notes what is visible at the moment of capture, then hands back
    // a flat picture of the requested size. Returning true reports success.
    ScreenCapture::SetPictureReader(
        [&](const Mesh& mesh, const Texture* picture, int w, int h, Image& out) {
            ++captures;
            controlsInShot = Shown(asmr->m_objRoot);
            bannerInShot = Shown(banner);
            drawn = picture && !mesh.uvs().empty() ? picture->name : "";
            askedW = w, askedH = h;
            out.width = w;
            out.height = h;
            // Four bytes a pixel; size_t keeps the product from being worked out in int.
            out.rgba.assign(size_t(w) * size_t(h) * 4, 200);
            return true;
        });
    Tap("SaveBtn");
    // The frames as the loop runs them: step, draw (what is shown now), end.
    std::vector<bool> drawnWithControls, dialogAfter;
    for (int f = 0; f < 5; ++f) {
        // The first pass delivers the release queued by Tap, so the button acts in that pass's
        // Step.
        Input::BeginFrame();
        scene->Step(1.0f / 60);
        // Sampled between Step and EndFrame, where a real loop would draw, so it tells what the
        // player would see in that frame.
        drawnWithControls.push_back(Shown(asmr->m_objRoot));
        scene->EndFrame();
        dialogAfter.push_back(Shown(asmr->m_dlgComplete));
    }
    // Only the first drawn frame lacks the controls. The dialog is already up after that same
    // frame's EndFrame, hence five trues for it below.
    EXPECT_EQ(drawnWithControls, (std::vector<bool>{false, true, true, true, true}));
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(drawn, "Textures/asmr0") << "the slime's picture, through its UVs";
    // The window is 540 x 960, so a capture that followed the screen would ask for half of this.
    EXPECT_EQ(askedW, 1080);
    EXPECT_EQ(askedH, 1920);
    EXPECT_FALSE(controlsInShot);
    EXPECT_FALSE(bannerInShot) << "the ads' banner is not the player's picture";
    EXPECT_TRUE(Shown(banner)) << "and it is back after the frame";
    EXPECT_EQ(dialogAfter, (std::vector<bool>{true, true, true, true, true}));
    EXPECT_TRUE(asmr->lastSave().ok);
    EXPECT_TRUE(fs::exists(asmr->lastSave().where)) << asmr->lastSave().where;

    Tap("OkBtn");
    Frames(1);
    EXPECT_FALSE(Shown(asmr->m_dlgComplete)) << "its button hides the dialog";
    EXPECT_TRUE(Shown(asmr->m_objRoot));
}

TEST_F(AsmrTest, APickedPictureIsLaidOnlyWhenThereIsAPath) {
    grid->SetEffect(2, true);
    Frames(1);
    ASSERT_TRUE(scene->Find("Effect"));
    // Paint is put on the slime so that a callback that wrongly covered it again would show; 30
    // frames, half a second, let it ease in before the colours are recorded.
    grid->AddGridColor(grid->transform().position(), -1, 2, {1, 1, 1, 1});
    Frames(30);
    // Any value other than the 10 that a successful pick leaves would do; it shows whether the
    // callback touched the delay.
    main->m_fReadyDelay = 3;
    // 2 x 2 pixels of four bytes make the 16 values.
    asmr->tx2d = Texture::FromImage("picked", Image{2, 2, std::vector<uint8_t>(16, 90)});
    const std::vector<Color> painted = Colors();
    const std::string texture = TextureName();

    // A null path must leave texture, delay, effect, paint and thumbnail mark untouched.
    asmr->MediaPickCallback(nullptr);
    EXPECT_EQ(TextureName(), texture);
    EXPECT_FLOAT_EQ(main->m_fReadyDelay, 3);
    EXPECT_TRUE(scene->Find("Effect"));
    // Checked first because the loop indexes both lists by the old size.
    ASSERT_EQ(Colors().size(), painted.size());
    for (size_t i = 0; i < painted.size(); ++i) EXPECT_EQ(Colors()[i], painted[i]) << i;
    EXPECT_TRUE(asmr->m_thumbSel[0]->object()->activeSelf());
    // The effect is looked up again after a frame, since a removal might not show until then.
    Frames(1);
    EXPECT_TRUE(scene->Find("Effect"));

    // The path names no file at all: only the scene's picture is used.
    asmr->MediaPickCallback("/nonexistent/picked.png");
    EXPECT_EQ(TextureName(), "picked");
    EXPECT_FLOAT_EQ(main->m_fReadyDelay, 10);
    Frames(1);
    EXPECT_FALSE(scene->Find("Effect"));
    for (const Color& c : Colors()) EXPECT_EQ(c, asmr->m_ASMRColor);
    for (const Ref<ui::Image>& mark : asmr->m_thumbSel)
        EXPECT_FALSE(mark->object()->activeSelf()) << "no thumbnail is the picture on the slime";
    // -1 means that none of the built-in pictures is on the slime.
    EXPECT_EQ(asmr->picture(), -1);
}
TEST_F(AsmrTest, APictureIsSavedAtItsOwnSizeScaledUpToTheLeastWholeNeverCropped) {
    // The larger of 1080/w and 1920/h is the scale, and never below 1. For 256 x 480 these are
    // 4.21875 and 4, so the height becomes 480 * 4.21875 = 2025. An empty size falls back to 1080
    // x 1920.
    const struct {
        int w, h, savedW, savedH;
    } cases[] = {
        {1080, 1920, 1080, 1920}, {2160, 3840, 2160, 3840}, {256, 480, 1080, 2025},
        {900, 1600, 1080, 1920},  {2, 2, 1920, 1920},       {0, 0, 1080, 1920},
    };
    for (const auto& c : cases) {
        const UIASMR::Size s = UIASMR::PictureSize(c.w, c.h);
        EXPECT_EQ(s.width, c.savedW) << c.w << " x " << c.h;
        EXPECT_EQ(s.height, c.savedH) << c.w << " x " << c.h;
    }
}

TEST_F(AsmrTest, ThePicturesFoldAwayAndTheControlsStepAsideWhileTheFingerRubs) {
    EXPECT_FALSE(asmr->trayOpen()) << "the whole picture is free when the screen opens";
    EXPECT_TRUE(Shown(asmr->m_hint));
    Tap("PicturesBtn");
    Frames(1);
    ASSERT_TRUE(asmr->trayOpen());
    // The nth button counts from 1, the textures from 0: the third is asmr2.
    Tap("PictureBtn", 3);
    Frames(1);
    EXPECT_EQ(TextureName(), "Textures/asmr2");
    EXPECT_FALSE(asmr->trayOpen()) << "a pick folds the tray away";

    // Reopened so that the next fold can only come from the rubbing.
    Tap("PicturesBtn");
    Frames(1);
    ASSERT_TRUE(asmr->trayOpen());
    // A finger down on the slime, clear of the controls.
    const Vec2 slime{float(Screen::Width()) * 0.5f, float(Screen::Height()) * 0.7f};
    Input::Queue(Input::EventKind::Down, 0, slime);
    // The finger stays down for half a second, enough for the fade to end exactly on its target.
    Frames(30);
    EXPECT_FALSE(asmr->trayOpen()) << "rubbing folds the tray away";
    EXPECT_FALSE(Shown(asmr->m_hint));
    EXPECT_FLOAT_EQ(asmr->m_controlsFade->alpha, UIASMR::kRubbingAlpha);
    Input::Queue(Input::EventKind::Up, 0, slime);
    Frames(30);
    EXPECT_FLOAT_EQ(asmr->m_controlsFade->alpha, 1) << "and come back once it lifts";
}

TEST_F(AsmrTest, EveryPictureIsFullSizeAndHasSomethingToReveal) {
    for (int i = 0; i < UIASMR::kPictures; ++i) {
        asmr->onClickImage(i);
        const MaterialPtr& m = grid->m_meshRenderer->material();
        ASSERT_TRUE(m && m->mainTexture) << i;
        const Image& img = m->mainTexture->image;
        EXPECT_GE(img.width, 1080) << i;
        EXPECT_GE(img.height, 1920) << i;
        // The spread of its brightness (RMS contrast) and how much of it is
        // near white: a pale picture reveals nothing under the cover.
        double sum = 0, sq = 0;
        long white = 0, n = 0;
        // Every seventh pixel, 28 bytes on, is enough: about 296,000 samples of a 1080 x 1920
        // picture. The p + 3 bound keeps the last read inside a whole pixel.
        for (size_t p = 0; p + 3 < img.rgba.size(); p += 4 * 7) {
            const double luma =
                (0.2126 * img.rgba[p] + 0.7152 * img.rgba[p + 1] + 0.0722 * img.rgba[p + 2]) / 255;
            sum += luma, sq += luma * luma, ++n;
            white += luma > 0.9;
        }
        ASSERT_GT(n, 0) << i;
        const double mean = sum / double(n);
        // The root of the mean square less the squared mean; half black and half white gives
        // sqrt(0.5 - 0.25) = 0.5. Rounding can push a flat picture slightly below zero, which the
        // max keeps from becoming NaN.
        const double spread = std::sqrt(std::max(0.0, sq / double(n) - mean * mean));
        EXPECT_GT(spread, 0.12) << "picture " << i << " mean " << mean;
        EXPECT_LT(double(white) / double(n), 0.25) << "picture " << i;
    }
}

TEST_F(AsmrTest, TheSavedDialogKeepsItsPartsApart) {
    ScreenCapture::SetPictureReader([](const Mesh&, const Texture*, int w, int h, Image& out) {
        out = {w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 90)};
        return true;
    });
    Tap("SaveBtn");
    Frames(3);
    ASSERT_TRUE(Shown(asmr->m_dlgComplete));
    // The order is top to bottom, and the checks below rely on it: index 3 is the path, 4 the
    // button.
    const char* parts[] = {"Icon", "Title", "Message", "Where", "OkBtn"};
    std::vector<ui::Rect> rects;
    SceneObject* card = asmr->m_dlgComplete->FindChild("Card");
    ASSERT_TRUE(card);
    const ui::Rect box = ui::Rt(card)->ScreenRect();
    for (const char* name : parts) {
        SceneObject* o = card->FindChild(name);
        ASSERT_TRUE(o) << name;
        rects.push_back(ui::Rt(o)->ScreenRect());
        const ui::Rect& r = rects.back();
        EXPECT_TRUE(r.x >= box.x && r.xMax() <= box.xMax() && r.y >= box.y &&
                    r.yMax() <= box.yMax())
            << name << " inside its card";
    }
    // Top to bottom, each clear of the next (screen y grows upward); the
    // button keeps a clear gap to the path above it.
    for (size_t i = 0; i + 1 < rects.size(); ++i)
        EXPECT_GE(rects[i].y, rects[i + 1].yMax()) << parts[i] << " over " << parts[i + 1];
    // Takes the card as 660 layout units wide: drawn 330 pixels wide, a unit is 0.5 and the gap
    // below must be at least 12 pixels.
    const float unit = box.w / 660;  // screen pixels per layout unit
    EXPECT_GE(rects[3].y - rects[4].yMax(), 24 * unit) << "OK does not crowd the path";
}
}  // namespace
