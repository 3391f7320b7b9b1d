// A module planted where a program that looked in the working folder would
// load it: loading it creates the file PLANTED_MARK names.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

__attribute__((constructor)) static void Planted() {
    const char* mark = std::getenv("PLANTED_MARK");
    if (mark) close(open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}
