// The control: an include down a layer builds.
#include "platform/surface.h"
