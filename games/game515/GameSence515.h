#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/scene/Sprite.h"
#include "app/AnswerFeedback.h"

// One drag-and-match level: four silhouettes across the middle, the level's object at the bottom.
// Dropping the object on its own silhouette plays the win sequence (glide over, burst, voice,
// glide back, name pictures); a wrong silhouette plays a wrong sound and leaves it there.
// With "easyDrops_game515" set, a drop is judged on the silhouette it overlaps most, right when
// it covers more than half of its own, and a wrong drop flies back to where the drag began.
class GameSence515 : public engine::Layer {
public:
    // The level shown, 1..32, and the number of its object.
    static int id;
    // Silhouettes laid out, judged on a drop and hidden on a win.
    static int suiPianNum;

    static engine::Scene* createScene(int id);
    static GameSence515* create();
    bool init() override;
    ~GameSence515() override;

    // Four different object numbers, `id` among them once, in a random slot.
    void initNumArray();
    // Places the silhouettes of slots 1..suiPianNum across the middle.
    void addBgSprites();
    // The level's object at the bottom centre.
    void addMoveSprites();
    // The win sequence, step by step: glide onto the silhouette (1 s) …
    void objMove(engine::Node* picture, const engine::Vec2& point);
    void objMoveCallback(engine::Node* node);
    void hideAllObj();
    // … the burst at (x, y) (3 frames of 0.15 s) …
    void playAnim(float x, float y);
    // … the Chinese name and the glide back (2.1 s) …
    void actionAnimFinishCallback();
    // … and the two name pictures.
    void actionMoveFinishCallback();
    void scaleOnce(engine::Node* node, float factor);
    int getPrevId() const;
    int getNextId() const;
    bool isWin() const { return win; }
    bool isInNumArray(int n) const;
    // Within 20 design units on both axes.
    bool isNear(float x1, float y1, float x2, float y2) const;
    int range_random(int low, int high);
    void keyback();

    // The settings key of the easier drops (0 off, the default).
    static constexpr const char* kEasyDropsKey = "easyDrops_game515";
    // The easier rule on boxes: the silhouette with the largest overlap (the first in slot order
    // of equal ones), or nullptr for none; `right` tells whether it is the object's own and
    // covered more than half.
    static engine::Sprite* mostOverlapped(const engine::Rect& dropped, const std::vector<engine::Sprite*>& row,
                                          int own, bool* right);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

private:
    // The arrows: click, then `level` enters through a page turn of 1 s.
    void openLevel(int level, engine::TransitionKind kind);
    // Pulses the picture and says one of the object's names.
    void sayName(engine::Node* picture, const std::string& voice);
    // The silhouettes laid out, in slot order.
    std::vector<engine::Sprite*> laidOut() const;
    // A wrong drop on `target`: the sound, its shake, the fly-back with the easier drops, and the
    // hint on the second miss.
    void wrongDrop(engine::Sprite* dropped, engine::Sprite* target);

    engine::Size winSize;
    engine::Sprite* backBtn = nullptr;
    engine::Sprite* prevBtn = nullptr;
    engine::Sprite* nextBtn = nullptr;
    int numArray[4] = {0, 0, 0, 0};
    // Slot 1..4 → its silhouette (retained here as well as by the scene graph).
    std::map<int, engine::Sprite*> bgSprites;
    // The level's object, tagged with its number. The names are said and shown by this tag, not
    // by `id`: an arrow sets `id` to the next level while this scene plays out under the page turn.
    engine::Sprite* moveSprite = nullptr;
    engine::Sprite* cnSprite = nullptr;
    engine::Sprite* enSprite = nullptr;
    engine::Sprite* boomSprite = nullptr;
    engine::Sprite* draggedSprite = nullptr;
    bool win = false;
    bool easyDrops = false;
    // Where the object stood when the drag began (a wrong easier drop flies back there).
    engine::Vec2 dragStart;
    feedback::MissCount misses;
};
