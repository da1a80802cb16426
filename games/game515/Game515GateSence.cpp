/*
 * Describes a paged level chooser as data: one constant table holds the pictures, icon positions,
 * arrows, dots and transitions, and the constructor hands it to the shared base. The two overrides
 * turn a level number into its icon and its scene.
 */
#include "games/game515/Game515GateSence.h"

#include "games/game515/GameSence515.h"

using namespace engine;

namespace {

// Icon slots 1..8 in percent of the window: two rows of four.
constexpr ChooserSlot kSlots[Game515GateSence::kLevelsPerPage] = {
    {13, 55}, {38, 55}, {63, 55}, {88, 55}, {13, 30}, {38, 30}, {63, 30}, {88, 30},
};

const PagedChooserDef kChooser = {
    .look = {"bgmusic_game515_gate.mp3", "game515_gatebg.png", "btn_fallback2.png"}, .pageKey = "pageNo_game515",
    .preload = {{"game515_gatebg.png", "btn_fallback2.png", "gamebaby_btn_prev.png", "gamebaby_btn_next.png", "ball.png",
                 "ball_selected2.png"}, true},
    .records = {Game515GateSence::kLevelCount, kSlots, 0.9f}, .paging = ChooserPaging::Wrap,
    .arrows = {"gamebaby_btn_prev.png", "gamebaby_btn_next.png", {7, 10}, {93, 10}, true},
    .dots = {"ball.png", "ball_selected2.png"}, .transitions = {TransitionKind::SplitCols, TransitionKind::FlipX}};

} // namespace

Game515GateSence::Game515GateSence() : PagedChooserOf(kChooser) {}

// The icon is the same picture the level later uses as its draggable piece.
std::string Game515GateSence::iconPicture(int level) const { return numberedName("game515_obj_", level, ".png"); }

// Creating the scene also stores the level in GameSence515's static id.
Scene* Game515GateSence::recordScene(int level) { return GameSence515::createScene(level); }
