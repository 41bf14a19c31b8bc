// A saved slime put on the controller's slime: its feel, its sound, its
// material and texture, its decoration, its colour and the colours swirled
// into it. What the record holds is not trusted: the feel is kept where the
// slime stays stable, an unknown decoration means none, an unusable swirl
// leaves one colour; each is logged as being about `where` ("slime 3 of
// \"slime_list\"").
//
//   DressSlime(*main, list[i], "slime " + std::to_string(i) + " of \"slime_list\"");
#pragma once

#include <string>

#include "data/slime_info.h"

class UIMain;

void DressSlime(UIMain& main, const SlimeInfo& slime, const std::string& where);
