/*
 * Builds the main menu and routes its touches. init() creates the buttons, the title letters and
 * both dialogs up front; the dialogs start hidden and are later shown or hidden as a whole.
 * firstDialogShown_ and secondDialogShown_ decide who gets a touch, an open dialog coming before
 * the buttons. The user's decision leaves through callAndroid(), to the Java activity or to the
 * engine's bridge, and declining in the second dialog also ends the program. Going to another
 * scene replaces this one, so coming back builds a new menu and runs init() again.
 */
#include "shell/MenuSence.h"

#include <jni.h>
#include <limits>

#include "app/HostSettings.h"
#include "app/JavaVMRegistry.h"
#include "app/ParentGate.h"
#include "app/Profiles.h"
#include "app/SceneEffects.h"
#include "app/SceneSupport.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/ActivityBridge.h"
#include "engine/services/Audio.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"
#include "engine/services/StringTable.h"
#include "shell/CommentSence.h"
#include "shell/GateSence.h"
#include "shell/ParentSence.h"
#include "shell/ProfileSence.h"
#include "shell/LinkDialog.h"
#include "util/GameUtil.h"

using namespace engine;

namespace {

constexpr const char* kUseTimeKey = "appUseTime_new";
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kLinkBlue{0, 0, 255, 255};

} // namespace

Scene* MenuSence::createScene() {
    auto* scene = Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

MenuSence* MenuSence::create() { return createAutoreleased<MenuSence>(); }

// Gives back the references init() took with retain(). A face that was not in the cache was not
// retained and is null here, hence the checks.
MenuSence::~MenuSence() {
    if (soundOnFace_) soundOnFace_->release();
    if (soundOffFace_) soundOffFace_->release();
}

bool MenuSence::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    playSceneMusic("bgmusic_menu.mp3");
    winSize_ = Director::getInstance()->getWinSize();
    strings_ = StringTable::getInstance();

    auto* cache = TextureCache::getInstance();
    // Held for the sound switch: the cache may let go of what no scene holds.
    soundOnFace_ = cache->getTextureForKey("btn_sound_open.png");
    soundOffFace_ = cache->getTextureForKey("btn_sound_close.png");
    if (soundOnFace_) soundOnFace_->retain();
    if (soundOffFace_) soundOffFace_->retain();
    savedItemNo_ = Settings::getInstance()->getInteger("savedItemNo", 1);

    addBackground(this, Sprite::createFromCache("menubg.png"), winSize_);

    soundButton_ = Sprite::create();
    showSoundFace(GameUtil::isSoundOpen);
    soundButton_->setPosition(percentPosition(winSize_, 6, 90));
    setWindowScale(soundButton_, 1, winSize_);
    // The z-orders form layers: 0 for the comment and privacy buttons, 2 for the other buttons, 3
    // for the title letters, 5 for the dialogs, which therefore cover them.
    addChild(soundButton_, 2);

    exitButton_ = Sprite::createFromCache("btn_exit.png");
    exitButton_->setPosition(percentPosition(winSize_, 94, 90));
    setWindowScale(exitButton_, 1, winSize_);
    addChild(exitButton_, 2);

    // With two or more children, the one playing: a tap goes back to choosing.
    if (Profiles::count() > 1) {
        // Made in this branch only: with a single profile avatarButton_ stays null, so code
        // elsewhere may not dereference it without a check.
        avatarButton_ = Sprite::create(Profiles::avatarPicture(Profiles::current().avatar));
        avatarButton_->setPosition(percentPosition(winSize_, 16, 90));
        setWindowScale(avatarButton_, 0.45f, winSize_);
        addChild(avatarButton_, 2);
    }

    // The parent corner, always past the parent gate.
    parentButton_ = Sprite::create("btn_parent.png");
    parentButton_->setPosition(percentPosition(winSize_, 84, 90));
    setWindowScale(parentButton_, 1, winSize_);
    addChild(parentButton_, 2);

    startButton_ = Sprite::createFromCache("btn_start1.png");
    startButton_->setPosition(percentPosition(winSize_, 50, 22));
    setWindowScale(startButton_, 0.95f, winSize_);
    addChild(startButton_, 2);
    scaleBigToSmallRepeat(startButton_);

    addTitleSprite();

    commentButton_ = Sprite::create("comment_showbtn.png");
    commentButton_->setPosition(percentPosition(winSize_, 95, 50));
    setWindowScale(commentButton_, 0.3f, winSize_);
    addChild(commentButton_, 0);
    scaleBigToSmallRepeat(commentButton_);

    firstDialogShown_ = false;
    secondDialogShown_ = false;

    privacyButton1_ = Sprite::createFromCache("yszc_showbtn1.png");
    privacyButton2_ = Sprite::createFromCache("yszc_showbtn2.png");
    privacyButton1_->setPosition(percentPosition(winSize_, 5, 50));
    privacyButton2_->setPosition(percentPosition(winSize_, 5, 40));
    for (Sprite* button : {privacyButton1_, privacyButton2_}) {
        setWindowScale(button, 0.3f, winSize_);
        addChild(button, 0);
        scaleBigToSmallRepeat(button);
    }

    // The order counts: accordAppUseTimeShowYszc() may show the first dialog at once, and that
    // walks the node array filled by buildFirstDialog(). Until then the array holds null pointers.
    buildFirstDialog();
    buildSecondDialog();
    accordAppUseTimeShowYszc();

    listenToTouchesAndBackKey(this);
    schedule([this](float dt) { starTick(dt); }, 0.25f, "stars");
    return true;
}

