#include "platform/process.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

// A Windows program of the GUI kind has no standard streams to keep.
void KeepStandardStreamsOpen() {
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        // Opened in order, so the lowest free number is the one closed.
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened > 2) close(opened);
    }
#endif
}

std::string Printable(const std::string& text) {
    std::string shown = text;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return shown;
}
