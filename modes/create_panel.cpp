// The creator's panel: the step title, the two progress bars, Continue, the
// item picker of each step, the rub hint over the paint circle, and the quit
// and completion dialogs. Everything the player works sits above or below
// the paint circle, so a press meant for a button never paints.
#include <string>

#include "data/global.h"
#include "modes/ui_create.h"
#include "modes/ui_simulator.h"
#include "platform/ui/build.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/text_field.h"
#include "shell/audio_manager.h"
#include "shell/ui_main.h"
#include "shell/ui_splash.h"
#include "shell/widgets_common.h"

namespace {

using Handler = void (UICreate::*)();
using IndexHandler = void (UICreate::*)(int);

// The Ref is copied into the closure and looked up at the moment of the click, so a click that
// comes when get() gives null does nothing instead of calling through a stale pointer.
std::function<void()> Call(Ref<UICreate> self, Handler fn) {
    return [self, fn] {
        if (UICreate* c = self.get()) (c->*fn)();
    };
}

// The same lookup for handlers that take a number. i is captured by value when the button is
// built, so each card made in a loop keeps its own: the third type card calls onClickMat(2)
// however far the loop has gone since.
std::function<void()> Call(Ref<UICreate> self, IndexHandler fn, int i) {
    return [self, fn, i] {
        if (UICreate* c = self.get()) (c->*fn)(i);
    };
}

// Lets a press pass through a decorative picture to what lies beneath it, such as the card whose
// button should get it. g is used unchecked, so it must not be null.
void Passive(ui::Graphic* g) {
    g->raycastTarget = false;
}

// A row's place in kTypes is the type number: it is passed to onClickMat and picks the picture,
// Sprites/ui/type0 to type2.
struct SlimeType {
    const char* name;
    const char* feel;
    Color card;
};
// Types 0..2: wobbly and bouncy; soft and slow; springs that stop at release.
const SlimeType kTypes[] = {
    {"Jelly", "wobbles back", Color(0.80f, 0.90f, 1.0f, 1)},
    {"Fluffy", "soft and slow", Color(1.0f, 0.86f, 0.93f, 1)},
    {"Putty", "keeps your dents", Color(0.82f, 0.96f, 0.88f, 1)},
};

const char* const kPremiumColorNames[] = {"Bubblegum", "Lime", "Aqua", "Olive", "Cocoa"};

// The cards are sized so the chosen one, drawn 1.2 times as large, still fits
// the picker and clears its neighbours; the feel takes two lines before it shrinks.
constexpr Vec2 kTypeCard{194, 208};
constexpr float kTypeStep = 222;

void BuildTypes(SceneObject* picker, UICreate* create, Ref<UICreate> self) {
    SceneObject* tab = ui::MakeNode(picker, "Types", ui::Stretch());
    create->m_scrollMaterial = tab;
    // The bound is the class's kTypes, while kTypes[i] is the table in this namespace, so the
    // table needs at least as many rows as the class constant says.
    for (int i = 0; i < UICreate::kTypes; ++i) {
        const SlimeType& t = kTypes[i];
        // The middle card stands at 0 and the others at -222 and 222; subtracting 1 from i centres
        // the row only for three types.
        ui::Image* card = ui::MakeImage(
            tab, "MatBtn", ui::At({0.5f, 0.5f}, {float(i - 1) * kTypeStep, 0}, kTypeCard),
            "Sprites/ui/panel", t.card);
        card->type = ui::Image::Type::Sliced;
        auto* b = card->object()->AddComponent<ui::Button>();
        b->onClick = Call(self, &UICreate::onClickMat, i);
        ui::Image* pic =
            ui::MakeImage(card->object(), "Picture", ui::At({0.5f, 1}, {0, -4}, {120, 80}),
                          "Sprites/ui/type" + std::to_string(i));
        pic->preserveAspect = true;
        Passive(pic);
        ui::Text* name =
            ui::MakeText(card->object(), "Name", ui::At({0.5f, 0}, {0, 84}, {150, 40}), t.name, 30);
        name->wrap = false;
        name->shrinkToFit = true;
        ui::Text* feel = ui::MakeText(card->object(), "Feel", ui::At({0.5f, 0}, {0, 12}, {162, 72}),
                                      t.feel, 28, Color(ui::kInk.r, ui::kInk.g, ui::kInk.b, 0.75f));
        feel->shrinkToFit = true;
        create->m_thumbMaterial.emplace_back(card);
    }
}

// The colour and decoration nodes stretch over the same picker as Types, so one of the three has
// to be showing at a time; nothing here chooses which.
void BuildColorsAndEffects(SceneObject* picker, UICreate* create, Ref<UICreate> self) {
    create->m_scrollColor = ui::MakeNode(picker, "Colors", ui::Stretch());
    create->m_scrollEffect = ui::MakeNode(picker, "Decorations", ui::Stretch());
    // The nodes are passed as just stored, so they must be made first. The index arrives when a
    // lambda is called, which is why these are not made with Call, whose index is fixed at
    // building.
    BuildStepPickers(
        create, create->m_scrollColor.get(), create->m_scrollEffect.get(),
        [self](int i) {
            if (UICreate* c = self.get()) c->onClickColor(i);
        },
        [self](int i) {
            if (UICreate* c = self.get()) c->onClickEffect(i);
        });
}

// Both progress bars are built at the same place, so they start hidden and only one should be
// active at a time. The bar is moved 20 to the right because its icon hangs out past the left end,
// which keeps the pair roughly centred.
SceneObject* BuildBar(SceneObject* parent, const char* name, Color fill, const char* icon) {
    SceneObject* bar =
        ui::MakeProgressBar(parent, name, ui::At({0.5f, 1}, {20, -222}, {380, 44}), fill);
    ui::Image* pic = ui::MakeImage(bar, "Icon", ui::At({0, 0.5f}, {-46, 0}, {64, 64}), icon);
    pic->preserveAspect = true;
    Passive(pic);
    bar->SetActive(false);
    return bar;
}

// Over the paint circle (centred on the screen's width, at the controller's
// height): a faint disc, a rubbing hand and the words.
SceneObject* BuildRubHint(SceneObject* parent, UIMain* main) {
    // Both values are fractions of the parent's height, so the hint follows the canvas size. With
    // m_localCenterY at 664.5, y is 0.5 and r about 0.215, and the band runs from 0.285 to 0.715.
    // The centre is read once, so it must be set on the controller before the panel is built.
    const float y = main->m_localCenterY / 1329.0f, r = 286.0f / 1329.0f;
    SceneObject* hint = ui::MakeNode(parent, "RubHint", ui::Stretch());
    ui::RectTransform* rt = ui::Rt(hint);
    rt->anchorMin = {0, y - r};
    rt->anchorMax = {1, y + r};
    rt->sizeDelta = {0, 0};
    ui::Image* disc =
        ui::MakeImage(hint, "Circle", ui::Stretch(), "Sprites/ui/circle", Color(1, 1, 1, 0.16f));
    disc->preserveAspect = true;
    Passive(disc);
    ui::Image* hand =
        ui::MakeImage(hint, "Hand", ui::At({0.5f, 0.5f}, {0, 40}, {150, 150}), "Sprites/ui/hand");
    hand->preserveAspect = true;
    Passive(hand);
    SceneObject* pill = ui::MakePanel(hint, "Pill", ui::At({0.5f, 0.5f}, {0, -96}, {420, 96}),
                                      "Sprites/ui/button", Color(1, 1, 1, 0.88f));
    Passive(pill->GetComponent<ui::Image>());
    ui::MakeText(pill, "Text", ui::Stretch(16, 10, 16, 6), "Rub the slime!", 50);
    hint->SetActive(false);
    return hint;
}

// The tinted square covers the whole parent and is left as a touch target, so presses beside the
// card do not reach the controls under the dialog.
SceneObject* Backdrop(SceneObject* parent, const char* name) {
    return ui::MakePanel(parent, name, ui::Stretch(), "Sprites/ui/square",
                         Color(0.2f, 0.1f, 0.3f, 0.45f));
}

SceneObject* BuildQuitDialog(SceneObject* panel, Ref<UICreate> self) {
    SceneObject* dim = Backdrop(panel, "QuitDialog");
    dim->AddComponent<ui::Popup>();
    SceneObject* card =
        ui::MakePanel(dim, "Card", ui::At({0.5f, 0.5f}, {}, {620, 530}), "Sprites/ui/panel");
    ui::MakeImage(card, "Slime", ui::At({0.5f, 1}, {0, -30}, {150, 150}), "Sprites/ui/slime")
        ->preserveAspect = true;
    ui::MakeText(card, "Question", ui::At({0.5f, 1}, {0, -220}, {560, 70}), "Leave the creator?",
                 50);
    ui::MakeText(card, "Warning", ui::At({0.5f, 1}, {0, -290}, {560, 56}),
                 "Your slime will not be saved.", 34,
                 Color(ui::kInk.r, ui::kInk.g, ui::kInk.b, 0.75f));
    ui::MakeButton(card, "LeaveBtn", ui::At({0.5f, 0}, {-140, 36}, {240, 116}), "Leave",
                   Call(self, &UICreate::onClickDlgQuit), ui::kSky);
    ui::MakeButton(card, "StayBtn", ui::At({0.5f, 0}, {140, 36}, {240, 116}), "Stay",
                   Call(self, &UICreate::onClickDlgCancel), ui::kPink);
    dim->SetActive(false);
    return dim;
}

// Fills in the fields of create as it goes and returns the backdrop, so hiding that one object
// hides the whole dialog. What lies below the slime is also listed in m_dialogBelowName; a widget
// added there has to join the list, or it would stay behind when the others make room for the
// keyboard.
SceneObject* BuildCompleteDialog(SceneObject* panel, UICreate* create, Ref<UICreate> self) {
    SceneObject* dim = Backdrop(panel, "CompleteDialog");
    SceneObject* card = ui::MakePanel(
        dim, "Card", ui::At({0.5f, 0.5f}, {}, {640, UICreate::kDialogHeight}), "Sprites/ui/panel");
    create->m_completeCard = card;
    ui::MakeText(card, "Title", ui::At({0.5f, 1}, {0, -36}, {580, 76}), "Your slime is ready!", 52);
    // Its name, offered from its colour and type; a tap types another (while
    // the keyboard is up the card holds only the name and the slime).
    ui::TextField* name = ui::MakeTextField(
        card, "NameField", ui::At({0.5f, 1}, {0, -126}, {540, 100}), "Name your slime", 44);
    name->maxCodePoints = Catalogue::kMaxNameLength;
    create->m_nameField = name;
    if (ui::Keyboard* keys = ui::Keyboard::Of(card)) keys->onKey = [] { PlayClick(); };
    // The slime as made: the plain slime's bowl in its colour, its decoration on top.
    SceneObject* preview = ui::MakeNode(card, "Preview", ui::At({0.5f, 1}, {0, -240}, {300, 300}));
    ui::Image* slime = ui::MakeImage(preview, "SlimeImg", ui::Stretch(), "Sprites/food0");
    slime->preserveAspect = true;
    create->SlimeImg = slime->object();
    const Vec2 spots[] = {{-70, 30}, {62, 46}, {-6, 82}, {22, -6}};
    for (Vec2 s : spots) {
        ui::Image* e = ui::MakeImage(preview, "EffectImg", ui::At({0.5f, 0.5f}, s, {62, 62}), "");
        e->preserveAspect = true;
        Passive(e);
        create->EffectImg.emplace_back(e->object());
    }
    // The sound the slime will make, stepped with the arrows: its name large
    // between them, its neighbours' names under them.
    const float row = -608;
    auto& rest = create->m_dialogBelowName;
    rest.emplace_back(ui::MakeText(card, "SoundTitle", ui::At({0.5f, 1}, {0, -554}, {520, 48}),
                                   UICreate::StepCount(UICreate::kWalkedSteps - 1) + ": its sound",
                                   34, Color(ui::kInk.r, ui::kInk.g, ui::kInk.b, 0.75f))
                          ->object());
    rest.emplace_back(
        ui::MakeIconButton(card, "SoundPrevBtn", ui::At({0.5f, 1}, {-254, row}, {92, 92}),
                           "Sprites/ui/arrow_left", Call(self, &UICreate::onClickPre), ui::kSky)
            ->object());
    rest.emplace_back(
        ui::MakeIconButton(card, "SoundNextBtn", ui::At({0.5f, 1}, {254, row}, {92, 92}),
                           "Sprites/ui/arrow_right", Call(self, &UICreate::onClickNext), ui::kSky)
            ->object());
    const Color faint(ui::kInk.r, ui::kInk.g, ui::kInk.b, 0.6f);
    // One line, shrunk to fit its width. The arrows' inner edges are 208 from the middle and
    // CurText, 370 wide, ends at 185, so a long sound name gets smaller instead of running under
    // them.
    auto label = [&](const char* name, const ui::Place& place, float size, Color c,
                     ui::TextAlign align) {
        ui::Text* t = ui::MakeText(card, name, place, "", size, c, align);
        t->wrap = false;
        t->shrinkToFit = true;
        return t;
    };
    // The 16 centres this 60-high label on the 92-high arrows: they span 608 to 700 below the
    // card's top, the label 624 to 684.
    create->m_curText = label("CurText", ui::At({0.5f, 1}, {0, row - 16}, {370, 60}), 44, ui::kInk,
                              ui::TextAlign::MiddleCenter);
    // The neighbours' names start 20 below the arrows and span 30 to 270 on either side of the
    // middle, each aligned to its outer edge.
    create->m_preText = label("PreText", ui::At({0.5f, 1}, {-150, row - 112}, {240, 40}), 30, faint,
                              ui::TextAlign::MiddleLeft);
    create->m_nextText = label("NextText", ui::At({0.5f, 1}, {150, row - 112}, {240, 40}), 30,
                               faint, ui::TextAlign::MiddleRight);
    for (ui::Text* t : {create->m_curText.get(), create->m_preText.get(), create->m_nextText.get()})
        rest.emplace_back(t->object());
    rest.emplace_back(ui::MakeButton(card, "SaveBtn", ui::At({0.5f, 0}, {0, 36}, {360, 120}),
                                     "Save", Call(self, &UICreate::onClickComplete), ui::kPink)
                          ->object());
    dim->SetActive(false);
    return dim;
}

}  // namespace

