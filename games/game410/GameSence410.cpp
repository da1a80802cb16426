/*
 * Builds a platformer level from a tile map and runs it: ground and hero become Box2D bodies,
 * fruits are plain sprites. Each physics tick steps the world, moves the hero's sprite, sets the
 * walking speed, scrolls the layer and looks for a fruit to eat. An eaten fruit opens a card;
 * closing it sends the fruit flying to a slot, and the last landing marks the level as done for a
 * slower timer to see. The layer itself is moved to scroll, so whatever stays fixed on screen is
 * placed again against scroll_. ready_, paused_ and cardOpen_ decide which of these paths respond.
 */
#include "games/game410/GameSence410.h"

#include <algorithm>
#include <cmath>

#include "app/SceneEffects.h"
#include "app/SceneSupport.h"
#include "common/ResultPanel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/services/Audio.h"
#include "engine/services/Settings.h"
#include "games/game410/Game410GateSence.h"
#include "games/game410/Game410Tiles.h"
#include "util/GameUtil.h"

using namespace engine;

// Carries the level from createScene into init, and is shared by all instances.
int GameSence410::id = 1;
bool GameSence410::isAutoPlay = false;

namespace {

// The result panel, over the scrolled field at z-order 3 (the win's sound plays before it).
const ResultPanelDef kResultPanel = {
    .backdrop = {"resultbg.png", false}, .sounds = {nullptr, nullptr},
    .picture = {"game410_game_success.png", "game410_game_success.png", "game410_game_success.png", 50, 45, 1},
    .buttons = {"game410_btn_main.png", "game410_btn_retry.png", "game410_btn_start.png", 36, 32, 50, 68},
    .pictureZ = 3, .buttonsZ = 3, .smooth = true};

constexpr const char* kPhysicsTimer = "game410.physics";
// Named so that keyback can stop this one timer.
constexpr const char* kLevelCheckTimer = "game410.levelCheck";
// The start of all of a fruit's file names: fruit 7 has game410_obj1_7.png, and _info, _cn and _en
// files after the same number.
constexpr const char* kFruitPrefix = "game410_obj1_";
constexpr float kRadiansToDegrees = 57.29578f;
// Solver passes per step: more of them make contacts firmer and each step slower.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Walking speed and the jump's upward speed, in metres per second at 800 × 480.
constexpr float kWalkSpeed = 2.5f;
// Against gravity 10 this lifts the hero 81 / 20, about 4 metres or four tiles. Speed and gravity
// both scale with the window height, so the count of tiles stays the same.
constexpr float kJumpSpeed = 9.0f;
// A contact point at least this far above a tile's centre (its half-height is 0.5) is on its top.
constexpr float kTopOfTile = 0.45f;
// Where the three slots sit on the bottom bar, in percent of the width.
constexpr float kSlotX[GameSence410::kSlotCount] = {45, 58, 71};

} // namespace

Scene* GameSence410::createScene(int level, bool autoPlay) {
    // Set before create(), because init uses it for the label, the map and the saved level.
    id = level;
    isAutoPlay = autoPlay;
    return sceneWith(create());
}

GameSence410* GameSence410::create() { return createAutoreleased<GameSence410>(); }

GameSence410::~GameSence410() {
    // The bodies point at sprites the scene graph owns; the world goes first, with every body.
    world_.reset();
}

