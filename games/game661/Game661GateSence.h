#pragma once

#include <string>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"

// The quiz chooser: one page of six quiz icons in two rows of three. A tapped icon starts its
// quiz; a swipe only says "wrong" (there is no other page to go to); the page arrows are built
// hidden and the chooser draws no page dots.
class Game661GateSence : public engine::Layer {
public:
    // The page shown, from 1.
    static int curentPageNo;
    // Whether building the chooser (re)starts its music.
    static bool isChaneBgMusic;

    static engine::Scene* createScene(int pageNo, bool changeBgMusic);
    static Game661GateSence* create();
    bool init() override;

    // The icons of the current page and the two (hidden) arrows.
    void initCurrentPageObj();
    // One quiz icon at slot 1..6, window scale `scale`, tagged with its quiz.
    void addSpriteIcon(const std::string& file, int slot, int recordNo, float scale);
    int getPrevPageNo() const;
    int getNextPageNo() const;
    void keyback();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

    // The first scene of quiz `quizId` (1..6), or nullptr for any other number.
    static engine::Scene* quizScene(int quizId);

private:
    engine::Size winSize;
    float touchStartX = 0;
    float touchEndX = 0;
    engine::Sprite* backBtn = nullptr;
    engine::Sprite* prevBtn = nullptr;
    engine::Sprite* nextBtn = nullptr;
    // The page's icons, slot 1 first; the scene graph owns them.
    std::vector<engine::Sprite*> iconList;
    int pageCount = 0;
};
