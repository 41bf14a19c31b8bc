// Procedural pictures, sounds and materials of the game.
//
// Everything is computed from code on request, deterministically: the same
// name gives the same bytes on every platform and compiler, so the web build
// ships no asset files and the desktop build can write them out for
// inspection. Each picture takes a few milliseconds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

// 8-bit RGBA, straight (not premultiplied) alpha, row 0 is the top row.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Mono 16-bit samples.
struct Sound {
    int sampleRate = 22050;
    std::vector<int16_t> samples;
    bool loop = false;
};

// A sound made while it plays, stereo at kStreamRate: the ambiences, which
// never repeat, and the squish of each material, which follows the finger.
inline constexpr int kStreamRate = 22050;
class Stream {
public:
    virtual ~Stream() = default;
    // The next `frames` interleaved stereo frames, each in -1..1.
    virtual void Fill(float* stereo, int frames) = 0;
    // The finger's speed and pressure, 0..1; ambiences ignore it.
    virtual void Drive(float speed, float pressure) {
        (void)speed;
        (void)pressure;
    }
};
// "Sounds/rain", "Sounds/fire", "Sounds/waves", "Sounds/forest" and the
// squishes "Sounds/<sound>-<material>" (sound: slime, slime1, slime2;
// material: one of MaterialNames()); nullptr for any other path. The same
// seed gives the same samples.
std::unique_ptr<Stream> MakeStream(std::string_view path, uint64_t seed);
bool IsStreamed(std::string_view path);
std::vector<std::string> StreamNames();
std::vector<std::string> MaterialNames();  // "wet", "fluffy", "putty", "beads"

// path is folder + name without extension: "Textures/3", "Textures/effect7",
// "Sprites/food3", "Sprites/ui/button", "Sounds/slime", "Materials/food".
bool MakeImage(std::string_view path, Image& out);       // false when no such picture
bool MakeSound(std::string_view path, Sound& out);       // false when no such sound
bool MakeText(std::string_view path, std::string& out);  // false when no such text
// Whether MakeSound knows the sound, without making it.
bool HasSound(std::string_view path);

// Every name the Make functions accept, in a stable order.
std::vector<std::string> ImageNames();
std::vector<std::string> SoundNames();
std::vector<std::string> TextNames();

// Border in pixels (the same on all four sides) of a picture meant to be drawn
// as a nine-slice; 0 when the picture is not a nine-slice.
int NineSliceBorder(std::string_view path);

// The size MakeImage gives the picture, without making it (a few
// comparisons); false when there is no such picture.
bool ImageSize(std::string_view path, int& width, int& height);

// "Sprites/ui/title" is made this many pixels across (its height follows:
// 1024 x 400 at the default, 1024; 64 to 1024), for a screen that shows it
// smaller. Pictures made before keep their size.
void SetTitleWidth(int width);

}  // namespace assetgen