bool GameSence410::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    playSceneMusic("bgmusic_game410.mp3");
    win_ = Director::getInstance()->getWinSize();
    layout_ = win_;
    // Saved on entering the level, whether or not it is then won.
    Settings::getInstance()->setInteger("itemId_game410", id);

    // ready_ stays false until the level is built, which keeps the physics step and the contact
    // handler idle.
    finished_ = paused_ = ready_ = false;
    levelState_ = 0;
    movement_ = kStanding;
    eaten_ = 0;
    // True from the start so that the first jump needs no landing before it.
    onGround_ = true;
    cardOpen_ = false;
    card_ = {};
    mainButton_ = nextButton_ = retryButton_ = nullptr;
    worldExtent_ = Size(kWorldExtent * win_.width / 800, kWorldExtent * win_.height / 480);

    auto* background = Sprite::create("game410_gamebg.png");
    addBackground(this, background, win_);
    // The position is remembered as a screen position; scrolling works out the layer position from
    // it.
    fixed_.push_back({background, background->getPosition()});
    backButton_ = addFixed("btn_fallback.png", 93, 90, 0.9f, 3);
    addFixed("game410_game_gate.png", 9, 91, 0.45f, 3);

    auto* number = Label::createWithSystemFont(std::to_string(id), "Arial", 22);
    number->setAnchorPoint(Vec2(0.5f, 0.5f));
    number->setPosition(percentPosition(layout_, 10.5f, 91.1f));
    setWindowScale(number, 1.0f, layout_);
    number->setTextColor(Color4B{255, 255, 255, 255});
    addChild(number, 3);
    fixed_.push_back({number, number->getPosition()});

    addFixed("game410_game_bottom_bg.png", 50, 8, 1.0f, 3);
    leftButton_ = addFixed("game410_gamebtn_left.png", 8, 8, 0.8f, 3);
    rightButton_ = addFixed("game410_gamebtn_right.png", 20, 8, 0.8f, 3);
    jumpButton_ = addFixed("game410_gamebtn_jump.png", 92, 8, 0.8f, 3);
    for (int i = 0; i < kSlotCount; ++i) {
        Slot& slot = slots_[i];
        // The slots keep their own screen positions, as a fruit held in a slot has to move along
        // with it.
        slot.screen = percentPosition(layout_, kSlotX[i], 8);
        slot.picture = addScreenSprite("game410_djbg.png", slot.screen, 0.3f * layout_.width / 800,
                                       0.3f * layout_.height / 480, 3);
        slot.fruit = nullptr;
    }

    // The world must exist before the map is read, since the tiles create their bodies in it.
    initPhysics();
    loadTmxObjs();
    ready_ = true;
    if (id == 1) playEffect("game410_tishi.mp3");

    listenToTouchesAndBackKey(this);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode key, Event*) { onKeyPressed(key); };
    keys->onKeyReleased = [this](KeyCode key, Event*) { onKeyReleased(key); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    // Looks once a second, so the result can follow the last landing by up to a second.
    schedule([this](float dt) { checkLevelEnd(dt); }, 1.0f, kLevelCheckTimer);
    schedule([this](float dt) { update4Physics(dt); }, kTimerInterval, kPhysicsTimer);
    return true;
}

// --- pieces of the screen -------------------------------------------------------------------

Sprite* GameSence410::addScreenSprite(const std::string& file, const Vec2& screen, float sx, float sy, int z) {
    auto* sprite = Sprite::create(file);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The layer is drawn shifted by scroll_, so subtracting it cancels the shift: with scroll_.x
    // at -300, screen x 400 becomes layer x 700 and is seen at 400.
    sprite->setPosition(screen - scroll_);
    sprite->setScale(sx, sy);
    smoothTexture(sprite);
    addChild(sprite, z);
    return sprite;
}

Sprite* GameSence410::addFixed(const std::string& file, float xPercent, float yPercent, float scale, int z) {
    const Vec2 screen = percentPosition(layout_, xPercent, yPercent);
    Sprite* sprite =
        addScreenSprite(file, screen, scale * layout_.width / 800, scale * layout_.height / 480, z);
    // Listed so that setSceneScrollPosition holds it in place; a piece left out would scroll away
    // with the level.
    fixed_.push_back({sprite, screen});
    return sprite;
}

// (x, y) is the lower left corner in map pixels. A tile at x 80 with width 40 has its centre at
// 100, which becomes 200 on a window 1600 wide.
Vec2 GameSence410::cellCentre(float x, float y, float w, float h) const {
    return Vec2((x + w / 2) * win_.width / 800, (y + h / 2) * win_.height / 480);
}

// The sprite is not yet in the scene; the caller scales it, tags it where needed and adds it.
Sprite* GameSence410::addCellSprite(const std::string& file, float x, float y, float w, float h) {
    auto* sprite = Sprite::create(file);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(cellCentre(x, y, w, h));
    return sprite;
}

// --- the world and the level ----------------------------------------------------------------

