// The folder of the running program, where what comes with it (the backend
// modules, the saver beside zellvane-idle) is looked up. Never the working
// folder: a program started from a folder the user downloaded must not run
// code planted there.
#pragma once
#include <string>

// Ends in '/'. From the kernel's link to the program; without /proc, from
// the absolute path it was started by; else the folder it installs to.
std::string ProgramFolder();
