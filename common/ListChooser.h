#pragma once

#include <initializer_list>
#include <string>

#include "app/SceneSupport.h"
#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "engine/ui/ListView.h"

// The list level chooser: one horizontally scrolling list of level buttons, opened centred on a
// remembered level, and a back button to the game chooser. One class serves every list chooser;
// a ListChooserDef says what differs.

struct ListChooserDef {
    // Its music (looped whenever it is built), what is decoded first (nothing when empty), and
    // its background.
    const char* music;
    std::initializer_list<const char*> preload;
    const char* background;
    // The levels: level `level`'s button and its pressed look ("" for none), drawn at `scale`,
    // and a picture over the lower part of the button (at `scale` too), or none.
    struct Levels {
        int count;
        std::string (*picture)(int level);
        const char* pressed;
        float scale;
        std::string (*badge)(int level) = nullptr;
    } levels;
    // Where the caption of a button is read ("<text><level>" over the button), or nullptr for no
    // caption.
    const char* captionKey;
    // The scene level `level` (from 1) opens, through a fade of 1 s, and the way back to the game
    // chooser (1 s).
    engine::Scene* (*open)(int level);
    engine::TransitionKind backTransition;
};

class ListChooser : public engine::Layer {
public:
    explicit ListChooser(const ListChooserDef& def) : def_(def) {}

    bool init() override;
    void selectedItemEvent(engine::Ref* sender, engine::ListView::EventType type);
    void keyback();

    bool onTouchBegan(engine::Touch*, engine::Event*) { return true; }
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

protected:
    // The level to centre, from 1.
    virtual int centredLevel() const = 0;
    virtual void keepCentredLevel(int level) = 0;

private:
    const ListChooserDef& def_;
    engine::Size win_;
    engine::Sprite* backButton_ = nullptr;
    engine::ListView* list_ = nullptr;
};

// The part every list chooser class repeats: its own remembered level and building it as a scene.
template <typename Self>
class ListChooserOf : public ListChooser {
public:
    // The level to centre when the list is built, from 1.
    static inline int itemNo = 1;

    static engine::Scene* createScene(int item) {
        itemNo = item;
        return sceneWith(create());
    }
    static Self* create() { return engine::createAutoreleased<Self>(); }

protected:
    using ListChooser::ListChooser;
    int centredLevel() const override { return itemNo; }
    void keepCentredLevel(int level) override { itemNo = level; }
};
