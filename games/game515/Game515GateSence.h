#pragma once

#include <string>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/scene/Sprite.h"

// The drag-and-match level chooser: 32 levels on four pages of eight icons, page dots, arrows
// and left / right swipes that wrap 1 ↔ 4. A tapped icon starts its level.
class Game515GateSence : public engine::Layer {
public:
    // The page shown, from 1.
    static int curentPageNo;
    // Whether building the chooser (re)starts its music: set when entered from outside, cleared
    // when paging so the music plays on.
    static bool isChaneBgMusic;

    static engine::Scene* createScene(int pageNo, bool changeBgMusic);
    static Game515GateSence* create();
    bool init() override;

    // Icons, arrows and page dots of the current page.
    void initCurrentPageObj();
    // One level icon at slot 1..8, window scale `scale`, tagged with its level.
    void addSpriteIcon(const std::string& file, int slot, int levelNo, float scale);
    // The row of page dots, the current one marked.
    void addPageIcon(int currentPage, int pageCount);
    int getPrevPageNo() const;
    int getNextPageNo() const;
    void keyback();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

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
