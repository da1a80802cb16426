/*
 * Plays the part of user and clock for the engine: it injects touches, keys and text, steps
 * frames, and reads back nodes, settings, events and screenshots. An input call dispatches its
 * event directly and then steps a frame through frames(), so its effects can be queried as soon as
 * it returns. The constructor either attaches to an engine that is already set up or builds a
 * headless one, and the destructor tears down only what was built. down, move and up share one
 * Touch, and moves and ends count only after a down that reached the frame.
 */
#include "engine/automation/HeadlessDriver.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "backend/Backend.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Letterbox.h"
#include "engine/core/MainThread.h"
#include "engine/core/Platform.h"
#include "engine/core/TextInput.h"
#include "engine/core/Ref.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/services/Audio.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Seconds of engine time per frame, so 40 frames make one second.
constexpr double FRAME_INTERVAL = 0.025;

// Returns an empty string on failure. mkdtemp replaces the X characters in place, so the pattern
// string itself becomes the result.
std::string makeTemporaryDirectory() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "fruitplay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

// The nodes of a tree in drawing order: children below zero, the node, the other children.
void collectInDrawingOrder(Node* node, std::vector<Node*>& out) {
    // The first loop stops at the first child that is not below zero, so the children have to be
    // sorted before it. Children at z -1, 0 and 2 come out as -1, the node, 0, 2.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectInDrawingOrder(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) collectInDrawingOrder(children[i], out);
}

// One hidden ancestor makes a node count as hidden, whatever its own flag says.
bool visibleWithAncestors(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

} // namespace

struct HeadlessDriver::State {
    Options options;
    // Stays false when the constructor returns early, which is how a failed setup is reported.
    bool ok = false;
    std::string dataDir;
    // True only for a temporary directory made by the constructor; it decides whether the
    // destructor deletes the directory.
    bool ownsDataDir = false;
    // Holds one reference, released in the destructor. It is null after a failed setup, so the
    // touch methods test it first.
    Touch* touch = nullptr;
    bool touchDown = false;   // the last down reached the frame, so its moves and end count

    // A design point as the window pixel a finger would press, and that pixel back in the
    // frame, through the letterbox the desktop maps its mouse with; nullopt on a bar.
    std::optional<Vec2> throughWindow(float x, float y, bool mustBeOnFrame) const {
        const Backend* backend = activeBackend();
        if (!backend) return std::nullopt;
        // Worked out anew on each call, so a change of the surface size between two touches is
        // taken into account.
        const Letterbox box = Letterbox::fit(backend->designSize(), backend->surfaceSize());
        const Vec2 onWindow = box.toWindow(Vec2(x, y));
        if (mustBeOnFrame && !box.onFrame(onWindow)) return std::nullopt;
        return box.toDesign(onWindow);
    }
};

HeadlessDriver::HeadlessDriver() : HeadlessDriver(Options{}) {}

HeadlessDriver::HeadlessDriver(const Options& options) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.options = options;
    // When attaching, the platform, settings, event log and view are left as the host set them up.
    // The driver adds only its own Touch and needs an active backend.
    if (options.attach) {
        s.dataDir = FileUtils::getInstance()->getWritablePath();
        s.touch = new Touch();
        s.ok = activeBackend() != nullptr;
        return;
    }

    PlatformOptions platform;
    platform.headless = true;
    platform.width = options.width;
    platform.height = options.height;
    platform.clockEpoch = options.clockEpoch;
    if (!Platform::setup(platform)) return;

    std::string assets = options.assetsDir;
    // An explicit option wins over the environment variable, and with neither the search path list
    // is empty.
    if (assets.empty()) {
        if (const char* env = std::getenv("FRUITPLAY_ASSETS")) assets = env;
    }
    FileUtils::getInstance()->setSearchPaths(assets.empty() ? std::vector<std::string>{} : std::vector<std::string>{assets});

    s.dataDir = options.dataDir;
    if (s.dataDir.empty()) {
        s.dataDir = makeTemporaryDirectory();
        // A directory named by the caller is never marked as owned, so it survives the driver.
        s.ownsDataDir = !s.dataDir.empty();
    }
    if (s.dataDir.empty() || !FileUtils::getInstance()->setWritablePath(s.dataDir)) {
        std::fprintf(stderr, "HeadlessDriver: no writable data directory\n");
        return;
    }
    // The next line appends a file name with no separator, so the path is used in the form
    // FileUtils reports, not as it was passed in.
    s.dataDir = FileUtils::getInstance()->getWritablePath();
    Settings::getInstance()->open(s.dataDir + "settings.txt");

    EventLog::getInstance()->setEnabled(true);
    // Throws away events recorded earlier, so the first takeEvents starts with this run.
    EventLog::getInstance()->drain();

    Director* director = Director::getInstance();
    director->setAnimationInterval(FRAME_INTERVAL);
    // The window exists before any scene is built, so layers see the real window size.
    View* view = View::create("fruitplay");
    if (!view) return;
    director->setView(view);

    s.touch = new Touch();
    s.ok = true;
}

