// Every file the renderer writes goes to a temporary name in the same folder
// and is renamed over its real name only when complete, so a failed or
// interrupted run never leaves a half-written picture behind.
#pragma once
#include <cstdio>
#include <string>

struct OutputFile {
    std::string path;
    std::string tempPath;
    FILE* file = nullptr;
    int slot = -1;  // where the signal cleanup remembers tempPath
};

// Creates the temporary file beside path; fails early when the folder cannot
// be written, before any long work.
bool OpenOutputFile(const std::string& path, OutputFile* out, std::string* error);

// Flushes, syncs, closes and renames over path; abandons the file on failure.
bool CommitOutputFile(OutputFile* out, std::string* error);

// Closes and removes the temporary file; harmless when nothing is open.
void AbandonOutputFile(OutputFile* out);

// On SIGINT, SIGTERM or SIGHUP, removes the open temporary files before the
// program dies of the signal.
void RemoveOutputsOnSignal();

// The message for an errno value, e.g. "No such file or directory".
std::string SystemError(int error);
