#pragma once

#include <string>

#include "common/PagedChooser.h"

// The hook game's chooser page for `finishedLevels` levels finished: finished / 5 + 1, except
// that all five finished (5) stays on page 1.
int hookGamePage(int finishedLevels);

// The highest hook gate won ("finishGateId_game303"), 0 (none) to 5.
int finishedHookGates();

// The hook game's level chooser: its five gates in one row on one page. Gates up to one past
// the highest gate won are open and show their number; a closed gate only says "wrong". Paging
// stops at the ends of the page range instead of wrapping, so on the single page every swipe is
// "wrong".
class Game303GateSence : public PagedChooserOf<Game303GateSence> {
public:
    // The music flag under the name the hook game's callers know.
    static inline bool& changeBgMusic = isChaneBgMusic;

    static constexpr int kGateCount = 5;

    Game303GateSence();

    // A gate is open when it is at most one past the highest gate won.
    bool isGateOpen(int gateId) const { return gateId <= finishedGateId_ + 1; }

protected:
    void readProgress() override;
    bool isOpen(int gate) const override { return isGateOpen(gate); }
    std::string iconPicture(int gate) const override;
    // An open gate shows its number.
    void decorateIcon(int gate, const engine::Vec2& position) override;
    engine::Scene* recordScene(int gate) override;

private:
    int finishedGateId_ = 0;
};
