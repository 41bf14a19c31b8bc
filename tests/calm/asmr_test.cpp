// The painting screen inside the game's own scene, frame by frame: what the
// capture sees, and the picker's callback, which no session can reach.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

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
#include "platform/ui/script.h"
#include "screen_fixture.h"
#include "shell/ui_main.h"

namespace fs = std::filesystem;

namespace {
class AsmrTest : public screen_fixture::ScreenTest {
protected:
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        Resources::SetRoot("/nonexistent-slime-assets");  // everything from the generator
        PrepareGame(false);
        pictures = fs::temp_directory_path() / ("slime-asmr-" + std::to_string(::getpid()));
        fs::remove_all(pictures);
        setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
        scene = std::make_unique<Scene>();
        {
            Scene::Batch batch(*scene);
            BuildGameScene(*scene);
        }
        Frames(2);
        main = scene->FindComponent<UIMain>(true);
        ASSERT_TRUE(main);
        asmr = dynamic_cast<UIASMR*>(main->screen(UI_STATE::ASMR));
        ASSERT_TRUE(asmr);
        grid = main->m_VectorGrid.get();
        ASSERT_TRUE(grid);
        main->showUI(UI_STATE::ASMR);
        Frames(40);
    }
    void TearDown() override {
        ScreenCapture::SetReader(nullptr);
        scene.reset();
        unsetenv("XDG_PICTURES_DIR");
        fs::remove_all(pictures);
        screen_fixture::ScreenTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            scene->Frame(1.0f / 60);
        }
    }
    // A finger tap on a named button, as the player gives it: press, release.
    void Tap(const char* name) {
        Vec2 at;
        std::string why;
        ASSERT_TRUE(ui::ScriptPlayer::FindTapPoint(name, 1, at, why)) << why;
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
    ScreenCapture::SetReader([&](Image& out) {
        ++captures;
        controlsInShot = Shown(asmr->m_objRoot);
        bannerInShot = Shown(banner);
        out.width = Screen::Width();
        out.height = Screen::Height();
        out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 200);
        return true;
    });
    Tap("SaveBtn");
    // The frames as the loop runs them: step, draw (what is shown now), end.
    std::vector<bool> drawnWithControls, dialogAfter;
    for (int f = 0; f < 5; ++f) {
        Input::BeginFrame();
        scene->Step(1.0f / 60);
        drawnWithControls.push_back(Shown(asmr->m_objRoot));
        scene->EndFrame();
        dialogAfter.push_back(Shown(asmr->m_dlgComplete));
    }
    EXPECT_EQ(drawnWithControls, (std::vector<bool>{false, true, true, true, true}));
    EXPECT_EQ(captures, 1);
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
    grid->AddGridColor(grid->transform().position(), -1, 2, {1, 1, 1, 1});
    Frames(30);
    main->m_fReadyDelay = 3;
    asmr->tx2d = Texture::FromImage("picked", Image{2, 2, std::vector<uint8_t>(16, 90)});
    const std::vector<Color> painted = Colors();
    const std::string texture = TextureName();

    asmr->MediaPickCallback(nullptr);
    EXPECT_EQ(TextureName(), texture);
    EXPECT_FLOAT_EQ(main->m_fReadyDelay, 3);
    EXPECT_TRUE(scene->Find("Effect"));
    ASSERT_EQ(Colors().size(), painted.size());
    for (size_t i = 0; i < painted.size(); ++i) EXPECT_EQ(Colors()[i], painted[i]) << i;
    EXPECT_TRUE(asmr->m_thumbSel[0]->object()->activeSelf());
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
    EXPECT_EQ(asmr->picture(), -1);
}
}  // namespace
