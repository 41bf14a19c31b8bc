// The creator's and the level screen's painted steps: the touch interaction
// hands every finger point on the slime to them while the creator's paint
// circle is touched. The steps' bookkeeping fills this in; until a screen
// opens a step nothing happens.
#pragma once

#include "platform/math.h"

class UIMain;

void PaintStep(UIMain& main, Vec3 fingerPoint);
