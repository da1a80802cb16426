// The layer under the games may not see them.
#include "games/game303/Game303GateSence.h"
