#pragma once

#include "engine/core/Application.h"

// The application: loads the texts, sets up the view and the frame rate, and starts with the
// loading scene. Background and foreground only stop and restart the frame loop.
class AppDelegate : public engine::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Closing the window ends the program as the menu's exit button does (in the kiosk mode,
    // past the parent gate).
    void applicationCloseRequested() override;
};
