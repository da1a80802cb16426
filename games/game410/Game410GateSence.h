#pragma once

#include "common/ListChooser.h"

// The platformer's level list: ten level pictures in a horizontal list, opened centred on the
// level last started. Every level is open; a tap starts it, back returns to the game chooser.
class Game410GateSence : public ListChooserOf<Game410GateSence> {
public:
    static constexpr int kLevelCount = 10;

    Game410GateSence();
};
