#pragma once

#include <string>

#include "common/PagedChooser.h"

// The quiz chooser: one page of six quiz icons in two rows of three. A tapped icon starts its
// quiz; a swipe only says "wrong" (there is no other page to go to); the page arrows are built
// hidden and the chooser draws no page dots.
class Game661GateSence : public PagedChooserOf<Game661GateSence> {
public:
    static constexpr int kQuizCount = 6;
    static constexpr int kPageCount = 1;

    Game661GateSence();

    // The first scene of quiz `quizId` (1..6), or nullptr for any other number.
    static engine::Scene* quizScene(int quizId);

protected:
    std::string iconPicture(int quiz) const override;
    engine::Scene* recordScene(int quiz) override { return quizScene(quiz); }
};
