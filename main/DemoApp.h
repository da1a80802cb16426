#pragma once

#include "engine/core/Application.h"

// A stand-in application until the real delegate is in: one scene with a button that clicks
// and counts its taps in the settings store; the back key ends the program.
class DemoApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