HeadlessDriver::~HeadlessDriver() {
    State& s = *state_;
    // The attached engine belongs to its host, so nothing but the Touch is given up.
    if (s.options.attach) {
        if (s.touch) s.touch->release();
        return;
    }
    // The scenes are let go first, while the dispatcher, textures and backend their cleanup may
    // use still exist.
    Director::getInstance()->reset();
    // Work posted for owners that are gone now finds them gone and is dropped.
    MainThread::runPending();
    // Objects waiting in the pool may hold textures, so it is emptied before the cache, and once
    // more afterwards for anything added meanwhile.
    AutoreleasePool::getInstance()->clear();
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::getInstance()->clear();
    if (s.touch) s.touch->release();
    TextInput::setActive(false);
    TextInput::setSink(nullptr);
    // Music state and volume belong to the run: the next one starts silent at full volume.
    Audio::getInstance()->setBackgroundMusicVolume(1.0f);
    Audio::getInstance()->setDevice(nullptr);
    EventLog::getInstance()->setEnabled(false);
    // The backend goes after everything above that may still use it.
    Platform::shutdown();
    if (s.ownsDataDir) {
        // With an error code, a directory that cannot be removed is left behind instead of
        // throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(s.dataDir, ec);
    }
}

bool HeadlessDriver::ok() const { return state_->ok; }

const std::string& HeadlessDriver::dataDir() const { return state_->dataDir; }

// A headless run loop returns 0 at once and leaves the frames to the caller. Success therefore
// means that a scene is running, or that the application has already ended by itself.
bool HeadlessDriver::launch(Application& app) {
    if (!ok()) return false;
    if (app.run() != 0) return false;
    return Director::getInstance()->getRunningScene() != nullptr || Director::getInstance()->hasEnded();
}

void HeadlessDriver::runScene(Scene* scene) {
    Director* director = Director::getInstance();
    if (!director->getRunningScene()) {
        director->runWithScene(scene);
        return;
    }
    // The first scene starts without a frame being stepped, but a replacement is followed by one
    // so that the main loop can act on it.
    director->replaceScene(scene);
    frames(1);
}

namespace {
// Nothing here resets it: after one signal, frames() steps no further frame in this process.
std::atomic<bool> stopSignalled{false};
// A handler may interrupt the program anywhere, so it does nothing but store the flag, which the
// loops poll.
void onStopSignal(int) { stopSignalled.store(true); }
} // namespace

void HeadlessDriver::stopOnSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;   // no restart: a blocked read of the commands returns
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

bool HeadlessDriver::stopRequested() { return stopSignalled.load(); }

// May step fewer frames than asked, since the end of the application and a stop signal are checked
// before each one. A count of zero or less does nothing.
void HeadlessDriver::frames(int count) {
    Director* director = Director::getInstance();
    const double dt = director->getAnimationInterval();
    for (int i = 0; i < count && !director->hasEnded() && !stopRequested(); ++i) {
        // Pictures asked for asynchronously arrive with the next frame, however fast the machine.
        TextureCache::getInstance()->waitForAsyncDecodes();
        // The clock moves before the main loop, so code that reads the time during the frame sees
        // the frame's own time.
        if (Backend* backend = activeBackend()) backend->advanceClock(dt);
        director->mainLoop(dt);
    }
}