// Builds the screen from back to front: the controls, the simulation panel, the two dialogs, then
// the unlock popups, so that later children cover earlier ones.
SceneObject* BuildCreatePanel(SceneObject* canvas, UIMain* main) {
    SceneObject* panel = ui::MakePanel(canvas, "Creator", ui::Stretch(), {});
    auto* create = panel->AddComponent<UICreate>();
    create->m_main = main;
    // Loaded in number order, so Effects[i] is the picture of decoration i.
    for (int i = 0; i < Catalogue::kEffectCount; ++i)
        create->Effects.push_back(
            Resources::LoadSprite("Textures/" + Catalogue::EffectPictureName(i)));
    Ref<UICreate> self(create);

    SceneObject* controls = ui::MakePanel(panel, "CreateUI", ui::Stretch(), {});
    // The simulation panel and the dialogs are children of the panel, not of this node, so turning
    // CreateUI off hides the controls without them.
    create->CreateUI = controls;
    create->RubHint = BuildRubHint(controls, main);

    ui::MakeIconButton(controls, "StepBackBtn", ui::At({0, 1}, {28, -36}, {116, 116}),
                       "Sprites/ui/back", Call(self, &UICreate::onClickRefresh), ui::kSky);
    ui::MakeIconButton(controls, "QuitBtn", ui::At({1, 1}, {-28, -36}, {116, 116}),
                       "Sprites/ui/close", Call(self, &UICreate::onClickClose), ui::kPink);
    SceneObject* title =
        ui::MakePanel(controls, "TitleCard", ui::At({0.5f, 1}, {0, -30}, {420, 140}),
                      "Sprites/ui/panel", Color(1, 1, 1, 0.92f));
    // As wide as the corner buttons leave on the narrowest screen; the title
    // keeps clear of the card's round ends.
    ui::Text* heading = ui::MakeText(title, "Heading", ui::Stretch(30, 48, 30, 10), "", 48);
    heading->wrap = false;
    heading->shrinkToFit = true;
    create->Heading = heading;
    create->StepText = ui::MakeText(title, "StepText", ui::At({0.5f, 0}, {0, 12}, {300, 40}), "",
                                    30, Color(ui::kInk.r, ui::kInk.g, ui::kInk.b, 0.6f));

    create->ColorProgress =
        BuildBar(controls, "ColorProgress", ui::kMint, "Sprites/ui/bottle_glass");
    create->EffectProgress = BuildBar(controls, "EffectProgress", ui::kSun, "Sprites/ui/sparkle");

    ui::Button* next =
        ui::MakeButton(controls, "ContinueBtn", ui::At({0.5f, 1}, {0, -312}, {340, 116}),
                       "Continue", Call(self, &UICreate::onClickContinue), ui::kPink);
    next->object()->AddComponent<Pulse>();
    create->BtnContinue = next->object();

    SceneObject* picker =
        ui::MakePanel(controls, "Picker", ui::Stretch(), "Sprites/ui/panel", Color(1, 1, 1, 0.94f));
    // Replaces the Stretch it was made with: tied to the bottom edge, 12 in from each side, and
    // filling the height from 120 to 382.
    ui::Rt(picker)->Apply({{0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {-24, 262}});
    BuildTypes(picker, create, self);
    BuildColorsAndEffects(picker, create, self);

    create->SimulationUI = BuildCreateSimulationPanel(panel, main);
    create->m_dlgQuit = BuildQuitDialog(panel, self);
    create->m_dlgComplete = BuildCompleteDialog(panel, create, self);

    UnlockColorPopup* colorPopup = BuildUnlockColorPopup(panel);
    for (const char* n : kPremiumColorNames) colorPopup->Premium_color.emplace_back(n);
    create->unlockColorPopup = colorPopup;
    create->unlockEffectPopup = BuildUnlockEffectPopup(panel);

    // Comes last, so the controller gets a screen whose widget Refs are all set.
    main->RegisterScreen(create, UI_STATE::CREATE);
    return panel;
}
