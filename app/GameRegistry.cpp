/*
 * Holds the fixed table of games and hands it out whole or by chooser entry. Each row ties a
 * game's stored place to a captureless lambda that makes its first scene, so a caller needs no
 * scene class to open a game. The row for 303 counts places from 0 and turns the place into a page
 * through hookGamePage; the other rows start at 1 and pass the place straight on. Table order is
 * entry order, so moving a row renumbers the entries.
 */
#include "app/GameRegistry.h"

#include "games/game303/Game303GateSence.h"
#include "games/game410/Game410GateSence.h"
#include "games/game515/Game515GateSence.h"
#include "games/game583/Game583GateSence.h"
#include "games/game619/Game619GameSence.h"
#include "games/game661/Game661GateSence.h"
#include "games/game662/Game662GameSence.h"

using engine::Scene;

namespace {

// One row per game, in the chooser's order: number, what it is, chooser picture, where its place
// is stored, the first start's place, the range of places, and how it opens at a place.
constexpr GameEntry kGames[] = {
    {662, "object naming", "gate1.png", "game662_gateId", 1, 1, Game662GameSence::kGateCount,
     [](int place) -> Scene* { return Game662GameSence::createScene(place); }},
    {515, "drag-and-match", "gate2.png", "pageNo_game515", 1, 1, Game515GateSence::kPageCount,
     [](int place) -> Scene* { return Game515GateSence::createScene(place, true); }},
    {619, "fruit and vegetable cards", "gate3.png", "itemId_game619", 1, 1, Game619GameSence::kCardCount,
     [](int place) -> Scene* { return Game619GameSence::createScene(place, false); }},
    {583, "memory cards", "gate4.png", "itemId_game583", 1, 1, Game583GateSence::kLevelCount,
     [](int place) -> Scene* { return Game583GateSence::createScene(place); }},
    {661, "quizzes", "gate5.png", "pageNo_game661", 1, 1, Game661GateSence::kPageCount,
     [](int place) -> Scene* { return Game661GateSence::createScene(place, true); }},
    {303, "hook game", "gate6.png", "finishGateId_game303", 0, 0, Game303GateSence::kGateCount,
     [](int place) -> Scene* { return Game303GateSence::createScene(hookGamePage(place), true); }},
    {410, "platformer", "gate7.png", "itemId_game410", 1, 1, Game410GateSence::kLevelCount,
     [](int place) -> Scene* { return Game410GateSence::createScene(place); }},
};

} // namespace

// The span views static storage, so pointers into it stay valid for the whole run.
std::span<const GameEntry> gameRegistry() { return kGames; }

const GameEntry* gameAtEntry(int entry) {
    // Entry 3 gives kGames[2], game 619; 0 and 8 give nullptr.
    if (entry < 1 || entry > static_cast<int>(std::size(kGames))) return nullptr;
    return &kGames[entry - 1];
}