void GameSence410::initPhysics() {
    // Scaled with the height like the tiles and the jump, so a jump clears the same number of
    // tiles on any window.
    world_ = std::make_unique<b2World>(b2Vec2(0, -10.0f * win_.height / 480));
    world_->SetAllowSleeping(true);
    // Lets Box2D stop a fast body at a thin obstacle instead of stepping over it.
    world_->SetContinuousPhysics(true);
    // BeginContact is then called from inside Step, while the world is locked, so it may set flags
    // but not create or destroy bodies.
    world_->SetContactListener(this);
}

void GameSence410::loadTmxObjs() {
    map_ = TmxMap::load(numberedName("game410_gate", id, ".tmx"));
    const TmxLayer* blocks = map_ ? map_->getLayer("blocks") : nullptr;
    // Without the map or its layer no hero is made, which is why later code tests heroBody_.
    if (!blocks) return;
    columns_ = blocks->getColumns();
    // Needed before the loop, because each cell's height is worked out from rows_.
    rows_ = blocks->getRows();
    for (int c = 0; c < columns_; ++c)
        for (int r = 0; r < rows_; ++r) makeB2bodyByTmxGid(blocks->getTileGIDAt(c, r), c, r);
}

void GameSence410::makeB2bodyByTmxGid(unsigned gid, int column, int row) {
    const float x = static_cast<float>(game410::kTilePixels * column);
    // Map rows count from the top and y grows upward: with 12 rows, row 11 lies at y 0 and row 0
    // at y 440.
    const float y = static_cast<float>(game410::kTilePixels * (rows_ - 1 - row));
    const float tile = static_cast<float>(game410::kTilePixels);
    // A GID that is no fruit, ground or hero, such as 0 for an empty cell, makes nothing.
    if (const int fruit = game410::fruitOfGid(gid)) {
        // Fruit numbers start at 1 and the table at 0.
        const float* size = game410::kFruitSize[fruit - 1];
        addFruit(numberedName(kFruitPrefix, fruit, ""), fruit, x, y, size[0], size[1]);
    } else if (const char* ground = game410::groundPicture(gid)) {
        addBox(ground, static_cast<int>(gid), x, y, tile, tile);
    } else if (gid == game410::kGidHero) {
        addHero(x, y, game410::kHeroWidth, game410::kHeroHeight);
    }
}

void GameSence410::addBox(const std::string& name, int tag, float x, float y, float w, float h) {
    Sprite* sprite = addCellSprite(name + ".png", x, y, w, h);
    sprite->setScale(0.5f * win_.width / 800, 0.5f * win_.height / 480);
    sprite->setTag(tag);
    addChild(sprite, 1);

    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = toMetres(sprite->getPosition());
    // The body only borrows the sprite, which belongs to the scene graph.
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    b2Body* body = world_->CreateBody(&def);

    b2PolygonShape box;
    // SetAsBox takes half sizes: a tile of 40 is 1 metre wide on a window 800 wide, so 0.5 is
    // passed.
    box.SetAsBox((w / 40) * win_.width / 800 * 0.5f, (h / 40) * win_.height / 480 * 0.5f);
    b2FixtureDef fixture;
    fixture.shape = &box;
    // Box2D mixes friction as the root of the product, so 0 here cancels the hero's 1. He does not
    // cling to walls, and his sideways speed comes from the walking code alone.
    fixture.friction = 0;
    fixture.restitution = 0;
    fixture.density = (w / 40) * (h / 40) * 0.1f;
    fixture.isSensor = false;
    fixture.filter.categoryBits = 1;
    fixture.filter.maskBits = 0xFFFF;
    // Only a label for BeginContact. The hero's group is 0, so the category and mask bits decide
    // the collision, and they let the two touch.
    fixture.filter.groupIndex = static_cast<int16>(tag);
    body->CreateFixture(&fixture);
}

void GameSence410::addHero(float x, float y, float w, float h) {
    Sprite* sprite = addCellSprite("game410_boyright1.png", x, y, w, h);
    sprite->setScale(0.5f * win_.height / 480);
    smoothTexture(sprite);
    addChild(sprite, 2);

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = true;
    // The circle never rolls, so the hero's picture stays upright.
    def.fixedRotation = true;
    def.position = toMetres(sprite->getPosition());
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    heroBody_ = world_->CreateBody(&def);
    // Only bodies in this list have their sprites moved after a step.
    movingBodies_.push_back(heroBody_);

    b2CircleShape circle;
    // Height 60 gives a radius of 0.75 metres, a circle one and a half tiles across.
    circle.m_radius = (h / 40) * win_.height / 480 * 0.5f;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.friction = 1;
    fixture.restitution = 0;
    fixture.density = 0.5f;
    fixture.filter.categoryBits = 1;
    fixture.filter.maskBits = 0xFFFF;
    fixture.filter.groupIndex = 0;
    heroBody_->CreateFixture(&fixture);

    // Comes after heroBody_ is set, since the animation finds its sprite through the body.
    runRightAnim();
}

