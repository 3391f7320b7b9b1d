// Start to picture on an X server, seen from outside.
//
//   bench_first_frame_x11 desktop > ROW
//     Writes the middle row of the screen as it is now: the desktop.
//
//   bench_first_frame_x11 watch [--timeout MS] [--desktop ROW] [--keep] -- COMMAND [ARGS...]
//     Waits until the screen shows the desktop (ROW, or what it shows now),
//     then starts COMMAND and watches the root: "mapped" is the first window at
//     least as large as the screen to map, "shown" the first moment after it
//     that a row through the middle of the screen shows the desktop again
//     (at once for a window that keeps what was under it; after its
//     black for a window the server clears). Prints both in milliseconds
//     from the start ("-" when not seen) and COMMAND's process id, then ends
//     COMMAND if it still runs (with --keep the caller ends it).
//
//   bench_first_frame_x11 reference
//     The least a saver must do before its frozen picture shows: capture the
//     root through MIT-SHM, map an override-redirect window and put the
//     captured image in it on its exposure. Runs until killed.
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int Reference() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    int screen = DefaultScreen(d);
    Window root = RootWindow(d, screen);
    auto width = static_cast<unsigned>(DisplayWidth(d, screen));
    auto height = static_cast<unsigned>(DisplayHeight(d, screen));
    XShmSegmentInfo info{};
    XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)),
                                    ZPixmap, nullptr, &info, width, height);
    if (!image) return 1;
    info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    info.readOnly = False;
    XShmAttach(d, &info);
    XShmGetImage(d, root, image, 0, 0, AllPlanes);
    shmctl(info.shmid, IPC_RMID, nullptr);
    XSetWindowAttributes a{};
    a.background_pixmap = None;
    a.override_redirect = True;
    a.event_mask = ExposureMask;
    Window window = XCreateWindow(d, root, 0, 0, width, height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWBackPixmap | CWOverrideRedirect | CWEventMask, &a);
    GC gc = XCreateGC(d, window, 0, nullptr);
    XMapRaised(d, window);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != Expose) continue;
        const XExposeEvent& x = e.xexpose;
        XShmPutImage(d, window, gc, image, x.x, x.y, x.x, x.y, static_cast<unsigned>(x.width),
                     static_cast<unsigned>(x.height), False);
        XFlush(d);
    }
}

// The middle row of the screen.
std::vector<unsigned long> MiddleRow(Display* d, Window root, int width, int height) {
    std::vector<unsigned long> row;
    XImage* image = XGetImage(d, root, 0, height / 2, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
    if (!image) return row;
    for (int x = 0; x < width; ++x) row.push_back(XGetPixel(image, x, 0));
    XDestroyImage(image);
    return row;
}

// Nine in ten pixels as they were: an effect may have changed a few.
bool ShowsDesktop(const std::vector<unsigned long>& now, const std::vector<unsigned long>& desktop) {
    if (now.size() != desktop.size() || now.empty()) return false;
    size_t same = 0;
    for (size_t i = 0; i < now.size(); ++i) same += now[i] == desktop[i];
    return same * 10 >= now.size() * 9;
}

bool CoversScreen(Display* d, Window window, int width, int height) {
    XWindowAttributes a{};
    return XGetWindowAttributes(d, window, &a) && a.width >= width && a.height >= height;
}

int Desktop() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    int screen = DefaultScreen(d);
    std::vector<unsigned long> row =
        MiddleRow(d, RootWindow(d, screen), DisplayWidth(d, screen), DisplayHeight(d, screen));
    std::fwrite(row.data(), sizeof row[0], row.size(), stdout);
    XCloseDisplay(d);
    return row.empty() ? 1 : 0;
}

int Watch(int argc, char** argv) {
    double timeout = 5000;
    const char* desktopFile = nullptr;
    bool keep = false;
    int i = 0;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) timeout = std::atof(argv[++i]);
        if (std::strcmp(argv[i], "--desktop") == 0 && i + 1 < argc) desktopFile = argv[++i];
        keep |= std::strcmp(argv[i], "--keep") == 0;
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr,
                     "usage: bench_first_frame_x11 watch [--timeout MS] [--desktop ROW] [--keep] -- COMMAND...\n");
        return 2;
    }
    char** command = argv + i + 1;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bench_first_frame_x11: cannot open the display\n");
        return 1;
    }
    // Windows that go away must not end the watch with an error.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int screen = DefaultScreen(d);
    Window root = RootWindow(d, screen);
    int width = DisplayWidth(d, screen), height = DisplayHeight(d, screen);
    XSelectInput(d, root, SubstructureNotifyMask);
    std::vector<unsigned long> desktop = MiddleRow(d, root, width, height);
    if (desktopFile) {
        std::vector<unsigned long> row(desktop.size());
        FILE* f = std::fopen(desktopFile, "rb");
        size_t got = f ? std::fread(row.data(), sizeof row[0], row.size(), f) : 0;
        if (f) std::fclose(f);
        if (got != row.size()) {
            std::fprintf(stderr, "bench_first_frame_x11: %s holds no row of this screen\n", desktopFile);
            return 1;
        }
        // What the last run showed may take a moment to go.
        double until = NowMs() + 3000;
        while (!ShowsDesktop(desktop, row) && NowMs() < until) {
            usleep(10000);
            desktop = MiddleRow(d, root, width, height);
        }
        if (!ShowsDesktop(desktop, row)) {
            std::fprintf(stderr, "bench_first_frame_x11: the screen does not show the desktop\n");
            return 1;
        }
        desktop = row;
    }
    XSync(d, False);

    double start = NowMs();
    pid_t child = fork();
    if (child == 0) {
        // Our output is the figures alone.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(command[0], command);
        _exit(127);
    }
    double mapped = -1, shown = -1;
    while (shown < 0 && NowMs() - start < timeout) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (mapped < 0 && e.type == MapNotify && CoversScreen(d, e.xmap.window, width, height))
                mapped = NowMs() - start;
        }
        if (mapped >= 0 && ShowsDesktop(MiddleRow(d, root, width, height), desktop)) {
            shown = NowMs() - start;
            break;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, mapped < 0 ? 5 : 1);
    }
    auto print = [](double ms) {
        if (ms < 0)
            std::printf(" -");
        else
            std::printf(" %.1f", ms);
    };
    std::printf("mapped");
    print(mapped);
    std::printf(" shown");
    print(shown);
    std::printf(" pid %d\n", static_cast<int>(child));
    std::fflush(stdout);
    int status = 0;
    if (!keep && waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGTERM);
        waitpid(child, &status, 0);
    }
    XCloseDisplay(d);
    return shown >= 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "reference") == 0) return Reference();
    if (argc >= 2 && std::strcmp(argv[1], "watch") == 0) return Watch(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "desktop") == 0) return Desktop();
    std::fprintf(stderr,
                 "usage: bench_first_frame_x11 watch [--timeout MS] [--desktop ROW] [--keep] -- COMMAND...\n"
                 "       bench_first_frame_x11 desktop > ROW\n"
                 "       bench_first_frame_x11 reference\n");
    return 2;
}
