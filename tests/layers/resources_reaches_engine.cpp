// resources/ sees nothing above it.
#include "engine/walker.h"
