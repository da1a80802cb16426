#pragma once

#include <string>

#include "common/PagedChooser.h"

// The drag-and-match level chooser: 32 levels on four pages of eight icons, page dots, arrows
// and left / right swipes that wrap 1 ↔ 4. A tapped icon starts its level.
class Game515GateSence : public PagedChooserOf<Game515GateSence> {
public:
    static constexpr int kLevelCount = 32;
    static constexpr int kLevelsPerPage = 8;
    static constexpr int kPageCount = kLevelCount / kLevelsPerPage;

    Game515GateSence();

protected:
    std::string iconPicture(int level) const override;
    engine::Scene* recordScene(int level) override;
};
