// A Wayland display that never answers: listens on the socket path given,
// says "ok" once it listens and "connected" at each connection, reads and
// drops whatever a client sends, and never writes a byte back.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (argc != 2 || std::strlen(argv[1]) >= sizeof address.sun_path) {
        std::fprintf(stderr, "usage: silent_socket PATH\n");
        return 2;
    }
    std::strcpy(address.sun_path, argv[1]);
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 8) != 0) {
        std::perror("silent_socket");
        return 1;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::puts("ok");
    std::vector<pollfd> watched{{listener, POLLIN, 0}};
    for (;;) {
        if (poll(watched.data(), watched.size(), -1) < 0) continue;
        for (size_t i = 1; i < watched.size(); ++i) {
            char bytes[4096];
            if (watched[i].revents && read(watched[i].fd, bytes, sizeof bytes) <= 0) {
                close(watched[i].fd);
                watched[i].fd = -1;  // poll() skips it
            }
        }
        if (watched[0].revents) {
            int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                watched.push_back({client, POLLIN, 0});
                std::puts("connected");
            }
        }
    }
}
