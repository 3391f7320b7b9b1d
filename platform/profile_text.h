// Checks shared by the profile text operations and the write routine.
#pragma once
#include "platform/types.h"

// False when the names or value could not be written as one plain line of
// their own section (a line break, a key that would read as a section header
// or comment, ...); ProfileWrite leaves the text unchanged then.
bool ProfileWriteAllowed(LPCSTR section, LPCSTR key, LPCSTR value);
