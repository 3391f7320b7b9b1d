// The picture used when no --in is given: a landscape with sky, sun, clouds,
// mountains, perspective fields, a house, a tree and colour ramps. Smooth
// gradients show how an effect moves colours; edges and stripes show where.
// Integer arithmetic only, so it is the same on every machine.
#pragma once
#include "platform/surface.h"

void DrawBuiltinPicture(PixelSurface* surface);
