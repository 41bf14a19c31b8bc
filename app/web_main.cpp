// The browser entry point: the same game as app/main.cpp (keep the two in
// step), on the web backend, with the settings in localStorage and the loop
// driven by the browser's animation frame. "?demo" in the address runs the
// slime playground instead, as --demo does on the desktop; "?seed=N" fixes
// the random draws, "?pixelratio=R" and "?samples=N" override how finely the
// frame is drawn (for trying them on a device). "?replay" starts no game of
// its own: slime_replay plays scripts as the desktop's --headless --no-save
// (in the tests' build).
//
// Besides main, a few functions are exported for the page and for the browser
// tests (web/index.html reaches them through Module.ccall). Any script on the
// page can call them, so none opens an address or writes a stored value: the
// tests tap the game's own buttons and seed localStorage before the page loads.
// Those that read the scene (find, dump, replay) are only in the tests' build
// (SLIME_WEB_TEST, build/web/site-test/): the site players get is the
// smaller for it.
//   slime_debug_stats()            JSON: frames stepped and drawn, frame times, heap and malloc
//                                  bytes, the game's clock (seconds)
//   slime_debug_stats_reset()      frame times from now on (the frame count goes on)
//   slime_debug_touches()          JSON: the fingers the game sees this frame (id, x, y in pixels)
//   slime_debug_get_int(key)       a stored int (0 when absent)
// The tests' build only:
//   slime_debug_find(name, n)      JSON: where a tap on the n-th object so named lands ({x, y}, pixels,
//                                  origin bottom-left), or {"why": ...}
//   slime_debug_dump()             JSON: the scene, labels, screen state and settings (the script player's dump)
//   slime_debug_save_picture(name) captures the next drawn frame, System::SavePicture
//   slime_replay(script, dump)     with "?replay": plays the script on a scene of its own, at
//                                  60 steps a second, undrawn, and returns the file its
//                                  `dump` line wrote (JSON), or {"error": ...}
#include <emscripten/emscripten.h>
#include <emscripten/heap.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/asset_bridge.h"
#include "app/demo_scene.h"
#include "app/game_scene.h"
#include "app/game_setup.h"
#include "assetgen.h"
#include "data/share_link.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui/rect.h"
#include "platform/ui/script.h"
#include "platform/ui_draw.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_settings.h"