// A fruit has no body, so it blocks nothing; update4Physics finds it by overlapping boxes.
void GameSence410::addFruit(const std::string& name, int tag, float x, float y, float w, float h) {
    Sprite* sprite = addCellSprite(name + ".png", x, y, w, h);
    sprite->setScale(0.25f * win_.width / 800, 0.25f * win_.height / 480);
    sprite->setTag(tag);
    smoothTexture(sprite);
    addChild(sprite, 1);
    scaleBigToSmallRepeat(sprite);
    // Eaten fruits stay in the list, hidden, so its size remains the total that eaten_ is compared
    // with.
    fruits_.push_back(sprite);
}

// The pointer was stored by addHero; without a hero the result is null.
Sprite* GameSence410::getHeroSprite() const {
    return heroBody_ ? reinterpret_cast<Sprite*>(heroBody_->GetUserData().pointer) : nullptr;
}

// --- play -----------------------------------------------------------------------------------

void GameSence410::update4Physics(float) {
    if (!ready_ || paused_) return;
    // Each call moves the world on by the same fixed step, whatever time has really passed.
    world_->Step(kWorldStep, kVelocityIterations, kPositionIterations);
    // Ground tiles are static: their sprites stay where they were built.
    for (b2Body* body : movingBodies_) {
        auto* sprite = reinterpret_cast<Sprite*>(body->GetUserData().pointer);
        const b2Vec2 p = body->GetPosition();
        sprite->setPosition(p.x * kPixelsPerMetre, p.y * kPixelsPerMetre);
        // Box2D turns counterclockwise in radians, the sprite clockwise in degrees.
        const float degrees = -(body->GetAngle() * kRadiansToDegrees);
        if (degrees != sprite->getRotation()) sprite->setRotation(degrees);
    }
    if (!heroBody_) return;

    const b2Vec2 velocity = heroBody_->GetLinearVelocity();
    const float walk = kWalkSpeed * win_.width / 800;
    // Only the sideways speed is replaced; keeping velocity.y leaves jumps and falls to gravity.
    if (movement_ == kWalkingLeft) heroBody_->SetLinearVelocity(b2Vec2(-walk, velocity.y));
    else if (movement_ == kWalkingRight) heroBody_->SetLinearVelocity(b2Vec2(walk, velocity.y));
    else if (velocity.x != 0) heroBody_->SetLinearVelocity(b2Vec2(0, velocity.y));

    Sprite* hero = getHeroSprite();
    // Follows the sprite's new position, so it has to come after the loop above.
    setSceneScrollPosition(hero->getPosition());

    const Rect heroBox = hero->getBoundingBox();
    for (Sprite* fruit : fruits_) {
        if (fruit->isVisible() && fruit->getBoundingBox().intersectsRect(heroBox)) {
            eatFruit(fruit);
            // One fruit per step, because each opens a card. The world goes on moving under an
            // open card, so another fruit can be eaten on the next step.
            break;
        }
    }
}

void GameSence410::eatFruit(Sprite* fruit) {
    // A card still open gives way to the new one: its voice stops and its fruit goes to a slot.
    if (cardShown()) {
        stopEffects();
        // showFruitInfo overwrites card_, so the old card's sprites must be removed first or
        // nothing would point to them any more.
        infoClose();
    }
    playEffect("game410_ef_eat.mp3");
    runAnimOnce("o", 4, fruit->getPositionX(), fruit->getPositionY(), 0.5f, 0.15f);
    fruit->setVisible(false);
    ++eaten_;
    showFruitInfo(fruit->getTag());
}

