#pragma once

#include <functional>
#include <string>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ListView.h"

namespace engine {
class Event;
class Scene;
class Sprite;
class StringTable;
class Touch;
} // namespace engine

// The game chooser: a horizontal list of game entries; a tap opens the game where it left off.
class GateSence : public engine::Layer {
public:
    // The entry (from 1) centred when the chooser is built.
    static int itemNo;
    // Kept for the callers that pass it; the chooser plays its music on every build.
    static bool changeBgMusic;

    static engine::Scene* createScene(int itemNo, bool changeBgMusic);
    static GateSence* create();
    bool init() override;

    void selectedItemEvent(engine::Ref* sender, engine::ListView::EventType type);
    void selectedItemEventScrollView(engine::Ref* sender, engine::ListView::ScrollEventType type);
    // Back to the main menu.
    void keyback();

    // Effect helpers.
    void runAnimOnce(const char* prefix, int count, int xPercent, int yPercent, float scale, float frameDelay);
    void blink(engine::Node* node);
    void rotate(engine::Node* node);
    void scaleBigToSmallRepeat(engine::Node* node);
    int range_random(int a, int b);

    bool onTouchBegan(engine::Touch*, engine::Event*) { return true; }
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

    // What entry `entry` (from 1) opens, reading the game's own remembered place when called;
    // empty for an entry whose game is not part of the build.
    static std::function<engine::Scene*()> entryOpener(int entry);

    // The entries' spoken names: "gate_name" entry ".mp3".
    static std::string entryVoice(int entry);

private:
    // Every frame: the scroll arrows follow the list, the entry nearest the centre is named when
    // the list comes to rest, and an entry held still long enough is named.
    void watchList(float dt);
    // The arrows scroll the list by one entry (`step` −1 left, +1 right).
    void scrollByEntry(int step);
    // Each arrow shown while more entries lie its way.
    void updateArrows();
    // The first entry (from 0) whose left edge is at or right of the list's left edge.
    int firstShownIndex() const;
    float entryStride() const;
    void sayEntry(int index);

    engine::Size winSize_;
    engine::StringTable* strings_ = nullptr;
    engine::Sprite* backPicture_ = nullptr;
    engine::ListView* listView_ = nullptr;
    // The scroll arrows, only when the entries do not all fit.
    engine::Sprite* leftArrow_ = nullptr;
    engine::Sprite* rightArrow_ = nullptr;
    // The list's scroll offset last frame, and how many frames it has kept still.
    float lastOffset_ = 0;
    bool watching_ = false;
    bool moved_ = false;
    int stillFrames_ = 0;
    // The entry held since the touch began (-1 none), for how long, and whether it was named.
    int heldEntry_ = -1;
    float heldSeconds_ = 0;
};
