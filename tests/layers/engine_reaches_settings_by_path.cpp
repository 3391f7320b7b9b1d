// A relative include goes round the include roots: it builds, and only the
// compiler's record of the dependencies shows it.
#include "../../settings/mode_table.h"
