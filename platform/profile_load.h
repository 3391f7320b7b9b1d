// What reading a profile found. Plain C++, for the system-specific files too.
#pragma once

enum ProfileLoad {
    PROFILE_ABSENT,  // no such profile: a write makes it
    PROFILE_READ,
    PROFILE_REFUSED,  // a file is there but not taken (too large to be a
                      // profile, unreadable): it is neither read nor replaced
};
