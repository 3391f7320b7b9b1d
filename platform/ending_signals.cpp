/*
 * Turns three ending signals into a flag and a readable pipe end: watching creates the pipe before
 * installing the handler, the poll loop tests the flag, and taking the signal resets both.
 */
#include "platform/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_signalPipe[2] = {-1, -1};
// Set by the handler; the pipe only wakes poll().
volatile sig_atomic_t g_signalled = 0;

void OnEndingSignal(int) {
    // The interrupted code may be about to read errno, which write() can change.
    int saved = errno;
    g_signalled = 1;
    char byte = 1;
    ssize_t ignored = write(g_signalPipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

}  // namespace

bool WatchEndingSignals() {
    // Non-blocking ends keep a full pipe from stalling the handler and let the draining loop stop
    // when empty.
    if (g_signalPipe[0] < 0 && pipe2(g_signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kEndingSignals) sigaction(s, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    return true;
}

void UnwatchEndingSignals() {
    if (g_signalPipe[0] < 0) return;
    // The handler goes before the pipe it writes to.
    for (int s : kEndingSignals) signal(s, SIG_DFL);
    close(g_signalPipe[0]);
    close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
    g_signalled = 0;
}

int EndingSignalFd() { return g_signalPipe[0]; }

bool EndingSignalSeen() { return g_signalled != 0; }

void TakeEndingSignal() {
    g_signalled = 0;
    char bytes[16];
    while (read(g_signalPipe[0], bytes, sizeof bytes) > 0) {}
}
