#pragma once

#include <vector>

#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"

// One level of the hook game. A hook hangs on a short rope from a base near the top and swings
// from 80° left to 80° right of straight down, one degree per tick of a 1/30 s loop. A tap shoots
// it 600 design units along its direction; the first object it touches is pulled back to the
// base and scored when the hook gets there. Reaching the level's target before the clock runs
// out wins the level and unlocks the next one.
class GameSence303 : public engine::Layer {
public:
    // The gate played, 1..5.
    static int id;

    // What the hook is doing.
    enum HookState { kSwinging = 0, kShooting = 1, kPullingBack = 2 };

    static engine::Scene* createScene(int id);
    static GameSence303* create();
    bool init() override;

    // Resets the play state, loads the gate's row of the level table and places its objects.
    // A gate outside 1..5 keeps the level values as they were.
    void initData(int gate);
    void updateTime(int seconds);
    // "score / target".
    void updateScore(int score, int target);
    // One object of a random kind at a random place in the lower half, first in the list.
    void addRandomEnemy();
    // The point at radius r and angle a (degrees) around (cx, cy), with θ = −a × 3.14 / 180.
    static engine::Vec2 getCirclePoint(float cx, float cy, float r, float angle);

    // One tick of the play loop (every 1/30 s of game time).
    void frameLoop(float dt);
    // One swing step, turning at ±80°.
    void gouziLeftAndRightMove();
    // Within 5 design units of each other on both axes.
    bool isPointNearPoint(const engine::Vec2& a, const engine::Vec2& b) const;
    // More than 10 design units outside the window.
    bool isSpriteOverScreen(const engine::Node* sprite) const;
    // The catch burst at (x, y).
    void playSpalshAnim(float x, float y, int kind);
    // The score picture rising from (x, y) and flying to (toX, toY).
    void playPointAnimam(float x, float y, float toX, float toY, bool add, int kind);
    // The result panel with main, retry and (won, not the last gate) next.
    void showResult(bool won);
    // Back to the chooser, on the page of this gate.
    void keyback();
    // The gate after this one, held at 5.
    int getNextId() const;
    int range_random(int a, int b);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch*, engine::Event*) {}
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

    // Redraws the rope from the base to the hook, before anything of the scene is drawn.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform, std::uint8_t parentOpacity,
               const engine::Color3B& parentColor) override;
    void onDraw();

    // For tests: the play state.
    int hookState() const { return hookState_; }
    int hookAngle() const { return hookAngle_; }
    int score() const { return score_; }
    int targetScore() const { return targetScore_; }
    int remainingTime() const { return remainingTime_; }
    bool isGameOver() const { return gameOver_; }
    bool isWon() const { return won_; }
    int ropeLength() const { return ropeLength_; }
    const engine::Vec2& shotStart() const { return shotStart_; }
    engine::Sprite* hook() const { return hook_; }
    engine::Sprite* base() const { return base_; }
    engine::Sprite* caughtObject() const { return caught_; }
    // Every object placed, newest first.
    const std::vector<engine::Sprite*>& objects() const { return objects_; }

private:
    static constexpr const char* kLoopKey = "game303.loop";

    // Turns the hook to its angle and hangs it on the rope's circle around the base.
    void hangHook();
    void shoot();
    void testCatch();
    void pullBack();
    // Stores this gate under "finishGateId_game303" once the score has reached the target,
    // only upward.
    void storeWinIfReached();
    // The hook missed: back to where the shot began in 2 s, with nothing.
    void returnEmpty();
    // Stops the play loop and replaces the scene through `kind`.
    void leaveTo(engine::Scene* scene, engine::TransitionKind kind);
    // `picture` at (x %, y %), window scale `scale`, anti-aliased when `smooth`, added at z-order `z`.
    engine::Sprite* addPicture(engine::Sprite* picture, float xPercent, float yPercent, float scale, bool smooth,
                               int z);

    engine::Size winSize_;
    engine::Sprite* backBtn_ = nullptr;
    int finishedGateId_ = 0;
    int tickCount_ = 0;
    engine::Sprite* mainBtn_ = nullptr;
    engine::Sprite* nextBtn_ = nullptr;
    engine::Sprite* retryBtn_ = nullptr;
    engine::Sprite* base_ = nullptr;
    engine::Sprite* hook_ = nullptr;
    int ropeLength_ = 0;
    int hookAngle_ = 0;
    bool swingDecreasing_ = true;
    int hookState_ = kSwinging;
    engine::Vec2 shotStart_;
    engine::Sprite* caught_ = nullptr;
    bool gameOver_ = false;
    bool won_ = false;
    int resultDelay_ = 0;
    engine::Label* timeLabel_ = nullptr;
    engine::Label* scoreLabel_ = nullptr;
    int remainingTime_ = 0;
    int score_ = 0;
    int targetScore_ = 0;
    int lowestKind_ = 0;
    int highestKind_ = 0;
    int objectCount_ = 0;
    // The objects, newest first; the scene graph owns them.
    std::vector<engine::Sprite*> objects_;
    engine::DrawNode* rope_ = nullptr;
};
