#pragma once

#include <box2d/box2d.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/TmxMap.h"

// One level of the platformer: a boy walks and jumps over the ground tiles of a tile map (Box2D
// bodies) and eats the fruits placed in it. Each fruit eaten opens a card with its picture, names
// and voices; closing the card flies the fruit into one of three slots of the bottom bar. When
// every fruit has been eaten and stored, the level is won and a result panel follows.
//
// Units: a map pixel is a design pixel; positions in the scene are map pixels × (width/800,
// height/480); 40 window pixels make one metre. The layer moves to scroll; the fixed pieces (the
// background, badge, buttons, bottom bar, slots and card) are moved the other way so that they
// stay still on the screen.
class GameSence410 : public engine::Layer, public b2ContactListener {
public:
    // The level being played, 1..10.
    static int id;
    // Kept for the scene's callers; nothing reads it.
    static bool isAutoPlay;

    static constexpr int kLastLevel = 10;
    static constexpr int kSlotCount = 3;
    static constexpr float kPixelsPerMetre = 40.0f;
    // The physics timer's interval and the world step it makes.
    static constexpr float kTimerInterval = 0.033f;
    static constexpr float kWorldStep = 0.0333f;
    // The scrolling world is 1600 × 1600 design pixels.
    static constexpr float kWorldExtent = 1600.0f;

    // Movement: what the walking buttons last asked for.
    enum Movement { kStanding = 0, kWalkingLeft = 1, kWalkingRight = 2 };

    static engine::Scene* createScene(int id, bool isAutoPlay);
    static GameSence410* create();

    GameSence410() = default;
    ~GameSence410() override;
    bool init() override;

    // --- the world and the level, built from the level's tile map --------------------------
    void initPhysics();
    // Loads "game410_gate<id>.tmx" and builds every cell of its layer "blocks", column by column
    // from the left, each column from the top. A map that is missing or has no such layer
    // builds nothing.
    void loadTmxObjs();
    // What one cell holds, by its GID: fruits 1..24 and 31..36, ground 25..29, the hero 37.
    void makeB2bodyByTmxGid(unsigned gid, int column, int row);
    // (x, y): the cell's bottom-left corner, (w, h): the size, in map pixels.
    void addBox(const std::string& name, int tag, float x, float y, float w, float h);
    void addHero(float x, float y, float w, float h);
    void addFruit(const std::string& name, int tag, float x, float y, float w, float h);

    // --- play --------------------------------------------------------------------------------
    // Every 0.033 s: steps the world, copies the bodies to their sprites, walks, scrolls and
    // eats at most one fruit.
    void update4Physics(float dt);
    // Every 1 s: wins the level once every fruit is eaten and stored.
    void checkLevelEnd(float dt);
    // The camera: keeps `heroPosition` (layer coordinates) in the middle of the screen inside
    // the world, and keeps the fixed pieces still.
    void setSceneScrollPosition(const engine::Vec2& heroPosition);
    // Landing on the top of a ground tile lets the hero jump again: the contact's first point lies
    // on the tile's top (at least 0.45 of its height above its centre) and no tile covers it.
    void BeginContact(b2Contact* contact) override;

    // --- the fruit card, the slots and the result --------------------------------------------
    void showFruitInfo(int n);
    void infoClose();
    void smallAndMove(engine::Sprite* sprite, const engine::Vec2& target);
    void smallAndMoveCallBack(engine::Node* node);
    void runLeftAnim();
    void runRightAnim();
    // A one-shot frame animation "<name>1.png" … "<name><count>.png" at (x, y) in points.
    void runAnimOnce(const std::string& name, int count, float x, float y, float scale, float delay);
    void showResult(bool won);
    int getNextId() const;

    // --- effect helpers ----------------------------------------------------------------------
    void blink(engine::Node* node);
    void scaleBigToSmallRepeat(engine::Node* node);
    void scaleOnce(engine::Node* node, float factor);
    void scaleOnce(engine::Sprite* sprite);
    int range_random(int low, int high);

    void keyback();

    // Touches: the walking and jump buttons act when a touch begins; lifting it over a walking
    // button stops the hero.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch*, engine::Event*) {}
    // The desktop keys: left and right arrows walk while held, the space bar and the up arrow
    // jump, exactly as the buttons do.
    void onKeyPressed(engine::KeyCode key);
    void onKeyReleased(engine::KeyCode key);

