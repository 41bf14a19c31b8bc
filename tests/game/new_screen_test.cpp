// A screen added the way docs/ARCHITECTURE.md says: a component deriving
// from GameScreen in its own folder, a builder that registers it, and the
// app calling the builder. Nothing of the controller is edited, yet the
// screen shows, gives way to every other screen and is in the dump.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_scene.h"
#include "app/game_setup.h"
#include "platform/input.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/canvas.h"
#include "platform/ui/script.h"
#include "screen_fixture.h"
#include "shell/ui_main.h"

namespace {

// --- the new screen's folder ---
class UIQuiz : public GameScreen {
public:
    Ref<UIMain> m_main;
    int answered = 0;
    std::string_view screenName() const override { return "quiz"; }
    void Dump(Json& game) const override { game["quiz"] = {{"answered", answered}}; }
};

SceneObject* BuildQuizPanel(SceneObject* canvas, UIMain* main) {
    SceneObject* panel = ui::MakePanel(canvas, "Quiz", ui::Stretch(), "Sprites/ui/square");
    ui::MakeText(panel, "Title", ui::At({0.5f, 1}, {0, -200}, {800, 120}), "Quiz", 64);
    auto* quiz = panel->AddComponent<UIQuiz>();
    quiz->m_main = main;
    Ref<UIMain> m(main);
    ui::MakeIconButton(panel, "QuizCloseBtn", ui::At({1, 1}, {-80, -80}, {120, 120}),
                       "Sprites/ui/close", [m] {
                           if (UIMain* u = m.get()) u->showUI(UI_STATE::MAIN);
                       });
    main->RegisterScreen(quiz);
    return panel;
}
// ---

class NewScreenTest : public screen_fixture::ScreenTest {
protected:
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        PrepareGame(false);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            scene.Frame(1.0f / 60);
        }
    }
    static bool Shown(const GameScreen& s) {
        return s.object()->activeSelf() && ui::GetAlpha(s.object()) == 1.0f;
    }
    static bool Gone(const GameScreen& s) {
        return !s.object()->activeSelf() && ui::GetAlpha(s.object()) == 0.0f;
    }
    Scene scene;
};

TEST_F(NewScreenTest, AScreenBuiltAsTheDocsSayShowsGivesWayToEveryOtherAndIsDumped) {
    UIQuiz* quiz = nullptr;
    {
        Scene::Batch batch(scene);
        BuildGameScene(scene);
        // The app's one line for the new screen.
        SceneObject* panel = BuildQuizPanel(scene.Find("Canvas"), scene.FindComponent<UIMain>());
        quiz = panel->GetComponent<UIQuiz>();
    }
    Frames(2);
    UIMain* main = scene.FindComponent<UIMain>();
    ASSERT_TRUE(main && quiz);
    ASSERT_TRUE(quiz->registered());
    EXPECT_TRUE(Gone(*quiz)) << "hidden at launch under the home screen";
    EXPECT_TRUE(Shown(*main->screen(UI_STATE::SPLASH)));

    main->Show(*quiz);
    Frames(31);
    EXPECT_TRUE(Shown(*quiz));
    int others = 0;
    for (const Ref<GameScreen>& r : main->screens())
        if (GameScreen* other = r.get(); other != quiz) {
            EXPECT_TRUE(Gone(*other)) << other->screenName();
            ++others;
        }
    EXPECT_EQ(others, 7) << "the game's seven panels";

    quiz->answered = 3;
    Json game = ui::ScriptPlayer::Dump()["game"];
    EXPECT_EQ(game["state"], "quiz");
    EXPECT_EQ(game["screens"]["quiz"]["shown"], true);
    EXPECT_EQ(game["quiz"]["answered"], 3) << "its own section";

    // Every other screen fades it out, whichever it is.
    for (const Ref<GameScreen>& r : main->screens()) {
        GameScreen* other = r.get();
        if (other == quiz) continue;
        main->Show(*quiz);
        Frames(31);
        main->Show(*other);
        Frames(31);
        EXPECT_TRUE(Gone(*quiz)) << "under " << other->screenName();
        EXPECT_TRUE(Shown(*other)) << other->screenName();
    }

    // Its own button leads on, by name, as scripts find it.
    main->Show(*quiz);
    Frames(31);
    Vec2 at;
    std::string why;
    ASSERT_TRUE(ui::ScriptPlayer::FindTapPoint("QuizCloseBtn", 1, at, why)) << why;
    Input::Queue(Input::EventKind::Down, 0, at);
    Frames(1);
    Input::Queue(Input::EventKind::Up, 0, at);
    Frames(31);
    EXPECT_EQ(main->m_state, UI_STATE::MAIN);
    EXPECT_TRUE(Gone(*quiz));
}

}  // namespace
