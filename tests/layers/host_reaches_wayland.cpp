// No layer above platform/ sees a backend's own folder.
#include "platform/wayland/wayland.h"
