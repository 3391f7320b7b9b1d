// No layer above platform/ sees what the backends share.
#include "platform/backend.h"