namespace {
AppRun g_run;
bool g_running = false;
AppOptions g_opt;
AppHooks g_hooks;
WebBackendOptions g_web;            // main()'s choices, for the backend opened next
std::unique_ptr<Backend> g_opened;  // opened by main, handed to the run by its hook
bool g_sliceQueued = false;         // a slice of late pictures and sounds is on its way
bool g_warmedUp = false;            // the first frame's programs drawn with out of sight
int g_warmUpTries = 0;
int g_settled = 0;                                 // settling steps taken
int g_titleWidth = 0;                              // the title's full width, while a draft shows
std::vector<std::function<void(Scene&)>> g_parts;  // the scene's build, part by part
size_t g_nextPart = 0;
std::unique_ptr<Scene::Batch> g_batch;  // held across the parts

// Start-up, stage by stage (each its own task).
enum Stage { kBuild = 1, kSettle = 2, kFirstPictures = 3, kBuildPart = 4, kOpen = 5 };
constexpr int kSettleSteps = 2;

// The worker that makes pictures and sounds (web/maker.js), while it answers.
bool g_maker = false;
std::set<std::string> g_asked;  // asked of it, so each is asked once
int g_asks = 0, g_answers = 0;
int g_titleAsked = 0;          // the title's width asked of it, to replace the draft
bool g_awaitingFirst = false;  // the first frame waits on the worker's pictures
bool g_loopStarted = false;
double g_firstAskedAt = 0;
// How long the first frame waits on the worker before making its pictures here.
constexpr double kMakerPatienceMs = 1500;

// Frame timing for the page's measurements, kept in fixed buffers so the
// record itself allocates nothing per frame.
constexpr int kTimed = 600;
double g_cpuMs[kTimed];
double g_gapMs[kTimed];
long long g_frames = 0;  // frames drawn
long long g_timed = 0;   // frames in the timing record since its reset
double g_lastStart = 0;
double g_cpuSum = 0;        // over the frames since the timing record's reset
std::string g_savePicture;  // a capture asked for, taken after the next draw

// clang-format off
EM_JS(void, slime_notify_first_frame, (), {
    if (Module["onFirstFrame"]) Module["onFirstFrame"]();
});
// clang-format on

// A word in the page's address ("?demo", the bare slime playground, as
// --demo on the desktop; "?replay").
// clang-format off
EM_JS(int, slime_page_has, (const char* name), {
    return new URLSearchParams(location.search).has(UTF8ToString(name)) ? 1 : 0;
});
// clang-format on

// A number from the page's address ("?samples=2"), or `absent`; for trying
// the drawing's settings on a device.
// clang-format off
EM_JS(double, slime_page_number, (const char* name, double absent), {
    var v = new URLSearchParams(location.search).get(UTF8ToString(name));
    return v === null || v === "" || isNaN(+v) ? absent : +v;
});
// clang-format on

// A part of the page's address for a shared link, at most `size` - 1
// characters into `out` (nothing for a size of 0), its whole length
// returned: 0, the page itself (no query, no fragment), where links point;
// 1, the fragment ("#slime=…"). Characters past ASCII become '?': no link of
// ours has any.
// clang-format off
EM_JS(int, slime_page_part, (int part, char* out, int size), {
    var t = part == 0 ? location.origin + location.pathname : (location.hash || "");
    if (size <= 0) return t.length;
    var n = Math.min(t.length, size - 1);
    for (var i = 0; i < n; ++i) {
        var c = t.charCodeAt(i);
        HEAPU8[out + i] = c < 128 ? c : 63;
    }
    HEAPU8[out + n] = 0;
    return t.length;
});
// clang-format on

// Takes the fragment off the address, so a reload does not offer its slime again.
// clang-format off
EM_JS(void, slime_drop_fragment, (), {
    if (location.hash && history.replaceState)
        history.replaceState(null, "", location.pathname + location.search);
});
// clang-format on

// The data file's bytes (web/tools/pack.mjs), which the page fetched before
// main() (Module.slimeData), copied into `out` and let go of on the page.
// clang-format off
EM_JS(int, slime_data_size, (), {
    return Module["slimeData"] ? Module["slimeData"].byteLength : -1;
});
EM_JS(void, slime_data_take, (char* out), {
    HEAPU8.set(new Uint8Array(Module["slimeData"]), out);
    Module["slimeData"] = null;
});
// clang-format on

// The data file's files under /assets, where the store looks for them.
void MountData() {
    const int size = slime_data_size();
    std::string pack(size_t(std::max(0, size)), '\0');
    if (size >= 0) slime_data_take(pack.data());
    std::string why = size < 0 ? "the page fetched none" : "";
    if (why.empty() && Resources::MountPack(pack, "/assets", &why)) return;
    LogLine("web", "the data file is not read (" + why + "): no fonts, no promoted apps");
}

static std::string PagePart(int part) {
    std::string text(size_t(std::max(0, slime_page_part(part, nullptr, 0))), '\0');
    slime_page_part(part, text.data(), int(text.size()) + 1);
    return text;
}

// Start-up milestones on the page's performance timeline (measured by
// tests/web/measure.mjs).
// clang-format off
EM_JS(void, slime_mark, (const char* name), {
    performance.mark(UTF8ToString(name));
});
// clang-format on

// clang-format off
EM_JS(void, slime_notify_stopped, (int code), {
    if (Module["onStopped"]) Module["onStopped"](code);
});
EM_JS(void, slime_notify_no_webgl, (), {
    if (Module["onNoWebGL"]) Module["onNoWebGL"]();
});
// clang-format on

// Start-up runs as a few tasks, the browser free to draw and answer between
// them: each slime_post(stage) calls slime_stage(stage) from a task of its
// own (a message, which no timer clamp delays); slime_post_idle(), the same
// for a slice of late pictures and sounds, after any frame due.
// clang-format off
EM_JS(void, slime_post, (int stage), {
    if (!Module["slimeTasks"]) {
        var ch = new MessageChannel();
        ch.port1.onmessage = function (e) { Module["_slime_stage"](e.data); };
        Module["slimeTasks"] = ch.port2;
    }
    Module["slimeTasks"].postMessage(stage);
});
EM_JS(void, slime_post_idle, (), {
    setTimeout(function () { Module["_slime_stage"](-1); }, 0);
});
EM_JS(void, slime_post_later, (int stage, double ms), {
    setTimeout(function () { Module["_slime_stage"](stage); }, ms);
});
// clang-format on

// The page's side of the maker: answers come in as slime_maker_delivered
// (the bytes copied into this instance's memory, freed by it) or, when the
// worker did not start or stopped, slime_maker_failed. 0 without one.
// clang-format off
EM_JS(int, slime_maker_attach, (), {
    var w = Module["slimeMaker"];
    if (!w) return 0;
    w.onmessage = function (e) {
        var m = e.data;
        if (m.failed !== undefined) {
            console.warn("maker: " + m.failed + "; the pictures are made on the page");
            Module["_slime_maker_failed"]();
            return;
        }
        var n = m.bytes.byteLength;
        var p = n ? Module["_malloc"](n) : 0;
        if (n) HEAPU8.set(new Uint8Array(m.bytes), p);
        Module.ccall("slime_maker_delivered", null,
                     ["number", "string", "number", "number", "number", "number", "number", "number"],
                     [m.sound ? 1 : 0, m.path, m.width, m.height, m.rate, m.loop ? 1 : 0, p, n]);
    };
    w.onerror = function (e) {
        e.preventDefault();
        console.warn("maker: " + e.message + "; the pictures are made on the page");
        Module["_slime_maker_failed"]();
    };
    return 1;
});
EM_JS(void, slime_maker_ask, (int sound, const char* path, int titleWidth), {
    Module["slimeMaker"].postMessage({ path: UTF8ToString(path), sound: !!sound, titleWidth: titleWidth });
});
EM_JS(void, slime_maker_stop, (), {
    var w = Module["slimeMaker"];
    if (w) w.terminate();
    Module["slimeMaker"] = null;
});
// The worker's side: what slime_maker_make made, to the page (the bytes
// moved, not copied, out of a copy of this instance's memory).
EM_JS(void, slime_maker_post, (int sound, const char* path, int width, int height, int rate, int loop,
                               const void* data, int bytes), {
    var copy = HEAPU8.slice(data, data + bytes);
    postMessage({ path: UTF8ToString(path), sound: !!sound, width: width, height: height,
                  rate: rate, loop: !!loop, bytes: copy.buffer }, [copy.buffer]);
});
// clang-format on

// A slice of the pictures named and not made yet, between frames: a few
// milliseconds' worth, so a frame is never held up for long.
constexpr double kSliceMs = 6;
void QueueSlice() {
    if (g_sliceQueued || (LateAssets::Waiting() == 0 && g_titleWidth == 0)) return;
    g_sliceQueued = true;
    slime_post_idle();
}

// The loop: a frame of the game in each animation frame, for as long as
// slime_tick says to go on. (Emscripten's own main loop is more code than
// the page needs.)
// clang-format off
EM_JS(void, slime_loop_start, (), {
    function frame() {
        if (Module["_slime_tick"]()) requestAnimationFrame(frame);
    }
    requestAnimationFrame(frame);
});
// clang-format on

bool Tick() {
    double start = emscripten_get_now();
    if (!g_run.Frame()) {
        g_running = false;
        slime_notify_stopped(g_run.Finish());
        return false;
    }
    double end = emscripten_get_now();
    int i = int(g_timed % kTimed);
    g_cpuSum += end - start;
    g_cpuMs[i] = end - start;
    g_gapMs[i] = g_timed > 0 ? start - g_lastStart : 0;
    g_lastStart = start;
    ++g_timed;
    if (++g_frames == 1) slime_notify_first_frame();
    QueueSlice();
    return true;
}

// The pictures the first frame shows: the 3D scene's and those in the UI's
// draw list of the last (undrawn) step, which the first frame draws again.
std::vector<TexturePtr> FirstPictures() {
    std::vector<TexturePtr> shown;
    Scene* scene = g_run.scene();
    if (!scene) return shown;
    scene->ForEachObject(
        [&](SceneObject* o) {
            if (auto* r = o->GetComponent<MeshRenderer>(); r && r->enabled() && r->material())
                shown.push_back(r->material()->mainTexture);
        },
        false);
    for (const UiBatch& b : UiDrawList::Current().batches) shown.push_back(b.texture);
    return shown;
}

// A picture asked of the worker, once; the title at the width it is made now.
void Ask(const std::string& path, bool sound = false) {
    if (!g_maker || !g_asked.insert(path).second) return;
    ++g_asks;
    slime_maker_ask(sound, path.c_str(), 0);
}

void AskTitle(int width) {
    if (!g_maker) return;
    g_asked.insert("Sprites/ui/title");
    g_titleAsked = width;
    ++g_asks;
    slime_maker_ask(0, "Sprites/ui/title", width);
}

// The first frame's pictures, made before it: by the worker while the page
// goes on (each handed to the GPU as it arrives), or here, one a task. With
// the last, the pictures drawn there that need no making (the labels' glyph
// atlas). kMade: one made here, kWaiting: the worker's are on their way,
// kDone: every one has its pixels.
enum FirstPictureStep { kMade, kWaiting, kDone };
FirstPictureStep MakeOneFirstPicture() {
    std::vector<TexturePtr> shown = FirstPictures();
    bool waiting = false;
    for (const TexturePtr& tex : shown) {
        if (!tex || !tex->image.rgba.empty()) continue;
        if (g_maker) {
            if (tex->name == "Sprites/ui/title" && !g_asked.count(tex->name)) {
                int w = 0, h = 0;
                assetgen::ImageSize(tex->name, w, h);
                AskTitle(w);
            } else {
                Ask(tex->name);
            }
            waiting = true;
            continue;
        }
        if (LateAssets::Make(*tex)) {
            WebPrepareTexture(tex);
            return kMade;
        }
    }
    if (waiting) return kWaiting;
    for (const TexturePtr& tex : shown) WebPrepareTexture(tex);
    return kDone;
}

// The title made as wide as the screen shows it (preserveAspect in its
// rectangle), not wider: on a phone that is most of its 1024 pixels, in a
// small window a fraction of the work. The first frame shows a draft at half
// that width (a quarter of the work: the largest picture of the first frame,
// about 50 ms at DPR 3 here), made again at full width right after it.
void SizeTheTitle() {
    Scene* scene = g_run.scene();
    SceneObject* canvas = scene ? scene->Find("Canvas") : nullptr;
    SceneObject* title = canvas ? canvas->FindChild("Home/Title") : nullptr;
    auto* rect = title ? title->GetComponent<ui::RectTransform>() : nullptr;
    int fullW = 0, fullH = 0;
    if (!rect || !assetgen::ImageSize("Sprites/ui/title", fullW, fullH) || fullH <= 0) return;
    ui::Rect r = rect->ScreenRect();
    float shown = std::min(r.w, r.h * float(fullW) / float(fullH));
    if (shown <= 0) return;
    const int full = std::max(256, int(std::ceil(shown)));
    const int draft = std::max(256, full / 2);
    assetgen::SetTitleWidth(draft);
    if (draft < full) g_titleWidth = full;
}

// The title at full width, in place of the first frame's draft.
void FinishTheTitle() {
    assetgen::SetTitleWidth(g_titleWidth);
    const int full = g_titleWidth;
    g_titleWidth = 0;
    TexturePtr title = Resources::LoadTexture("Sprites/ui/title");
    if (!title || title->image.rgba.empty()) return;  // not made yet: it will be at full width
    if (g_maker) {
        AskTitle(full);
        return;
    }
    title->image.rgba.clear();
    LateAssets::Make(*title);
}

// Once every picture and sound the game named is made, the worker and its
// memory (a module's worth) go; anything named later is made here.
void StopMakerWhenDone() {
    if (!g_maker || !g_loopStarted || g_titleWidth > 0 || LateAssets::Waiting() > 0 ||
        g_answers < g_asks)
        return;
    g_maker = false;
    slime_maker_stop();
}

// Hands every picture and sound still waiting to the worker, or makes a
// slice of them here.
void MakeLate() {
    if (!g_maker) {
        LateAssets::MakeSome(kSliceMs);
        return;
    }
    for (LateAssets::Unmade& u : LateAssets::TakeWaiting()) Ask(u.path, u.sound);
    StopMakerWhenDone();
}

double Percentile(const double* v, int n, double q, std::vector<double>& scratch) {
    if (n <= 0) return 0;
    scratch.assign(v, v + n);
    std::sort(scratch.begin(), scratch.end());
    return scratch[size_t(std::min(n - 1, int(q * double(n))))];
}
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE int slime_tick() {
    return Tick() ? 1 : 0;
}

// In the worker (web/maker.js): makes one picture or sound and posts it.
EMSCRIPTEN_KEEPALIVE void slime_maker_make(int sound, const char* path, int titleWidth) {
    const std::string name = path ? path : "";
    if (sound) {
        assetgen::Sound s;
        if (!assetgen::MakeSound(name, s)) s.samples.clear();
        slime_maker_post(1, name.c_str(), 0, 0, s.sampleRate, s.loop, s.samples.data(),
                         int(s.samples.size() * sizeof(int16_t)));
        return;
    }
    if (titleWidth > 0) assetgen::SetTitleWidth(titleWidth);
    assetgen::Image img;
    if (!assetgen::MakeImage(name, img)) img = {};
    slime_maker_post(0, name.c_str(), img.width, img.height, 0, 0, img.rgba.data(),
                     int(img.rgba.size()));
}

}  // extern "C"

