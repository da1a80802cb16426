#include "app/AppDelegate.h"

#include "app/InterfaceLanguage.h"
#include "app/ParentGate.h"
#include "app/Profiles.h"
#include "engine/automation/ControlInterpreter.h"
#include "engine/core/EventLog.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include <algorithm>
#include "shell/MenuSence.h"
#include "shell/ProfileSence.h"
#include "app/GameRegistry.h"
#include "app/PlayTime.h"
#include "app/SceneSupport.h"
#include "engine/core/Scheduler.h"
#include "engine/services/Settings.h"
#include "engine/services/StringTable.h"
#include "shell/CommentSence.h"
#include "shell/LoadingSence.h"
#include "shell/ParentSence.h"
#include "shell/RestSence.h"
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

// The Progress page's bars: how far a child got in each game, from their store.
std::vector<ParentSence::ProgressRow> progressOf(Settings& store) {
    std::vector<ParentSence::ProgressRow> rows;
    for (const GameEntry& game : gameRegistry()) {
        const int place = std::clamp(store.getInteger(game.settingsKey, game.settingsDefault), game.firstPlace, game.lastPlace);
        rows.push_back({StringTable::getInstance()->getText("parent_game_" + std::to_string(game.number)),
                        place - game.firstPlace, game.lastPlace - game.firstPlace + 1});
    }
    return rows;
}

// Counts play time and keeps the daily budget: every frame of a scene that is play (not the
// loading scene, the menu, the child chooser, the parent corner, the rest scene or the comment
// scene) counts; when a new play scene comes (a game entered, the next level) and the day's
// time is spent, the rest scene comes instead. A round in progress is never cut short.
class PlayClock : public Node {
public:
    void tick(float dt) {
        auto* director = Director::getInstance();
        Scene* running = director->getRunningScene();
        if (!running || dynamic_cast<TransitionScene*>(running) || running->getChildren().empty()) return;
        Node* layer = running->getChildren().front();
        const bool play = !(dynamic_cast<LoadingSence*>(layer) || dynamic_cast<MenuSence*>(layer) ||
                            dynamic_cast<ProfileSence*>(layer) || dynamic_cast<ParentSence*>(layer) ||
                            dynamic_cast<RestSence*>(layer) || dynamic_cast<CommentSence*>(layer));
        const bool entered = running != last_;
        last_ = running;
        if (!play) return;
        if (entered && PlayTime::budgetSpent()) {
            director->replaceScene(RestSence::createScene(), TransitionKind::Fade, 0.5f);
            return;
        }
        PlayTime::add(dt);
        if (PlayTime::takeReminder()) playEffect("rest_five_minutes.mp3");
    }

private:
    Scene* last_ = nullptr;   // compared only, never used
};

PlayClock* playClock = nullptr;

} // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    InterfaceLanguage::apply();
    Profiles::load();
    ControlInterpreter::addCommand("profile", profileCommand);
    PlayTime::reset();
    ParentSence::progressOf = progressOf;
    auto* director = Director::getInstance();
    if (!director->getView()) {
        if (View* view = View::create("glstage-pro")) director->setView(view);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(0.025);
    director->runWithScene(LoadingSence::createScene());
    // Comments an earlier run could not send go out now, in the background.
    CommentOutbox::inDataDirectory().resendKept();
    // The play clock is no scene's node: the scheduler drives it every frame.
    if (playClock) {
        director->getScheduler()->unscheduleAllForTarget(playClock);
        playClock->release();
    }
    playClock = createAutoreleased<PlayClock>();
    playClock->retain();
    director->getScheduler()->schedule(playClock, "play", [](float dt) { playClock->tick(dt); }, 0,
                                       Scheduler::REPEAT_FOREVER, 0, false);
    return true;
}

void AppDelegate::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }

void AppDelegate::applicationCloseRequested() {
    ParentGate::guard([] { Director::getInstance()->end(); });
}
