#pragma once

#include <SDL.h>

namespace engine {

// What SDL does not offer for a window on SDL's x11 video driver, through the window manager's
// standard (EWMH) requests. Each function does nothing, and says false, for a window on another
// video driver.

// Shows the window and brings it to the front: ends the window manager's "show the desktop",
// maps a hidden or minimised window again and asks for it to be made active.
bool x11BringToFront(SDL_Window* window);
// The window is mapped and not minimised.
bool x11IsShown(SDL_Window* window);
// The window manager lists the window as full screen (false also when there is none to ask).
bool x11IsFullscreen(SDL_Window* window);
// Asks the window manager to make the window full screen again.
bool x11RequestFullscreen(SDL_Window* window);

} // namespace engine
