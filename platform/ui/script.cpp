/*
 * Plays a text script of taps, drags, waits and typing against the running app, and writes
 * screenshots and JSON dumps. Parse turns the lines into steps_, and Install wraps the app's hooks
 * so that BeforeStep queues input for the step at pc_ while frame_ counts the frames spent in it.
 * Captures wait in pending_ until AfterDraw, when the frame they show exists. A capture that fails
 * leaves its code in deferredExit_, and the next BeforeStep ends the run with it. Scripts and
 * dumps measure y down from the top of the screen, the engine up from the bottom, so points are
 * flipped on the way in and out.
 */
#include "platform/ui/script.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/input.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_field.h"
#include "platform/ui/widgets.h"

namespace ui {

namespace {
// Each further finger is put below the one before, since y grows downward in scripts.
constexpr float kFingerSpacing = 100;  // script pixels between the fingers of a drag

// Made on the first call, so sections can be added even while other files' statics are being set
// up. One list serves all players, in the order the sections were added.
std::vector<std::pair<std::string, std::function<void(Json&)>>>& Sections() {
    static std::vector<std::pair<std::string, std::function<void(Json&)>>> s;
    return s;
}

// Plain decimals only ("2", "-0.25", ".5"): strtod alone would also take
// "0x10" as 16 and "1e3" as a thousand.
bool Number(const std::string& s, float& out) {
    // Steps over a single sign, so "--2" fails at its second one.
    size_t i = s.empty() || (s[0] != '-' && s[0] != '+') ? 0 : 1;
    size_t digits = 0, points = 0;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            ++digits;
        else if (s[i] == '.' && ++points == 1)
            continue;
        else
            return false;
    }
    // Turns away "", "-" and ".", which get through the loop without a digit.
    if (digits == 0) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The limit also keeps Frames within an int: 1e7 seconds are 600 million frames.
    if (!end || *end || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
    out = float(v);
    return true;
}

// Unsigned whole numbers only. Six digits at most, so atoi cannot overflow.
bool Integer(const std::string& s, int& out) {
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::atoi(s.c_str());
    return true;
}

// A line as error messages quote it: a long one would flood the terminal.
constexpr size_t kQuotedLine = 200;
std::string Clip(std::string_view line) {
    if (line.size() <= kQuotedLine) return std::string(line);
    size_t cut = kQuotedLine;
    while (cut > 0 && (uint8_t(line[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    // Tells the full length, so a cut line can be told from a short one.
    return std::string(line.substr(0, cut)) + "... (" + std::to_string(line.size()) + " bytes)";
}
std::string Quote(std::string_view line) {
    return "'" + Clip(line) + "'";
}

// `ext` must be given in lower case; the case of `s` does not matter. A bare ".png" fails, because
// a name has to come before the ending.
bool EndsWith(const std::string& s, std::string_view ext) {
    if (s.size() <= ext.size()) return false;
    for (size_t i = 0; i < ext.size(); ++i) {
        char c = s[s.size() - ext.size() + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != ext[i]) return false;
    }
    return true;
}

// Script time is counted in frames at 60 a second, whatever the real rate: 0.5 is 30 frames, and
// 0.008 rounds to none.
int Frames(float seconds) {
    return int(std::lround(double(seconds) * 60.0));
}

// Two decimals are plenty for pixels and keep dumps readable and stable.
double Round2(float v) {
    return std::round(double(v) * 100.0) / 100.0;
}

// Names from the root down, as in "Canvas/Menu/Play". Siblings may share a name, so a path need
// not be unique.
std::string PathOf(const SceneObject* o) {
    std::string p = o->name();
    for (const SceneObject* q = o->parent(); q; q = q->parent()) p = q->name() + "/" + p;
    return p;
}

// The point a tap on this object aims at (engine pixels), if it is on screen.
bool ObjectPoint(SceneObject* o, Vec2& out, bool& isUi) {
    isUi = false;
    float w = float(Screen::Width()), h = float(Screen::Height());
    if (auto* rt = o->GetComponent<RectTransform>()) {
        Canvas* c = rt->canvas();
        // An element with a rectangle is judged as UI only; without an enabled canvas it does not
        // fall back to the camera test below.
        if (!c || !c->enabled()) return false;
        isUi = true;
        Rect r = rt->ScreenRect();
        // Elements with no area or faded out entirely cannot be tapped by name.
        if (r.w <= 0 || r.h <= 0 || EffectiveAlpha(o) <= 0) return false;
        out = r.center();
        // A list cell scrolled out of its view is not there to tap.
        for (SceneObject* p = o->parent(); p; p = p->parent())
            if (p->GetComponent<RectMask>() || p->GetComponent<ScrollRect>())
                if (auto* mrt = p->GetComponent<RectTransform>();
                    mrt && !mrt->ScreenRect().Contains(out))
                    return false;
        return out.x >= 0 && out.y >= 0 && out.x <= w && out.y <= h;
    }
    // Objects in the world need a sphere collider or a mesh to be aimed at. The collider's centre
    // is preferred, since it may lie away from the object's own position.
    auto* collider = o->GetComponent<SphereCollider>();
    if (!collider && !o->GetComponent<MeshRenderer>()) return false;
    Camera* cam = Camera::main();
    if (!cam) return false;
    Vec3 world =
        collider ? o->transform().TransformPoint(collider->center) : o->transform().position();
    Vec3 s = cam->WorldToScreenPoint(world);
    // A point behind the camera would still project to some pixel, so depth is checked before x
    // and y.
    if (s.z <= 0) return false;
    out = {s.x, s.y};
    return out.x >= 0 && out.y >= 0 && out.x <= w && out.y <= h;
}

Json ObjectJson(SceneObject* o) {
    Json j;
    j["path"] = PathOf(o);
    float h = float(Screen::Height());
    if (auto* rt = o->GetComponent<RectTransform>(); rt && rt->canvas()) {
        Rect r = rt->ScreenRect();
        // Flipped so that y is the distance from the top of the screen to the rectangle's top
        // edge: on a screen 1000 high, a box from 100 to 150 is written as 850.
        j["rect"] = {Round2(r.x), Round2(h - r.yMax()), Round2(r.w), Round2(r.h)};
        float a = EffectiveAlpha(o);
        if (a < 1) j["alpha"] = Round2(a);
    } else {
        Vec2 p;
        bool isUi = false;
        // Left out for an object that has no point on the screen, so its absence tells a reader
        // that a tap by name would not find it.
        if (ObjectPoint(o, p, isUi)) j["point"] = {Round2(p.x), Round2(h - p.y)};
    }
    // All components write into one flat record, so where two give the same key the later one
    // stands. The test for Selectable comes after those for TextField and Toggle, so that one
    // which is also a Selectable still gets its own entries.
    for (const auto& c : o->components()) {
        Component* raw = c.get();
        if (auto* t = dynamic_cast<Text*>(raw)) {
            j["text"] = t->text;
        } else if (auto* img = dynamic_cast<Image*>(raw)) {
            img->LoadPendingSprite();  // what it shows once drawn
            j["sprite"] = img->sprite ? Json(img->sprite->name) : Json(nullptr);
            if (img->type == Image::Type::Filled) j["fill"] = Round2(img->fillAmount());
            if (!img->enabled()) j["imageEnabled"] = false;
        } else if (auto* field = dynamic_cast<TextField*>(raw)) {
            j["interactable"] = field->IsInteractable();
            j["value"] = field->text();
            j["focused"] = field->focused();
        } else if (auto* tg = dynamic_cast<Toggle*>(raw)) {
            j["interactable"] = tg->IsInteractable();
            j["isOn"] = tg->isOn();
        } else if (auto* b = dynamic_cast<Selectable*>(raw)) {
            j["interactable"] = b->IsInteractable();
        } else if (auto* mr = dynamic_cast<MeshRenderer*>(raw)) {
            if (const MaterialPtr& m = mr->material()) {
                j["material"] = m->name;
                if (m->mainTexture) j["texture"] = m->mainTexture->name;
            }
        }
    }
    return j;
}
}  // namespace

// ---- parsing ----

bool ScriptPlayer::Parse(std::string_view script, std::string& error) {
    // Rewinds the playback as well, so a second script starts at its first step. After a failure
    // steps_ is empty and `error` names the first bad line.
    steps_.clear();
    pc_ = 0;
    frame_ = 0;
    settle_ = 0;
    typed_ = SIZE_MAX;
    int lineNo = 0;
    for (std::string_view rawLine : text::Lines(script)) {
        // Counted before blank and comment lines are skipped, so the numbers match those in an
        // editor.
        ++lineNo;
        // Files with CRLF line ends leave a '\r' here, which a `type` step would otherwise send as
        // text.
        if (!rawLine.empty() && rawLine.back() == '\r') rawLine.remove_suffix(1);
        const std::string raw(rawLine);
        std::vector<std::string> t;
        // Everything from '#' on is dropped before the words are split; without a '#', find gives
        // npos and substr keeps the whole line.
        for (std::string_view w : text::Words(rawLine.substr(0, rawLine.find('#'))))
            t.emplace_back(w);
        if (t.empty()) continue;

        Step s;
        s.line = lineNo;
        // Kept as written for messages, since a step may fail long after parsing.
        s.text = raw;
        // Returns false so that each check can end Parse in one statement, leaving no half-read
        // script behind.
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + Quote(raw) + ": " + why;
            steps_.clear();
            return false;
        };
        const std::string& cmd = t[0];
        size_t n = t.size();
        if (cmd == "tap") {
            float x = 0, y = 0;
            // Two numbers are taken as a point before a name is considered: "tap 3 2" aims at x 3,
            // y 2, while "tap Row 2" means the second object named Row. An object whose name is a
            // number can still be tapped without an index.
            if (n == 3 && Number(t[1], x) && Number(t[2], y)) {
                if (x < 0 || y < 0) return bad("a point on the screen has no negative coordinate");
                s.kind = Kind::TapPoint;
                s.from = {x, y};
            } else if (n == 2 || n == 3) {
                s.kind = Kind::TapName;
                s.name = t[1];
                if (n == 3 && (!Integer(t[2], s.index) || s.index < 1))
                    return bad("want tap NAME [N] with N a whole number from 1, or tap X Y");
            } else {
                return bad("want tap NAME [N] or tap X Y");
            }
        } else if (cmd == "drag") {
            float v[5];
            if (n != 6 && n != 7) return bad("want drag X1 Y1 X2 Y2 SECONDS [FINGERS]");
            // The words after the command in order: start x and y, end x and y, seconds.
            for (int i = 0; i < 5; ++i)
                if (!Number(t[size_t(i) + 1], v[i]))
                    return bad(Quote(t[size_t(i) + 1]) + " is not a number");
            if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[3] < 0)
                return bad("a point on the screen has no negative coordinate");
            if (v[4] < 0) return bad("a drag cannot take negative time");
            s.kind = Kind::Drag;
            s.from = {v[0], v[1]};
            s.to = {v[2], v[3]};
            s.seconds = v[4];
            if (n == 7 && (!Integer(t[6], s.fingers) || s.fingers < 1 || s.fingers > 10))
                return bad("FINGERS is a whole number from 1 to 10");
        } else if (cmd == "hold") {
            float v[3];
            if (n != 4) return bad("want hold X Y SECONDS");
            for (int i = 0; i < 3; ++i)
                if (!Number(t[size_t(i) + 1], v[i]))
                    return bad(Quote(t[size_t(i) + 1]) + " is not a number");
            if (v[0] < 0 || v[1] < 0)
                return bad("a point on the screen has no negative coordinate");
            if (v[2] < 0) return bad("a hold cannot take negative time");
            s.kind = Kind::Hold;
            s.from = {v[0], v[1]};
            s.seconds = v[2];
        } else if (cmd == "wait") {
            if (n != 2 || !Number(t[1], s.seconds)) return bad("want wait SECONDS");
            if (s.seconds < 0) return bad("cannot wait negative time");
            s.kind = Kind::Wait;
        } else if (cmd == "screenshot") {
            if (n != 2 || !EndsWith(t[1], ".png")) return bad("want screenshot FILE.png");
            s.kind = Kind::Screenshot;
            s.name = t[1];
        } else if (cmd == "dump") {
            if (n != 2 || !EndsWith(t[1], ".json")) return bad("want dump FILE.json");
            s.kind = Kind::Dump;
            s.name = t[1];
        } else if (cmd == "type") {
            // The rest of the line as written, after one blank ('#' and all).
            std::string_view rest = rawLine.substr(rawLine.find("type") + 4);
            // Takes off one blank only, so a second one is typed. The text comes from the raw line
            // because for "type #1" the word list holds just "type".
            if (!rest.empty()) rest.remove_prefix(1);
            if (rest.empty()) return bad("want type TEXT");
            s.kind = Kind::Type;
            s.name = std::string(rest);
        } else if (cmd == "key") {
            if (n != 2) return bad("want key backspace|enter|escape");
            std::string k = t[1];
            // Key names are matched in any case, so "Enter" works as well.
            for (char& c : k)
                if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            if (k == "backspace")
                s.key = TextInput::Key::Backspace;
            else if (k == "enter")
                s.key = TextInput::Key::Enter;
            else if (k == "escape")
                s.key = TextInput::Key::Escape;
            else
                return bad(Quote(t[1]) + " is not a key (backspace, enter, escape)");
            s.kind = Kind::Key;
        } else {
            return bad("unknown step " + Quote(cmd) +
                       " (tap, drag, hold, wait, type, key, screenshot, dump)");
        }
        steps_.push_back(std::move(s));
    }
    return true;
}

bool ScriptPlayer::Load(const std::string& path, std::string& error) {
    std::string body;
    if (!text::ReadFile(path, body)) {
        error = "cannot read the script " + path;
        return false;
    }
    if (!Parse(body, error)) {
        error = path + " " + error;
        return false;
    }
    return true;
}

// ---- running ----

void ScriptPlayer::Install(AppHooks& hooks) {
    // The hooks already there are copied and called from the new ones, so installing adds to them.
    // The new hooks hold `this`: the player has to outlive them.
    auto before = hooks.beforeStep;
    auto after = hooks.afterDraw;
    hooks.beforeStep = [this, before](Backend& b, int& code) {
        // An earlier hook that ends the run does so before the script queues anything for this
        // frame.
        if (before && !before(b, code)) return false;
        return BeforeStep(b, code);
    };
    hooks.afterDraw = [this, after](Backend& b) {
        if (after) after(b);
        AfterDraw(b);
    };
    hooks.wantsDraw = [this, wants = hooks.wantsDraw] {
        if (wants && wants()) return true;
        // Only a screenshot asks for drawing; a dump reads the scene and needs no picture.
        for (size_t i : pending_)
            if (steps_[i].kind == Kind::Screenshot) return true;
        return false;
    };
}

// Flips y: on a screen 1000 high, script y 100 is engine y 900. The height is read at each call,
// so it follows a resized screen.
Vec2 ScriptPlayer::ToEngine(Vec2 p) {
    return {p.x, float(Screen::Height()) - p.y};
}

// Returns false so that a failing step can be ended with `return Fail(...)`. Moving pc_ to the end
// stops the rest of the script. Callers pass 2 for a step that could not be played and 1 for
// output that could not be made.
bool ScriptPlayer::Fail(const Step& s, const std::string& why, int code, int& exitCode) {
    error_ = "script line " + std::to_string(s.line) + ": " + Quote(s.text) + ": " + why;
    std::fprintf(stderr, "slime: %s\n", error_.c_str());
    exitCode = code;
    pc_ = steps_.size();
    return false;
}

// Queues the input for frame `f` of a step, counted from 0, and sets `done` on its last one. It
// returns false only through Fail.
bool ScriptPlayer::Run(const Step& s, int f, int& exitCode, bool& done) {
    using Input::EventKind;
    done = false;
    switch (s.kind) {
        case Kind::TapName:
        case Kind::TapPoint:
            // A tap takes two frames, press then release. The object is looked up once and the
            // point kept in tapAt_, so the release lands where the press did even if the object
            // has moved or gone.
            if (f == 0) {
                if (s.kind == Kind::TapName) {
                    std::string why;
                    if (!FindTapPoint(s.name, s.index, tapAt_, why))
                        return Fail(s, why, 2, exitCode);
                } else {
                    tapAt_ = ToEngine(s.from);
                }
                Input::Queue(EventKind::Down, 0, tapAt_);
            } else {
                Input::Queue(EventKind::Up, 0, tapAt_);
                done = true;
            }
            return true;
        case Kind::Drag: {
            // For 0.1 seconds n is 6: down on frame 0, moves on 1 to 6, the last right at the end
            // point, and up on frame 7. Even a drag of no time gets one move.
            int n = std::max(1, Frames(s.seconds));
            for (int k = 0; k < s.fingers; ++k) {
                Vec2 off{0, kFingerSpacing * float(k)};
                // The same offset at both ends makes the fingers travel side by side.
                Vec2 a = ToEngine(s.from + off), b = ToEngine(s.to + off);
                if (f == 0) {
                    Input::Queue(EventKind::Down, k, a);
                } else if (f <= n) {
                    float t = float(f) / float(n);
                    Input::Queue(EventKind::Move, k,
                                 {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
                } else {
                    Input::Queue(EventKind::Up, k, b);
                }
            }
            done = f > n;
            return true;
        }
        case Kind::Hold: {
            // At least one frame, so that press and release do not fall into the same one.
            int n = std::max(1, Frames(s.seconds));
            Vec2 p = ToEngine(s.from);
            if (f == 0) Input::Queue(EventKind::Down, 0, p);
            if (f >= n) {
                Input::Queue(EventKind::Up, 0, p);
                done = true;
            }
            return true;
        }
        case Kind::Wait:
            // Half a second is done at f = 29, its thirtieth frame. Waits that round to no frames
            // are skipped by BeforeStep.
            done = f + 1 >= Frames(s.seconds);
            return true;
        case Kind::Type:
        case Kind::Key:
            if (s.kind == Kind::Type)
                TextInput::QueueText(s.name);
            else
                TextInput::QueueKey(s.key);
            // Remembers the step rather than judging it now: whether a field took the text is
            // checked at the start of the next frame.
            typed_ = pc_;
            done = true;
            return true;
        case Kind::Screenshot:
        case Kind::Dump:
            done = true;
            return true;
    }
    return true;
}

bool ScriptPlayer::BeforeStep(Backend&, int& exitCode) {
    // AfterDraw cannot end the run itself, so a failed capture does so here, a frame later and
    // before any new input.
    if (deferredExit_) {
        exitCode = deferredExit_;
        return false;
    }
    // The frame that applied them took them only if a field was taking text.
    if (typed_ != SIZE_MAX) {
        const size_t at = typed_;
        // Cleared before the check, so one typing step is judged once.
        typed_ = SIZE_MAX;
        if (!TextInput::Active())
            return Fail(steps_[at], "no text field is taking text (tap one first)", 2, exitCode);
    }
    // Goes round only for things that take no frame of their own; the first step that queues input
    // or waits ends the frame.
    while (pc_ < steps_.size()) {
        const Step& s = steps_[pc_];
        if (s.kind == Kind::Screenshot || s.kind == Kind::Dump) {
            // Taken once this frame is drawn; the next step waits for the
            // next frame, so a failure there cannot lose the picture.
            pending_.push_back(pc_++);
            // Captures in a row share one frame. For screenshot, dump, tap, both files show the
            // same moment and the tap begins a frame later.
            if (pc_ < steps_.size() && steps_[pc_].kind != Kind::Screenshot &&
                steps_[pc_].kind != Kind::Dump)
                return true;
            continue;
        }
        if (s.kind == Kind::Wait && Frames(s.seconds) == 0) {
            ++pc_;
            continue;
        }
        bool done = false;
        if (!Run(s, frame_, exitCode, done)) return false;
        if (done) {
            // frame_ has to go back to 0 with each new step, since Run treats frame 0 as the
            // press.
            ++pc_;
            frame_ = 0;
        } else {
            ++frame_;
        }
        return true;
    }
    // Captures at the end of a script still need this frame to be drawn; stopping here would lose
    // them.
    if (!pending_.empty()) return true;
    // One more frame, so a release queued by the last step lands.
    return settle_++ < 1;
}

void ScriptPlayer::AfterDraw(Backend& backend) {
    for (size_t i : pending_) {
        const Step& s = steps_[i];
        // After one failure the remaining captures of this frame are skipped.
        if (deferredExit_) break;
        int code = 0;
        if (s.kind == Kind::Screenshot) {
            ::Image img;
            if (!backend.Capture(img))
                Fail(s, "this run draws nothing to capture (no renderer)", 1, code);
            else if (!WritePng(s.name, img))
                Fail(s, "cannot write " + Quote(s.name), 1, code);
        } else {
            if (!text::WriteFile(s.name, Dump().dump(2) + "\n"))
                Fail(s, "cannot write " + Quote(s.name), 1, code);
        }
        // Fail wrote to a local, as this hook has no exit code to set; it is kept for the next
        // BeforeStep.
        if (code) deferredExit_ = code;
    }
    // Must be emptied each frame: whatever stayed would be written again and keep the run from
    // ending.
    pending_.clear();
}

// ---- finding and dumping ----

bool ScriptPlayer::FindTapPoint(std::string_view name, int n, Vec2& out, std::string& why) {
    Scene* scene = Scene::Current();
    if (!scene) {
        why = "there is no scene";
        return false;
    }
    // Counts only objects that could be tapped, so hidden or scrolled-away namesakes do not shift
    // N. With two buttons named Buy and the first inactive, "tap Buy 1" hits the second.
    int seen = 0;
    bool found = false;
    scene->ForEachObject(
        [&](SceneObject* o) {
            // The walk is not broken off at a match, so `found` keeps later objects from being
            // counted.
            if (found || o->name() != name || !o->activeInHierarchy()) return;
            Vec2 p;
            bool isUi = false;
            if (!ObjectPoint(o, p, isUi)) return;
            if (++seen == n) {
                out = p;
                found = true;
            }
        },
        false);
    if (found) return true;
    const std::string nm = Clip(name);
    why = seen == 0 ? "no active, visible object named " + nm
                    : "only " + std::to_string(seen) + " active, visible object" +
                          (seen == 1 ? "" : "s") + " named " + nm;
    return false;
}

// A name already there gets the new function in its old place, so registering again does not
// double a section.
void ScriptPlayer::AddDumpSection(std::string name, std::function<void(Json&)> fill) {
    for (auto& s : Sections())
        if (s.first == name) {
            s.second = std::move(fill);
            return;
        }
    Sections().emplace_back(std::move(name), std::move(fill));
}

// Dump calls every fill, so what a fill has captured must live until it is cleared here or
// replaced under the same name.
void ScriptPlayer::ClearDumpSections() {
    Sections().clear();
}

Json ScriptPlayer::Dump() {
    Json j;
    j["frame"] = Time::FrameCount();
    j["time"] = Round2(Time::Now());
    j["screen"] = {Screen::Width(), Screen::Height()};
    Json settings = Json::object();
    for (const auto& [key, value] : Prefs::Store().values()) {
        // Settings are taken to hold an int or a string; with any other type std::get would throw.
        if (const int* i = std::get_if<int>(&value))
            settings[key] = *i;
        else
            settings[key] = std::get<std::string>(value);
    }
    j["settings"] = settings;
    // Without a scene the list is written empty, so readers find the key either way.
    Json objects = Json::array();
    if (Scene* scene = Scene::Current())
        scene->ForEachObject([&](SceneObject* o) { objects.push_back(ObjectJson(o)); }, false);
    j["objects"] = objects;
    for (auto& [name, fill] : Sections()) {
        Json section;
        if (fill) fill(section);
        // Written after the built-in keys, so a section named "objects" or "settings" would
        // replace that part of the dump.
        j[name] = section;
    }
    return j;
}

}  // namespace ui
