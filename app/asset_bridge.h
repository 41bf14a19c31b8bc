// The built-in generator behind the resource store: pictures, sounds and
// materials made on first request, so builds can ship no asset files.
#pragma once

#include "platform/resources.h"

AssetGenerator BuiltInAssets();
