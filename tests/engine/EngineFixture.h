#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventLog.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace enginetest {

// A running scene driven frame by frame through Director::mainLoop, without a platform (nothing
// is drawn). Every test starts from a clean Director and pool.
class EngineTest : public ::testing::Test {
protected:
    static constexpr double FRAME = 0.025;

    void SetUp() override {
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }

    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance()->clear();
        engine::EventLog::getInstance()->setEnabled(false);
    }

    void frames(int count, double dt = FRAME) {
        for (int i = 0; i < count; ++i) engine::Director::getInstance()->mainLoop(dt);
    }
    std::uint64_t frameNo() const { return engine::Director::getInstance()->getTotalFrames(); }

    engine::Node* addNode(int z = 0) {
        engine::Node* node = engine::Node::create();
        scene->addChild(node, z);
        return node;
    }

    engine::Scene* scene = nullptr;
};

// A node that counts its instances, to see when one is destroyed.
class Probe : public engine::Node {
public:
    static Probe* create() { return engine::createAutoreleased<Probe>(); }
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    static inline int alive = 0;
};

} // namespace enginetest
