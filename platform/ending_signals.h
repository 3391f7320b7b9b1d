// SIGTERM, SIGINT and SIGHUP end a saver as a user's key does: the handler
// only notes the signal and wakes the backend's poll() through a pipe, and
// the backend then asks the saver window to close.
#pragma once

// Also ignores SIGPIPE: a write to a display that went away must come back
// as an error (or reach the connection's own handler), not kill the program.
bool WatchEndingSignals();
void UnwatchEndingSignals();

// The pipe's end to poll() beside the display's connection; -1 unwatched.
int EndingSignalFd();
bool EndingSignalSeen();
// Clears the note and empties the pipe.
void TakeEndingSignal();
