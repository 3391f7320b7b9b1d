// engine/ sees nothing above it.
#include "host/host_state.h"
