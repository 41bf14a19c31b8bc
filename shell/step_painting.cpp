#include "shell/step_painting.h"

void PaintStep(UIMain&, Vec3) {}
