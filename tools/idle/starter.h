// zellvane-idle's watch: the saver after `seconds` without input, until an
// ending signal or the session's end. Returns the exit code.
#pragma once
#include <cstdint>
#include <string>

int RunStarter(uint32_t seconds, const std::string& saver);
