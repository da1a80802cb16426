#include "games/game583/Game583GateSence.h"

#include <string>

#include "games/game583/GameSence583.h"

using namespace engine;

namespace {

const ListChooserDef kChooser = {
    .music = "bgmusic_game583_gate.mp3",
    .preload = {"game583_gatebg.png", "btn_fallback.png", "game583_gate_itembg.png", "game583_gate_itembg_light.png"},
    .background = "game583_gatebg.png",
    // Each level's button, and below its caption the cards it deals as small cards, for a child
    // who cannot read the caption.
    .levels = {Game583GateSence::kLevelCount, [](int) -> std::string { return "game583_gate_itembg.png"; },
               "game583_gate_itembg_light.png", 0.75f,
               [](int level) -> std::string { return "game583_gate_cards_" + std::to_string(level) + ".png"; }},
    .captionKey = "game583_nandu", .open = [](int level) -> Scene* { return GameSence583::createScene(level, false); },
    .backTransition = TransitionKind::FlipX};

} // namespace

Game583GateSence::Game583GateSence() : ListChooserOf(kChooser) {}
