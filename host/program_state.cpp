// The one place a whole run is put back as at program start: each module
// resets its own state, the effects through the mode table.
#include "engine/color_table.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/walker.h"
#include "host/host_state.h"
#include "host/saver_host.h"
#include "host/saver_proc.h"
#include "platform/platform.h"
#include "resources/module.h"
#include "settings/mode_table.h"
#include "settings/saver_settings.h"

void ResetProgramState() {
    ResetPlatformState();
    ResetModuleState();
    ResetSaverRandom();
    ResetScreenGeometry();
    ResetWalker();
    ResetColorTable();
    ResetModeStates();
    ResetSaverSettings();
    ResetHostState();
    ResetSaverProc();
}
