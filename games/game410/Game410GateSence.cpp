/*
 * Describes the platformer's level list as data for the shared list chooser: its music and
 * background, a picture name for each level, and the function that makes the scene of a chosen
 * level.
 */
#include "games/game410/Game410GateSence.h"

#include "app/SceneSupport.h"
#include "games/game410/GameSence410.h"

using namespace engine;

namespace {

const ListChooserDef kChooser = {
    .music = "bgmusic_game410_gate.mp3", .preload = {}, .background = "game410_gatebg.png",
    .levels = {Game410GateSence::kLevelCount, [](int level) { return numberedName("game410_gateicon_", level, ".png"); },
               "", 0.7f},
    .captionKey = nullptr, .open = [](int level) -> Scene* { return GameSence410::createScene(level, false); },
    .backTransition = TransitionKind::FlipX};

} // namespace

Game410GateSence::Game410GateSence() : ListChooserOf(kChooser) {}
