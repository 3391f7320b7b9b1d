// The picture of the whole root window (every monitor) as it was before the
// saver window appeared, or the one for a host's window (x11_host.cpp), held
// as the client-side surface the effects draw on.
// With MIT-SHM the server writes it straight into the surface's memory, which
// is then turned into colours in place: one copy of the desktop, never two.
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/x11/x11_internal.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

// Without shared memory the picture comes over in bands of this many rows.
constexpr int kCaptureBandRows = 64;

PixelSurface g_screen{nullptr, 0, 0, nullptr};
ChangeLog g_changes{nullptr, 0, 0, false};
bool g_pixelsInSharedMemory = false;

size_t PixelCount() { return static_cast<size_t>(g_x11.width) * static_cast<size_t>(g_x11.height); }

// The saver's picture as the server wrote it, kept until the window has
// mapped: showing it from shared memory costs the server one copy, while
// turning 8 MB into colours first would keep the window waiting.
XImage* g_captured = nullptr;
XShmSegmentInfo g_capturedSegment{};

void Forget(XImage* image) {
    image->data = nullptr;
    image->obdata = nullptr;
    XDestroyImage(image);
}

// The whole picture in one shared segment that becomes the surface; its
// pixels stay in the server's format until ConvertPicture.
bool CaptureShared() {
    XShmSegmentInfo info{};
    XImage* image = XShmCreateImage(g_x11.display, g_x11.visual, static_cast<unsigned>(g_x11.depth), ZPixmap, nullptr,
                                    &info, static_cast<unsigned>(g_x11.width), static_cast<unsigned>(g_x11.height));
    if (!image) return false;
    if (image->bits_per_pixel != 32 || image->bytes_per_line != 4 * g_x11.width) {
        Forget(image);
        return false;
    }
    info.shmid = shmget(IPC_PRIVATE, PixelCount() * sizeof(COLORREF), IPC_CREAT | 0600);
    if (info.shmid < 0) {
        Forget(image);
        return false;
    }
    void* address = shmat(info.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(info.shmid, IPC_RMID, nullptr);
        Forget(image);
        return false;
    }
    info.shmaddr = image->data = static_cast<char*>(address);
    info.readOnly = False;
    TrapErrors();
    bool attached = XShmAttach(g_x11.display, &info) && !UntrapErrors();
    // Marked for removal now, so the segment goes with us whatever happens.
    shmctl(info.shmid, IPC_RMID, nullptr);
    bool got = false;
    if (attached) {
        TrapErrors();
        got = XShmGetImage(g_x11.display, g_x11.source, image, 0, 0, AllPlanes) && !UntrapErrors();
        if (!got) {
            XShmDetach(g_x11.display, &info);
            XSync(g_x11.display, False);
        }
    }
    if (!got) {
        shmdt(address);
        Forget(image);
        return false;
    }
    g_captured = image;
    g_capturedSegment = info;
    g_screen.pixels = static_cast<COLORREF*>(address);
    g_pixelsInSharedMemory = true;
    return true;
}

// The source's top-left width x height, in bands; null when it cannot be read.
COLORREF* ReadInBands(int width, int height) {
    auto* pixels = static_cast<COLORREF*>(
        std::malloc(static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(COLORREF)));
    if (!pixels) return nullptr;
    for (int y = 0; y < height; y += kCaptureBandRows) {
        int rows = std::min(kCaptureBandRows, height - y);
        TrapErrors();
        XImage* band = XGetImage(g_x11.display, g_x11.source, 0, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(rows), AllPlanes, ZPixmap);
        if (UntrapErrors() || !band) {
            if (band) XDestroyImage(band);
            std::free(pixels);
            return nullptr;
        }
        ReadImageRows(band, rows, pixels + static_cast<size_t>(y) * static_cast<size_t>(width));
        XDestroyImage(band);
    }
    return pixels;
}

bool CaptureInBands() {
    g_screen.pixels = ReadInBands(g_x11.width, g_x11.height);
    g_pixelsInSharedMemory = false;
    return g_screen.pixels != nullptr;
}

// A source of another size (a whole desktop for a small window) is read
// whole and scaled to the surface.
bool CaptureScaled() {
    COLORREF* whole = ReadInBands(g_x11.sourceWidth, g_x11.sourceHeight);
    if (!whole) return false;
    auto* pixels = static_cast<COLORREF*>(std::malloc(PixelCount() * sizeof(COLORREF)));
    if (pixels) ScalePicture(whole, g_x11.sourceWidth, g_x11.sourceHeight, pixels, g_x11.width, g_x11.height);
    std::free(whole);
    g_screen.pixels = pixels;
    g_pixelsInSharedMemory = false;
    return pixels != nullptr;
}

bool StartBlack() {
    g_screen.pixels = static_cast<COLORREF*>(std::calloc(PixelCount(), sizeof(COLORREF)));
    g_pixelsInSharedMemory = false;
    return g_screen.pixels != nullptr;
}

bool ReadPicture() {
    if (!g_x11.source) return StartBlack();
    bool scaled = g_x11.sourceWidth && (g_x11.sourceWidth != g_x11.width || g_x11.sourceHeight != g_x11.height);
    if (scaled) return CaptureScaled();
    return (g_x11.shm && CaptureShared()) || CaptureInBands();
}

}  // namespace

bool CaptureScreen(std::string* why) {
    if (g_screen.pixels) return true;
    if (!ReadPicture()) {
        *why = "cannot read the picture of the " + std::to_string(g_x11.width) + "x" + std::to_string(g_x11.height) +
               " screen; the saver cannot start";
        return false;
    }
    StartChangeLog(&g_changes);
    g_screen.width = g_x11.width;
    g_screen.height = g_x11.height;
    g_screen.changes = &g_changes;
    return true;
}

// Outside saver mode nothing was taken yet; the first caller gets it now.
PixelSurface* X11Screen() {
    if (!g_screen.pixels && g_x11.display) {
        std::string ignored;
        SetPixelFormat(g_x11.visual);
        CaptureScreen(&ignored);
        ConvertPicture();
    }
    return &g_screen;
}

bool PutCapturedPicture(Window window, GC gc) {
    if (!g_captured) return false;
    XShmPutImage(g_x11.display, window, gc, g_captured, 0, 0, 0, 0, static_cast<unsigned>(g_x11.width),
                 static_cast<unsigned>(g_x11.height), False);
    return true;
}

void ConvertPicture() {
    if (!g_captured) return;
    // The server is done with the segment before its pixels change.
    XShmDetach(g_x11.display, &g_capturedSegment);
    XSync(g_x11.display, False);
#ifdef MADV_POPULATE_WRITE
    // The pages the server wrote, mapped in one call rather than by a fault
    // each as the conversion reaches them.
    madvise(g_screen.pixels, PixelCount() * sizeof(COLORREF), MADV_POPULATE_WRITE);
#endif
    ReadImageRows(g_captured, g_x11.height, g_screen.pixels);
    Forget(g_captured);
    g_captured = nullptr;
}

void FreeScreen() {
    if (g_captured) {
        XShmDetach(g_x11.display, &g_capturedSegment);
        Forget(g_captured);
        g_captured = nullptr;
    }
    if (g_pixelsInSharedMemory)
        shmdt(g_screen.pixels);
    else
        std::free(g_screen.pixels);
    g_screen = {nullptr, 0, 0, nullptr};
    g_pixelsInSharedMemory = false;
    g_changes = {nullptr, 0, 0, false};
}