void HeadlessDriver::wait(double seconds) {
    const double dt = Director::getInstance()->getAnimationInterval();
    // Rounds to the nearest frame, because a quotient just under a whole number would lose a frame
    // if cut off. At 0.025 a wait of 1 second is 40 frames, and one of 0.01 is 0.4, so none.
    frames(static_cast<int>(std::llround(seconds / dt)));
}

void HeadlessDriver::down(float x, float y) {
    State& s = *state_;
    if (!s.touch) return;
    // A press on a bar (outside the design frame) reaches nobody, as on the desktop.
    const std::optional<Vec2> at = s.throughWindow(x, y, true);
    // Set anew by each press, so after a press on a bar the following moves and the up are ignored
    // too. The frame is still stepped.
    s.touchDown = at.has_value();
    if (s.touchDown) {
        s.touch->begin(0, *at);
        Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(s.touch);
    }
    frames(1);
}

void HeadlessDriver::move(float x, float y) { touchPhase(x, y, 0); }
void HeadlessDriver::up(float x, float y) { touchPhase(x, y, 1); }
void HeadlessDriver::cancel(float x, float y) { touchPhase(x, y, 2); }

// Phase 0 moves, 1 ends and 2 cancels. Unlike a press, a point on a bar is accepted here, so a
// finger that began on the frame can slide off it and still be released.
void HeadlessDriver::touchPhase(float x, float y, int phase) {
    State& s = *state_;
    if (!s.touch) return;
    const std::optional<Vec2> at = s.throughWindow(x, y, false);
    if (s.touchDown && at) {
        s.touch->moveTo(*at);
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        if (phase == 0) dispatcher->dispatchTouchMoved(s.touch);
        else if (phase == 1) dispatcher->dispatchTouchEnded(s.touch);
        else dispatcher->dispatchTouchCancelled(s.touch);
    }
    // Once lifted or cancelled, the touch ignores further moves until the next down.
    if (phase != 0) s.touchDown = false;
    frames(1);
}

// Sends whole gestures with no frame between their events. The fingers advance together: paths A
// with 3 points and B with 2 give began A, B, moved A, B, moved A, then ended A, B, and only then
// one frame.
void HeadlessDriver::touchesInOneFrame(const std::vector<std::vector<Vec2>>& paths) {
    State& s = *state_;
    if (!s.touch) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Ids after the single-finger touch's 0, one per path; a path beginning on a bar is no touch.
    std::vector<Touch*> fingers(paths.size(), nullptr);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].empty()) continue;
        const std::optional<Vec2> at = s.throughWindow(paths[i][0].x, paths[i][0].y, true);
        if (!at) continue;
        fingers[i] = new Touch();
        // The id follows the path's index even when earlier paths were skipped, so the third path
        // is always touch 3.
        fingers[i]->begin(static_cast<int>(i) + 1, *at);
        dispatcher->dispatchTouchBegan(fingers[i]);
    }
    std::size_t longest = 0;
    for (const auto& path : paths) longest = std::max(longest, path.size());
    for (std::size_t step = 1; step < longest; ++step) {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // A finger whose path is used up rests at its last point until all of them are lifted.
            if (!fingers[i] || step >= paths[i].size()) continue;
            if (const std::optional<Vec2> at = s.throughWindow(paths[i][step].x, paths[i][step].y, false)) {
                fingers[i]->moveTo(*at);
                dispatcher->dispatchTouchMoved(fingers[i]);
            }
        }
    }
    for (Touch* finger : fingers) {
        if (!finger) continue;
        dispatcher->dispatchTouchEnded(finger);
        // Drops the reference from new, after the ended event has been delivered.
        finger->release();
    }
    frames(1);
}

// Takes two frames, one for the press and one for the release, so the scene gets to run with the
// finger down.
void HeadlessDriver::tap(float x, float y) {
    down(x, y);
    up(x, y);
}

// Press and release fall before the same frame. Use keyDown and keyUp to hold a key across frames.
void HeadlessDriver::key(KeyCode code) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKeyPressed(code);
    dispatcher->dispatchKeyReleased(code);
    frames(1);
}

void HeadlessDriver::keyDown(KeyCode code) {
    Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(code);
    frames(1);
}

