#include "backend/sdl/DisplayLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

char programName[64];

// Xlib's own handler prints six lines about the request and ends the program: here one line
// says what happened, and the program ends as it does when the display goes. SDL wraps the
// requests it expects to fail in handlers of its own, so only unexpected errors come here — the
// usual one being the window destroyed by another program.
int onRequestFailed(Display* display, XErrorEvent* error) {
    char what[128] = {};
    XGetErrorText(display, error->error_code, what, sizeof what - 1);
    const bool windowGone = error->error_code == BadWindow || error->error_code == BadDrawable;
    char line[320];
    const int n = windowGone ? std::snprintf(line, sizeof line, "%s: the window was destroyed by another program; ending\n", programName)
                             : std::snprintf(line, sizeof line, "%s: the display refused a request (%s, request %d); ending\n",
                                             programName, what, error->request_code);
    if (n > 0) {
        ssize_t written = ::write(STDERR_FILENO, line, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof line - 1));
        (void)written;
    }
    ::_exit(kExitDisplayLost);
}

} // namespace

void endAtOnceIfTheDisplayGoes(const std::string& name) {
    const std::string line = name + ": the connection to the display was lost; ending\n";
    lostLineLength = std::min(line.size(), sizeof lostLine);
    std::memcpy(lostLine, line.data(), lostLineLength);
    std::snprintf(programName, sizeof programName, "%s", name.c_str());
    XSetIOErrorHandler(onDisplayLost);
    XSetErrorHandler(onRequestFailed);
}

} // namespace engine
