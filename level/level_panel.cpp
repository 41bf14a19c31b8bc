// The level screen's panel: the intro with the target, the making panel
// (title, hint and quit, bars, Next, the colour and decoration pickers), the
// result dialog, the hint page, the quit confirmation and the unlock popups.
// The making panel keeps clear of the paint circle in the screen's middle, so
// a press meant for a button never paints.
#include <string>

#include "data/global.h"
#include "level/level_dialogs.h"
#include "level/ui_level.h"
#include "platform/ui/build.h"
#include "shell/ui_main.h"
#include "shell/ui_splash.h"
#include "shell/widgets_common.h"

namespace {

// Wraps a UILevel method as a button callback. The Ref is looked up at press time, not when the
// button is built, so a press does nothing once the screen is gone.
template <class Fn>
std::function<void()> Call(Ref<UILevel> self, Fn fn) {
    return [self, fn] {
        if (UILevel* l = self.get()) (l->*fn)();
    };
}

// Takes a graphic out of press detection, so that a decorative picture lying over a button does
// not swallow the press.
void Passive(ui::Graphic* g) {
    g->raycastTarget = false;
}

// The picture keeps its proportions, so the size in `place` is a box to fit in rather than the
// exact size drawn. Callers pass an empty sprite name for pictures whose sprite is set later, when
// a target or an answer is known.
ui::Image* Picture(SceneObject* parent, const char* name, const ui::Place& place,
                   std::string_view sprite, Color color = Color::White()) {
    ui::Image* img = ui::MakeImage(parent, name, place, sprite, color);
    img->preserveAspect = true;
    Passive(img);
    return img;
}

// A target slime: the plain slime tinted, decorations sprinkled on it.
ui::Image* TargetSlime(SceneObject* parent, const char* name, const ui::Place& place, float deco,
                       std::vector<Ref<ui::Image>>* decorations) {
    // The tint is not set here: SetRandomLevel and OnShow write the Image's colour once a target
    // has been drawn.
    ui::Image* slime = Picture(parent, name, place, "Sprites/food0");
    if (decorations) {
        // Spots are fractions of the slime's size, measured from its centre. In the intro, with
        // 360 by 360, the first lands at (-86.4, 21.6).
        const Vec2 spots[] = {{-0.24f, 0.06f}, {0.2f, 0.12f}, {-0.02f, 0.24f}, {0.06f, -0.04f}};
        for (Vec2 s : spots) {
            ui::Image* e = Picture(
                slime->object(), "Decoration",
                ui::At({0.5f, 0.5f}, {s.x * place.size.x, s.y * place.size.y}, {deco, deco}), "");
            // The caller's list is how SetRandomLevel later reaches these pictures to give them
            // the target's decoration or hide them.
            decorations->emplace_back(e);
        }
    }
    return slime;
}

// The result, hint and quit cards hang under a sheet like this one, so switching the sheet on or
// off takes the whole dialog with it.
SceneObject* Backdrop(SceneObject* parent, const char* name) {
    return ui::MakePanel(parent, name, ui::Stretch(), "Sprites/ui/square",
                         Color(0.2f, 0.1f, 0.3f, 0.45f));
}

// Wires the intro to two owners: UILevel gets the slime, decorations and level number that it
// fills in, while LevelCreateIntro gets the objects that it reveals in turn. Unlike the making
// panel and the dialogs, the intro is left switched on here.
void BuildIntro(SceneObject* panel, UILevel* level, Ref<UILevel> self) {
    SceneObject* intro = ui::MakePanel(panel, "Intro", ui::Stretch(), {});
    level->IntroScreen = intro;
    auto* c = intro->AddComponent<LevelCreateIntro>();

    SceneObject* levelCard =
        ui::MakePanel(intro, "LevelCard", ui::At({0.5f, 1}, {0, -40}, {420, 110}),
                      "Sprites/ui/button", Color(1, 1, 1, 0.92f));
    level->LevelNo_text =
        ui::MakeText(levelCard, "LevelNo", ui::Stretch(20, 8, 20, 8), "Level 1", 56);
    ui::MakeIconButton(intro, "IntroCloseBtn", ui::At({1, 1}, {-28, -36}, {116, 116}),
                       "Sprites/ui/close", Call(self, &UILevel::IntroCloseClick), ui::kPink);

    SceneObject* card = ui::MakePanel(intro, "Card", ui::At({0.5f, 0.5f}, {0, 10}, {620, 780}),
                                      "Sprites/ui/panel", Color(1, 1, 1, 0.94f));
    // Empty at first, since Typing adds the characters. With wrapping off, a question too long for
    // the card shrinks instead of breaking into a second line.
    ui::Text* que = ui::MakeText(card, "Question", ui::At({0.5f, 1}, {0, -30}, {580, 80}), "", 50);
    que->wrap = false;
    que->shrinkToFit = true;
    // LevelCreateIntro looks for a ui::Text on this object itself, not on its children, so it has
    // to be the label's own object.
    c->QueText = que->object();

    SceneObject* bowl = ui::MakeNode(card, "Bowl", ui::At({0.5f, 0.5f}, {0, 20}, {420, 420}));
    Picture(bowl, "Shine", ui::Stretch(), "Sprites/ui/flare", Color(1, 1, 1, 0.6f));
    // The object is kept rather than the Image; SetRandomLevel fetches the Image from it when it
    // tints the slime.
    level->LevelIntroSlimeColor =
        TargetSlime(bowl, "TargetSlime", ui::At({0.5f, 0.5f}, {}, {360, 360}), 84,
                    &level->SlimeEffect)
            ->object();
    c->Bowl = bowl;
    c->Hand =
        Picture(card, "Hand", ui::At({0.5f, 0.5f}, {200, -150}, {150, 150}), "Sprites/ui/hand")
            ->object();

    // The promotion's host adds one child per entry; with none it stays hidden.
    SceneObject* promo = ui::MakeNode(intro, "Promotion", ui::At({0.5f, 0}, {0, 36}, {600, 140}));
    promo->SetActive(false);
    c->CustomAdObj = promo;

    ui::Button* go = ui::MakeButton(card, "GoBtn", ui::At({0.5f, 0}, {0, 36}, {340, 130}), "Go!",
                                    Call(self, &UILevel::introGoClick), ui::kPink);
    go->object()->AddComponent<Pulse>();
    // LevelCreateIntro hides the button on each showing and brings it back when the question has
    // been typed, so the player can't go on before that.
    c->GoBtn = go->object();
}

void BuildPicker(SceneObject* make, UILevel* level, Ref<UILevel> self) {
    SceneObject* picker =
        ui::MakePanel(make, "Picker", ui::Stretch(), "Sprites/ui/panel", Color(1, 1, 1, 0.94f));
    // A strip as wide as the parent less 24, 262 high, raised 120 from the bottom edge. The cover
    // in BuildMaking repeats these numbers to lie exactly over it, so change both together.
    ui::Rt(picker)->Apply({{0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {-24, 262}});

    SceneObject* colors = ui::MakeNode(picker, "Colors", ui::Stretch());
    SceneObject* decos = ui::MakeNode(picker, "Decorations", ui::Stretch());
    // Both lists fill the same area. onClickTab shows one and hides the other.
    level->m_scrollColor = colors;
    level->m_scrollEffect = decos;
    // The callbacks pass the index of the pressed entry on to UILevel, which decides whether the
    // choice is taken. Like Call, they look the screen up at press time.
    BuildStepPickers(
        level, colors, decos,
        [self](int i) {
            if (UILevel* l = self.get()) l->onClickColor(i);
        },
        [self](int i) {
            if (UILevel* l = self.get()) l->onClickEffect(i);
        });
    // A level begins with the colour step, so the decorations wait until NextClick moves to tab 1.
    decos->SetActive(false);
}

// Both bars are built at the same place and start hidden, so two of them showing at once would
// overlap. NextClick hides both whichever step has just ended.
SceneObject* BuildBar(SceneObject* parent, const char* name, Color fill, const char* icon) {
    SceneObject* bar =
        ui::MakeProgressBar(parent, name, ui::At({0.5f, 1}, {40, -222}, {360, 44}), fill);
    Picture(bar, "Icon", ui::At({0, 0.5f}, {-46, 0}, {64, 64}), icon);
    bar->SetActive(false);
    return bar;
}

// The order of children is a contract: introGoClick and StepStart take child 1 of this panel as
// the choice panel and fade it. Anything new must be added after the picker or inside Top, or the
// wrong object would fade.
void BuildMaking(SceneObject* panel, UILevel* level, Ref<UILevel> self) {
    SceneObject* make = ui::MakePanel(panel, "Making", ui::Stretch(), {});
    level->CreateScreen = make;
    // Child 0: the top of the screen.
    SceneObject* top = ui::MakeNode(make, "Top", ui::Stretch());
    ui::MakeIconButton(top, "HintBtn", ui::At({0, 1}, {28, -36}, {116, 116}), "Sprites/ui/hint",
                       Call(self, &UILevel::Hint), ui::kSun);
    ui::MakeIconButton(top, "QuitBtn", ui::At({1, 1}, {-28, -36}, {116, 116}), "Sprites/ui/close",
                       Call(self, &UILevel::Close), ui::kPink);
    SceneObject* title = ui::MakePanel(top, "TitleCard", ui::At({0.5f, 1}, {0, -30}, {420, 140}),
                                       "Sprites/ui/panel", Color(1, 1, 1, 0.92f));
    // Clear of the card's round ends; long titles shrink.
    ui::Text* heading = ui::MakeText(title, "Heading", ui::Stretch(30, 48, 30, 10), "", 48);
    heading->wrap = false;
    heading->shrinkToFit = true;
    // Blank until introGoClick writes "Choose Color"; NextClick changes it to "Choose Decoration".
    level->Heading = heading;
    ui::MakeText(title, "Goal", ui::At({0.5f, 0}, {0, 12}, {300, 40}), "Match the slime!", 30,
                 Color(ui::kInk.r, ui::kInk.g, ui::kInk.b, 0.6f));
    // The target, always in sight while making.
    SceneObject* goal = ui::MakePanel(top, "Target", ui::At({0, 1}, {22, -170}, {128, 128}),
                                      "Sprites/ui/panel", Color(1, 1, 1, 0.92f));
    // Passing no list gives the bare slime, without the four sprinkled pictures. This small view
    // gets a single decoration instead.
    ui::Image* target = TargetSlime(goal, "LevelObj", ui::Stretch(10, 10, 10, 10), 44, nullptr);
    // OnShow finds this picture as child 0 of LevelObj, so it has to stay the slime's first child.
    Picture(target->object(), "Decoration", ui::At({0.5f, 0.5f}, {0, 12}, {46, 46}), "");
    level->LevelObj = target->object();

    level->ColorProgress = BuildBar(top, "ColorProgress", ui::kMint, "Sprites/ui/bottle_glass");
    level->EffectProgress = BuildBar(top, "EffectProgress", ui::kSun, "Sprites/ui/sparkle");
    ui::Button* next = ui::MakeButton(top, "NextBtn", ui::At({0.5f, 1}, {40, -300}, {300, 110}),
                                      "Next", Call(self, &UILevel::NextClick), ui::kPink);
    next->object()->AddComponent<Pulse>();
    // NextClick hides the button again at the end of each press, so one step's button does not
    // carry over into the next.
    next->object()->SetActive(false);
    level->CreateNextBtn = next->object();

    // Child 1: the choice panel, faded in by each step start.
    BuildPicker(make, level, self);
    // Catches presses on the choices until the first step has started.
    ui::Image* cover = ui::MakeImage(make, "Cover", ui::Stretch(), "", Color::Clear());
    // The cover is clear yet has to catch presses, so it is not made Passive. StepStart switches
    // it off when the choices may be used.
    ui::Rt(cover->object())->Apply({{0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {-24, 262}});
    level->CoverObj = cover->object();
    make->SetActive(false);
}

// Bottle: 0 shadow, 1 liquid, 2 glass, 3 name pill, 4 name.
SceneObject* ResultBottle(SceneObject* parent, const char* name, float xPos) {
    // FillBottle looks up the liquid, pill and name by number. Put a new child after the name, or
    // update the numbers there too.
    SceneObject* b = ui::MakeNode(parent, name, ui::At({0.5f, 1}, {xPos, -190}, {170, 230}));
    Picture(b, "Shadow", ui::At({0.5f, 0}, {0, 36}, {150, 40}), "Sprites/ui/shadow");
    Picture(b, "Liquid", ui::At({0.5f, 1}, {}, {120, 180}), "Sprites/ui/bottle_liquid");
    Picture(b, "Glass", ui::At({0.5f, 1}, {}, {120, 180}), "Sprites/ui/bottle_glass");
    ui::Image* pill = ui::MakeImage(b, "NamePill", ui::At({0.5f, 0}, {0, 0}, {170, 50}),
                                    "Sprites/ui/button", Color(1, 1, 1, 1));
    pill->type = ui::Image::Type::Sliced;
    Passive(pill);
    ui::Text* t = ui::MakeText(b, "Name", ui::At({0.5f, 0}, {0, 2}, {160, 46}), "", 34);
    // Colour names differ in length; a long one shrinks to stay within the pill.
    t->wrap = false;
    t->shrinkToFit = true;
    return b;
}

SceneObject* ResultEffect(SceneObject* parent, const char* name, float xPos) {
    SceneObject* e = ui::MakePanel(parent, name, ui::At({0.5f, 1}, {xPos, -450}, {150, 150}),
                                   "Sprites/ui/circle", Color(0.94f, 0.91f, 1.0f, 1));
    Passive(e->GetComponent<ui::Image>());
    // FillEffect sets the sprite of this child 0. When no decoration was chosen it hides the
    // picture alone, so the pale circle still marks the empty place.
    Picture(e, "Picture", ui::Stretch(20, 20, 20, 20), "");
    return e;
}

// Child 0 the mark, hidden until the result sequence shows it.
SceneObject* ResultMark(SceneObject* parent, const char* name, float top) {
    // The holder stays active while its child is switched on and off. NextClick puts the right or
    // wrong sprite on the child before Win reveals it, so the sprite given here is a mere starting
    // value.
    SceneObject* holder = ui::MakeNode(parent, name, ui::At({0.5f, 1}, {0, top}, {120, 120}));
    Picture(holder, "Mark", ui::Stretch(), "Sprites/ui/right")->object()->SetActive(false);
    return holder;
}

// Copies the lookup tables into the dialog and builds its two columns. It must run after the
// level's Effects have been loaded, because the dialog takes its own copy of that list here.
void BuildResult(SceneObject* panel, UILevel* level) {
    SceneObject* dim = Backdrop(panel, "ResultDialog");
    auto* dlg = dim->AddComponent<LevelResultDialog>();
    // The loop runs over the dialog's 15 entries, so kPalette needs at least as many.
    for (size_t i = 0; i < dlg->m_color.size(); ++i)
        dlg->m_color[i] = std::string(Catalogue::kPalette[i]);
    for (std::string_view n : Catalogue::kColorNames) dlg->Color_name.emplace_back(n);
    // A copy of the list: sprites added to the level's Effects afterwards would not reach the
    // dialog.
    dlg->Effects = level->Effects;
    Ref<LevelResultDialog> self(dlg);

    SceneObject* card =
        ui::MakePanel(dim, "Card", ui::At({0.5f, 0.5f}, {}, {660, 860}), "Sprites/ui/panel");
    ui::Text* title = ui::MakeText(card, "Title", ui::At({0.5f, 1}, {0, -30}, {600, 80}), "", 54);
    title->wrap = false;
    title->shrinkToFit = true;
    dlg->Title = title;
    const Color faint(ui::kInk.r, ui::kInk.g, ui::kInk.b, 0.7f);
    ui::MakeText(card, "TargetLabel", ui::At({0.5f, 1}, {-190, -120}, {220, 50}), "Target", 36,
                 faint);
    ui::MakeText(card, "YoursLabel", ui::At({0.5f, 1}, {190, -120}, {220, 50}), "Yours", 36, faint);
    // The two columns mirror each other, 190 to the left and right of the middle, under the
    // "Target" and "Yours" labels. The marks stand between them, one beside the bottles and one
    // beside the decorations.
    dlg->QuestionBottle = ResultBottle(card, "QuestionBottle", -190);
    dlg->AnsBottle = ResultBottle(card, "AnsBottle", 190);
    dlg->QuestionEffect = ResultEffect(card, "QuestionEffect", -190);
    dlg->AnsEffect = ResultEffect(card, "AnsEffect", 190);
    level->colorAns = ResultMark(card, "ColorAns", -240);
    level->effectAns = ResultMark(card, "EffectAns", -465);

    // Continue and Try again share the same place and size. Win hides both, then shows one of them
    // according to the result, so they never have to fit side by side.
    ui::Button* cont = ui::MakeButton(
        card, "ContinueBtn", ui::At({0.5f, 0}, {0, 44}, {380, 130}), "Continue",
        [self] {
            if (LevelResultDialog* d = self.get()) d->ContinueClick();
        },
        ui::kMint);
    cont->object()->AddComponent<Pulse>();
    ui::Button* retry = ui::MakeButton(
        card, "RetryBtn", ui::At({0.5f, 0}, {0, 44}, {380, 130}), "Try again",
        [self] {
            if (LevelResultDialog* d = self.get()) d->TryAgainClick();
        },
        ui::kPink);
    dlg->continueBtn = cont->object();
    dlg->RetryBtn = retry->object();
    cont->object()->SetActive(false);
    retry->object()->SetActive(false);
    // The object kept here is the one that carries LevelResultDialog; Win fetches the component
    // from it, and switching the object on makes the dialog fill itself.
    level->m_dlgComplete = dim;
    dim->SetActive(false);
}

void BuildHint(SceneObject* panel, UILevel* level, Ref<UILevel> self) {
    SceneObject* page = Backdrop(panel, "HintPage");
    level->HintPage = page;
    SceneObject* card =
        ui::MakePanel(page, "Card", ui::At({0.5f, 0.5f}, {}, {620, 760}), "Sprites/ui/panel");
    ui::MakeText(card, "Title", ui::At({0.5f, 1}, {0, -36}, {560, 76}), "Make this slime!", 52);
    SceneObject* bowl = ui::MakeNode(card, "Bowl", ui::At({0.5f, 0.5f}, {0, 30}, {380, 380}));
    // Registered separately from the intro's slime, but SetRandomLevel dresses both in one go, so
    // the hint and the intro show the same target.
    level->HintSlimeImage =
        TargetSlime(bowl, "HintSlime", ui::Stretch(), 76, &level->HintSlimeEffect)->object();
    ui::Button* close = ui::MakeButton(card, "HintCloseBtn", ui::At({0.5f, 0}, {0, 40}, {320, 120}),
                                       "Got it", Call(self, &UILevel::HintClose), ui::kSky);
    // The first look at the hint reveals the slime, then the way back.
    auto* reveal = page->AddComponent<DialogComplete>();
    // The close button takes the PlayBtn role: on the first look the slime appears after 1.0 s and
    // "Got it" 0.2 s later.
    reveal->Bowl = bowl;
    reveal->PlayBtn = close->object();
    page->SetActive(false);
}

void BuildQuit(SceneObject* panel, UILevel* level, Ref<UILevel> self) {
    SceneObject* dim = Backdrop(panel, "QuitPopup");
    // The quit question is opened and closed through ui::OpenPopup and ui::ClosePopup, on this
    // same object, while the hint page uses UILevel::Fade.
    dim->AddComponent<ui::Popup>();
    SceneObject* card =
        ui::MakePanel(dim, "Card", ui::At({0.5f, 0.5f}, {}, {620, 530}), "Sprites/ui/panel");
    Picture(card, "Slime", ui::At({0.5f, 1}, {0, -30}, {150, 150}), "Sprites/ui/slime");
    ui::MakeText(card, "Question", ui::At({0.5f, 1}, {0, -220}, {560, 70}), "Leave this level?",
                 50);
    ui::MakeText(card, "Warning", ui::At({0.5f, 1}, {0, -290}, {560, 56}),
                 "Your slime will be lost.", 34, Color(ui::kInk.r, ui::kInk.g, ui::kInk.b, 0.75f));
    ui::MakeButton(card, "QuitYesBtn", ui::At({0.5f, 0}, {-140, 36}, {240, 116}), "Leave",
                   Call(self, &UILevel::Quit_yes_Click), ui::kSky);
    ui::MakeButton(card, "QuitNoBtn", ui::At({0.5f, 0}, {140, 36}, {240, 116}), "Stay",
                   Call(self, &UILevel::Quit_No_Click), ui::kPink);
    level->QuitPopup = dim;
    dim->SetActive(false);
}

}  // namespace

// Builds the whole level screen under the canvas and returns its root. The order matters: the
// component and its sprites come first, because the builders store references in the level and
// BuildResult copies its Effects.
SceneObject* BuildLevelPanel(SceneObject* canvas, UIMain* main) {
    // Its own picture is a wash over the slime that the screen switches off.
    SceneObject* panel =
        ui::MakePanel(canvas, "Level", ui::Stretch(), "Sprites/ui/square", Color(1, 1, 1, 0.3f));
    auto* level = panel->AddComponent<UILevel>();
    level->m_mainUI = main;
    // One sprite is added for each number, in order, so the position in the list is the
    // decoration's number. Skipping an entry would shift all the later ones.
    for (int i = 0; i < Catalogue::kEffectCount; ++i)
        level->Effects.push_back(
            Resources::LoadSprite("Textures/" + Catalogue::EffectPictureName(i)));
    // OnShow reads the small target's picture from Effects, while SetRandomLevel reads
    // Effects_Sprite; both lists must hold the same order or the pictures would disagree.
    level->Effects_Sprite = level->Effects;
    level->RightAns = Resources::LoadSprite("Sprites/ui/right");
    level->WrongAns = Resources::LoadSprite("Sprites/ui/wrong");
    Ref<UILevel> self(level);

    // Free play after a won level: home, and the coins the slime gives.
    level->GlobleCoins = MakeCoinCounter(panel, "CoinPill", ui::At({0, 1}, {28, -36}, {260, 100}))
                             ->object()
                             ->parent();
    // Found by path, so the name given to the coin counter above has to stay "CoinPill".
    main->AddCoinLabel(panel->FindChild("CoinPill/CoinText")->GetComponent<ui::Text>());
    level->GlobleBackBtn =
        ui::MakeIconButton(panel, "LevelBackBtn", ui::At({0, 0}, {28, 150}, {132, 132}),
                           "Sprites/ui/back", Call(self, &UILevel::GlobleBackClick))
            ->object();
    // Both stay hidden until ContinueClick brings them out; OnShow hides them again for the next
    // level.
    level->GlobleCoins->SetActive(false);
    level->GlobleBackBtn->SetActive(false);

    BuildIntro(panel, level, self);
    BuildMaking(panel, level, self);
    BuildResult(panel, level);
    BuildHint(panel, level, self);
    BuildQuit(panel, level, self);
    level->unlockColorPopup = BuildUnlockColorPopup(panel);
    level->unlockEffectPopup = BuildUnlockEffectPopup(panel);

    // Registration comes last, when the builders have filled in the references that OnShow uses.
    main->RegisterScreen(level, UI_STATE::LEVEL);
    return panel;
}
