/*
 * Shows one gate of object pictures with hidden name pictures, and answers a tap by revealing the
 * matching name and playing its voice. Objects and names share one list and are told apart only by
 * tag parity, which the hiding, showing and voice code all rely on. A gate is never changed in
 * place: an arrow builds a whole new scene, and the static gateId carries the choice over to it.
 * init also writes that number to the settings.
 */
#include "games/game662/Game662GameSence.h"

#include "app/Navigation.h"
#include "app/SceneEffects.h"
#include "app/SceneSupport.h"
#include "app/StoredPlace.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Texture.h"
#include "engine/services/Audio.h"
#include "engine/services/Settings.h"
#include "util/GameUtil.h"

using namespace engine;

// Static because it must outlive the layer: each gate change creates a new one, whose init reads
// its gate from here.
int Game662GameSence::gateId = 1;
int Game662GameSence::gateCount = kGateCount;

namespace {

// Where the 16 pictures of a gate stand on the design grid, by tag − 1: each object of the
// 4 × 2 grid, then its name 80 units above it.
constexpr float kObjPoints[16][2] = {
    {175, 240}, {175, 320}, {325, 240}, {325, 320}, {475, 240}, {475, 320}, {625, 240}, {625, 320},
    {175, 80},  {175, 160}, {325, 80},  {325, 160}, {475, 80},  {475, 160}, {625, 80},  {625, 160},
};

} // namespace

Scene* Game662GameSence::createScene(int gate) {
    // Must come before create(), since init uses gateId for the settings entry and for the picture
    // names.
    gateId = placeInRange(gate, 1, gateCount);
    return sceneWith(create());
}

Game662GameSence* Game662GameSence::create() { return createAutoreleased<Game662GameSence>(); }

bool Game662GameSence::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    winSize = Director::getInstance()->getWinSize();

    auto* audio = Audio::getInstance();
    if (audio->isBackgroundMusicPlaying()) audio->stopBackgroundMusic();

    auto* settings = Settings::getInstance();
    settings->setInteger("game662_gateId", gateId);
    // Counts every scene built, arrow steps included. With nothing stored it becomes 0 + 1 = 1, so
    // the spoken tip belongs to the very first opening alone.
    startCount = settings->getInteger("game662_startCount", 0) + 1;
    settings->setInteger("game662_startCount", startCount);
    if (startCount == 1) playEffect("game662_tipmsg.mp3");

    // This scene's pictures, decoded all at once.
    std::vector<std::string> pictures = {"game662_gamebg.png", "btn_fallback4.png", "game662_btn_prev.png",
                                         "game662_btn_next.png"};
    // These names must match the ones addGameObjs builds, otherwise the pictures decoded here are
    // not the ones the sprites ask for.
    for (int n = 1; n <= 16; ++n) pictures.push_back(numberedName("game662_", gateId, "_", n, ".png"));
    TextureCache::getInstance()->addImages(pictures);

    auto* background = Sprite::create("game662_gamebg.png");
    smoothTexture(background);
    addBackground(this, background, winSize);

    backBtn = Sprite::create("btn_fallback4.png");
    backBtn->setPosition(percentPosition(winSize, 93, 90));
    setWindowScale(backBtn, 1, winSize);
    addChild(backBtn, 0);

    prevBtn = Sprite::create("game662_btn_prev.png");
    // Positions are given on an 800 × 480 design grid: in a 1600 × 960 window this arrow stands at
    // (100, 100).
    prevBtn->setPosition(winSize.width / 800 * 50, winSize.height / 480 * 50);
    nextBtn = Sprite::create("game662_btn_next.png");
    nextBtn->setPosition(winSize.width / 800 * 750, winSize.height / 480 * 50);
    for (Sprite* arrow : {prevBtn, nextBtn}) {
        setWindowScale(arrow, 1, winSize);
        smoothTexture(arrow);
        addChild(arrow, 0);
    }

    addGameObjs(gateId);
    // Names start hidden, and the touch code ignores hidden pictures, so a name cannot be tapped
    // before its object.
    for (Sprite* sprite : objList) {
        if (sprite->getTag() % 2 == 0) sprite->setVisible(false);
    }

    listenToTouchesAndBackKey(this);
    return true;
}

