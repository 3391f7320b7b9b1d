// Every file the renderer writes goes to a temporary name in the same folder
// and is renamed over its real name only when complete, so a failed or
// interrupted run never leaves a half-written picture behind. A symbolic link
// stays a link: the file it names is the one replaced. A pipe or a device
// (/dev/stdout, /dev/null) is written as it stands, never replaced.
#pragma once
#include <cstdio>
#include <string>

struct OutputFile {
    std::string path;    // as the user named it, for messages
    std::string target;  // what the finished file is renamed over
    std::string tempPath;
    FILE* file = nullptr;
    bool inPlace = false;  // a pipe or a device, written directly
    int slot = -1;         // where the signal cleanup remembers tempPath
};

// Creates the temporary file beside the target, or opens a pipe or a device
// (waiting for a pipe's reader); fails early when the folder cannot be
// written, before any long work.
bool OpenOutputFile(const std::string& path, OutputFile* out, std::string* error);

// Flushes, syncs, closes and renames over the target; abandons the file on
// failure.
bool CommitOutputFile(OutputFile* out, std::string* error);

// Closes and removes the temporary file; harmless when nothing is open.
void AbandonOutputFile(OutputFile* out);

// On SIGINT, SIGTERM or SIGHUP, removes the open temporary files before the
// program dies of the signal.
void RemoveOutputsOnSignal();

// Whether two paths lead to one file: the same file where both exist, else
// the same name in the same folder once links are followed.
bool NameSameFile(const std::string& a, const std::string& b);

// The message for an errno value, e.g. "No such file or directory".
std::string SystemError(int error);
