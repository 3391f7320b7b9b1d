// No layer above platform/ sees a backend's own folder.
#include "platform/win32/win32.h"
