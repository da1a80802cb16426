#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EventLog.h"
#include "engine/core/Touch.h"
#include "engine/core/Types.h"

namespace engine {

class Application;
class Scene;

// One node of the running scene as the automation tree reports it. Coordinates are design
// units (0..800 × 0..480, origin bottom-left), whatever the window size.
struct NodeInfo {
    int id = 0;
    int parent = -1;                 // id of the parent, -1 for the scene
    std::string type;                // engine class: "Sprite", "Label", "Button", ...
    int tag = -1;
    std::string name;
    std::optional<std::string> picture;
    std::optional<std::string> text;
    float x = 0, y = 0;              // world position of the node's anchor point
    Rect box;                        // world bounding box
    bool visible = true;             // the node and all its ancestors are visible
    int z = 0;
    float scaleX = 1, scaleY = 1, rotation = 0;
    std::uint8_t opacity = 255;
};

// Runs the program headless and in-process: sets up the headless platform, the asset and data
// directories and the event log; then tests (and the --control front) move time, inject input
// in design units and look at the result. Only one driver may exist at a time.
class HeadlessDriver {
public:
    struct Options {
        int width = 800, height = 480;
        std::string assetsDir;             // default: $FRUITPLAY_ASSETS
        std::string dataDir;               // default: a fresh temporary directory, removed at the end
        std::int64_t clockEpoch = 1767225600;
        // Drive the platform and application already running (the browser build's page) instead
        // of setting up a headless one: nothing is set up or torn down, frames run at once on the
        // real clock, and the event log stays as it is (links and posts really go out).
        bool attach = false;
    };

    explicit HeadlessDriver(const Options& options);
    HeadlessDriver();
    ~HeadlessDriver();   // releases every scene, cache and listener; restores a clean engine
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    bool ok() const;                      // the platform came up
    const std::string& dataDir() const;

    // Launches the application (its finished-launching step) — or runs a bare scene.
    bool launch(Application& app);
    void runScene(Scene* scene);

    // SIGTERM and SIGINT end the run between two frames, however long the wait: frames() and
    // wait() return early and stopRequested() turns true (a read of stdin is interrupted too).
    // For the --control front; replaces the handlers SDL installed.
    static void stopOnSignals();
    static bool stopRequested();

    // Time: whole frames of the Director's interval (0.025 s by default).
    void frames(int count);
    void wait(double seconds);            // rounded to whole frames

    // Input, in design units; each phase is followed by one frame. Points go through the
    // window's letterbox as a real press would: a down on a bar (outside the frame, inside a
    // window of another shape) reaches nobody, and neither do that touch's moves and end.
    void tap(float x, float y);
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    void cancel(float x, float y);
    // Several fingers within one frame (two at once, or a double tap faster than a frame): every
    // path's touch begins at its first point, then every touch moves through the path's other
    // points and ends at its last, and only then one frame passes. Each finger has its own id.
    void touchesInOneFrame(const std::vector<std::vector<Vec2>>& paths);
    void key(KeyCode code);               // key released (pressed first), then one frame
    void keyDown(KeyCode code);           // key pressed and held, then one frame
    void keyUp(KeyCode code);             // key released, then one frame
    void keyBack() { key(KEY_BACK); }
    void text(const std::string& utf8);   // typed into the focused edit box, then one frame

    // Looking.
    std::vector<NodeInfo> tree() const;
    std::string sceneName() const;        // class name of the running scene's layer
    bool inTransition() const;
    bool ended() const;
    std::vector<RecordedEvent> takeEvents();
    bool screenshot(const std::string& pngPath);

    // The settings store: every key with its integer, and a write (recorded as a "setting"
    // event). setSetting is false when the file could not be written (the value is kept) or
    // would grow past the store's size cap (the value is refused); settingsError() says which.
    std::map<std::string, int> settings() const;
    bool setSetting(const std::string& key, int value);
    std::string settingsError() const;

    // Conveniences for tests: the first visible node showing this picture / text, or nullopt.
    std::optional<NodeInfo> findPicture(const std::string& picture) const;
    std::optional<NodeInfo> findText(const std::string& text) const;
    // Taps the centre of a node's box.
    void tapNode(const NodeInfo& node);

    struct State;

private:
    void touchPhase(float x, float y, int phase);   // 0 moved, 1 ended, 2 cancelled

    std::unique_ptr<State> state_;
};

} // namespace engine
