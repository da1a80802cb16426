#pragma once

#include <map>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Label;
class Scene;
class Sprite;
class StringTable;
class Texture;
class Touch;
} // namespace engine

// The main menu: pulsing title letters, twinkling stars, the start, sound, exit and comment
// buttons, and the privacy / user-agreement dialogs shown over it.
class MenuSence : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MenuSence* create();
    ~MenuSence() override;
    bool init() override;

    void addTitleSprite();
    void titleMove(int tag);
    void titleMoveCallback(engine::Node* node);
    // Ends the application at once (in the kiosk mode, past the parent gate).
    void keyback();

    // The dialogs.
    void accordAppUseTimeShowYszc();
    void showFirstStartYszcAndYhxy();
    void hideFirstStartYszcAndYhxy();
    void showSecondStartYszcAndYhxy();
    void hideSecondStartYszcAndYhxy();
    // Hands the user's decision to the host activity (Java "isUserAgreeYszc" on the object that
    // "rtnActivity" returns); without a Java VM, to the engine's activity bridge.
    void callAndroid(bool agree);
    void doDelayExit();
    void doDelayExitCallback(engine::Node* node);

    // Effect helpers.
    void runAnimOnce(const char* prefix, int count, int xPercent, int yPercent, float scale, float frameDelay);
    void runAnimRepeatForever(const char* prefix, int count, int xPercent, int yPercent, float scale,
                              float frameDelay);
    void blink(engine::Node* node);
    void rotate(engine::Node* node);
    void scaleBigToSmallRepeat(engine::Node* node);
    int range_random(int a, int b);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch*, engine::Event*) {}
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

private:
    void buildFirstDialog();
    void buildSecondDialog();
    // Adds a dialog node: hidden, z-order 5, at (px %, py %).
    void addDialogNode(engine::Node* node, float px, float py);
    void touchFirstDialog(const engine::Vec2& point);
    void touchSecondDialog(const engine::Vec2& point);
    void switchSound();
    void showSoundFace(bool on);
    void starTick(float dt);

    engine::Size winSize_;
    engine::StringTable* strings_ = nullptr;
    int savedItemNo_ = 1;
    engine::Texture* soundOnFace_ = nullptr;
    engine::Texture* soundOffFace_ = nullptr;
    engine::Sprite* soundButton_ = nullptr;
    engine::Sprite* exitButton_ = nullptr;
    engine::Sprite* avatarButton_ = nullptr;   // the current child's avatar, with two or more
    engine::Sprite* parentButton_ = nullptr;
    engine::Sprite* startButton_ = nullptr;
    std::map<int, engine::Sprite*> titleSprites_;
    engine::Sprite* commentButton_ = nullptr;

    bool firstDialogShown_ = false;
    engine::Node* firstDialog_[10] = {};
    engine::Label* privacyLink_ = nullptr;
    engine::Label* agreementLink_ = nullptr;
    engine::Sprite* firstCancelButton_ = nullptr;
    engine::Sprite* firstOkButton_ = nullptr;

    bool secondDialogShown_ = false;
    engine::Node* secondDialog_[6] = {};
    engine::Sprite* secondExitButton_ = nullptr;
    engine::Sprite* secondOkButton_ = nullptr;

    engine::Sprite* privacyButton1_ = nullptr;
    engine::Sprite* privacyButton2_ = nullptr;
};
