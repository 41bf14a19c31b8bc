// The simulator's panel, its slime menu and the list cell template.
#include "data/global.h"
#include "modes/ui_simulator.h"
#include "platform/ui/build.h"
#include "shell/audio_manager.h"
#include "shell/res_mgr.h"
#include "shell/ui_main.h"
#include "shell/widgets_common.h"

// Builds the widgets of slime play and wires them to their classes. The first function registers a
// recipe under "Prefabs/Cell", from which list cells can be made by name; the second builds the
// play view with the slime menu over it and registers it as the SIMULATOR screen; the third builds
// a smaller play view that lives inside another panel and is not registered as a screen. Buttons
// hold a Ref to their target and check it at each click. Both coin counters are handed to the
// controller as coin labels.
void RegisterCellTemplate() {
    Resources::RegisterTemplate("Prefabs/Cell", [](Scene& scene, SceneObject* parent) {
        SceneObject* o = scene.CreateObject("Cell", parent);
        ui::Rt(o)->Apply(ui::At({0, 1}, {}, {UISimulator::kCellWidth, UISimulator::kCellHeight}));
        // The slime being played: a ring round its card.
        ui::Image* ring = ui::MakeImage(o, "Playing", ui::At({0.5f, 0.5f}, {}, {362, 262}),
                                        "Sprites/ui/panel", ui::kPink);
        ring->type = ui::Image::Type::Sliced;
        ring->raycastTarget = false;
        // Hidden until its slime is the one being played. The ring is made before the card so that
        // it lies under it, and being 362 by 262 against 340 by 246 it shows 11 at the sides and 8
        // above and below.
        ring->object()->SetActive(false);
        ui::Image* card =
            ui::MakeImage(o, "Card", ui::At({0.5f, 0.5f}, {}, {340, 246}), "Sprites/ui/panel");
        card->type = ui::Image::Type::Sliced;
        // The bowl over its name; drawn 1.2 times as large for the slime
        // being played, it still clears the name.
        ui::Image* thumb = ui::MakeImage(o, "Thumb", ui::At({0.5f, 0.5f}, {0, 30}, {150, 150}), "");
        thumb->preserveAspect = true;
        thumb->raycastTarget = false;
        ui::Text* name =
            ui::MakeText(card->object(), "Name", ui::At({0.5f, 0.5f}, {0, -78}, {300, 44}), "", 34);
        name->wrap = false;
        name->shrinkToFit = true;
        name->raycastTarget = false;
        auto* cell = o->AddComponent<Cell>();
        cell->m_thumb = thumb;
        cell->m_name = name;
        cell->m_playing = ring->object();
        // Three little marks of the slime's decoration about the bowl.
        const Vec2 marks[] = {{-120, 82}, {120, 82}, {-120, 4}};
        for (Vec2 m : marks) {
            ui::Image* mark = ui::MakeImage(o, "Mark", ui::At({0.5f, 0.5f}, m, {58, 58}), "");
            mark->raycastTarget = false;
            mark->preserveAspect = true;
            cell->ThumbEffect.emplace_back(mark);
        }
        // Drops of the colours swirled into it, beside the bowl.
        for (Vec2 at : {Vec2{108, 2}, Vec2{136, 22}}) {
            ui::Image* dot = ui::MakeImage(o, "SwirlDot", ui::At({0.5f, 0.5f}, at, {30, 30}),
                                           "Sprites/ui/circle");
            dot->raycastTarget = false;
            dot->object()->SetActive(false);
            cell->SwirlDots.emplace_back(dot);
        }
        for (int i = 0; i < Catalogue::kEffectCount; ++i)
            cell->EffectSprite.push_back(
                Resources::LoadSprite("Textures/" + Catalogue::EffectPictureName(i)));
        auto* button = o->AddComponent<ui::Button>();
        // The button sits on the cell's root, which has no picture of its own. The card is its
        // graphic, and the thumb, name, marks and dots take no touches, so a press on them lands
        // on the card.
        button->targetGraphic = card;
        Ref<Cell> self(cell);
        button->onClick = [self] {
            if (Cell* c = self.get()) c->onClick();
        };
        cell->m_button = button;
        return o;
    });
}

