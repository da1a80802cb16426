// A game sees itself and every layer below it.
#include "app/GameRegistry.h"
#include "app/Navigation.h"
#include "common/PagedChooser.h"
#include "data/SqliteManager.h"
#include "engine/core/Director.h"
#include "games/game303/GameSence303.h"
#include "util/GameUtil.h"