// --- title and stars --------------------------------------------------------------------------

void MenuSence::addTitleSprite() {
    // The letters stand at 23, 41, 59 and 77 percent of the width; for i = 3 that is 2 * 18 + 23 =
    // 59. The tag equals the map key, by which titleMoveCallback() finds the next letter.
    for (int i = 1; i <= 4; ++i) {
        Sprite* letter = Sprite::createFromCache(numberedName("title_", i, ".png"));
        letter->setPosition(percentPosition(winSize_, (i - 1) * 18 + 23, 70));
        setWindowScale(letter, 0.55f, winSize_);
        letter->setTag(i);
        letter->setRotation(0);
        addChild(letter, 3);
        titleSprites_[i] = letter;
    }
    titleMove(1);
}

// Pulses one letter for a second: up to 1.2 times its size, then back. ScaleBy works relative to
// the present scale, so the letter returns to the size setWindowScale() gave it. The callback
// comes last in the sequence, so the next letter starts when this one is done. An unknown tag ends
// the chain.
void MenuSence::titleMove(int tag) {
    auto it = titleSprites_.find(tag);
    if (it == titleSprites_.end()) return;
    auto* grow = ScaleBy::create(0.5f, 1.2f);
    it->second->runAction(Sequence::create(grow, grow->reverse(),
                                           CallFuncN::create([this](Node* node) { titleMoveCallback(node); })));
}

void MenuSence::titleMoveCallback(Node* node) {
    int tag = node->getTag();
    // Tag 4 leads back to 1, so the pulse keeps going round. The 4 has to match the number of
    // letters made in addTitleSprite().
    titleMove(tag < 4 ? tag + 1 : 1);
}

void MenuSence::starTick(float) {
    // Percent of the window. With a draw inside the bounds given, x lies between 10 and 90 and y
    // between 20 and 80, which keeps the stars off the edges.
    int x = 10 + range_random(0, 80);
    int y = 20 + range_random(0, 60);
    runAnimOnce("star_ani", 4, x, y, 0.95f, 0.2f);
}

// --- touches and keys -------------------------------------------------------------------------

