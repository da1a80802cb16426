#pragma once

#include <string>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Texture;
}

// One level of the memory-card game: 2 × id + 2 face-down cards on a grid that grows from the
// middle; two cards turned in a try are compared on the twelfth 0.1 s tick, a pair vanishes, a
// mismatch turns back. When every pair is found the result panel follows ten ticks later.
class GameSence583 : public engine::Layer {
public:
    // The level, 1..15.
    static int id;
    // Kept for the scene's callers; cleared by retry and next.
    static bool isAutoPlay;

    // Number of card slots on the table and their positions, in window percent.
    static constexpr int kSlotCount = 32;
    static const int kSlotX[kSlotCount];
    static const int kSlotY[kSlotCount];

    static engine::Scene* createScene(int id, bool isAutoPlay);
    static GameSence583* create();

    GameSence583() = default;
    ~GameSence583() override = default;
    bool init() override;

    // Shuffles in place, reseeding with the clock's second first: two shuffles within the same
    // second give the same order.
    static void random(int* values, int count);

    void addAllClosedSprite();
    void addOneClosedSprite(engine::Texture* texture, int x, int y, int value);
    void turn(engine::Sprite* card);
    void turnFinishCallback(engine::Sprite* card);
    void turnBack(engine::Sprite* card);
    void turnBackFinishCallback(engine::Sprite* card);
    void playAnim(float x, float y);
    void actionAnimFinishCallback(engine::Node* node);
    void playPointAnimam(float x0, float y0, float x1, float y1, bool add, int k);
    void addResultSprites(bool success);
    void scaleOnce(engine::Node* node, float factor);
    void blink(engine::Sprite* card);
    void stopBlink(engine::Sprite* card);
    void resetData();
    int getPrevId() const;
    int getNextId() const;
    int range_random(int low, int high);
    void keyback();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch*, engine::Event*) {}
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

    // The 0.1 s tick: the compare and result countdowns.
    void tick(float dt);

    // For tests: the dealt values in dealing order and the play state.
    const std::vector<int>& cardValues() const { return values_; }
    const std::vector<engine::Sprite*>& cards() const { return cards_; }
    int openCount() const { return openCount_; }
    int compareCountdown() const { return compareCountdown_; }
    bool isFinished() const { return finished_; }

private:
    static constexpr const char* kTimerKey = "game583.tick";

    void restartLevel(int level);
    void compareOpenCards();

    engine::Size win_;
    engine::Sprite* backButton_ = nullptr;
    engine::Sprite* levelBadge_ = nullptr;
    engine::Node* levelLabel_ = nullptr;

    int cardCount_ = 0;
    std::vector<int> values_;
    std::vector<engine::Sprite*> cards_;
    int matchedCount_ = 0;
    engine::Sprite* firstOpen_ = nullptr;
    engine::Sprite* secondOpen_ = nullptr;
    int openCount_ = 0;
    int compareCountdown_ = 12;
    int resultCountdown_ = 10;
    bool finished_ = false;
    engine::Sprite* mainButton_ = nullptr;
    engine::Sprite* retryButton_ = nullptr;
    engine::Sprite* nextButton_ = nullptr;
};
