// Holds the keyboard of the display, as a menu or a locker does, until it is
// told to stop: a window of its own is mapped and the keyboard grabbed on it;
// "grabbed" on stdout says the grab is held.
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <ctime>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XMapRaised(display, window);
    XSync(display, False);
    for (int tries = 0; XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess;
         ++tries) {
        if (tries == 100) return 1;
        timespec pause{0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    XSync(display, False);
    std::puts("grabbed");
    std::fflush(stdout);
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    int signal = 0;
    sigwait(&ending, &signal);
    XCloseDisplay(display);
    return 0;
}