void GameSence410::checkLevelEnd(float) {
    // State 2 means every fruit has been eaten and has landed. A slot's card opened since then
    // still holds the result back until it is closed.
    if (paused_ || !ready_ || levelState_ != 2 || cardOpen_) return;
    playEffect("game410_game_success.mp3");
    // paused_ stops the physics step and keeps this check from showing a second panel.
    finished_ = paused_ = true;
    showResult(true);
}

void GameSence410::setSceneScrollPosition(const Vec2& p) {
    const float w = win_.width, h = win_.height;
    // The camera centre never comes nearer to the left edge than half a window: at 800 wide, a
    // hero at x 100 gives centre 400 and offset 0, one at x 1000 gives offset -600 if the world
    // reaches that far.
    float cx = std::max(p.x, w / 2);
    // The right limit applies only to a world wider than the window; otherwise it would pull the
    // centre back below half a window.
    if (w < worldExtent_.width) cx = std::min(cx, worldExtent_.width - w / 2);
    float cy = std::max(p.y, h / 2);
    if (h < worldExtent_.height) cy = std::min(cy, worldExtent_.height - h / 2);
    const Vec2 offset(w / 2 - cx, h / 2 - cy);
    // The fixed pieces are where they were left unless the camera moved.
    if (offset == scroll_ && offset == getPosition()) return;
    scroll_ = offset;
    setPosition(scroll_);
    for (const Fixed& f : fixed_) f.node->setPosition(f.screen - scroll_);
    for (const Slot& slot : slots_) {
        slot.picture->setPosition(slot.screen - scroll_);
        if (slot.fruit) slot.fruit->setPosition(slot.screen - scroll_);
    }
    // Card parts are null while no card is open, so each one is tested.
    for (const Fixed& part : card_)
        if (part.node) part.node->setPosition(part.screen - scroll_);
}

void GameSence410::BeginContact(b2Contact* contact) {
    // Only a jump clears onGround_, so contacts matter just until the landing.
    if (!ready_ || paused_ || onGround_ || !heroBody_) return;
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (a->GetBody() != heroBody_ && b->GetBody() != heroBody_) return;
    // Box2D gives the two fixtures in no promised order, so both are tried. The hero's group 0 is
    // not a ground number.
    b2Fixture* tile = game410::isGroundGid(static_cast<unsigned>(a->GetFilterData().groupIndex)) ? a
                      : game410::isGroundGid(static_cast<unsigned>(b->GetFilterData().groupIndex)) ? b
                                                                                                    : nullptr;
    if (!tile || contact->GetManifold()->pointCount < 1 || isCovered(tile->GetBody())) return;
    // For a tile centred at y 3.5 on a window 480 high this is 3.95. A landing touches near 4.0,
    // while a bump against the side below 3.95 does not end the jump.
    const float top = tile->GetBody()->GetPosition().y + kTopOfTile * win_.height / 480;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    if (manifold.points[0].y >= top) onGround_ = true;
}

// A tile with ground directly above has no open top, so touching it, as when sliding down a wall,
// must not count as a landing.
bool GameSence410::isCovered(const b2Body* tile) const {
    const TmxLayer* blocks = map_ ? map_->getLayer("blocks") : nullptr;
    if (!blocks) return false;
    // The cell of the tile from its centre (design pixels), row 0 at the top.
    const float pixels = static_cast<float>(game410::kTilePixels);
    const b2Vec2 centre = tile->GetPosition();
    // Undoes cellCentre: with 12 rows, a centre at design pixel (100, 60) lies in column 2, one
    // row above the bottom, which is map row 10; row 9 is then looked at.
    const int column = static_cast<int>(std::floor(centre.x * kPixelsPerMetre * 800 / win_.width / pixels));
    const int fromBottom = static_cast<int>(std::floor(centre.y * kPixelsPerMetre * 480 / win_.height / pixels));
    const int row = rows_ - 1 - fromBottom;
    // Row 0 has no row above it and is never covered.
    return row >= 1 && game410::isGroundGid(blocks->getTileGIDAt(column, row - 1));
}

// --- controls -------------------------------------------------------------------------------

void GameSence410::pressWalk(int direction) {
    playClick();
    Sprite* button = direction == kWalkingLeft ? leftButton_ : rightButton_;
    scaleOnce(button, 0.8f);
    // Only the wish is stored; the next physics tick turns it into speed.
    movement_ = direction;
    if (direction == kWalkingLeft) runLeftAnim();
    else runRightAnim();
}

