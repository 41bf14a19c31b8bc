// The built-in generator behind the resource store: pictures, sounds and
// materials made on first request, so builds can ship no asset files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources.h"

AssetGenerator BuiltInAssets();

// Pictures and sounds made late, for the web build's start-up: while on, a
// picture the game asks for gets only its size at once (a texture with no
// pixels yet) and a sound only its name (a clip with no samples); each is
// made when it is first needed (Make: a frame about to show the picture, the
// renderer's fillTexture; a source about to play the clip, Audio's clip
// maker) or between frames (MakeSome), whichever comes first. So building
// every screen costs none of the pictures and sounds they hold, and the first
// frame only the pictures it shows.
namespace LateAssets {
void SetOn(bool on);
// Makes the picture now: its pixels, a new version. False when it had its
// pixels or there is no such picture.
bool Make(Texture& texture);
// Makes the clip's samples now; false when it had them or there is no such sound.
bool Make(AudioClip& clip);
// Makes what is still waiting, oldest first, while the time left of
// `budgetMs` looks enough for one more like the last (at least one); how many.
int MakeSome(double budgetMs);
// Pictures and sounds asked for and not made yet.
int Waiting();

// For a maker elsewhere (the browser's worker): what is still waiting,
// oldest first, forgotten here; one that a frame or a source needs before it
// arrives is made here all the same (Make).
struct Unmade {
    bool sound;
    std::string path;
};
std::vector<Unmade> TakeWaiting();
// What that maker made, into the store's texture or clip, if that has none
// yet (a new version of the texture); false when it had some or there is no
// such asset.
bool Deliver(std::string_view path, Image&& image);
bool Deliver(std::string_view path, std::vector<int16_t>&& samples, int sampleRate, bool loop);
}  // namespace LateAssets
