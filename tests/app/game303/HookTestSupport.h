#pragma once

#include "engine/automation/HeadlessDriver.h"
#include "shell/ShellTestSupport.h"

namespace hooktest {

// Sound on, a fresh settings store and the pictures the loading scene would have cached.
class HookTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        shelltest::preloadShellPictures();
    }

    engine::HeadlessDriver& d = driver;
};

} // namespace hooktest
