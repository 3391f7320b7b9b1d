// Placeholder until the colour table lands.
#include "engine/effects/effects.h"

void RandomDiscolor(HDC) {}
