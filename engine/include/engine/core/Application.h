#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    int multisamplingCount = 0;
};

// The drawing surface: a window on the desktop, an off-screen picture headless. Its frame size
// is the window size in pixels chosen by the platform options.
class View : public Ref {
public:
    // Creates the window (or surface) through the active platform. nullptr if that fails.
    static View* create(const std::string& viewName);
    bool init(const std::string& viewName);
    const std::string& getViewName() const { return name_; }
    Size getFrameSize() const;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

private:
    std::string name_;
};

// The program's delegate. The platform calls these on the main thread.
class Application {
public:
    Application();
    virtual ~Application();
    // The one live application (the newest constructed), or nullptr.
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The window's close button (or the window manager's close request). By default the
    // program ends, as Director::end does.
    virtual void applicationCloseRequested();

    // Desktop: launches and runs the frame loop until the Director ends; returns the exit code.
    // Headless: launches and returns at once (the driver runs the frames).
    int run();
};

} // namespace engine
