/*
 * Shows one picture card with its captions, speaks its name and offers a strip of all cards below.
 * Moving to another card does not update the labels in place: showCard sets the statics itemNo and
 * isAutoPlay and replaces the scene with a new layer, whose init builds everything from them. The
 * arrows, the strip and the auto-play timer all lead there. Each layer keeps its own number in
 * currentItem_, because itemNo already belongs to the next card while the old layer is still on
 * screen.
 */
#include "games/game619/Game619GameSence.h"

#include "app/Navigation.h"
#include "app/SceneEffects.h"
#include "app/SceneSupport.h"
#include "app/StoredPlace.h"
#include "data/SqliteManager.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/services/Audio.h"
#include "engine/services/Settings.h"
#include "engine/services/StringTable.h"
#include "engine/ui/Layout.h"
#include "util/GameUtil.h"

using namespace engine;

int Game619GameSence::itemNo = 1;
bool Game619GameSence::isAutoPlay = false;

namespace {

// The tag is what onButtonClicked switches on, so a new button needs its own value here and a case
// there.
enum ButtonTag { kBack = 1, kPlayPause, kNext, kPrev, kWrite, kWriteRecord, kChineseVoice, kEnglishVoice, kPicture };

constexpr int kVoicePicture = 1;
constexpr int kVoiceEnglish = 2;
constexpr int kVoiceChinese = 3;

constexpr const char* kNameFont = "fonts/huawenyuanti.ttf";
constexpr const char* kCharacterFont = "fonts/kt.ttf";

// Voices are played as background music, so this ends a running voice as well as music left by the
// scene before.
void stopVoice() {
    auto* audio = Audio::getInstance();
    if (audio->isBackgroundMusicPlaying()) audio->stopBackgroundMusic();
}

} // namespace

// The number passes through placeInRange first, since init builds picture names, text keys and the
// strip index from it. Both statics must be set before create().
Scene* Game619GameSence::createScene(int item, bool autoPlay) {
    itemNo = placeInRange(item, 1, kCardCount);
    isAutoPlay = autoPlay;
    return sceneWith(create());
}

Game619GameSence* Game619GameSence::create() { return createAutoreleased<Game619GameSence>(); }

Game619GameSence::Game619GameSence() = default;

Game619GameSence::~Game619GameSence() = default;