    // --- looking (tests, benchmarks) ---------------------------------------------------------
    b2World* getWorld() const { return world_.get(); }
    b2Body* getHeroBody() const { return heroBody_; }
    engine::Sprite* getHeroSprite() const;
    const std::vector<engine::Sprite*>& getFruits() const { return fruits_; }
    engine::Vec2 getScrollOffset() const { return scroll_; }
    bool isOnGround() const { return onGround_; }
    bool isCardOpen() const { return cardOpen_; }
    bool isFinished() const { return finished_; }
    int getMovement() const { return movement_; }
    int getEatenCount() const { return eaten_; }
    int getLevelState() const { return levelState_; }
    int getColumns() const { return columns_; }
    int getRows() const { return rows_; }
    // The fruit stored in slot 1..3, or nullptr.
    engine::Sprite* getStoredFruit(int slot) const;

private:
    // A piece that stays still on the screen while the layer scrolls.
    struct Fixed {
        engine::Node* node = nullptr;
        engine::Vec2 screen;
    };
    struct Slot {
        engine::Sprite* picture = nullptr;
        engine::Sprite* fruit = nullptr;
        engine::Vec2 screen;
    };
    // The card's five pictures, kept with their screen positions; none while the card is closed.
    enum CardPart { kCardBackground, kCardClose, kCardFruit, kCardChinese, kCardEnglish, kCardParts };
    bool cardShown() const { return card_[kCardBackground].node != nullptr; }

    // A picture centred at `screen` (a screen position, placed in the layer so that it shows
    // there now), window scale (sx, sy), anti-aliased, at `z`.
    engine::Sprite* addScreenSprite(const std::string& file, const engine::Vec2& screen, float sx, float sy, int z);
    engine::Sprite* addFixed(const std::string& file, float xPercent, float yPercent, float scale, int z);
    // The sprite of a cell, centred on it: ((x + w/2) × width/800, (y + h/2) × height/480).
    engine::Sprite* addCellSprite(const std::string& file, float x, float y, float w, float h);
    engine::Vec2 cellCentre(float x, float y, float w, float h) const;
    static b2Vec2 toMetres(const engine::Vec2& p) { return {p.x / kPixelsPerMetre, p.y / kPixelsPerMetre}; }

    // Whether a ground tile lies directly on top of this one: its top face is then inside the
    // ground, and a contact at its upper corner is the side of a wall, not a landing.
    bool isCovered(const b2Body* tile) const;

    // The controls, one path for the buttons and the keys.
    bool controlsRespond() const { return ready_ && !paused_ && !cardOpen_; }
    void pressWalk(int direction);
    void pressJump();
    void eatFruit(engine::Sprite* fruit);
    void runHeroAnim(const char* prefix);
    int firstEmptySlot() const;
    bool touchCard(const engine::Vec2& point);
    void touchSlot(const engine::Vec2& point);
    void replaceWithLevel(int level);

    engine::Size win_;
    engine::Size layout_;   // the second copy of the window size, for the layout
    engine::Size worldExtent_;
    bool finished_ = false;
    bool paused_ = false;
    bool ready_ = false;
    engine::Vec2 scroll_;

    std::vector<Fixed> fixed_;
    engine::Sprite* backButton_ = nullptr;
    engine::Sprite* leftButton_ = nullptr;
    engine::Sprite* rightButton_ = nullptr;
    engine::Sprite* jumpButton_ = nullptr;
    Slot slots_[kSlotCount];
    engine::Sprite* mainButton_ = nullptr;
    engine::Sprite* nextButton_ = nullptr;
    engine::Sprite* retryButton_ = nullptr;

    bool onGround_ = true;
    std::unique_ptr<engine::TmxMap> map_;
    std::unique_ptr<b2World> world_;
    b2Body* heroBody_ = nullptr;
    std::vector<b2Body*> movingBodies_;   // the bodies that can move (static tiles never do)
    std::vector<engine::Sprite*> fruits_;
    int columns_ = 0;
    int rows_ = 0;
    int levelState_ = 0;
    int movement_ = kStanding;
    int eaten_ = 0;

    bool cardOpen_ = false;
    std::array<Fixed, kCardParts> card_{};
    int flying_ = 0;   // fruits on their way to a slot

    bool leftHeld_ = false;
    bool rightHeld_ = false;
};