void GameSence410::pressJump() {
    if (!onGround_ || !heroBody_) return;
    // A second press in the air fails the test above until BeginContact sets this again.
    onGround_ = false;
    playEffect("game410_ef_jump.mp3");
    scaleOnce(jumpButton_, 0.8f);
    const b2Vec2 velocity = heroBody_->GetLinearVelocity();
    // The upward speed is replaced, not added to, so every jump starts equally fast; the sideways
    // speed is kept.
    heroBody_->SetLinearVelocity(b2Vec2(velocity.x, kJumpSpeed * win_.height / 480));
}

bool GameSence410::onTouchBegan(Touch* touch, Event*) {
    // The buttons are children of the scrolled layer, so the touch must be in layer coordinates
    // too.
    const Vec2 point = convertTouchToNodeSpace(touch);
    // The back and panel buttons are tested before paused_, because the panel is up only while the
    // game is paused.
    if (hits(backButton_, point) || hits(mainButton_, point)) {
        keyback();
        return true;
    }
    if (hits(retryButton_, point)) {
        replaceWithLevel(id);
        return true;
    }
    if (hits(nextButton_, point)) {
        replaceWithLevel(getNextId());
        return true;
    }
    if (paused_ || !ready_) return true;
    // An open card takes every touch, so nothing behind it can be pressed. This also holds while a
    // fruit is still flying to its slot.
    if (cardOpen_) {
        touchCard(point);
        return true;
    }
    if (hits(leftButton_, point)) pressWalk(kWalkingLeft);
    else if (hits(rightButton_, point)) pressWalk(kWalkingRight);
    else if (hits(jumpButton_, point)) pressJump();
    else touchSlot(point);
    return true;
}

void GameSence410::onTouchEnded(Touch* touch, Event*) {
    if (!controlsRespond()) return;
    const Vec2 point = convertTouchToNodeSpace(touch);
    if (hits(leftButton_, point) || hits(rightButton_, point)) movement_ = kStanding;
}

void GameSence410::onKeyPressed(KeyCode key) {
    // Recorded even when the controls do not respond, so that a later release sees which arrows
    // are really down.
    if (key == KEY_LEFT_ARROW) leftHeld_ = true;
    if (key == KEY_RIGHT_ARROW) rightHeld_ = true;
    if (!controlsRespond()) return;
    if (key == KEY_LEFT_ARROW) pressWalk(kWalkingLeft);
    else if (key == KEY_RIGHT_ARROW) pressWalk(kWalkingRight);
    else if (key == KEY_SPACE || key == KEY_UP_ARROW) pressJump();
}

void GameSence410::onKeyReleased(KeyCode key) {
    if (key != KEY_LEFT_ARROW && key != KEY_RIGHT_ARROW) return;
    const bool left = key == KEY_LEFT_ARROW;
    (left ? leftHeld_ : rightHeld_) = false;
    if (!controlsRespond()) return;
    // Letting go of one arrow while the other is still held walks that way again; letting go of
    // the arrow not being walked changes nothing.
    if (movement_ != (left ? kWalkingLeft : kWalkingRight)) return;
    if (left ? rightHeld_ : leftHeld_) pressWalk(left ? kWalkingRight : kWalkingLeft);
    else movement_ = kStanding;
}

void GameSence410::keyback() {
    playClick();
    // Otherwise the result panel could still appear during the one-second transition.
    unschedule(kLevelCheckTimer);
    Director::getInstance()->replaceScene(Game410GateSence::createScene(id), TransitionKind::FadeDown, 1.0f);
}

void GameSence410::replaceWithLevel(int level) {
    playClick();
    // createScene changes the shared id at once, so during the transition it already names the new
    // level.
    Director::getInstance()->replaceScene(createScene(level, false), TransitionKind::SplitCols, 1.0f);
}

int GameSence410::getNextId() const { return id + 1 >= kLastLevel ? kLastLevel : id + 1; }

// --- the fruit card and the slots -----------------------------------------------------------

