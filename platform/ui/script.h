// Scripted input for the runner: `slime --headless --script FILE` replays a
// session exactly (same seed, same frames, same result).
//
//   # one step per line; blank lines and text after '#' are ignored
//   tap PlayBtn            # the centre of the first active, visible object named PlayBtn
//   tap Cell 3             # ... of the third one, in hierarchy order
//   tap 540 1200           # screen pixels, origin top-left (as screenshots show)
//   drag 200 900 880 900 0.5      # one finger from (200, 900) to (880, 900) in 0.5 s
//   drag 200 900 880 900 0.5 2    # two fingers, the second 100 px lower
//   hold 540 960 2         # press, keep still for 2 s, release
//   type Blue jelly        # the rest of the line, as a physical keyboard types it
//   key backspace          # or enter, escape
//   wait 0.5
//   screenshot out/home.png
//   dump out/home.json
//
// Input goes through Input::Queue, so the UI hit test and the slime's touch
// code see exactly what a finger would give. A tap presses in one frame and
// releases in the next; a drag presses, moves once per frame for
// round(SECONDS * 60) frames and releases; waits and holds last
// round(SECONDS * 60) frames. `type` and `key` go through TextInput's queue
// in one frame, like a physical keyboard; the step after them finds them
// taken, or the run stops (no field was taking text). `tap NAME` works on UI objects (the centre of
// their rectangle, which must be on the screen, inside any list view around
// it and not fully faded out) and on world objects that draw or collide
// (their projected point). Screenshots and dumps are taken after the frame
// is drawn; the step after them starts in the next frame. When the script
// ends, the run ends one frame later.
//
// A bad line, or a tap on a name with no such object, stops the run with a
// message naming the line, and exit status 2.
//
// The dump is JSON: the settings store's values; every active object in
// hierarchy order with its path, its screen rectangle ([x, y, w, h], pixels,
// origin top-left) when it is a UI element or its projected point ([x, y])
// when it draws or collides in the world; label texts, image sprites and fill
// amounts, button and toggle states, a text field's `value` and `focused`,
// material and texture names. The game
// adds its own sections (the screen state, the slime's grid) with
// AddDumpSection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app.h"
#include "platform/json.h"
#include "platform/math.h"
#include "platform/text_input.h"

namespace ui {

class ScriptPlayer {
public:
    enum class Kind { TapName, TapPoint, Drag, Hold, Wait, Screenshot, Dump, Type, Key };
    struct Step {
        Kind kind = Kind::Wait;
        int line = 0;      // 1-based, for messages
        std::string text;  // the line as written
        std::string name;  // tap target, the output file, or the text typed
        int index = 1;     // tap NAME N: the N-th match, from 1
        Vec2 from, to;     // script pixels (origin top-left)
        float seconds = 0;
        int fingers = 1;
        TextInput::Key key = TextInput::Key::Enter;
    };

    // False with "line N: ..." in `error` for the first bad line.
    bool Parse(std::string_view script, std::string& error);
    bool Load(const std::string& path, std::string& error);
    const std::vector<Step>& steps() const { return steps_; }

    // Chains the player into the loop's hooks (keeping any already set). The
    // player must outlive the run.
    void Install(AppHooks& hooks);
    // One frame of the script; false when the run should stop (exitCode set
    // on failure, with the message on stderr and in error()).
    bool BeforeStep(Backend& backend, int& exitCode);
    void AfterDraw(Backend& backend);
    bool finished() const { return pc_ >= steps_.size(); }
    const std::string& error() const { return error_; }

    // Another part of the game's state in every dump: `fill` writes into the
    // section's JSON value. A second section of the same name replaces the first.
    static void AddDumpSection(std::string name, std::function<void(Json&)> fill);
    static void ClearDumpSections();
    static Json Dump();

    // Where `tap NAME N` taps, in engine pixels (origin bottom-left); false
    // with the reason when there is no such object.
    static bool FindTapPoint(std::string_view name, int n, Vec2& out, std::string& why);

private:
    bool Fail(const Step& s, const std::string& why, int code, int& exitCode);
    bool Run(const Step& s, int frame, int& exitCode, bool& done);
    static Vec2 ToEngine(Vec2 scriptPx);

    std::vector<Step> steps_;
    size_t pc_ = 0;
    int frame_ = 0;
    int settle_ = 0;
    Vec2 tapAt_;
    std::vector<size_t> pending_;  // screenshots and dumps for this frame's picture
    size_t typed_ = SIZE_MAX;      // a type or key step whose text a field must have taken
    int deferredExit_ = 0;         // a failure seen after drawing, reported next frame
    std::string error_;
};

}  // namespace ui