bool MenuSence::onTouchBegan(Touch* touch, Event*) {
    Vec2 point = convertTouchToNodeSpace(touch);
    // An open dialog takes the touch even if it misses the dialog's controls, so the buttons
    // behind it cannot be pressed. After that the first button hit wins.
    if (firstDialogShown_) {
        touchFirstDialog(point);
        return true;
    }
    if (secondDialogShown_) {
        touchSecondDialog(point);
        return true;
    }
    if (soundButton_->getBoundingBox().containsPoint(point)) {
        switchSound();
    } else if (hitsShown(parentButton_, point)) {
        ParentGate::ask([] { Director::getInstance()->replaceScene(ParentSence::createScene(), TransitionKind::Fade, 0.5f); });
    } else if (hitsShown(avatarButton_, point)) {
        playClick();
        Director::getInstance()->replaceScene(ProfileSence::createScene(), TransitionKind::Fade, 0.5f);
    } else if (exitButton_->getBoundingBox().containsPoint(point)) {
        ParentGate::guard([] { Director::getInstance()->end(); });
    } else if (hitsShown(privacyButton1_, point) || hitsShown(privacyButton2_, point)) {
        playClick();
        // Opens the same dialog as the first start, so a tap on OK reports the decision again and
        // a tap on cancel leads on to the second dialog.
        showFirstStartYszcAndYhxy();
    } else if (hitsShown(commentButton_, point)) {
        playClick();
        Director::getInstance()->replaceScene(CommentSence::createScene(), TransitionKind::Fade, 1.0f);
    } else if (startButton_->getBoundingBox().containsPoint(point)) {
        // The star timer is stopped first, so it adds no more stars while the scene fades out.
        // stopAllEffects() has to come before playClick(), or it would cut off the click as well.
        unschedule("stars");
        Audio::getInstance()->stopAllEffects();
        playClick();
        Director::getInstance()->replaceScene(GateSence::createScene(savedItemNo_, true), TransitionKind::Fade, 1.0f);
    }
    return true;
}

void MenuSence::switchSound() {
    auto* audio = Audio::getInstance();
    if (GameUtil::isSoundOpen) {
        GameUtil::isSoundOpen = false;
        if (audio->isBackgroundMusicPlaying()) audio->stopBackgroundMusic();
        showSoundFace(false);
    } else {
        // Turning sound back on is the one click played before the flag is set.
        audio->playEffect("ef_btn.mp3");
        GameUtil::isSoundOpen = true;
        audio->setBackgroundMusicVolume(0.5f);
        audio->playBackgroundMusic("bgmusic_menu.mp3", true);
        showSoundFace(true);
    }
}

void MenuSence::showSoundFace(bool on) {
    soundButton_->setTexture(on ? soundOnFace_ : soundOffFace_);
    soundButton_->setPictureName(on ? "btn_sound_open.png" : "btn_sound_close.png");
}

void MenuSence::keyback() {
    ParentGate::guard([] { Director::getInstance()->end(); });
}

// --- the dialogs ------------------------------------------------------------------------------

void MenuSence::addDialogNode(Node* node, float px, float py) {
    node->setPosition(percentPosition(winSize_, px, py));
    node->setVisible(false);
    addChild(node, 5);
}

void MenuSence::buildFirstDialog() {
    auto* backdrop = Sprite::createFromCache("yszc_blackbg.png");
    addDialogNode(backdrop, 50, 50);
    setWindowScale(backdrop, 1, winSize_);

    auto* panel = Sprite::createFromCache("yszc_bg.png");
    addDialogNode(panel, 51, 42);
    // The factors refer to a window of 800 by 480, where the scale is 0.46 by 0.7; at 1600 by 960
    // it is 0.92 by 1.4. Width and height are scaled apart, so the panel follows the window's
    // shape.
    panel->setScale(0.46f * winSize_.width / 800, 0.7f * winSize_.height / 480);

    auto* title = systemText(strings_->getText("yszc_yyxy_title"), 60, kBlack);
    addDialogNode(title, 50, 69);

    auto* body = systemText(strings_->getText("yszc_yyxy_content"), 38, kBlack);
    body->setDimensions(690, 500);
    body->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
    addDialogNode(body, 50, 33);

    // One sentence made of four labels at 34, 45, 53 and 61 percent, so that each link can be hit
    // on its own.
    auto* leadIn = systemText(strings_->getText("yszc_yyxy_dianjichakan"), 38, kBlack);
    addDialogNode(leadIn, 34, 28);

    privacyLink_ = systemText(strings_->getText("yszc_title"), 38, kLinkBlue);
    addDialogNode(privacyLink_, 45, 28);

    auto* conjunction = systemText(strings_->getText("yszc_yyxy_ji"), 38, kBlack);
    addDialogNode(conjunction, 53, 28);

    agreementLink_ = systemText(strings_->getText("yhxy_title"), 38, kLinkBlue);
    addDialogNode(agreementLink_, 61, 28);

    firstCancelButton_ = Sprite::createFromCache("yszc_btn_cancel.png");
    addDialogNode(firstCancelButton_, 37, 11);
    firstOkButton_ = Sprite::createFromCache("yszc_btn_ok.png");
    addDialogNode(firstOkButton_, 63, 11);

    // The order counts: backdrop and panel, at 0 and 1, have their scale already and are left out
    // below; the rest get 0.5. The length has to match firstDialog_, which the show and hide
    // methods walk in full.
    Node* nodes[] = {backdrop, panel, title, body, leadIn, privacyLink_, conjunction, agreementLink_,
                     firstCancelButton_, firstOkButton_};
    for (int i = 0; i < 10; ++i) {
        firstDialog_[i] = nodes[i];
        if (i >= 2) setWindowScale(nodes[i], 0.5f, winSize_);
    }
}

