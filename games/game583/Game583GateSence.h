#pragma once

#include "common/ListChooser.h"

// The memory-card game's level list: 15 captioned buttons in a horizontal list, opened centred
// on the level last played. A tap starts that level; back returns to the game chooser.
class Game583GateSence : public ListChooserOf<Game583GateSence> {
public:
    static constexpr int kLevelCount = 15;

    Game583GateSence();
};
