// The shell reaches the games through the registry only.
#include "games/game583/GameSence583.h"