void MenuSence::buildSecondDialog() {
    auto* backdrop = Sprite::createFromCache("yszc_blackbg.png");
    addDialogNode(backdrop, 50, 50);
    setWindowScale(backdrop, 1, winSize_);

    auto* panel = Sprite::createFromCache("yszc_bg.png");
    addDialogNode(panel, 51, 39);
    panel->setScale(0.46f * winSize_.width / 800, 0.4f * winSize_.height / 480);

    auto* title = systemText(strings_->getText("second_yszc_yhxy_title"), 60, kBlack);
    addDialogNode(title, 50, 53);

    auto* body = systemText(strings_->getText("second_yszc_yyxy_content"), 38, kBlack);
    body->setDimensions(710, 200);
    body->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
    addDialogNode(body, 50, 35);

    secondExitButton_ = Sprite::createFromCache("yszc_btn_second_exit.png");
    addDialogNode(secondExitButton_, 37, 25);
    secondOkButton_ = Sprite::createFromCache("yszc_btn_second_ok.png");
    addDialogNode(secondOkButton_, 63, 25);

    Node* nodes[] = {backdrop, panel, title, body, secondExitButton_, secondOkButton_};
    for (int i = 0; i < 6; ++i) {
        secondDialog_[i] = nodes[i];
        if (i >= 2) setWindowScale(nodes[i], 0.5f, winSize_);
    }
}

void MenuSence::accordAppUseTimeShowYszc() {
    auto* settings = Settings::getInstance();
    // Taken before the increment: the first menu sees 0, stores 1 and shows the dialog; the next
    // one sees 1 and does not.
    int uses = settings->getInteger(kUseTimeKey, 0);
    // The count stops at the largest int rather than overflowing.
    if (uses < std::numeric_limits<int>::max()) settings->setInteger(kUseTimeKey, uses + 1);
    if (uses == 0) showFirstStartYszcAndYhxy();
}

// Flag and visibility have to change together. The flag routes the touches, so a visible dialog
// without it would not react, and a hidden one with it would swallow the taps meant for the menu.
void MenuSence::showFirstStartYszcAndYhxy() {
    firstDialogShown_ = true;
    for (Node* node : firstDialog_) node->setVisible(true);
}

void MenuSence::hideFirstStartYszcAndYhxy() {
    firstDialogShown_ = false;
    for (Node* node : firstDialog_) node->setVisible(false);
}

void MenuSence::showSecondStartYszcAndYhxy() {
    secondDialogShown_ = true;
    for (Node* node : secondDialog_) node->setVisible(true);
}

void MenuSence::hideSecondStartYszcAndYhxy() {
    secondDialogShown_ = false;
    for (Node* node : secondDialog_) node->setVisible(false);
}

void MenuSence::touchFirstDialog(const Vec2& point) {
    if (hitsShown(firstOkButton_, point)) {
        playClick();
        hideFirstStartYszcAndYhxy();
        callAndroid(true);
    } else if (hitsShown(firstCancelButton_, point)) {
        playClick();
        // Cancel reports nothing yet; it only leads to the second dialog. The first has to be
        // closed, since onTouchBegan() asks for its flag first.
        hideFirstStartYszcAndYhxy();
        showSecondStartYszcAndYhxy();
    } else if (hitsShown(privacyLink_, point)) {
        ParentGate::guard([this] {
            playClick();
            LinkDialog::open(this, hosts::privacyPolicyURL());
        });
    } else if (hitsShown(agreementLink_, point)) {
        ParentGate::guard([this] {
            playClick();
            LinkDialog::open(this, hosts::userAgreementURL());
        });
    }
}

