// platform/ sees nothing above it.
#include "resources/module.h"
