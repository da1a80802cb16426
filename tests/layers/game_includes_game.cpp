// A game may not see another game.
#include "games/game515/GameSence515.h"
