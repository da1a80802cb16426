#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"

class SqliteManager;

// The fruit-card study: one of 32 cards (picture, pinyin over the Chinese characters, phonetic
// transcription, English name) with voices, previous / next, a thumbnail list and automatic
// play. Every change of card builds a new scene from the static members.
class Game619GameSence : public engine::Layer {
public:
    // The card to show, 1..32.
    static int itemNo;
    // Automatic play is on.
    static bool isAutoPlay;

    static constexpr int kCardCount = 32;

    // One caption label of the name rows: its text and its x in window percent.
    struct CaptionPiece {
        std::string text;
        float xPercent = 0;
    };
    // Heights of the two name rows, in window percent.
    static constexpr float kPinyinRowY = 78.5f;
    static constexpr float kCharacterRowY = 67.5f;

    static engine::Scene* createScene(int itemNo, bool isAutoPlay);
    static Game619GameSence* create();

    Game619GameSence();
    ~Game619GameSence() override;
    bool init() override;

    // Appends to `out` the parts of `text` cut at every character of `delimiters`; the text
    // after the last delimiter is always appended, so "" gives one empty part.
    static void split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);
    // x (window percent) of piece `index` (0-based) in a row of `count` pieces: names of one to
    // three characters are centred on the caption panels; other counts go to the left edge.
    static float pieceXPercent(int count, int index);
    // The pinyin row: one piece per "-"-separated syllable.
    static std::vector<CaptionPiece> pinyinRow(const std::string& pinyin);
    // The character row: one piece per 3-byte character; a trailing partial character is dropped.
    static std::vector<CaptionPiece> characterRow(const std::string& chinese);

    void playObjVoice(int n, int kind);
    static int getNextObjId(int n);
    static int getPrevObjId(int n);
    void onButtonClicked(engine::Ref* sender, engine::Widget::TouchEventType type);
    void selectedItemEvent(engine::Ref* sender, engine::ListView::EventType type);
    void selectedItemEventScrollView(engine::Ref* sender, engine::ListView::ScrollEventType type);
    void scaleOnce(engine::Node* node, float factor);
    void keyback();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch*, engine::Event*) {}
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

    // The 1 s tick of automatic play.
    void tick(float dt);

    int tickCount() const { return tickCount_; }
    int currentCard() const { return currentItem_; }

private:
    static constexpr const char* kTimerKey = "game619.autoplay";

    engine::Button* addButton(const std::string& picture, int tag, float xPercent, float yPercent);
    void addCaptionLabel(const std::string& text, const std::string& font, float size, float xPercent,
                         float yPercent, bool systemFont = false);
    void toggleAutoPlay();
    // Sets the statics and replaces this scene by a new card scene.
    static void showCard(int item, bool autoPlay, engine::TransitionKind kind, float duration);

    engine::Size win_;
    int tickCount_ = 0;
    int ticksPerCard_ = 3;
    float buttonScale_ = 0.45f;
    engine::Button* playPauseButton_ = nullptr;
    engine::ListView* itemList_ = nullptr;
    int currentItem_ = 1;
    std::unique_ptr<SqliteManager> db_;
    engine::Sprite* backCorner_ = nullptr;
};
