#pragma once

#include <string>

namespace engine {

// When the X server goes away under the window (stopped, session ended), Xlib's I/O-error path
// would call exit(), and the teardown that follows would wait for ever on the dead connection.
// Instead the program writes one line on stderr and leaves with _exit at once, touching nothing
// of the window system: the settings store and the records database are durable after every
// write, so nothing is lost. The same for a request the display refuses (the window destroyed
// by another program), with one line instead of Xlib's report. For SDL's x11 video driver; call
// once the video driver is up.
void endAtOnceIfTheDisplayGoes(const std::string& programName);

// The exit code of a program whose display went away.
inline constexpr int kExitDisplayLost = 1;

} // namespace engine
