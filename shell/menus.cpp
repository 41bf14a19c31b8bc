/*
 * Builds two panels whose buttons call straight into the controller: the menu of play modes, which
 * registers itself as a screen, and the rate question, which is handed back hidden. Each button
 * keeps a Ref to the controller instead of the raw pointer and tests it at the press, so a press
 * after the controller is gone does nothing.
 */
#include "shell/menus.h"

#include "platform/ui/build.h"
#include "shell/ui_main.h"
#include "shell/widgets_common.h"

// Needs a live `main`: unlike the buttons, the registration near the end uses the pointer
// directly.
SceneObject* BuildMainMenu(SceneObject* canvas, UIMain* main) {
    SceneObject* panel = MakeTitledPanel(canvas, "MainMenu", "Play modes");
    Ref<UIMain> m(main);
    SceneObject* card = ui::MakePanel(panel, "Buttons", ui::At({0.5f, 0.5f}, {0, 40}, {600, 760}),
                                      "Sprites/ui/panel", Color(1, 1, 1, 0.9f));
    struct Entry {
        const char* name;
        const char* label;
        Color color;
        void (UIMain::*handler)();
    } entries[] = {
        {"SimulatorBtn", "Slimes", ui::kPink, &UIMain::onClickSimulator},
        {"CreatorBtn", "Make a slime", ui::kSun, &UIMain::onClickCreator},
        {"ASMRBtn", "Paint", ui::kMint, &UIMain::onClickASMR},
        {"SoundBtn", "Sounds", ui::kSky, &UIMain::onClickSound},
    };
    float y = -60;
    for (const Entry& e : entries) {
        // The table is local to this call, so the button's lambda keeps its own copy of the member
        // pointer; a reference to `e` would dangle by the first press.
        auto handler = e.handler;
        ui::MakeButton(
            card, e.name, ui::At({0.5f, 1}, {0, y}, {500, 150}), e.label,
            [m, handler] {
                if (UIMain* u = m.get()) (u->*handler)();
            },
            e.color);
        // Buttons 150 tall in steps of 170 leave gaps of 20: y runs -60, -230, -400, -570. A fifth
        // entry would land at -740, on a card only 760 tall.
        y -= 170;
    }
    auto* menu = panel->AddComponent<PanelScreen>();
    menu->name = "menu";
    // The menu is opened from free play and leads back to it: its riders stay.
    menu->riders = UI_STATE::SIMULATOR;
    main->RegisterScreen(menu, UI_STATE::MAIN);
    ui::MakeIconButton(panel, "BackBtn", ui::At({0, 0}, {28, 150}, {132, 132}), "Sprites/ui/back",
                       [m] {
                           if (UIMain* u = m.get()) u->OnClickBackBtn();
                       });
    return panel;
}

// The card and its buttons are children of the full-screen dim, so switching the returned object
// on or off takes the whole dialog with it.
SceneObject* BuildRateDialog(SceneObject* canvas, UIMain* main) {
    SceneObject* dim = ui::MakePanel(canvas, "RateDialog", ui::Stretch(), "Sprites/ui/square",
                                     Color(0.2f, 0.1f, 0.3f, 0.45f));
    SceneObject* card =
        ui::MakePanel(dim, "Card", ui::At({0.5f, 0.5f}, {}, {620, 520}), "Sprites/ui/panel");
    ui::MakeImage(card, "Slime", ui::At({0.5f, 1}, {0, -30}, {180, 180}), "Sprites/ui/slime")
        ->preserveAspect = true;
    ui::MakeText(card, "Question", ui::At({0.5f, 0.5f}, {0, -10}, {540, 120}),
                 "Enjoying your slimes?", 48);
    Ref<UIMain> m(main);
    ui::MakeButton(
        card, "YesBtn", ui::At({0.5f, 0}, {-140, 40}, {240, 120}), "Yes!",
        [m] {
            if (UIMain* u = m.get()) u->onClickRateYes();
        },
        ui::kPink);
    ui::MakeButton(
        card, "NoBtn", ui::At({0.5f, 0}, {140, 40}, {240, 120}), "Later",
        [m] {
            if (UIMain* u = m.get()) u->onClickRateNo();
        },
        ui::kSky);
    dim->SetActive(false);
    return dim;
}
