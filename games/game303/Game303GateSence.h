#pragma once

#include <string>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"

// The hook game's level chooser: its five gates in one row on one page. Gates up to one past
// the highest gate won are open and show their number; a closed gate only says "wrong". Paging
// stops at the ends of the page range instead of wrapping, so on the single page every swipe is
// "wrong".
class Game303GateSence : public engine::Layer {
public:
    // The page laid out, from 1.
    static int curentPageNo;
    // Whether building the chooser (re)starts its music: set when entered from outside, cleared
    // when paging so the music plays on.
    static bool changeBgMusic;

    static engine::Scene* createScene(int pageNo, bool changeBgMusic);
    static Game303GateSence* create();
    bool init() override;

    // The gate icons of the current page and, where there is a page that way, the page buttons.
    void initCurrentPageObj();
    // One gate icon at slot 1..5, window scale `scale`, tagged with its gate; an open gate also
    // gets its number.
    void addSpriteIcon(const std::string& picture, int slot, int gateId, float scale);
    void keyback();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

    // A gate is open when it is at most one past the highest gate won.
    bool isGateOpen(int gateId) const { return gateId <= finishedGateId + 1; }

private:
    // Click, then a fresh chooser on `page` through `kind`; the music plays on.
    void openPage(int page, engine::TransitionKind kind);

    engine::Size winSize;
    int finishedGateId = 0;
    engine::Sprite* backBtn = nullptr;
    engine::Sprite* prevBtn = nullptr;
    engine::Sprite* nextBtn = nullptr;
    // The page's gate icons, gate 1 first; the scene graph owns them.
    std::vector<engine::Sprite*> iconList;
    int pageCount = 0;
    engine::Vec2 touchBegin;
    float touchEndX = 0;
};
