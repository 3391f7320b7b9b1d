// No layer above platform/ sees a backend's own folder.
#include "platform/x11/x11.h"
