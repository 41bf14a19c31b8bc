#include "app/asset_bridge.h"

#include <chrono>
#include <deque>
#include <string>
#include <utility>

#include "assetgen.h"

namespace {
bool g_late = false;
std::deque<std::string> g_waiting;  // paths given only their size, oldest first

void Copy(assetgen::Image& from, Image& out) {
    out.width = from.width;
    out.height = from.height;
    out.rgba = std::move(from.rgba);
}
}  // namespace

AssetGenerator BuiltInAssets() {
    AssetGenerator gen;
    gen.image = [](std::string_view path, Image& out) {
        if (g_late) {
            int w = 0, h = 0;
            if (!assetgen::ImageSize(path, w, h)) return false;
            out.width = w;
            out.height = h;
            out.rgba.clear();
            g_waiting.emplace_back(path);
            return true;
        }
        assetgen::Image img;
        if (!assetgen::MakeImage(path, img)) return false;
        Copy(img, out);
        return true;
    };
    gen.sound = [](std::string_view path, AudioClip& out) {
        assetgen::Sound s;
        if (!assetgen::MakeSound(path, s)) return false;
        out.sampleRate = s.sampleRate;
        out.channels = 1;
        out.samples = std::move(s.samples);
        out.loop = s.loop;
        return true;
    };
    gen.text = [](std::string_view path, std::string& out) {
        return assetgen::MakeText(path, out);
    };
    gen.nineSliceBorder = [](std::string_view path) { return assetgen::NineSliceBorder(path); };
    return gen;
}

namespace LatePictures {
void SetOn(bool on) {
    g_late = on;
}

bool Make(Texture& texture) {
    if (!texture.image.rgba.empty()) return false;
    assetgen::Image img;
    if (!assetgen::MakeImage(texture.name, img)) return false;
    Copy(img, texture.image);
    ++texture.version;
    return true;
}

int MakeSome(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    int made = 0;
    while (!g_waiting.empty()) {
        std::string path = std::move(g_waiting.front());
        g_waiting.pop_front();
        // The store holds what it was given; one made on the way is done.
        TexturePtr tex = Resources::LoadTexture(path);
        if (!tex || !Make(*tex)) continue;
        ++made;
        if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs)
            break;
    }
    return made;
}

int Waiting() {
    return int(g_waiting.size());
}
}  // namespace LatePictures