// The play view is built first and the menu after it, so the menu covers it. The screen is
// registered only once its widgets are in place.
SceneObject* BuildSimulatorPanel(SceneObject* canvas, UIMain* main) {
    SceneObject* panel = ui::MakePanel(canvas, "Simulator", ui::Stretch(), {});
    auto* sim = panel->AddComponent<UISimulator>();
    sim->m_main = main;
    Ref<UISimulator> simRef(sim);
    Ref<UIMain> mainRef(main);

    // The play view: coins where picked coins land, mute, back to the list, menu.
    sim->Coin_text = MakeCoinCounter(panel, "CoinPill", ui::At({0, 1}, {28, -36}, {260, 100}));
    sim->m_togSound =
        ui::MakeToggle(panel, "MuteToggle", ui::At({1, 1}, {-28, -36}, {116, 116}),
                       "Sprites/ui/sound_off", "Sprites/ui/sound_on", false, [simRef](bool) {
                           // The toggle's new value is dropped: onSwitchSound takes no argument
                           // and has to work out the state itself.
                           if (UISimulator* s = simRef.get()) s->onSwitchSound();
                       });
    ui::MakeIconButton(panel, "BackBtn", ui::At({0, 0}, {28, 150}, {132, 132}), "Sprites/ui/back",
                       [simRef] {
                           if (UISimulator* s = simRef.get()) s->onClickBack();
                       });
    // Placed 76 right of the middle, the button spans -34 to 186. The coins end 288 from the left
    // and the mute toggle starts 144 from the right, so the row fits without overlap on a canvas
    // at least 660 wide.
    ui::MakeButton(
        panel, "ShareBtn", ui::At({0.5f, 1}, {76, -40}, {220, 104}), "Share",
        [simRef] {
            if (UISimulator* s = simRef.get()) s->onClickShare();
        },
        ui::kSky);
    // Between the coins and the mute toggle; what became of the link shows on a
    // card of its own below.
    SceneObject* noteCard = ui::MakePanel(
        panel, "ShareNote", ui::At({0.5f, 1}, {0, -170}, {620, 84}), "Sprites/ui/panel");
    if (auto* card = noteCard->GetComponent<ui::Image>()) card->raycastTarget = false;
    ui::Text* note =
        ui::MakeText(noteCard, "Text", ui::At({0.5f, 0.5f}, {}, {560, 56}), "", 32, ui::kInk);
    note->raycastTarget = false;
    note->shrinkToFit = true;
    note->wrap = false;
    noteCard->SetActive(false);
    // The screen keeps the text, not the card; the card, which starts hidden, is the text's parent
    // and has to be active for the note to show.
    sim->m_shareNote = note;
    ui::MakeIconButton(
        panel, "MenuBtn", ui::At({1, 0}, {-28, 150}, {132, 132}), "Sprites/ui/menu",
        [mainRef] {
            // This button goes straight to the controller and not through the simulator, so it
            // plays the click itself; the instance may be null, hence the test.
            if (AudioManager::instance) AudioManager::instance->PlayButtonClick();
            if (UIMain* m = mainRef.get()) m->showUI(UI_STATE::MAIN);
        },
        ui::kPink);

    // The slime menu over it.
    SceneObject* menu = ui::MakePanel(panel, "SlimeMenu", ui::Stretch(), {});
    sim->SlimeMenu = menu;
    auto* slimeMenu = menu->AddComponent<UISimulator_slimeMenu>();
    SceneObject* card = ui::MakePanel(menu, "ListCard", ui::Stretch(12, 120, 12, 0),
                                      "Sprites/ui/panel", Color(1, 1, 1, 0.94f));
    ui::Rt(card)->Apply({{0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {-24, 420}});
    ui::MakeText(card, "Title", ui::At({0.5f, 1}, {0, -18}, {460, 76}), "Pick a slime", 52);
    ui::MakeIconButton(card, "HomeBtn", ui::At({0, 1}, {18, -12}, {96, 96}), "Sprites/ui/back",
                       [simRef] {
                           if (UISimulator* s = simRef.get()) s->OnSlimeMenuBackClick();
                       });
    // One row of cells with 16 to spare. The list starts 24 above the card's bottom and HomeBtn
    // ends 312 above it, so the two stay apart while kCellHeight is at most 272.
    ui::ScrollRect* list = ui::MakeScrollView(
        card, "List", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 24}, {-24, UISimulator::kCellHeight + 16}});
    sim->m_transContent = list->content->object();
    // Only a holder: the promotion entries bring their own cards.
    SceneObject* ads = ui::MakeNode(menu, "CustomAds", ui::At({0.5f, 0.5f}, {0, 220}, {620, 320}));
    ads->SetActive(false);
    slimeMenu->CustomAdsObj = ads;
    main->RegisterScreen(sim, UI_STATE::SIMULATOR);
    main->AddCoinLabel(sim->Coin_text.get());
    return panel;
}

// Uses the same places as the play view's counter, toggle and back button, but has its own
// CreateSimulation to answer them. It starts hidden; the caller keeps the returned panel to show
// it.
SceneObject* BuildCreateSimulationPanel(SceneObject* parent, UIMain* main) {
    SceneObject* panel = ui::MakePanel(parent, "SimulationUI", ui::Stretch(), {});
    auto* cs = panel->AddComponent<CreateSimulation>();
    cs->m_main = main;
    Ref<CreateSimulation> ref(cs);
    cs->CoinsText = MakeCoinCounter(panel, "CoinPill", ui::At({0, 1}, {28, -36}, {260, 100}));
    cs->m_togSound =
        ui::MakeToggle(panel, "MuteToggle", ui::At({1, 1}, {-28, -36}, {116, 116}),
                       "Sprites/ui/sound_off", "Sprites/ui/sound_on", false, [ref](bool) {
                           if (CreateSimulation* c = ref.get()) c->onSwitchSound();
                       });
    ui::MakeIconButton(panel, "BackBtn", ui::At({0, 0}, {28, 150}, {132, 132}), "Sprites/ui/back",
                       [ref] {
                           if (CreateSimulation* c = ref.get()) c->Back();
                       });
    main->AddCoinLabel(cs->CoinsText.get());
    panel->SetActive(false);
    return panel;
}