bool Game619GameSence::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    // Ends the chooser's music whatever the sound flag says.
    stopVoice();

    db_ = std::make_unique<SqliteManager>();
    // Only makes sure that the table exists. If the database does not open, the card is still
    // built, as its texts come from StringTable.
    if (db_->openOrCreateSqliteDatebase()) {
        db_->createTable_font_game619();
        db_->closeDataBase();
    }

    win_ = Director::getInstance()->getWinSize();
    auto* strings = StringTable::getInstance();
    tickCount_ = 0;
    // The timer ticks once a second, so auto-play moves on at the third tick.
    ticksPerCard_ = 3;
    currentItem_ = itemNo;

    // The loading scene does not preload this scene's pictures: they are decoded here, all at once.
    std::vector<std::string> pictures = {
        "game619_gamebg.png",    "btn_fallback3.png",     "game619_top_bg1.png",    "game619_btn_back.png",
        "game619_btn_prev.png",  "game619_btn_next.png",  "game619_btn_pause.png",  "game619_btn_play.png",
        "game619_btn_write.png", "game619_btn_writerecord.png", "game619_bottom_bg1.png", "game619_btn_sound.png",
        "game619_listbg.png",    "game619_listbg_light.png"};
    // The strip shows every card as a thumbnail, so all the pictures are needed, not just the
    // current one.
    for (int m = 1; m <= kCardCount; ++m) pictures.push_back(numberedName("game619_obj_", m, ".png"));
    TextureCache::getInstance()->addImages(pictures);

    addBackground(this, Sprite::create("game619_gamebg.png"), win_);
    backCorner_ = Sprite::create("btn_fallback3.png");
    backCorner_->setPosition(percentPosition(win_, 93, 92));
    setWindowScale(backCorner_, 0.9f, win_);
    addChild(backCorner_);

    auto* frame = Sprite::create("game619_top_bg1.png");
    frame->setPosition(percentPosition(win_, 38, 55));
    // Width and height scale separately from an 800 x 480 design, so the frame stretches with the
    // window: at 1600 x 960 the factors are 1.9 and 1.36.
    frame->setScale(0.95f * win_.width / 800, 0.68f * win_.height / 480);
    addChild(frame);

    // setScale replaces the scale that addButton has just set, here with one taken from the
    // window's width alone.
    addButton(numberedName("game619_obj_", currentItem_, ".png"), kPicture, 38, 55)->setScale(0.7f * win_.width / 800);
    addButton("game619_btn_back.png", kBack, 8, 90)->setVisible(false);
    addButton("game619_btn_prev.png", kPrev, 8, 72);
    addButton("game619_btn_next.png", kNext, 8, 57);
    // A card opened by auto-play must go on offering pause, so the picture follows the static.
    playPauseButton_ = addButton(isAutoPlay ? "game619_btn_pause.png" : "game619_btn_play.png", kPlayPause, 8, 42);
    addButton("game619_btn_write.png", kWrite, 8, 44)->setVisible(false);
    addButton("game619_btn_writerecord.png", kWriteRecord, 8, 32)->setVisible(false);

    auto* upperPanel = Sprite::create("game619_bottom_bg1.png");
    upperPanel->setPosition(percentPosition(win_, 77, 71));
    upperPanel->setScale(0.65f * win_.width / 800, 0.45f * win_.height / 480);
    addChild(upperPanel);
    addButton("game619_btn_sound.png", kChineseVoice, 95, 71)->setScale(0.3f * win_.width / 800);

    // Syllables and characters both get their x from pieceXPercent, so they line up when the two
    // texts have the same number of pieces.
    for (const auto& piece : pinyinRow(strings->getText(numberedName("game619_objpy_", currentItem_, ""))))
        addCaptionLabel(piece.text, kNameFont, 66, piece.xPercent, kPinyinRowY);
    for (const auto& piece : characterRow(strings->getText(numberedName("game619_objcn_", currentItem_, ""))))
        addCaptionLabel(piece.text, kCharacterFont, 130, piece.xPercent, kCharacterRowY);

    auto* lowerPanel = Sprite::create("game619_bottom_bg1.png");
    lowerPanel->setPosition(percentPosition(win_, 77, 40));
    lowerPanel->setScale(0.65f * win_.width / 800, 0.45f * win_.height / 480);
    addChild(lowerPanel);
    addButton("game619_btn_sound.png", kEnglishVoice, 95, 40)->setScale(0.3f * win_.width / 800);
    addCaptionLabel("[" + strings->getText(numberedName("game619_objyb_", currentItem_, "")) + "]", "Arial", 60, 77,
                    45.5f, true);
    addCaptionLabel(strings->getText(numberedName("game619_objen_", currentItem_, "")), kNameFont, 80, 77, 35.5f);

    itemList_ = ListView::create();
    itemList_->setDirection(ListView::Direction::HORIZONTAL);
    itemList_->setBounceEnabled(true);
    itemList_->setContentSize(Size(800, 150));
    setWindowScale(itemList_, 1.0f, win_);
    itemList_->setItemsMargin(2);
    itemList_->setAnchorPoint(Vec2(0.5f, 0.5f));
    itemList_->setPosition(Vec2(win_.width * 0.5f, win_.height / 100.0f * 13));
    itemList_->setScrollBarPositionFromCorner(Vec2(7, 7));
    itemList_->addEventListener([this](Ref* sender, ListView::EventType type) { selectedItemEvent(sender, type); });
    itemList_->addScrollViewEventListener(
        [this](Ref* sender, ListView::ScrollEventType type) { selectedItemEventScrollView(sender, type); });
    addChild(itemList_);
    // Entries are added in card order, so index m - 1 holds card m; selectedItemEvent relies on
    // this.
    for (int m = 1; m <= kCardCount; ++m) {
        auto* button = Button::create("game619_listbg.png", "game619_listbg_light.png", "");
        button->setScale(0.75f);
        button->setScale9Enabled(true);
        auto* entry = Layout::create();
        const Size buttonSize = button->getContentSize();
        // Scaling the button does not change its content size, so the entry takes 0.75 of it by
        // hand. Otherwise the list would space the entries for full-size buttons.
        entry->setContentSize(Size(buttonSize.width * 0.75f, buttonSize.height * 0.75f));
        const Vec2 centre(entry->getContentSize().width * 0.5f, entry->getContentSize().height * 0.5f);
        button->setPosition(centre);
        entry->addChild(button);
        auto* thumbnail = Sprite::create(numberedName("game619_obj_", m, ".png"));
        thumbnail->setPosition(centre);
        thumbnail->setScale(0.26f);
        entry->addChild(thumbnail);
        itemList_->pushBackCustomItem(entry);
    }
    // List indexes start at 0, so card 5 is index 4. The halves bring the middle of that entry to
    // the middle of the strip.
    itemList_->jumpToItem(itemNo - 1, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));

    // Auto-play needs no voice call when it moves on, because each card it opens is a new layer
    // that speaks here.
    playObjVoice(currentItem_, kVoiceChinese);

    listenToTouchesAndBackKey(this);
    schedule([this](float dt) { tick(dt); }, 1.0f, kTimerKey);
    return true;
}

