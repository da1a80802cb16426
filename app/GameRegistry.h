#pragma once

#include <span>

namespace engine {
class Scene;
}

// The games the game chooser lists, in its order: entry N (from 1) is gameRegistry()[N - 1].
// Everything that depends on which games there are reads this one table: the chooser's entries
// and what they open, the loading scene's entry pictures and their count, the range of
// `--games`, and the tests of the generated chooser pictures and of the README's list of games.
// Adding a game is one row in app/GameRegistry.cpp plus its folder under games/.
struct GameEntry {
    // The game's number, which names its folder and its files: 662 is games/game662/.
    int number;
    // What the game is, in a few words.
    const char* name;
    // Its picture in the game chooser.
    const char* picture;
    // The settings key where the game remembers its place (level, page, card), the place at the
    // first start, and the range of places: a stored value outside it reads as its nearest end.
    const char* settingsKey;
    int settingsDefault;
    int firstPlace;
    int lastPlace;
    // The game's first scene at a place within the range.
    engine::Scene* (*open)(int place);
};

std::span<const GameEntry> gameRegistry();

// The game behind chooser entry `entry` (from 1), or nullptr for a number the table does not hold.
const GameEntry* gameAtEntry(int entry);
