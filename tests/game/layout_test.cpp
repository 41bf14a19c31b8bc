// Every screen, popup and dialog of the game, walked to as a player would
// (taps through the UI's own hit test, rubs inside the paint circle) at the
// phone, tall phone and tablet sizes, and measured as laid out with the real
// font:
// - a label's ink stays inside its box, off every other label and control
//   and a finger's gap from any control beside it;
// - a label keeps clear of the rim of the picture it sits on, and what a card
//   or a pill draws stays inside it;
// - controls and panels do not overlap unless one holds the other;
// - on the phone (390 x 844 pixels here, one pixel per CSS pixel) no label is
//   drawn smaller than 14 CSS px.
// Only the top layer is measured: what lies under a shown popup's backdrop is
// dimmed out of play.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/game_setup.h"
#include "data/global.h"
#include "level/ui_level.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "platform/ui/widgets.h"
#include "screen_fixture.h"
#include "shell/promotions.h"
#include "shell/ui_main.h"

namespace {

constexpr float kSlack = 1.0f;         // pixels: rounding of the layout
constexpr float kMinCssPx = 14;        // the smallest label on the phone
constexpr float kRimUnits = 16;        // a label's ink keeps this far inside its panel or button
constexpr float kRimShare = 0.2f;      // ... or, on a pill's round ends, this share of its height
constexpr float kPillMost = 150;       // units: what is taller is a card, its corners small
constexpr float kKeyRimUnits = 8;      // a keyboard key's glyph keeps this far inside it
constexpr float kGapUnits = 16;        // between a label and a control beside it
constexpr float kBackdropShare = 0.9;  // a picture this much of the screen is a backdrop

std::string PathOf(const SceneObject* o) {
    std::string p = o->name();
    for (const SceneObject* q = o->parent(); q && !q->GetComponent<ui::Canvas>(); q = q->parent())
        p = q->name() + "/" + p;
    return p;
}

bool Holds(const SceneObject* outer, const SceneObject* inner) {
    for (const SceneObject* q = inner; q; q = q->parent())
        if (q == outer) return true;
    return false;
}

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.x < b.xMax() - kSlack && b.x < a.xMax() - kSlack && a.y < b.yMax() - kSlack &&
           b.y < a.yMax() - kSlack;
}

bool Inside(const ui::Rect& in, const ui::Rect& out) {
    return in.x >= out.x - kSlack && in.y >= out.y - kSlack && in.xMax() <= out.xMax() + kSlack &&
           in.yMax() <= out.yMax() + kSlack;
}