// Returns the button so that the caller can override the default scale or hide it.
Button* Game619GameSence::addButton(const std::string& picture, int tag, float xPercent, float yPercent) {
    auto* button = Button::create(picture, "", "");
    button->setTag(tag);
    button->setPosition(percentPosition(win_, xPercent, yPercent));
    setWindowScale(button, buttonScale_, win_);
    button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) { onButtonClicked(sender, type); });
    addChild(button);
    return button;
}

// The font is a file path for TTF labels but a font name when systemFont is set. Labels are shown
// at half scale, so size 66 looks like about 33 in design units.
void Game619GameSence::addCaptionLabel(const std::string& text, const std::string& font, float size, float xPercent,
                                       float yPercent, bool systemFont) {
    auto* label = systemFont ? Label::createWithSystemFont(text, font, size) : Label::createWithTTF(text, font, size);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(percentPosition(win_, xPercent, yPercent));
    setWindowScale(label, 0.5f, win_);
    label->setTextColor(Color4B{0, 0, 0, 255});
    addChild(label);
}

// Cuts at each character found in delimiters and appends to out without clearing it. Empty pieces
// are kept: "a--b" gives three pieces, "a-" ends with an empty one, and an empty text gives one
// empty piece.
void Game619GameSence::split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out) {
    std::string::size_type start = 0;
    for (;;) {
        auto end = text.find_first_of(delimiters, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Spreads up to three pieces evenly around x = 77. The index check protects the table reads.
// Counts above three have no table and give 0, so a longer text needs a new row here.
float Game619GameSence::pieceXPercent(int count, int index) {
    static const float one[] = {77};
    static const float two[] = {71, 83};
    static const float three[] = {67, 77, 87};
    if (index < 0 || index >= count) return 0;
    switch (count) {
    case 1: return one[index];
    case 2: return two[index];
    case 3: return three[index];
    default: return 0;
    }
}

// "ni-hao" gives "ni" at 71 and "hao" at 83. An empty text still gives one piece, an empty caption
// at 77.
std::vector<Game619GameSence::CaptionPiece> Game619GameSence::pinyinRow(const std::string& pinyin) {
    std::vector<std::string> parts;
    split(pinyin, "-", parts);
    std::vector<CaptionPiece> row;
    const int count = static_cast<int>(parts.size());
    for (int i = 0; i < count; ++i) row.push_back({parts[static_cast<std::size_t>(i)], pieceXPercent(count, i)});
    return row;
}

// Cuts every three bytes, the UTF-8 length of common Chinese characters: six bytes give two
// pieces, at 71 and 83. The text must hold only such characters, since a single ASCII letter would
// shift all the cuts after it. An empty text gives no pieces.
std::vector<Game619GameSence::CaptionPiece> Game619GameSence::characterRow(const std::string& chinese) {
    const int count = static_cast<int>(chinese.size() / 3);
    std::vector<CaptionPiece> row;
    for (int i = 0; i < count; ++i) row.push_back({chinese.substr(static_cast<std::size_t>(3 * i), 3), pieceXPercent(count, i)});
    return row;
}

// An unknown kind returns before stopVoice, so the current sound goes on. Otherwise the old voice
// is stopped first and the new one plays once, without looping.
void Game619GameSence::playObjVoice(int n, int kind) {
    if (!GameUtil::isSoundOpen) return;
    const char* prefix = kind == kVoicePicture ? "game619_objcall_"
                         : kind == kVoiceEnglish ? "game619_objen_"
                         : kind == kVoiceChinese ? "game619_objcn_"
                                                 : nullptr;
    if (!prefix) return;
    stopVoice();
    Audio::getInstance()->playBackgroundMusic(numberedName(prefix, n, ".mp3"), false);
}

// Wraps around: the last card leads to card 1.
int Game619GameSence::getNextObjId(int n) { return n < kCardCount ? n + 1 : 1; }

// Wraps the other way: card 1 leads to the last card.
int Game619GameSence::getPrevObjId(int n) { return n < 2 ? kCardCount : n - 1; }

// Unlike createScene this does not limit item, so callers must pass 1 to kCardCount; the wrapping
// functions and the strip index + 1 do. If no layer can be created, the scene is replaced by an
// empty one.
void Game619GameSence::showCard(int item, bool autoPlay, TransitionKind kind, float duration) {
    itemNo = item;
    isAutoPlay = autoPlay;
    auto* scene = Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    Director::getInstance()->replaceScene(scene, kind, duration);
}

void Game619GameSence::onButtonClicked(Ref* sender, Widget::TouchEventType type) {
    // One tap reports several event types; acting on the release alone runs the action once and
    // lets a press that slides off the button do nothing.
    if (type != Widget::TouchEventType::ENDED) return;
    switch (static_cast<Node*>(sender)->getTag()) {
    case kBack:
        keyback();
        break;
    case kPlayPause:
        playClick();
        toggleAutoPlay();
        break;
    case kNext:
        unschedule(kTimerKey);
        playClick();
        // Passing false ends auto-play: after a step by hand the new card opens paused.
        showCard(getNextObjId(currentItem_), false, TransitionKind::SlideInR, 0.5f);
        break;
    case kPrev:
        unschedule(kTimerKey);
        playClick();
        showCard(getPrevObjId(currentItem_), false, TransitionKind::SlideInL, 0.5f);
        break;
    case kWrite:
    case kWriteRecord:
        unschedule(kTimerKey);
        playClick();
        break;
    case kChineseVoice: playObjVoice(currentItem_, kVoiceChinese); break;
    case kEnglishVoice: playObjVoice(currentItem_, kVoiceEnglish); break;
    case kPicture: playObjVoice(currentItem_, kVoicePicture); break;
    default: break;
    }
}

// Starting speaks the name again and counts from 0; with an old count of 2 the very next tick
// would change the card. The timer itself is not restarted, so the first change comes two to three
// seconds after the press.
void Game619GameSence::toggleAutoPlay() {
    if (isAutoPlay) {
        stopVoice();
        isAutoPlay = false;
        playPauseButton_->loadTextureNormal("game619_btn_play.png");
    } else {
        playObjVoice(currentItem_, kVoiceChinese);
        isAutoPlay = true;
        tickCount_ = 0;
        playPauseButton_->loadTextureNormal("game619_btn_pause.png");
    }
}

// The timer runs on while paused, but its ticks are not counted. Testing for equality opens the
// next card once: a later tick of this layer would count to 4 and do nothing.
void Game619GameSence::tick(float) {
    if (!isAutoPlay) return;
    if (++tickCount_ == ticksPerCard_) showCard(getNextObjId(currentItem_), true, TransitionKind::Fade, 0.5f);
}

void Game619GameSence::selectedItemEvent(Ref*, ListView::EventType type) {
    // The list also reports the start of a selection; reacting to the end alone keeps one tap from
    // opening the card twice.
    if (type != ListView::EventType::ON_SELECTED_ITEM_END) return;
    const int index = itemList_->getCurSelectedIndex();
    unschedule(kTimerKey);
    playClick();
    showCard(index + 1, false, TransitionKind::Fade, 0.5f);
}

void Game619GameSence::selectedItemEventScrollView(Ref*, ListView::ScrollEventType) {}

void Game619GameSence::scaleOnce(Node* node, float factor) { effects::scaleOnce(node, factor, win_); }

// isAutoPlay keeps its value here, so the timer has to be stopped: a tick during the transition
// could otherwise put the next card in the chooser's place. The number saved is that of the card
// on display.
void Game619GameSence::keyback() {
    playClick();
    unschedule(kTimerKey);
    Settings::getInstance()->setInteger("itemId_game619", currentItem_);
    backToGameChooser(TransitionKind::FlipX);
}

// The corner picture is a plain sprite without a touch listener of its own, so its hit is tested
// here. The touch is claimed whether it hits or not.
bool Game619GameSence::onTouchBegan(Touch* touch, Event*) {
    if (backCorner_->getBoundingBox().containsPoint(touch->getLocation())) keyback();
    return true;
}
