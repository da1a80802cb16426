#include "app/AppDelegate.h"

#include "app/InterfaceLanguage.h"
#include "app/ParentGate.h"
#include "engine/core/Director.h"
#include "shell/LoadingSence.h"

using namespace engine;

void AppDelegate::initGLContextAttrs() {
    GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    View::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    InterfaceLanguage::apply();
    auto* director = Director::getInstance();
    if (!director->getView()) {
        if (View* view = View::create("glstage-pro")) director->setView(view);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(0.025);
    director->runWithScene(LoadingSence::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }

void AppDelegate::applicationCloseRequested() {
    ParentGate::guard([] { Director::getInstance()->end(); });
}
