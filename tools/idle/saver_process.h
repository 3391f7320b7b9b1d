// The saver zellvane-idle starts: the zellvane program beside it, run as
// `zellvane /s`, and ended when zellvane-idle ends, however it ends.
#pragma once
#include <sys/types.h>

#include <string>

struct SaverProcess {
    pid_t pid = 0;   // 0: none runs
    int pidFd = -1;  // readable once it has ended; -1 where the kernel has none
};

// The zellvane program in this program's own folder.
std::string SaverBeside();
// False, having said why, when it could not be started.
bool StartSaver(const std::string& path, SaverProcess* saver);
// True once a saver that ended has been reaped.
bool SaverEnded(SaverProcess* saver);
// Asks it to end as a key would; one that has not within a short grace is killed.
void EndSaver(SaverProcess* saver);
