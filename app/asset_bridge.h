// The built-in generator behind the resource store: pictures, sounds and
// materials made on first request, so builds can ship no asset files.
#pragma once

#include "platform/resources.h"

AssetGenerator BuiltInAssets();

// Pictures made late, for the web build's start-up: while on, a picture the
// game asks for gets only its size at once (a texture with no pixels yet),
// and is made when a frame is about to show it (Make, the renderer's
// fillTexture) or between frames (MakeSome), whichever comes first. So
// building every screen costs none of the pictures they hold, and the first
// frame only those it shows.
namespace LatePictures {
void SetOn(bool on);
// Makes the picture now: its pixels, a new version. False when it had its
// pixels or there is no such picture.
bool Make(Texture& texture);
// Makes pictures still waiting, oldest first, until `budgetMs` of wall time
// have gone (at least one); how many.
int MakeSome(double budgetMs);
// Pictures asked for and not made yet.
int Waiting();
}  // namespace LatePictures
