#include "engine/color_table.h"
#include "engine/effects/effects.h"
#include "engine/geometry.h"
#include "engine/random.h"
#include "engine/saver_proc.h"
#include "engine/walker.h"
#include "host/host_state.h"
#include "host/saver_host.h"
#include "settings/saver_settings.h"

void ResetProgramState() {
    ResetHostState();
    ResetSaverProc();
    ResetSaverRandom();
    ResetScreenGeometry();
    ResetWalker();
    ResetEffectState();
    ResetColorTable();
    ResetSaverSettings();
}
