/*
 * Defines the gate chooser of game303: a constant table sets pictures, slots, arrows and
 * transitions, and the overrides supply what differs by gate or progress. readProgress stores the
 * finished gate, the icon methods use isGateOpen to pick a gate's picture and decide on its
 * number, and recordScene creates the game scene for a gate.
 */
#include "games/game303/Game303GateSence.h"

#include "app/StoredPlace.h"
#include "engine/scene/Label.h"
#include "engine/services/Settings.h"
#include "games/game303/GameSence303.h"

using namespace engine;

namespace {

// Gate slots 1..5 in percent of the window: one row across the middle.
constexpr ChooserSlot kSlots[] = {{10, 45}, {30, 45}, {50, 45}, {70, 45}, {90, 45}};

const PagedChooserDef kChooser = {
    .look = {"bgmusic_game303_gate.mp3", "game303_gatebg.png", "btn_fallback4.png"}, .pageKey = nullptr,
    .preload = {{"game303_gatebg.png", "btn_fallback4.png", "game303_gate_open.png", "game303_gate_close.png",
                 "btn_prev.png", "btn_next.png"}, false},
    .records = {Game303GateSence::kGateCount, kSlots, 1.0f}, .paging = ChooserPaging::StopAtEnds,
    .arrows = {"btn_prev.png", "btn_next.png", {70, 7}, {90, 7}, false}, .dots = {nullptr, nullptr},
    .transitions = {TransitionKind::SplitRows, TransitionKind::FlipY}};

} // namespace

// 0 to 4 finished levels give page 1 and 6 gives page 2. Exactly 5 would also divide to page 2, so
// its own case holds it on page 1.
int hookGamePage(int finishedLevels) { return finishedLevels == 5 ? 1 : finishedLevels / 5 + 1; }

Game303GateSence::Game303GateSence() : PagedChooserOf(kChooser) {}

int finishedHookGates() { return storedPlace("finishGateId_game303", 0, 0, Game303GateSence::kGateCount); }

void Game303GateSence::readProgress() { finishedGateId_ = finishedHookGates(); }

std::string Game303GateSence::iconPicture(int gate) const {
    return isGateOpen(gate) ? "game303_gate_open.png" : "game303_gate_close.png";
}

void Game303GateSence::decorateIcon(int gate, const Vec2& position) {
    // A closed gate shows its picture without a number.
    if (!isGateOpen(gate)) return;
    auto* number = Label::createWithSystemFont(std::to_string(gate), "Arial", 66);
    number->setAnchorPoint(Vec2(0.5f, 0.5f));
    number->setPosition(position);
    setWindowScale(number, 1, winSize());
    number->setTextColor(Color4B{255, 255, 255, 255});
    addChild(number);
}

Scene* Game303GateSence::recordScene(int gate) { return GameSence303::createScene(gate); }
