#pragma once

#include <string>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/scene/Sprite.h"

// The object-naming game: eight gates of eight objects in a 4 × 2 grid. Tapping an object shows
// its name above it (hiding any other) and says it; tapping a shown name says it again. Arrows
// step through the gates, wrapping 1 ↔ 8; the gate shown is remembered in "game662_gateId".
class Game662GameSence : public engine::Layer {
public:
    // The gate being shown, 1..gateCount.
    static int gateId;
    static int gateCount;
    static constexpr int kGateCount = 8;

    static engine::Scene* createScene(int gateId);
    static Game662GameSence* create();
    bool init() override;

    // The 16 pictures of a gate: odd tags are the objects, tag n + 1 is the name of object n.
    void addGameObjs(int gate);
    // One picture of the object list at design point (x, y), window scale (scaleX, scaleY).
    void addObjSprite(const std::string& file, float x, float y, float scaleX, float scaleY, int tag);
    // Hides every visible name (even tag).
    void hideenAllNameObj();
    // Shows the name of the object tagged `tag`.
    void showObjNameObj(int tag);
    void scaleOnce(engine::Node* node, float factor);
    int getPrevId() const;
    int getNextId() const;
    void keyback();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch*, engine::Event*) {}
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

private:
    // The arrows: click, pulse the arrow, then the given gate enters through `kind` over 0.6 s.
    void openGate(engine::Sprite* arrow, int gate, engine::TransitionKind kind);

    engine::Size winSize;
    engine::Sprite* backBtn = nullptr;
    engine::Sprite* prevBtn = nullptr;
    engine::Sprite* nextBtn = nullptr;
    // The gate's pictures in creation order (tag 1 first); the scene graph owns them.
    std::vector<engine::Sprite*> objList;
    int startCount = 0;
};
