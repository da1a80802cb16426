/*
 * Defines a single-page quiz chooser as constant data and supplies what its shared base needs for
 * each quiz: an icon picture and the scene to open. The base is built from kChooser, and
 * recordScene in the header passes the chosen quiz on to quizScene. Quiz numbers start at 1 in
 * both places.
 */
#include "games/game661/Game661GateSence.h"

#include "games/game661/Game661GameFiveSence.h"
#include "games/game661/Game661GameFourSence.h"
#include "games/game661/Game661GameOneSence.h"
#include "games/game661/Game661GameSixSence.h"
#include "games/game661/Game661GameThreeSence.h"
#include "games/game661/Game661GameTwoSence.h"

using namespace engine;

namespace {

// Icon slots 1..6 in percent of the window: two rows of three.
constexpr ChooserSlot kSlots[] = {{23, 62}, {50, 62}, {77, 62}, {23, 27}, {50, 27}, {77, 27}};

// The icon count comes from kQuizCount while the positions come from kSlots, so a new quiz needs
// both changed, plus a case in quizScene.
const PagedChooserDef kChooser = {
    .look = {"game661_gate_bgmusic.mp3", "game661_gatebg.png", "btn_fallback.png"}, .pageKey = "pageNo_game661",
    .preload = {{}, false}, .records = {Game661GateSence::kQuizCount, kSlots, 0.9f}, .paging = ChooserPaging::None,
    .arrows = {"gamebaby_btn_prev4.png", "gamebaby_btn_next4.png", {7, 10}, {93, 10}, true}, .dots = {nullptr, nullptr},
    .transitions = {TransitionKind::SplitCols, TransitionKind::FlipX}};

} // namespace

Game661GateSence::Game661GateSence() : PagedChooserOf(kChooser) {}

std::string Game661GateSence::iconPicture(int quiz) const { return numberedName("game661_button", quiz, ".png"); }

// For quiz 2 the second argument is the object to find, so it starts at object 1.
Scene* Game661GateSence::quizScene(int quizId) {
    switch (quizId) {
    case 1: return Game661GameOneSence::createScene(1);
    case 2: return Game661GameTwoSence::createScene(2, 1);
    case 3: return Game661GameThreeSence::createScene(3, 1);
    case 4: return Game661GameFourSence::createScene(4, 1);
    case 5: return Game661GameFiveSence::createScene(5);
    case 6: return Game661GameSixSence::createScene(6, 1);
    default: return nullptr;
    }
}
