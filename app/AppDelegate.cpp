#include "app/AppDelegate.h"

#include "app/InterfaceLanguage.h"
#include "app/ParentGate.h"
#include "app/Profiles.h"
#include "engine/automation/ControlInterpreter.h"
#include "engine/core/EventLog.h"
#include "engine/scene/Scene.h"
#include "shell/MenuSence.h"
#include "shell/ProfileSence.h"
#include "engine/core/Director.h"
#include "shell/CommentOutbox.h"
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

namespace {

// `profile` tells which child plays; `profile N` makes the N-th child (from 1) the one, and a
// menu or child chooser showing moves on to that child's menu.
std::string profileCommand(const std::vector<std::string>& words, std::string& error) {
    if (words.size() > 1) {
        error = "profile: one number at most";
        return "";
    }
    if (words.size() == 1) {
        char* end = nullptr;
        const long n = std::strtol(words[0].c_str(), &end, 10);
        if (*end || n < 1 || n > Profiles::count() || !Profiles::select(static_cast<int>(n - 1))) {
            error = "profile: no child " + words[0] + " (there are " + std::to_string(Profiles::count()) + ")";
            return "";
        }
        auto* director = Director::getInstance();
        Scene* running = director->getRunningScene();
        const bool atMenu = running && !running->getChildren().empty() &&
                            (dynamic_cast<MenuSence*>(running->getChildren().front()) ||
                             dynamic_cast<ProfileSence*>(running->getChildren().front()));
        if (atMenu) director->replaceScene(MenuSence::createScene());
    }
    return ",\"profile\":" + std::to_string(Profiles::currentIndex() + 1) + ",\"name\":" + jsonQuote(Profiles::current().name);
}

} // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    InterfaceLanguage::apply();
    Profiles::load();
    ControlInterpreter::addCommand("profile", profileCommand);
    auto* director = Director::getInstance();
    if (!director->getView()) {
        if (View* view = View::create("glstage-pro")) director->setView(view);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(0.025);
    director->runWithScene(LoadingSence::createScene());
    // Comments an earlier run could not send go out now, in the background.
    CommentOutbox::inDataDirectory().resendKept();
    return true;
}

void AppDelegate::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }

void AppDelegate::applicationCloseRequested() {
    ParentGate::guard([] { Director::getInstance()->end(); });
}
