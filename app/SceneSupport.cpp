/*
 * Gives the scenes their shared sound, picture, text and random-seed helpers. The sound functions
 * read GameUtil::isSoundOpen at each call, so turning the flag off blocks new sounds but does not
 * itself silence what is playing. The node helpers accept null, so a failed creation can be passed
 * straight in.
 */
#include "app/SceneSupport.h"

#include "engine/scene/Scene.h"

#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Audio.h"
#include "util/GameUtil.h"

void playClick() { playEffect("ef_btn.mp3"); }

void playEffect(const std::string& file) {
    if (GameUtil::isSoundOpen) engine::Audio::getInstance()->playEffect(file);
}

void stopEffects() {
    if (GameUtil::isSoundOpen) engine::Audio::getInstance()->stopAllEffects();
}

void playSceneMusic(const std::string& file) {
    // With the flag off this returns before the stop, so music already playing is left alone.
    if (!GameUtil::isSoundOpen) return;
    auto* audio = engine::Audio::getInstance();
    if (audio->isBackgroundMusicPlaying()) audio->stopBackgroundMusic();
    audio->playBackgroundMusic(file, true);
}

void smoothTexture(engine::Sprite* sprite) {
    // The filter is set on the texture, so other sprites drawing from the same texture change with
    // it.
    if (sprite && sprite->getTexture()) sprite->getTexture()->setAntiAliasTexParameters();
}

engine::Scene* sceneWith(engine::Node* layer) {
    auto* scene = engine::Scene::create();
    if (layer) scene->addChild(layer);
    return scene;
}

void addBackground(engine::Node* layer, engine::Node* background, const engine::Size& win) {
    if (!layer || !background) return;
    background->setPosition(win.width * 0.5f, win.height * 0.5f);
    setWindowScale(background, 1.0f, win);
    layer->addChild(background, -1);
}

engine::Label* systemText(const std::string& text, float size, const engine::Color4B& colour) {
    auto* label = engine::Label::createWithSystemFont(text, "Arial", size);
    if (label) label->setTextColor(colour);
    return label;
}

std::string numberedName(const std::string& prefix, int n, const std::string& suffix) {
    return prefix + std::to_string(n) + suffix;
}

std::string numberedName(const std::string& prefix, int a, const std::string& middle, int b,
                         const std::string& suffix) {
    return prefix + std::to_string(a) + middle + std::to_string(b) + suffix;
}

// The clock counts whole seconds, so two seedings within one second restart the same std::rand
// sequence.
void seedRandomFromClock() { std::srand(static_cast<unsigned>(engine::Clock::epochSeconds())); }
