#pragma once

#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Scene;
class StringTable;
class Texture;
} // namespace engine

// The first scene: loads the shared pictures in the background, showing a caption and a
// percentage, preloads the common effects, then hands over to the main menu.
class LoadingSence : public engine::Layer {
public:
    // Number of games the chooser lists, hence of game-entry pictures preloaded here: 4 unless
    // the program was started with another count (--games N). Set before the scene is built.
    static int objNum;
    // The games there are (app/GameRegistry.h); objNum lies between 1 and this.
    static int maxObjNum();

    static engine::Scene* createScene();
    static LoadingSence* create();
    bool init() override;
    void onEnter() override;

    // Completion of one picture request (the picture itself is not used).
    void loadingCallBack(engine::Texture* picture);
    // Runs on the worker thread started when loading ends.
    static void preDBThread();

    // Everything requested from the texture cache, in request order: the shared pictures, then
    // the chooser pictures of the first objNum games.
    static std::vector<std::string> preloadedPictures();

private:
    // Replaces this scene by the main menu and starts the worker thread, once.
    void openMenu();

    engine::Size winSize_;
    engine::StringTable* strings_ = nullptr;
    engine::Label* loadingLabel_ = nullptr;
    engine::Label* percentLabel_ = nullptr;
    int total_ = 0;
    int loaded_ = 0;
    bool menuOpened_ = false;
};