void GameSence410::showFruitInfo(int n) {
    cardOpen_ = true;
    // The hero stops on the next tick instead of walking on behind the card.
    movement_ = kStanding;
    playEffect(numberedName(kFruitPrefix, n, "_info.mp3"));

    const float sx = layout_.width / 800, sy = layout_.height / 480;
    auto part = [&](CardPart which, const std::string& file, float xPercent, float yPercent, float scale) {
        const Vec2 screen = percentPosition(layout_, xPercent, yPercent);
        Sprite* sprite = addScreenSprite(file, screen, scale * sx, scale * sy, 3);
        // The tag tells touchCard which sound to play and infoClose which fruit to send to a slot.
        if (which != kCardBackground) sprite->setTag(n);
        // The screen position goes along with the sprite, since the camera can still move while
        // the card is open.
        card_[which] = {sprite, screen};
        return sprite;
    };
    part(kCardBackground, "game410_info_bg.png", 50, 47, 1.0f);
    part(kCardClose, "game410_info_close.png", 76, 71, 0.8f);
    scaleBigToSmallRepeat(part(kCardFruit, numberedName(kFruitPrefix, n, ".png"), 36, 47, 1.0f));
    part(kCardChinese, numberedName(kFruitPrefix, n, "_cn.png"), 60, 57, 1.0f);
    part(kCardEnglish, numberedName(kFruitPrefix, n, "_en.png"), 60, 37, 1.0f);
}

// Each sound is stopped before the next, so voices do not overlap. The result says whether a part
// of the card was touched.
bool GameSence410::touchCard(const Vec2& point) {
    Node* fruit = card_[kCardFruit].node;
    Node* chinese = card_[kCardChinese].node;
    Node* english = card_[kCardEnglish].node;
    Node* close = card_[kCardClose].node;
    if (hits(fruit, point)) {
        stopEffects();
        playEffect(numberedName(kFruitPrefix, fruit->getTag(), "_info.mp3"));
    } else if (hits(chinese, point)) {
        stopEffects();
        playEffect(numberedName(kFruitPrefix, chinese->getTag(), "_cn.mp3"));
        scaleOnce(chinese, 1.0f);
    } else if (hits(english, point)) {
        stopEffects();
        playEffect(numberedName(kFruitPrefix, english->getTag(), "_en.mp3"));
        scaleOnce(english, 1.0f);
    } else if (hits(close, point)) {
        stopEffects();
        playClick();
        scaleOnce(close, 0.8f);
        infoClose();
    } else {
        return false;
    }
    return true;
}

void GameSence410::infoClose() {
    // The fruit is left out, because its flight starts from where its picture stands.
    for (CardPart which : {kCardClose, kCardBackground, kCardChinese, kCardEnglish}) {
        if (Node* node = card_[which].node) node->removeFromParentAndCleanup(true);
        card_[which] = {};
    }
    Node* picture = card_[kCardFruit].node;
    card_[kCardFruit] = {};
    if (!picture) {
        // With no fruit on the card, only one still in flight keeps the controls blocked.
        cardOpen_ = flying_ > 0;
        return;
    }
    picture->stopAllActions();
    // Number and place are read before the removal, which can destroy the sprite.
    const int n = picture->getTag();
    const Vec2 from = picture->getPosition();
    picture->removeFromParentAndCleanup(true);

    // With all three slots taken the fruit still flies to the bar, into the last slot's place,
    // and is gone when it arrives: it is counted, but the slots keep the fruits they hold.
    const int slot = firstEmptySlot();
    // Slot numbers start at 1 and 0 means none is free: slot 1 gives index 0, and 0 falls back to
    // the last index, 2.
    const Slot& target = slots_[(slot ? slot : kSlotCount) - 1];
    auto* flying = Sprite::create(numberedName(kFruitPrefix, n, ".png"));
    flying->setAnchorPoint(Vec2(0.5f, 0.5f));
    flying->setPosition(from);
    setWindowScale(flying, 1.0f, layout_);
    smoothTexture(flying);
    flying->setTag(n);
    addChild(flying, 3);
    // Counted before the action starts and taken back on landing, so the two always pair up.
    ++flying_;
    smallAndMove(flying, target.picture->getPosition());
}

// The fruit shrinks to 0.3 of its size for half a second, then moves for another half, so it lands
// after one second.
void GameSence410::smallAndMove(Sprite* sprite, const Vec2& target) {
    sprite->runAction(Sequence::create(ScaleBy::create(0.5f, 0.3f), MoveTo::create(0.5f, target),
                                       CallFuncN::create([this](Node* node) { smallAndMoveCallBack(node); })));
}

