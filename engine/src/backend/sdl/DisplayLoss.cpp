#include "backend/sdl/DisplayLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>

namespace engine {

namespace {

// Filled before the handler is installed: the handler itself only writes and leaves.
char lostLine[160];
std::size_t lostLineLength = 0;

int onDisplayLost(Display*) {
    if (lostLineLength > 0) {
        ssize_t written = ::write(STDERR_FILENO, lostLine, lostLineLength);
        (void)written;
    }
    ::_exit(kExitDisplayLost);
}

} // namespace

void endAtOnceIfTheDisplayGoes(const std::string& programName) {
    const std::string line = programName + ": the connection to the display was lost; ending\n";
    lostLineLength = std::min(line.size(), sizeof lostLine);
    std::memcpy(lostLine, line.data(), lostLineLength);
    XSetIOErrorHandler(onDisplayLost);
}

} // namespace engine
