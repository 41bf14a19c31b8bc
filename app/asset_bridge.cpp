/*
 * Feeds the asset generator's images, sounds, streams and texts to the platform through a set of
 * callbacks. Normally an image or sound is made during the call; in late mode only its existence
 * is checked and its path queued. The queue is then worked off by MakeSome within a time budget,
 * or handed out by TakeWaiting, with the results returned through Deliver. Empty pixels or samples
 * mark an asset as unmade, and both Make and Deliver refuse one that is already filled. The mode
 * and the queue are globals without a lock, so these calls belong on one thread.
 */
#include "app/asset_bridge.h"

#include <chrono>
#include <deque>
#include <iterator>
#include <string>
#include <utility>

#include "assetgen.h"

namespace {
using LateAssets::Unmade;
bool g_late = false;
std::deque<Unmade> g_waiting;  // handed out unmade, oldest first

constexpr std::string_view kSoundFolder = "Sounds/";

// Moves the samples out, so `from` is spent afterwards. The clip's name is not touched; Make
// relies on it.
void Copy(assetgen::Sound& from, AudioClip& out) {
    out.sampleRate = from.sampleRate;
    out.channels = 1;
    out.samples = std::move(from.samples);
    out.loop = from.loop;
}

// Adapts the generator's stream to the platform's interface and owns it. The pointer is used
// without a test, so it must not be null; the factory below checks that before building one.
class GeneratedStream : public SoundStream {
public:
    explicit GeneratedStream(std::unique_ptr<assetgen::Stream> s) : s_(std::move(s)) {}
    void Fill(float* stereo, int frames) override { s_->Fill(stereo, frames); }
    void Drive(float speed, float pressure) override { s_->Drive(speed, pressure); }

private:
    std::unique_ptr<assetgen::Stream> s_;
};

void Copy(assetgen::Image& from, Image& out) {
    out.width = from.width;
    out.height = from.height;
    out.rgba = std::move(from.rgba);
}
}  // namespace

AssetGenerator BuiltInAssets() {
    AssetGenerator gen;
    gen.image = [](std::string_view path, Image& out) {
        // Read at the time of the call, so switching the mode affects later loads even through a
        // generator obtained earlier.
        if (g_late) {
            int w = 0, h = 0;
            if (!assetgen::ImageSize(path, w, h)) return false;
            // The true size is given at once, so code that needs only the dimensions can work
            // before there are pixels.
            out.width = w;
            out.height = h;
            out.rgba.clear();
            g_waiting.push_back({false, std::string(path)});
            return true;
        }
        assetgen::Image img;
        if (!assetgen::MakeImage(path, img)) return false;
        Copy(img, out);
        return true;
    };
    gen.sound = [](std::string_view path, AudioClip& out) {
        if (g_late) {
            // Made by name when first played: the generator's sounds are all
            // "Sounds/<name>", and the clip is named after the path's last part.
            if (!assetgen::HasSound(path)) return false;
            // The rate and the loop flag are not set yet; they arrive together with the samples.
            out.samples.clear();
            g_waiting.push_back({true, std::string(path)});
            return true;
        }
        assetgen::Sound s;
        if (!assetgen::MakeSound(path, s)) return false;
        Copy(s, out);
        return true;
    };
    // Streams ignore late mode, as nothing is made until the factory is called with a seed.
    gen.stream = [](std::string_view path, AudioClip& out) {
        if (!assetgen::IsStreamed(path)) return false;
        out.sampleRate = assetgen::kStreamRate;
        out.channels = 2;
        out.loop = true;
        out.samples.clear();
        // Keeps the path as its own string, since the view may not outlast this call while the
        // factory does.
        out.stream = [p = std::string(path)](uint64_t seed) -> std::unique_ptr<SoundStream> {
            auto s = assetgen::MakeStream(p, seed);
            if (!s) return nullptr;
            return std::make_unique<GeneratedStream>(std::move(s));
        };
        return true;
    };
    gen.text = [](std::string_view path, std::string& out) {
        return assetgen::MakeText(path, out);
    };
    gen.nineSliceBorder = [](std::string_view path) { return assetgen::NineSliceBorder(path); };
    return gen;
}

namespace LateAssets {
void SetOn(bool on) {
    g_late = on;
}

// False means either that the pixels were already there or that the generator could not make them.
// The version goes up with new pixels, so a change can be told by comparing it.
bool Make(Texture& texture) {
    if (!texture.image.rgba.empty()) return false;
    assetgen::Image img;
    if (!assetgen::MakeImage(texture.name, img)) return false;
    Copy(img, texture.image);
    ++texture.version;
    return true;
}

bool Make(AudioClip& clip) {
    if (!clip.samples.empty()) return false;
    assetgen::Sound s;
    // The clip's name lacks the folder, so it is put back: a clip named "pop" is asked for as
    // "Sounds/pop".
    if (!assetgen::MakeSound(std::string(kSoundFolder) + clip.name, s)) return false;
    Copy(s, clip);
    return true;
}

int MakeSome(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    const Clock::time_point start = Clock::now();
    int made = 0;
    double last = 0;  // what the last one took: the guess for the next
    while (!g_waiting.empty()) {
        // The first asset is made whatever the budget, so repeated calls get through the queue.
        // After that the last duration predicts the next: with a budget of 8 ms and 5 spent, a
        // last one of 3 goes on and one of 4 stops. A slower asset can still overrun.
        if (made > 0 && since(start) + last > budgetMs) break;
        // Taken off the queue before the load, because the image and sound callbacks append to
        // this same queue when they run.
        Unmade w = std::move(g_waiting.front());
        g_waiting.pop_front();
        const Clock::time_point t = Clock::now();
        // The store holds what it was given; one made on the way is done.
        if (w.sound) {
            AudioClipPtr clip = Resources::LoadAudio(w.path);
            // One that cannot be loaded or made, or is already filled, is dropped for good and not
            // counted.
            if (!clip || !Make(*clip)) continue;
        } else {
            TexturePtr tex = Resources::LoadTexture(w.path);
            if (!tex || !Make(*tex)) continue;
        }
        ++made;
        last = since(t);
    }
    return made;
}

int Waiting() {
    return int(g_waiting.size());
}

std::vector<Unmade> TakeWaiting() {
    // Passes the whole queue to the caller, whose task it becomes to make these assets; MakeSome
    // will not see them again. The clear is needed because moving the elements leaves emptied
    // entries behind.
    std::vector<Unmade> out(std::make_move_iterator(g_waiting.begin()),
                            std::make_move_iterator(g_waiting.end()));
    g_waiting.clear();
    return out;
}

bool Deliver(std::string_view path, Image&& image) {
    TexturePtr tex = Resources::LoadTexture(path);
    // The first result wins: a late delivery for a filled texture is refused, as is an empty
    // image, which would look unmade. On refusal the caller's image is not moved from.
    if (!tex || !tex->image.rgba.empty() || image.rgba.empty()) return false;
    tex->image = std::move(image);
    ++tex->version;
    return true;
}

bool Deliver(std::string_view path, std::vector<int16_t>&& samples, int sampleRate, bool loop) {
    AudioClipPtr clip = Resources::LoadAudio(path);
    if (!clip || !clip->samples.empty() || samples.empty()) return false;
    // Wrapped as a generator sound so that the same Copy fills the clip. That sets one channel, so
    // the samples must be mono.
    assetgen::Sound s;
    s.sampleRate = sampleRate;
    s.samples = std::move(samples);
    s.loop = loop;
    Copy(s, *clip);
    return true;
}
}  // namespace LateAssets