void GameSence410::smallAndMoveCallBack(Node* node) {
    --flying_;
    // The slot is looked up again on landing: two fruits in the air may both have aimed at slot 1,
    // and the second then takes slot 2.
    if (const int slot = firstEmptySlot()) {
        Slot& s = slots_[slot - 1];
        s.fruit = static_cast<Sprite*>(node);
        // The flight's target was fixed at its start; this corrects it if the camera has moved
        // since.
        s.fruit->setPosition(s.screen - scroll_);
    } else {
        node->removeFromParentAndCleanup(true);
    }
    // The controls come back once no card is shown and no other fruit is still on its way.
    cardOpen_ = cardShown() || flying_ > 0;
    playEffect("game410_ef_eat.mp3");
    // Tested on landing because every eaten fruit ends here. A fruit looked at again from a slot
    // also lands here, but does not raise eaten_.
    if (!cardOpen_ && eaten_ == static_cast<int>(fruits_.size())) levelState_ = 2;
}

// Counts slots from 1, so that 0 can mean that all are taken.
int GameSence410::firstEmptySlot() const {
    for (int i = 0; i < kSlotCount; ++i)
        if (!slots_[i].fruit) return i + 1;
    return 0;
}

// Takes slot numbers from 1; an empty slot or a number out of range gives null.
Sprite* GameSence410::getStoredFruit(int slot) const {
    return slot >= 1 && slot <= kSlotCount ? slots_[slot - 1].fruit : nullptr;
}

void GameSence410::touchSlot(const Vec2& point) {
    for (Slot& slot : slots_) {
        if (!hits(slot.picture, point)) continue;
        if (Sprite* fruit = slot.fruit) {
            // The tag is read before the sprite is removed on the next line.
            showFruitInfo(fruit->getTag());
            fruit->removeFromParentAndCleanup(true);
            // Freed now, because closing the card sends the fruit to the first empty slot like any
            // other.
            slot.fruit = nullptr;
        } else {
            playEffect("game410_wrong.mp3");
        }
        return;
    }
}

// --- the hero's animations, the eat effect and the result -----------------------------------

void GameSence410::runHeroAnim(const char* prefix) {
    Sprite* hero = getHeroSprite();
    if (!hero) return;
    // The walk animation repeats forever, so the old one must be stopped or both would keep
    // changing the picture.
    hero->stopAllActions();
    auto* animation = Animation::create();
    for (int i = 1; i <= 6; ++i) animation->addSpriteFrameWithFile(numberedName(prefix, i, ".png"));
    // Six pictures at 0.1 s make one walking cycle of 0.6 s.
    animation->setDelayPerUnit(0.1f);
    animation->setRestoreOriginalFrame(true);
    hero->runAction(RepeatForever::create(Animate::create(animation)));
}

void GameSence410::runLeftAnim() { runHeroAnim("game410_boyleft"); }

void GameSence410::runRightAnim() { runHeroAnim("game410_boyright"); }

void GameSence410::runAnimOnce(const std::string& name, int count, float x, float y, float scale, float delay) {
    effects::runAnimOnceAt(this, win_, name, count, x, y, scale, delay);
}

void GameSence410::showResult(bool won) {
    // The panel is added to the scrolled layer, so it is given scroll_ to stand in the window. The
    // game is paused by then, and the camera no longer moves.
    const ResultButtons buttons = showResultPanel(kResultPanel, this, layout_, scroll_, won, id == kLastLevel);
    mainButton_ = buttons.main;
    retryButton_ = buttons.retry;
    nextButton_ = buttons.next;
}

// --- effect helpers -------------------------------------------------------------------------

void GameSence410::blink(Node* node) { effects::blink(node); }
void GameSence410::scaleBigToSmallRepeat(Node* node) { effects::scaleBigToSmallRepeat(node); }
void GameSence410::scaleOnce(Node* node, float factor) { effects::scaleOnce(node, factor, win_); }
void GameSence410::scaleOnce(Sprite* sprite) { effects::scaleOnce(sprite); }
int GameSence410::range_random(int low, int high) { return effects::range_random(low, high); }
