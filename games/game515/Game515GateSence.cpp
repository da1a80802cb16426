#include "games/game515/Game515GateSence.h"

#include "games/game515/GameSence515.h"

using namespace engine;

namespace {

// Icon slots 1..8 in percent of the window: two rows of four.
constexpr ChooserSlot kSlots[] = {
    {13, 55}, {38, 55}, {63, 55}, {88, 55}, {13, 30}, {38, 30}, {63, 30}, {88, 30},
};

const PagedChooserDef kChooser = {
    .music = "bgmusic_game515_gate.mp3",
    .pageKey = "pageNo_game515",
    .preload = {"game515_gatebg.png", "btn_fallback2.png", "gamebaby_btn_prev.png", "gamebaby_btn_next.png", "ball.png",
                "ball_selected2.png"},
    .preloadIcons = true,
    .background = "game515_gatebg.png",
    .backButton = "btn_fallback2.png",
    .recordCount = 32,
    .slots = kSlots,
    .iconScale = 0.9f,
    .paging = ChooserPaging::Wrap,
    .prevArrow = "gamebaby_btn_prev.png",
    .nextArrow = "gamebaby_btn_next.png",
    .prevAt = {7, 10},
    .nextAt = {93, 10},
    .smoothArrows = true,
    .dot = "ball.png",
    .currentDot = "ball_selected2.png",
    .openTransition = TransitionKind::SplitCols,
    .backTransition = TransitionKind::FlipX,
};

} // namespace

Game515GateSence::Game515GateSence() : PagedChooserOf(kChooser) {}

std::string Game515GateSence::iconPicture(int level) const { return numberedName("game515_obj_", level, ".png"); }

Scene* Game515GateSence::recordScene(int level) { return GameSence515::createScene(level); }
