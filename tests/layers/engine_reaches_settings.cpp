// engine/ sees nothing above it.
#include "settings/mode_table.h"
