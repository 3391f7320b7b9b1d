// host/ sees nothing above it.
#include "tools/render/render.h"
