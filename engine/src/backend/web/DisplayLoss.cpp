// The browser build has no X server connection to lose: the tab's page is the display.
#include "backend/sdl/DisplayLoss.h"

namespace engine {

void endAtOnceIfTheDisplayGoes(const std::string&) {}

} // namespace engine