// The number n is at once the file number, the tag and the index into kObjPoints plus 1, so the
// three must stay in step. For n = 4 the point is (325, 320), right above object 3 at (325, 240).
void Game662GameSence::addGameObjs(int gate) {
    objList.clear();
    for (int n = 1; n <= 16; ++n) {
        addObjSprite(numberedName("game662_", gate, "_", n, ".png"), kObjPoints[n - 1][0], kObjPoints[n - 1][1], 1, 1,
                     n);
    }
}

void Game662GameSence::addObjSprite(const std::string& file, float x, float y, float scaleX, float scaleY, int tag) {
    auto* sprite = Sprite::create(file);
    // Width and height are scaled separately, so the grid fills any window shape: at 1600 × 480, x
    // 175 becomes 350 while y stays as it is.
    sprite->setPosition(x * winSize.width / 800, y * winSize.height / 480);
    sprite->setScale(scaleX * winSize.width / 800, scaleY * winSize.height / 480);
    smoothTexture(sprite);
    sprite->setTag(tag);
    addChild(sprite);
    objList.push_back(sprite);
}

void Game662GameSence::hideenAllNameObj() {
    for (Sprite* sprite : objList) {
        if (sprite->getTag() % 2 == 0 && sprite->isVisible()) sprite->setVisible(false);
    }
}

// Expects an odd tag: object 3 brings up the picture tagged 4. Tags are unique within a gate, so
// the search ends at the first match.
void Game662GameSence::showObjNameObj(int tag) {
    for (Sprite* sprite : objList) {
        if (sprite->getTag() == tag + 1) {
            sprite->setVisible(true);
            return;
        }
    }
}

void Game662GameSence::scaleOnce(Node* node, float factor) { effects::scaleOnce(node, factor, winSize); }

// Gate 5 gives 4; gate 1 has none before it and gives gateCount.
int Game662GameSence::getPrevId() const { return gateId < 2 ? gateCount : gateId - 1; }

int Game662GameSence::getNextId() const { return gateId >= gateCount ? 1 : gateId + 1; }

void Game662GameSence::openGate(Sprite* arrow, int gate, TransitionKind kind) {
    if (GameUtil::isSoundOpen) {
        // Stopped before the click, because the other order would cut off the click as well.
        Audio::getInstance()->stopAllEffects();
        playClick();
    }
    scaleOnce(arrow, 1);
    gateId = gate;
    Director::getInstance()->replaceScene(createScene(gateId), kind, 0.6f);
}

// The buttons are tested before the pictures, so they win where the two overlap. Every path
// returns true, which claims the touch even when it hits nothing.
bool Game662GameSence::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = touch->getLocation();
    if (hits(backBtn, point)) {
        keyback();
        return true;
    }
    if (hits(prevBtn, point)) {
        openGate(prevBtn, getPrevId(), TransitionKind::MoveInL);
        return true;
    }
    if (hits(nextBtn, point)) {
        openGate(nextBtn, getNextId(), TransitionKind::MoveInR);
        return true;
    }

    // The list is in tag order and the search stops at the first hit, so where pictures overlap
    // the lower tag wins: an object before its own name.
    Sprite* hit = nullptr;
    for (Sprite* sprite : objList) {
        if (hits(sprite, point)) {
            hit = sprite;
            break;
        }
    }
    // The first picture under the finger decides, even a hidden name.
    if (!hit || !hit->isVisible()) return true;

    const int tag = hit->getTag();
    if (tag % 2 == 1) {
        // Hiding has to come first; afterwards it would also hide the name just shown. A tap on a
        // name skips both steps, so that name stays visible.
        hideenAllNameObj();
        showObjNameObj(tag);
    }
    scaleOnce(hit, 1);
    if (GameUtil::isSoundOpen) {
        Audio::getInstance()->stopAllEffects();
        // An object and its name share one voice file, numbered after the object: tags 5 and 6
        // both play voice 5.
        const int voice = tag % 2 == 1 ? tag : tag - 1;
        playEffect(numberedName("game662_", gateId, "_", voice, ".mp3"));
    }
    return true;
}

// Reached both from the back button in onTouchBegan and from the back key.
void Game662GameSence::keyback() {
    playClick();
    backToGameChooser(TransitionKind::FadeDown);
}