ui::Rect Intersect(const ui::Rect& a, const ui::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

ui::Rect Grown(const ui::Rect& r, float by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

std::string Show(const ui::Rect& r) {
    std::ostringstream s;
    s << "[" << int(r.x) << "," << int(r.y) << " " << int(r.w) << "x" << int(r.h) << "]";
    return s.str();
}

// A fault without its pixels: the same fault at another size or place.
std::string Unplaced(const std::string& f) {
    std::string out;
    bool inRect = false;
    for (char c : f) {
        if (c == '[') inRect = true;
        if (!inRect) out += c;
        if (c == ']') inRect = false;
    }
    return out;
}

// What one shown UI object puts on the screen.
struct Item {
    SceneObject* o = nullptr;
    ui::Rect rect;  // on the screen, cut by the masks above it
    ui::Rect ink;   // a label's glyphs on the screen
    ui::Text* text = nullptr;
    bool control = false;   // a button or toggle
    bool panel = false;     // a panel with a picture: a card, a pill
    bool backdrop = false;  // a picture over (nearly) the whole screen
    bool draws = false;
    bool cut = false;  // partly hidden by a mask: a list's entry scrolled to its edge
    float alpha = 1;
    float unitPx = 1;  // screen pixels per unit here
};

bool Draws(ui::Graphic* g, float alpha) {
    if (!g || !g->enabled() || alpha * g->color.a < 0.02f) return false;
    if (auto* t = dynamic_cast<ui::Text*>(g)) return !t->text.empty();
    return true;
}

// One screen's items in the order they are drawn: canvases by their sorting
// order, each parent before its children.
class Frame {
public:
    explicit Frame(Scene& scene) {
        std::vector<ui::Canvas*> canvases;
        scene.ForEachObject(
            [&](SceneObject* o) {
                if (auto* c = o->GetComponent<ui::Canvas>(); c && o->activeInHierarchy())
                    canvases.push_back(c);
            },
            false);
        std::stable_sort(canvases.begin(), canvases.end(), [](ui::Canvas* a, ui::Canvas* b) {
            return a->sortingOrder < b->sortingOrder;
        });
        for (ui::Canvas* c : canvases) {
            const ui::Rect screen = ui::Rt(c->object())->ScreenRect();
            for (SceneObject* child : c->object()->children()) Walk(child, 1, screen, screen);
        }
    }
    std::vector<Item> items;

private:
    void Walk(SceneObject* o, float alpha, ui::Rect shown, const ui::Rect& screen) {
        if (!o->activeSelf() || o->removing()) return;
        auto* rt = o->GetComponent<ui::RectTransform>();
        if (!rt) return;
        if (auto* g = o->GetComponent<ui::CanvasGroup>()) alpha *= g->alpha;
        if (alpha < 0.02f) return;
        Item it;
        it.o = o;
        it.alpha = alpha;
        const ui::Affine2 m = rt->LocalToScreen();
        ui::Rect r = rt->ScreenRect();
        it.unitPx = std::sqrt(m.a * m.a + m.b * m.b);
        if (std::abs(m.b) > 1e-3f || std::abs(m.c) > 1e-3f) {
            // A spinning picture (a flare) covers what it covers unturned.
            const Vec2 c = r.center(), size = rt->size() * it.unitPx;
            r = {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
        }
        it.rect = Intersect(r, shown);
        it.cut = !Inside(r, shown);
        auto* g = o->GetComponent<ui::Graphic>();
        it.draws = Draws(g, alpha) && it.rect.w > 0 && it.rect.h > 0;
        if (auto* t = dynamic_cast<ui::Text*>(g); t && it.draws) {
            t->Prepare();
            it.text = t;
            const ui::Rect local = rt->rect(), ink = t->inkBounds();
            it.ink = ui::Bounds(m, {local.x + ink.x, local.y + ink.y, ink.w, ink.h});
        }
        it.control = o->GetComponent<ui::Selectable>() != nullptr;
        it.panel = it.draws && !it.text && o->GetComponent<ui::CanvasGroup>() &&
                   dynamic_cast<ui::Image*>(g);
        it.backdrop = it.draws && g->raycastTarget && !it.text &&
                      r.w * r.h >= kBackdropShare * screen.w * screen.h;
        if (it.draws || it.control) items.push_back(it);
        if (o->GetComponent<ui::RectMask>() || o->GetComponent<ui::ScrollRect>())
            shown = Intersect(shown, r);
        for (SceneObject* c : o->children()) Walk(c, alpha, shown, screen);
    }
};

// The faults on one screen at one size, one line each.
std::vector<std::string> Faults(Scene& scene, bool phone) {
    Frame f(scene);
    // The top layer: from the last backdrop on (a popup's dim, the level's wash).
    size_t top = 0;
    for (size_t i = 0; i < f.items.size(); ++i)
        if (f.items[i].backdrop) top = i + 1;
    std::vector<const Item*> shown;
    for (size_t i = top; i < f.items.size(); ++i) {
        // What a card drawn later covers whole is out of sight (the play
        // view's buttons under the slime list).
        bool covered = false;
        for (size_t j = i + 1; j < f.items.size() && !covered; ++j)
            covered = f.items[j].panel && f.items[j].alpha > 0.9f &&
                      !Holds(f.items[i].o, f.items[j].o) &&
                      Inside(f.items[i].rect, f.items[j].rect);
        if (!covered) shown.push_back(&f.items[i]);
    }
    auto box = [](const Item* i) { return i->text ? i->ink : i->rect; };
    // The picture a label sits on: the nearest one holding it.
    auto base = [&](const Item* a) {
        const Item* best = nullptr;
        for (const Item* b : shown)
            if (b != a && !b->text && b->draws && Holds(b->o, a->o) &&
                (!best || Holds(best->o, b->o)))
                best = b;
        return best;
    };

    std::vector<std::string> out;
    auto fault = [&](const std::string& s) { out.push_back(s); };
    for (const Item* a : shown) {
        const std::string pa = PathOf(a->o);
        if (a->text && !a->cut) {
            const std::string said = pa + " \"" + a->text->text + "\"";
            if (!Inside(a->ink, ui::Rt(a->o)->ScreenRect()))
                fault(said + " runs out of its box: ink " + Show(a->ink) + " in " +
                      Show(ui::Rt(a->o)->ScreenRect()));
            const float css = a->text->laidSize() * a->unitPx;
            if (phone && css < kMinCssPx - 0.05f)
                fault(said + " is " + std::to_string(css).substr(0, 4) + " CSS px");
            if (const Item* b = base(a)) {
                // Clear of the rim, more so on a pill's round ends; a key of the
                // on-screen keyboard holds one glyph, as large as a thumb
                // wants it, and only keeps off its edge.
                const float h = b->rect.h / b->unitPx;
                const bool key = PathOf(b->o).find("Keyboard/") != std::string::npos;
                const float rim = key              ? kKeyRimUnits
                                  : h <= kPillMost ? std::max(kRimUnits, kRimShare * h)
                                                   : kRimUnits;
                const float left = (a->ink.x - b->rect.x) / b->unitPx;
                const float right = (b->rect.xMax() - a->ink.xMax()) / b->unitPx;
                const float below = (a->ink.y - b->rect.y) / b->unitPx;
                const float above = (b->rect.yMax() - a->ink.yMax()) / b->unitPx;
                if (std::min(below, above) < kRimUnits * 0.5f - 0.5f)
                    fault(said + " crowds the top or bottom of " + PathOf(b->o) + ": " +
                          std::to_string(int(std::min(below, above))) + " units from its edge");
                if (std::min(left, right) < rim - 0.5f)
                    fault(said + " crowds the rim of " + PathOf(b->o) + ": " +
                          std::to_string(int(std::min(left, right))) + " units from its edge");
                if (!Inside(a->ink, b->rect)) fault(said + " lies outside " + PathOf(b->o));
            }
        }
        for (const Item* b : shown) {
            if (b <= a || Holds(a->o, b->o) || Holds(b->o, a->o)) continue;
            const std::string pb = PathOf(b->o);
            const bool solidA = a->control || a->panel, solidB = b->control || b->panel;
            if (a->text && b->text && Overlap(a->ink, b->ink))
                fault(pa + " \"" + a->text->text + "\" and " + pb + " \"" + b->text->text +
                      "\" overlap");
            else if (a->text && solidB && Overlap(a->ink, b->rect))
                fault(pa + " \"" + a->text->text + "\" runs over " + pb);
            else if (b->text && solidA && Overlap(b->ink, a->rect))
                fault(pb + " \"" + b->text->text + "\" runs over " + pa);
            else if (a->text && b->control &&
                     Overlap(a->ink, Grown(b->rect, kGapUnits * b->unitPx)))
                fault(pa + " \"" + a->text->text + "\" crowds " + pb);
            else if (b->text && a->control &&
                     Overlap(b->ink, Grown(a->rect, kGapUnits * a->unitPx)))
                fault(pb + " \"" + b->text->text + "\" crowds " + pa);
            else if (solidA && solidB && Overlap(a->rect, b->rect))
                fault(pa + " " + Show(a->rect) + " and " + pb + " " + Show(b->rect) + " overlap");
        }
        // What a card or a pill draws lies inside it.
        if (a->panel)
            for (const Item* b : shown)
                if (b != a && b->draws && !b->text && Holds(a->o, b->o) && !Inside(box(b), a->rect))
                    fault(PathOf(b->o) + " " + Show(box(b)) + " lies outside " + pa + " " +
                          Show(a->rect));
    }
    return out;
}

// The whole game in this process, driven through the UI's hit test.
class Game {
public:
    explicit Game(Scene& scene) : scene_(scene) {
        {
            Scene::Batch batch(scene);
            BuildGameScene(scene);
        }
        main = scene.FindComponent<UIMain>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            scene_.Frame(1.0f / 60);
        }
    }
    // The n-th shown UI object of that name, in hierarchy order.
    SceneObject* Find(const std::string& name, int n = 1) {
        SceneObject* found = nullptr;
        scene_.ForEachObject(
            [&](SceneObject* o) {
                if (!found && o->name() == name && o->activeInHierarchy() && !o->removing() &&
                    o->GetComponent<ui::RectTransform>() && --n == 0)
                    found = o;
            },
            false);
        return found;
    }
    bool Tap(const std::string& name, int n = 1) {
        SceneObject* o = Find(name, n);
        if (!o) {
            std::string names;
            scene_.ForEachObject(
                [&](SceneObject* q) {
                    if (q->activeInHierarchy() && q->GetComponent<ui::Selectable>())
                        names += " " + PathOf(q);
                },
                false);
            ADD_FAILURE() << "nothing named " << name << " (" << n
                          << ") to tap; the controls shown:" << names;
            return false;
        }
        const Vec2 at = ui::Rt(o)->ScreenRect().center();
        Input::Queue(Input::EventKind::Down, 0, at);
        Frames(1);
        Input::Queue(Input::EventKind::Up, 0, at);
        Frames(1);
        return true;
    }
    // A finger circling inside the paint circle until `done` (at most 20 s).
    void Rub(const std::function<bool()>& done) {
        const float h = float(Screen::Height());
        const Vec2 c{float(Screen::Width()) * 0.5f, main->m_localCenterY * h / 1329.0f};
        const float r = 150.0f * h / 1329.0f;
        Input::Queue(Input::EventKind::Down, 0, c + Vec2{r, 0});
        Frames(1);
        for (int i = 1; i < 1200 && !done(); ++i) {
            const float a = float(i) * 0.11f, k = 0.4f + 0.6f * float(i % 97) / 97.0f;
            Input::Queue(Input::EventKind::Move, 0, c + Vec2{std::cos(a), std::sin(a)} * (r * k));
            Frames(1);
        }
        Input::Queue(Input::EventKind::Up, 0, c);
        Frames(2);
    }
    bool Shown(const std::string& name) { return Find(name) != nullptr; }

    UIMain* main = nullptr;

private:
    Scene& scene_;
};

// Faults of screens whose files are another team's, fixed there: the screen
// and a piece of the fault's text, so a fault of another kind still fails.
struct Known {
    const char* screen;
    const char* fault;
};
// Faults seen and left for a later change, each with the view it is in;
// none now.
const std::vector<Known> kKnown = {};

class LayoutTest : public screen_fixture::ScreenTest {
protected:
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        home_ =
            std::filesystem::temp_directory_path() / ("slime-layout-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home_);
        for (const char* v : {"HOME", "XDG_PICTURES_DIR"})
            if (const char* was = std::getenv(v)) env_[v] = was;
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_PICTURES_DIR");
        Resources::SetRoot(SLIME_ASSETS_DIR);  // ads.json: the promotions and the banner
        PrepareGame(false);
        Log::SetEcho(false);
        Log::SetDebugEcho(false);
    }
    void TearDown() override {
        ScreenCapture::SetReader({});
        for (const char* v : {"HOME", "XDG_PICTURES_DIR"}) {
            auto it = env_.find(v);
            if (it != env_.end())
                setenv(v, it->second.c_str(), 1);
            else
                unsetenv(v);
        }
        std::filesystem::remove_all(home_);
        screen_fixture::ScreenTest::TearDown();
    }
    // Each size starts as a new player's first run.
    void StartAgain() {
        TearDown();
        SetUp();
    }
    void Look(Scene& scene, const std::string& screen) {
        for (const std::string& f : Faults(scene, phone_))
            found_[screen + " at " + size_].push_back(f);
        ++looked_;
    }
    void Walk(int w, int h);

    std::filesystem::path home_;
    std::map<std::string, std::string> env_;
    std::string size_;
    bool phone_ = false;
    int looked_ = 0;
    std::map<std::string, std::vector<std::string>> found_;
};

void LayoutTest::Walk(int w, int h) {
    size_ = std::to_string(w) + "x" + std::to_string(h);
    phone_ = w == 390;
    Screen::SetSize(w, h);
    Random::Seed(7);
    Scene scene;
    Game g(scene);
    ASSERT_TRUE(g.main);
    auto look = [&](const std::string& s) { Look(scene, s); };
    auto shown = [&](const char* name) { return [&g, name] { return g.Shown(name); }; };

    g.Frames(150);  // the home screen's buttons pop in
    look("home");
    if (SceneObject* rate = g.main->m_uiRate.get()) {
        rate->SetActive(true);
        g.Frames(2);
        look("rate the game");
        rate->SetActive(false);
    }
    g.Tap("GiftBtn"), g.Frames(40);
    look("daily gift");
    g.Tap("ClaimBtn"), g.Frames(150);

    g.Tap("CollectionBtn"), g.Frames(40);
    look("collection: colors");
    g.Tap("PremiumColor0"), g.Frames(20);
    look("collection: unlock a color");
    g.Tap("ColorYesBtn"), g.Frames(20);
    look("collection: not enough coins");
    g.Tap("NotEnoughOkBtn"), g.Frames(30);
    g.Tap("EffectTabBtn"), g.Frames(10);
    look("collection: decorations");
    g.Tap("PremiumEffect0"), g.Frames(20);
    look("collection: unlock a decoration");
    g.Tap("EffectNoBtn"), g.Frames(30);
    // One of each bought: owned cells and unlocked buttons elsewhere.
    Saved::AddCoins(350);
    g.Tap("PremiumEffect1"), g.Frames(20), g.Tap("EffectYesBtn"), g.Frames(30);
    g.Tap("ColorTabBtn"), g.Frames(10);
    g.Tap("PremiumColor1"), g.Frames(20), g.Tap("ColorYesBtn"), g.Frames(30);
    look("collection: owned colors");
    g.Tap("EffectTabBtn"), g.Frames(10);
    look("collection: owned decorations");
    g.Tap("CollectionBackBtn"), g.Frames(40);

    g.Tap("SlimeBtn"), g.Frames(60);
    look("slime list");
    if (SceneObject* ads =
            g.Find("SlimeMenu") ? g.Find("SlimeMenu")->FindChild("CustomAds") : nullptr) {
        FillPromotionPanel(ads, "layout test");
        ads->SetActive(true);
        for (int k = 0; k < ads->childCount(); ++k) {
            for (int j = 0; j < ads->childCount(); ++j) ads->GetChild(j)->SetActive(j == k);
            g.Frames(2);
            look("slime list: promotion " + std::to_string(k + 1));
        }
        HidePromotion(ads);
    }
    g.Tap("Cell", 2), g.Frames(50);
    look("free play");
    g.Tap("MenuBtn"), g.Frames(50);
    look("play modes");
    g.Tap("SoundBtn"), g.Frames(50);
    look("sounds");
    g.Tap("ForestBtn"), g.Frames(5);
    look("sounds: playing");
    g.Tap("CloseBtn"), g.Frames(50);
    g.Tap("ASMRBtn"), g.Frames(50);
    look("paint");
    // This process draws nothing: the capture gets a blank screen, saved
    // into the pictures folder of a player whose home it is in.
    ScreenCapture::SetReader([](Image& out) {
        out.width = Screen::Width();
        out.height = Screen::Height();
        out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 200);
        return true;
    });
    g.Tap("SaveBtn"), g.Frames(30);
    look("paint: saved");
    ScreenCapture::SetReader({});
    g.Tap("OkBtn"), g.Frames(30);
    g.Tap("CloseBtn"), g.Frames(50);

    g.Tap("CreatorBtn"), g.Frames(50);
    for (int i = 1; i <= 3; ++i) {
        g.Tap("MatBtn", i), g.Frames(10);
        look("creator: type " + std::to_string(i));
    }
    g.Tap("ContinueBtn"), g.Frames(40);
    look("creator: colors");
    g.Tap("ColorBtn", 11), g.Frames(20);
    look("creator: a premium color");
    g.Tap("CloseBtn"), g.Frames(30);
    g.Tap("ColorBtn", 4), g.Frames(20);
    look("creator: rub the color in");
    g.Rub(shown("ContinueBtn")), g.Frames(20);
    look("creator: color rubbed in");
    g.Tap("ColorBtn", 8), g.Frames(20);
    look("creator: a color swirled in");
    g.Tap("ContinueBtn"), g.Frames(40);
    look("creator: decorations");
    g.Tap("EffectBtn", 10), g.Frames(20);
    look("creator: a premium decoration");
    g.Tap("CloseBtn"), g.Frames(30);
    g.Tap("EffectBtn", 5), g.Frames(20);
    g.Rub(shown("ContinueBtn")), g.Frames(20);
    look("creator: decoration rubbed in");
    g.Tap("QuitBtn"), g.Frames(20);
    look("creator: leave?");
    g.Tap("StayBtn"), g.Frames(30);
    g.Tap("ContinueBtn"), g.Frames(40);
    look("creator: your slime is ready");
    g.Tap("SoundNextBtn"), g.Frames(5);
    look("creator: your slime is ready, its second sound");
    g.Tap("NameField"), g.Frames(30);
    look("creator: naming the slime");
    g.Tap("Key_Digits"), g.Frames(5);
    look("creator: naming the slime, digits");
    g.Tap("Key_Done"), g.Frames(30);
    g.Tap("SaveBtn"), g.Frames(40);
    look("creator: playing with the new slime");
    g.Tap("BackBtn"), g.Frames(120);

    auto* level = scene.FindComponent<UILevel>(true);
    ASSERT_TRUE(level);
    // A level won (the target's colour and decoration), then one lost.
    for (bool win : {true, false}) {
        g.Tap("LevelBtn"), g.Frames(240);
        ASSERT_EQ(level->Question.size(), 2u);
        const int color = level->Question[0], effect = level->Question[1];
        if (win) look("level: intro");
        g.Tap("GoBtn"), g.Frames(50);
        if (win) {
            look("level: colors");
            g.Tap("HintBtn"), g.Frames(100);
            look("level: hint");
            g.Tap("HintCloseBtn"), g.Frames(30);
            g.Tap("QuitBtn"), g.Frames(20);
            look("level: leave?");
            g.Tap("QuitNoBtn"), g.Frames(30);
            g.Tap("ColorBtn", 11), g.Frames(20);
            look("level: a premium color");
            g.Tap("CloseBtn"), g.Frames(30);
        }
        g.Tap("ColorBtn", (win ? color : color + 1) % 10 + 1), g.Frames(20);
        g.Rub(shown("NextBtn")), g.Frames(10);
        if (win) look("level: color rubbed in");
        g.Tap("NextBtn"), g.Frames(30);
        if (win) {
            look("level: decorations");
            g.Tap("EffectBtn", 10), g.Frames(20);
            look("level: a premium decoration");
            g.Tap("CloseBtn"), g.Frames(30);
        }
        g.Tap("EffectBtn", (win ? effect : effect + 1) % 9 + 1), g.Frames(20);
        g.Rub(shown("NextBtn")), g.Frames(10);
        g.Tap("NextBtn"), g.Frames(200);
        look(win ? "level: won" : "level: lost");
        if (win) {
            g.Frames(40);
            look("level: won, its reward");
            g.Tap("ClaimBtn"), g.Frames(120);
            g.Tap("ContinueBtn"), g.Frames(30);
            look("level: playing after a win");
            g.Tap("LevelBackBtn"), g.Frames(120);
        }
    }
}

TEST_F(LayoutTest, EveryScreenPopupAndDialogFitsAtEverySize) {
    for (auto [w, h] : {std::pair{390, 844}, {1080, 1920}, {1080, 2340}, {1536, 2048}}) {
        if (looked_) StartAgain();
        Walk(w, h);
        if (HasFatalFailure()) return;
    }
    EXPECT_GE(looked_, 4 * 40) << "every screen looked at";

    // One line per fault, with the first place it was seen and how often.
    std::map<std::string, std::pair<std::string, int>> faults;
    std::map<const Known*, int> knownSeen;
    for (const auto& [screen, list] : found_)
        for (const std::string& f : list) {
            const Known* known = nullptr;
            for (const Known& k : kKnown)
                if (screen.rfind(k.screen, 0) == 0 && f.find(k.fault) != std::string::npos)
                    known = &k;
            if (known) {
                if (!knownSeen[known]++)
                    std::printf("known fault: %s: %s\n", screen.c_str(), f.c_str());
                continue;
            }
            auto& [first, count] = faults[Unplaced(f)];
            if (!count++) first = screen + ": " + f;
        }
    std::ostringstream report;
    for (const auto& [f, seen] : faults)
        report << "\n  " << seen.first
               << (seen.second > 1 ? " (and " + std::to_string(seen.second - 1) + " more)" : "");
    EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << report.str();
    for (const Known& k : kKnown)
        EXPECT_GT(knownSeen[&k], 0)
            << "\"" << k.screen << "\" fits now: take it off the known list";
}

}  // namespace
