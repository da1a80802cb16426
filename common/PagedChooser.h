#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "app/SceneSupport.h"
#include "engine/core/Touch.h"
#include "engine/core/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"

// The paged level chooser: a game's levels (or quizzes) as icons in slots, a page at a time,
// with a back button, page arrows, optional page dots and left / right swipes. One class serves
// every paged chooser; a PagedChooserDef says what differs, and a game's chooser adds only
// what is truly its own (which icon a level shows, what the icon opens).

// How a touch that began at x `startX` and ended at `endX` (scene coordinates) reads.
enum class ChooserGesture { Tap, SwipeRight, SwipeLeft };

// A horizontal move longer than 20 design units (width/800 × 20) is a swipe, to the right when the
// touch ended right of where it began; anything up to and including 20 units is a tap at the end
// point. The vertical movement plays no part.
ChooserGesture chooserGesture(float startX, float endX, const engine::Size& win);

// One icon slot, in percent of the window width and height.
struct ChooserSlot {
    float xPercent;
    float yPercent;
};

// The window position of `slot` (from 1) in `slots`; a slot outside the table gives (0, 0).
engine::Vec2 chooserSlotPosition(std::span<const ChooserSlot> slots, int slot, const engine::Size& win);

// The page before `current`, wrapping from the first page to the last (`pageCount`).
inline int previousChooserPage(int current, int pageCount) { return current < 2 ? pageCount : current - 1; }
// The page after `current`, wrapping from the last page to the first.
inline int nextChooserPage(int current, int pageCount) { return current < pageCount ? current + 1 : 1; }

// How the pages turn.
enum class ChooserPaging {
    // Arrows always shown; arrows and swipes wrap from the last page to the first and back.
    Wrap,
    // An arrow only where there is a page that way; a swipe past either end says "wrong".
    StopAtEnds,
    // One page: the arrows are built hidden and every swipe says "wrong".
    None,
};

struct PagedChooserDef {
    // Its music (looped when entered from outside, not when paging), background and back button
    // (at (93 %, 90 %), window scale 1).
    struct Look {
        const char* music;
        const char* background;
        const char* backButton;
    } look;
    // Where the page shown is written when the chooser is built, or nullptr.
    const char* pageKey;
    // Decoded together before the chooser is built, with the page's icons when `icons`; nothing
    // is asked for when there is nothing to decode.
    struct Preload {
        std::initializer_list<const char*> pictures;
        bool icons;
    } preload;
    // The records (levels, quizzes), the slots of one page (slots.size() records a page) and the
    // icons' window scale.
    struct Records {
        int count;
        std::span<const ChooserSlot> slots;
        float iconScale;
    } records;
    ChooserPaging paging;
    // The page arrows: pictures, places, and whether they are drawn anti-aliased.
    struct Arrows {
        const char* prev;
        const char* next;
        ChooserSlot prevAt;
        ChooserSlot nextAt;
        bool smooth;
    } arrows;
    // The page dots (normal, current), or nullptr for none: a row at 10 % from 44 % on, 4 %
    // apart, with room for four (any further dot shares the fourth place).
    struct Dots {
        const char* normal;
        const char* current;
    } dots;
    // Into a record's scene, and back to the game chooser; each takes 1 s.
    struct Transitions {
        engine::TransitionKind open;
        engine::TransitionKind back;
    } transitions;
};

class PagedChooser : public engine::Layer {
public:
    explicit PagedChooser(const PagedChooserDef& def) : def_(def) {}

    bool init() override;
    void keyback();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

    int getPrevPageNo() const;
    int getNextPageNo() const;

protected:
    // What a game's chooser fills in. The page shown and whether this build starts the music.
    virtual int shownPage() const = 0;
    virtual void keepShownPage(int page) = 0;
    virtual bool startsMusic() const = 0;
    // A fresh chooser of the same game on `page`, its music left playing.
    virtual engine::Scene* pageScene(int page) = 0;
    // The scene record `record` (from 1) opens, or nullptr for none.
    virtual engine::Scene* recordScene(int record) = 0;
    // The icon of record `record`.
    virtual std::string iconPicture(int record) const = 0;
    // Read before the icons are laid out (progress that decides what the icons show).
    virtual void readProgress() {}
    // A closed record's icon only says "wrong".
    virtual bool isOpen(int) const { return true; }
    // Called after each icon is added, for what a game draws over it.
    virtual void decorateIcon(int, const engine::Vec2&) {}

    const engine::Size& winSize() const { return winSize_; }

private:
    void addIcons();
    void addArrows();
    void addPageDots();
    void openPage(int page, engine::TransitionKind kind);
    // A swipe or arrow towards `page` (0: there is none that way).
    void turnTo(int page, engine::TransitionKind kind);

    const PagedChooserDef& def_;
    engine::Size winSize_;
    int pageCount_ = 0;
    float touchStartX_ = 0;
    engine::Sprite* backButton_ = nullptr;
    engine::Sprite* prevButton_ = nullptr;
    engine::Sprite* nextButton_ = nullptr;
    // The page's icons, slot 1 first; the scene graph owns them.
    std::vector<engine::Sprite*> icons_;
};

// The part every paged chooser class repeats: its own page and music flag (a class of its own,
// so that each game's chooser keeps its own place), and building it as a scene.
template <typename Self>
class PagedChooserOf : public PagedChooser {
public:
    // The page laid out, from 1.
    static inline int curentPageNo = 1;
    // Whether building the chooser (re)starts its music: set when entered from outside, cleared
    // when paging so the music plays on.
    static inline bool isChaneBgMusic = true;

    static engine::Scene* createScene(int pageNo, bool changeBgMusic) {
        curentPageNo = pageNo;
        isChaneBgMusic = changeBgMusic;
        return sceneWith(create());
    }
    static Self* create() { return engine::createAutoreleased<Self>(); }

protected:
    using PagedChooser::PagedChooser;
    int shownPage() const override { return curentPageNo; }
    void keepShownPage(int page) override { curentPageNo = page; }
    bool startsMusic() const override { return isChaneBgMusic; }
    engine::Scene* pageScene(int page) override {
        curentPageNo = page;
        isChaneBgMusic = false;
        return createScene(page, false);
    }
};
