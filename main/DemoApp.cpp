/*
 * Brings up a minimal program: launching makes sure there is a view and runs one scene with a
 * plain coloured layer and a rectangular button. The layer handles its own touches and keys, and
 * the tap count is kept in the settings rather than in the layer. Going to the background stops
 * the animation, and returning starts it again.
 */
#include "DemoApp.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/services/Audio.h"
#include "engine/services/Settings.h"

using namespace engine;

namespace {

class DemoSence : public Layer {
public:
    static DemoSence* create() { return createAutoreleased<DemoSence>(); }

    bool init() override {
        if (!Layer::init()) return false;
        const Size win = Director::getInstance()->getWinSize();
        addChild(LayerColor::create(Color4B{40, 120, 70, 255}), -1);
        button_ = LayerColor::create(Color4B{240, 200, 40, 255}, win.width / 4, win.height / 4);
        // A layer is placed by its lower left corner, so 3/8 + 1/4 + 3/8 centres the button: in a
        // window 800 wide it spans 300 to 500.
        button_->setPosition(win.width * 3 / 8, win.height * 3 / 8);
        addChild(button_, 0, 1);

        auto* touch = EventListenerTouchOneByOne::create();
        // Without true here the touch is not claimed, and onTouchEnded would not be called for it.
        touch->onTouchBegan = [](Touch*, Event*) { return true; };
        touch->onTouchEnded = [this](Touch* t, Event*) {
            // Only the release point matters: a finger that slides off the button before lifting
            // counts nothing.
            if (!button_->getBoundingBox().containsPoint(convertTouchToNodeSpace(t))) return;
            Audio::getInstance()->playEffect("ef_btn.mp3");
            Settings* settings = Settings::getInstance();
            settings->setInteger("demoTaps", settings->getInteger("demoTaps", 0) + 1);
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [](KeyCode code, Event*) {
            if (code == KEY_BACK) Director::getInstance()->end();
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
        return true;
    }

private:
    LayerColor* button_ = nullptr;
};

} // namespace

bool DemoApp::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    // A view that already exists is kept.
    if (!director->getView()) {
        if (View* view = View::create("fruitplay")) director->setView(view);
    }
    // 0.025 s a frame is 40 frames a second.
    director->setAnimationInterval(0.025);
    Scene* scene = Scene::create();
    scene->addChild(DemoSence::create());
    director->runWithScene(scene);
    return true;
}

void DemoApp::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void DemoApp::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }
