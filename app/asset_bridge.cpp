#include "app/asset_bridge.h"

#include "assetgen.h"

AssetGenerator BuiltInAssets() {
    AssetGenerator gen;
    gen.image = [](std::string_view path, Image& out) {
        assetgen::Image img;
        if (!assetgen::MakeImage(path, img)) return false;
        out.width = img.width;
        out.height = img.height;
        out.rgba = std::move(img.rgba);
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