void HeadlessDriver::keyUp(KeyCode code) {
    Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(code);
    frames(1);
}

void HeadlessDriver::text(const std::string& utf8) {
    TextInput::deliver(utf8);
    frames(1);
}

std::vector<NodeInfo> HeadlessDriver::tree() const {
    std::vector<NodeInfo> out;
    Scene* scene = Director::getInstance()->getRunningScene();
    // During a transition the tree is the incoming scene's.
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) scene = transition->getInScene();
    if (!scene) return out;

    std::vector<Node*> nodes;
    collectInDrawingOrder(scene, nodes);
    std::unordered_map<const Node*, int> ids;
    // The ids are positions in drawing order and hold for this snapshot only. The map is filled
    // before the loop below because a child under zero comes before its parent, whose id is needed
    // by then.
    for (std::size_t i = 0; i < nodes.size(); ++i) ids[nodes[i]] = static_cast<int>(i);

    out.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node* node = nodes[i];
        NodeInfo info;
        info.id = static_cast<int>(i);
        // The scene is tested on its own: a parent outside the collected nodes has no entry, and
        // operator[] would quietly give it id 0.
        info.parent = (node == scene || !node->getParent()) ? -1 : ids[node->getParent()];
        info.type = node->getTypeName();
        info.tag = node->getTag();
        info.name = node->getName();
        std::string value;
        if (node->describePicture(value)) info.picture = value;
        // The string is shared by both calls, so the picture's name must not carry over into the
        // text.
        value.clear();
        if (node->describeText(value)) info.text = value;
        // The scenes work in design units, so world coordinates are what the tree reports.
        const AffineTransform world = node->getNodeToWorldTransform();
        const Vec2 anchor = world.apply(node->getAnchorPointInPoints());
        info.x = anchor.x;
        info.y = anchor.y;
        const Size& size = node->getContentSize();
        info.box = world.applyToRect(Rect(0, 0, size.width, size.height));
        info.visible = visibleWithAncestors(node);
        info.z = node->getLocalZOrder();
        info.scaleX = node->getScaleX();
        info.scaleY = node->getScaleY();
        info.rotation = node->getRotation();
        info.opacity = node->getOpacity();
        out.push_back(std::move(info));
    }
    return out;
}

// Hands over the running scene as it is, even a transition, whereas tree looks inside one.
std::string HeadlessDriver::sceneName() const {
    return Director::sceneLayerClassName(Director::getInstance()->getRunningScene());
}

bool HeadlessDriver::inTransition() const { return Director::getInstance()->isInTransition(); }

bool HeadlessDriver::ended() const { return Director::getInstance()->hasEnded(); }

// Draining empties the log, so an event is handed out once.
std::vector<RecordedEvent> HeadlessDriver::takeEvents() { return EventLog::getInstance()->drain(); }

bool HeadlessDriver::screenshot(const std::string& pngPath) {
    Backend* backend = activeBackend();
    return backend && backend->writeScreenshot(pngPath);
}

std::map<std::string, int> HeadlessDriver::settings() const { return Settings::getInstance()->allIntegers(); }

bool HeadlessDriver::setSetting(const std::string& key, int value) {
    return Settings::getInstance()->setInteger(key, value);
}

std::string HeadlessDriver::settingsError() const { return Settings::getInstance()->lastWriteError(); }

// Builds a fresh tree and returns the first visible exact match in drawing order, which is the one
// drawn furthest back when several show the same picture.
std::optional<NodeInfo> HeadlessDriver::findPicture(const std::string& picture) const {
    for (auto& info : tree()) {
        if (info.visible && info.picture && *info.picture == picture) return info;
    }
    return std::nullopt;
}

// Matches the complete text, case included, not a part of it.
std::optional<NodeInfo> HeadlessDriver::findText(const std::string& text) const {
    for (auto& info : tree()) {
        if (info.visible && info.text && *info.text == text) return info;
    }
    return std::nullopt;
}

// Uses the box stored in the snapshot, so a node that has moved since is tapped at its old place.
// A middle that lies outside the frame reaches nobody.
void HeadlessDriver::tapNode(const NodeInfo& node) { tap(node.box.getMidX(), node.box.getMidY()); }

} // namespace engine
