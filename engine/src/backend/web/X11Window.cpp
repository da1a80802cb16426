// The browser build has no X11 window: every request says false, as on another video driver.
#include "backend/sdl/X11Window.h"

namespace engine {

bool x11BringToFront(SDL_Window*) { return false; }
bool x11IsShown(SDL_Window*) { return false; }
bool x11IsFullscreen(SDL_Window*) { return false; }
bool x11RequestFullscreen(SDL_Window*) { return false; }

} // namespace engine