void MenuSence::touchSecondDialog(const Vec2& point) {
    if (hitsShown(secondOkButton_, point)) {
        playClick();
        hideSecondStartYszcAndYhxy();
        callAndroid(true);
    } else if (hitsShown(secondExitButton_, point)) {
        // Leaving the program: in the kiosk mode only past the parent gate.
        ParentGate::guard([this] {
            playClick();
            hideSecondStartYszcAndYhxy();
            // The decision goes out before the exit is set going. With the count back at 0 the
            // next menu asks again.
            callAndroid(false);
            Settings::getInstance()->setInteger(kUseTimeKey, 0);
            doDelayExit();
        });
    }
}

void MenuSence::callAndroid(bool agree) {
    if (!getJavaVM()) {
        ActivityBridge::getInstance()->deliverUserAgreement(agree);
        return;
    }
    JniEnvScope scope;
    JNIEnv* env = scope.env();
    if (!env) {
        logOnce("MenuSence.jni.env", "MenuSence", "no JNI environment on this thread; the decision is not delivered");
        return;
    }
    // A missing class or method leaves a pending Java exception: clear it and deliver nothing.
    auto failed = [env](const char* what) {
        // Clearing comes first because hardly any JNI call is allowed while an exception is
        // pending. The log key contains the text, so each kind of failure has a key of its own.
        if (env->ExceptionCheck()) env->ExceptionClear();
        logOnce(std::string("MenuSence.jni.") + what, "MenuSence", "activity %s; the decision is not delivered", what);
    };
    jclass activityClass = env->FindClass("org/glstage/cpp/AppActivity");
    if (!activityClass) return failed("class org/glstage/cpp/AppActivity not found");
    jmethodID rtnActivity = env->GetStaticMethodID(activityClass, "rtnActivity", "()Ljava/lang/Object;");
    if (!rtnActivity) {
        env->DeleteLocalRef(activityClass);
        return failed("method rtnActivity not found");
    }
    jobject activity = env->CallStaticObjectMethod(activityClass, rtnActivity);
    // The call can throw or return null; either way there is nothing to deliver to. Local
    // references are deleted by hand on the way out, as they would otherwise last until control
    // returns to Java.
    if (env->ExceptionCheck() || !activity) {
        if (activity) env->DeleteLocalRef(activity);
        env->DeleteLocalRef(activityClass);
        return failed("object not available (rtnActivity)");
    }
    // Looked up on the class but called on the object, so rtnActivity has to return an instance of
    // this class or of a subclass. (Z)V means one boolean argument and no result.
    jmethodID isUserAgreeYszc = env->GetMethodID(activityClass, "isUserAgreeYszc", "(Z)V");
    if (isUserAgreeYszc) {
        env->CallVoidMethod(activity, isUserAgreeYszc, static_cast<jboolean>(agree ? JNI_TRUE : JNI_FALSE));
        if (env->ExceptionCheck()) failed("method isUserAgreeYszc threw");
    } else {
        failed("method isUserAgreeYszc not found");
    }
    env->DeleteLocalRef(activity);
    env->DeleteLocalRef(activityClass);
}

void MenuSence::doDelayExit() {
    // The button, hidden by now, only carries the action. The program ends 0.2 seconds later, not
    // inside the touch that asked for it.
    secondExitButton_->runAction(Sequence::create(
        DelayTime::create(0.2f), CallFuncN::create([this](Node* node) { doDelayExitCallback(node); })));
}

void MenuSence::doDelayExitCallback(Node*) { Director::getInstance()->end(); }

// --- effect helpers ---------------------------------------------------------------------------

void MenuSence::runAnimOnce(const char* prefix, int count, int xPercent, int yPercent, float scale, float frameDelay) {
    // The helpers from here on only forward to the effects functions, adding this layer, its
    // window size or a fixed value where needed.
    effects::runAnimOnce(this, winSize_, prefix, count, xPercent, yPercent, scale, frameDelay);
}

void MenuSence::runAnimRepeatForever(const char* prefix, int count, int xPercent, int yPercent, float scale,
                                     float frameDelay) {
    effects::runAnimRepeatForever(this, winSize_, prefix, count, xPercent, yPercent, scale, frameDelay);
}

void MenuSence::blink(Node* node) { effects::blink(node); }
void MenuSence::rotate(Node* node) { effects::rotate(node, 2.0f); }
void MenuSence::scaleBigToSmallRepeat(Node* node) { effects::scaleBigToSmallRepeat(node); }
int MenuSence::range_random(int a, int b) { return effects::range_random(a, b); }