namespace {
// On the page: what the worker made, into the store's texture or clip. Bytes
// of the wrong size (or none: no such asset) are left; the game makes that
// one itself when it needs it.
void Delivered(bool sound, const std::string& name, int width, int height, int rate, bool loop,
               const uint8_t* data, int bytes) {
    if (sound) {
        if (bytes > 0 && bytes % 2 == 0 && rate > 0) {
            std::vector<int16_t> samples(size_t(bytes) / 2);
            std::memcpy(samples.data(), data, size_t(bytes));
            LateAssets::Deliver(name, std::move(samples), rate, loop);
        }
        return;
    }
    if (width <= 0 || height <= 0 || size_t(bytes) != size_t(width) * size_t(height) * 4) return;
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.assign(data, data + bytes);
    TexturePtr tex = Resources::LoadTexture(name);
    if (!tex) return;
    // The title at full width replaces the first frame's draft.
    if (name == "Sprites/ui/title" && width == g_titleAsked && width != tex->image.width)
        tex->image.rgba.clear();
    if (!LateAssets::Deliver(name, std::move(img))) return;
    if (g_awaitingFirst) {
        WebPrepareTexture(tex);
        slime_post(kFirstPictures);
    }
}
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void slime_maker_delivered(int sound, const char* path, int width, int height,
                                                int rate, int loop, uint8_t* data, int bytes) {
    Delivered(sound != 0, path ? path : "", width, height, rate, loop != 0, data, bytes);
    std::free(data);
    ++g_answers;
    StopMakerWhenDone();
}

EMSCRIPTEN_KEEPALIVE void slime_maker_failed() {
    g_maker = false;
    if (g_awaitingFirst) slime_post(kFirstPictures);
}

EMSCRIPTEN_KEEPALIVE const char* slime_debug_stats() {
    static std::string out;
    std::vector<double> s;
    int n = int(std::min<long long>(g_timed, kTimed));
    // The first gap is 0 by definition; leave it out while the ring is unwrapped.
    int gapFrom = g_timed > 0 && g_timed <= kTimed ? 1 : 0;
    struct mallinfo mi = mallinfo();
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "{\"frames\":%lld,\"drawn\":%d,\"cpuMsP50\":%.3f,\"cpuMsP95\":%.3f,"
                  "\"cpuMsMax\":%.3f,\"cpuMsMean\":%.4f,"
                  "\"gapMsP50\":%.3f,\"gapMsP95\":%.3f,\"heapBytes\":%zu,\"mallocBytes\":%d,"
                  "\"running\":%s,\"time\":%.4f}",
                  g_frames, g_run.framesDrawn(), Percentile(g_cpuMs, n, 0.5, s),
                  Percentile(g_cpuMs, n, 0.95, s), Percentile(g_cpuMs, n, 1.0, s),
                  g_timed > 0 ? g_cpuSum / double(g_timed) : 0.0,
                  Percentile(g_gapMs + gapFrom, n - gapFrom, 0.5, s),
                  Percentile(g_gapMs + gapFrom, n - gapFrom, 0.95, s), emscripten_get_heap_size(),
                  int(mi.uordblks), g_running ? "true" : "false", Time::NowPrecise());
    out = buf;
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE void slime_debug_stats_reset() {
    g_timed = 0;
    g_cpuSum = 0;
}

EMSCRIPTEN_KEEPALIVE const char* slime_debug_touches() {
    static std::string out;
    out = "[";
    for (const Touch& t : Input::Touches()) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s{\"id\":%d,\"x\":%.1f,\"y\":%.1f}",
                      out.size() > 1 ? "," : "", t.fingerId, double(t.position.x),
                      double(t.position.y));
        out += buf;
    }
    out += "]";
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE int slime_debug_get_int(const char* key) {
    return Prefs::GetInt(key);
}

EMSCRIPTEN_KEEPALIVE void slime_debug_save_picture(const char* name) {
    g_savePicture = name ? name : "";
}

#if SLIME_WEB_TEST
EMSCRIPTEN_KEEPALIVE const char* slime_debug_find(const char* name, int n) {
    static std::string out;
    Vec2 p;
    std::string why;
    Json j = Json::object();
    if (ui::ScriptPlayer::FindTapPoint(name ? name : "", n, p, why)) {
        j["x"] = p.x;
        j["y"] = p.y;
    } else {
        j["why"] = why;
    }
    out = j.dump();
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* slime_debug_dump() {
    static std::string out;
    out = ui::ScriptPlayer::Dump().dump();
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* slime_replay(const char* text, const char* dumpPath) {
    static std::string out;
    auto fail = [](const std::string& why) {
        out = Json{{"error", why}}.dump();
        return out.c_str();
    };
    if (g_running) return fail("the page runs a game of its own; open it with ?replay");
    ui::ScriptPlayer script;
    std::string err;
    if (!script.Parse(text ? text : "", err)) return fail(err);
    // As the desktop runs it headless: settings in memory, the null sound
    // device, a fixed step, no picture.
    Prefs::Use(std::make_unique<MemorySettings>());
    AppOptions opt;
    opt.headless = true;
    AppHooks hooks;
    script.Install(hooks);
    const int code = RunApp(opt, BuildGameScene, std::move(hooks));
    if (code != 0)
        return fail("the script stopped with status " + std::to_string(code) + ": " +
                    script.error());
    std::FILE* f = std::fopen(dumpPath ? dumpPath : "", "rb");
    if (!f) return fail("the script wrote no dump to " + std::string(dumpPath ? dumpPath : ""));
    out.clear();
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
    return out.c_str();
}
#endif
}

extern "C" EMSCRIPTEN_KEEPALIVE void slime_stage(int stage) {
    if (stage < 0) {  // a slice of late pictures and sounds
        g_sliceQueued = false;
        if (!g_running) return;
        if (g_titleWidth > 0)
            FinishTheTitle();
        else
            MakeLate();
        return;
    }
    if (stage == kOpen) {
        // The context in a task of its own (it is most of what main() did):
        // its programs compile in the GPU process while the next tasks build
        // the scene.
        g_opened = MakeWebBackend(g_web);
        std::string err;
        if (!g_opened->Open(g_opt, err)) {
            std::fprintf(stderr, "slime: %s\n", err.c_str());
            slime_notify_no_webgl();  // the page says what is missing
            return;
        }
        slime_mark("slime:context");
        slime_post(kBuild);
        return;
    }
    if (stage == kBuild) {
        // The backend main() opened is the run's (Open finds it open).
        g_hooks.makeGraphics = [](bool) { return std::move(g_opened); };
        // The game's scene is built in parts, a task each, inside one batch.
        auto nothing = [](Scene&) {};
        if (!g_run.Start(g_opt, g_opt.demo ? BuildDemoScene : nothing, std::move(g_hooks))) {
            slime_notify_stopped(g_run.exitCode());
            return;
        }
        g_running = true;
        if (!g_opt.demo) {
            g_parts = GameSceneParts();
            g_batch = std::make_unique<Scene::Batch>(*g_run.scene());
        }
        slime_post(kBuildPart);
        return;
    }
    if (stage == kBuildPart) {
        if (g_nextPart < g_parts.size()) {
            g_parts[g_nextPart++](*g_run.scene());
            slime_post(kBuildPart);
            return;
        }
        g_batch.reset();  // every component of the scene made now
        g_parts.clear();
        slime_mark("slime:scene");
        SizeTheTitle();
        // The worker starts on the pictures it can know of now (the 3D
        // scene's, the title) while the scene settles.
        for (const TexturePtr& tex : FirstPictures())
            if (tex && tex->image.rgba.empty()) Ask(tex->name);
        if (int w = 0, h = 0; g_maker && assetgen::ImageSize("Sprites/ui/title", w, h)) AskTitle(w);
        slime_post(kSettle);
        return;
    }
    if (stage == kSettle) {
        // The scene's first steps, not drawn, one a task: every component
        // starts (the home screen hides what it reveals later, the ad band is
        // reserved), so the first frame drawn shows the screen as it stays,
        // and its pictures are those made next.
        WebStepUndrawn(1);
        g_run.Frame();
        // The UI's pictures in this step's draw list (buttons, the coin),
        // asked now: the worker makes them while the next steps run.
        for (const TexturePtr& tex : FirstPictures())
            if (tex && tex->image.rgba.empty() && tex->name != "Sprites/ui/title") Ask(tex->name);
        slime_post(++g_settled < kSettleSteps ? kSettle : kFirstPictures);
        return;
    }
    if (stage == kFirstPictures) {
        if (g_loopStarted) return;  // a late answer of the worker, or its patience run out
        // The first frame's programs drawn with out of sight once their
        // link is done, the GPU readying them while the pictures are made.
        // The first try a task of its own (the pictures' tasks are long
        // enough); with a driver still linking, again with each picture.
        if (!g_warmedUp) {
            g_warmedUp = WebWarmUp();
            if (++g_warmUpTries == 1) {
                slime_post(kFirstPictures);
                return;
            }
        }
        if (g_awaitingFirst && emscripten_get_now() - g_firstAskedAt > kMakerPatienceMs) {
            LogLine("web",
                    "the picture worker is slow; the first frame's pictures are made on the page");
            g_maker = false;
        }
        switch (MakeOneFirstPicture()) {
            case kMade:
                slime_post(kFirstPictures);
                return;
            case kWaiting:
                // Each answer posts this stage again; a worker that never
                // answers is given up on.
                if (!g_awaitingFirst) {
                    g_awaitingFirst = true;
                    g_firstAskedAt = emscripten_get_now();
                    slime_post_later(kFirstPictures, kMakerPatienceMs + 1);
                }
                return;
            case kDone:
                break;
        }
        g_awaitingFirst = false;
        g_loopStarted = true;
        slime_mark("slime:pictures");
        slime_loop_start();
    }
}

int main() {
#ifdef NDEBUG
    // The game's own debug texts stay in the log (the dumps read it) but not
    // in the player's console; module lines about what is missing still go.
    Log::SetDebugEcho(false);
#endif
    MountData();
#if SLIME_WEB_TEST
    if (slime_page_has("replay")) {
        Resources::SetRoot("/assets");
        PrepareGame(false);
        return 0;
    }
#endif
    Prefs::Use(std::make_unique<WebSettings>("slime.settings"));
    Resources::SetRoot("/assets");  // the data file's folder

    AppOptions& opt = g_opt;  // a live, windowed run: wall clock, no frame limit
    opt.demo = slime_page_has("demo") != 0;
    // "?seed=N": the same random draws on every load (pictures to compare).
    if (double seed = slime_page_number("seed", -1); seed >= 0) {
        opt.seed = uint64_t(seed);
        opt.seedGiven = true;
    }
#if SLIME_WEB_TEST
    PrepareGame(opt.demo);
#else
    PrepareGameUndumped(opt.demo);
#endif
    // A shared slime's link: offered once the game is up (its check refuses
    // one that is not ours, however long), then taken off the address.
    ShareLink::SetPage(PagePart(0));
    if (std::string link = PagePart(1); link.rfind("#" + std::string(ShareLink::kKey), 0) == 0) {
        ShareLink::Offer(std::move(link));
        slime_drop_fragment();
    }
    // Building every screen names its pictures and sounds; each is made when
    // a frame first shows it or a source first plays it, or between frames
    // (LateAssets).
    LateAssets::SetOn(true);
    Audio::SetClipMaker([](AudioClip& clip) { LateAssets::Make(clip); });
    WebBackendOptions& web = g_web;
    web.maxPixelRatio = slime_page_number("pixelratio", web.maxPixelRatio);
    web.samples = int(slime_page_number("samples", web.samples));
    // Web Audio underneath. Browsers start no sound before a gesture, and
    // making the context costs tens of milliseconds: it waits for the first
    // touch (the silent device keeps the game's sounds in step until then),
    // and the page resumes it when that touch ends.
    web.firstTouch = [] { OpenSoundDevice(); };
    // The home screen draws the slime and the UI: their programs compile
    // with the context, the others (decorations, coins) a few frames later.
    web.firstPrograms = {"slime"};
    web.fillTexture = [](Texture& t) { LateAssets::Make(t); };
    g_maker = slime_maker_attach() != 0;
    g_hooks.afterDraw = [](Backend& backend) {
        if (g_savePicture.empty()) return;
        std::string name;
        name.swap(g_savePicture);
        Image img;
        if (!backend.Capture(img) || !System::SavePicture(name, img).ok)
            LogLine("web", "the capture failed");
    };
    slime_post(kOpen);
    return 0;
}
