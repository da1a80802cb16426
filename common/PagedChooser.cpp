/*
 * Shows one page of records as icons and turns a finished touch into a page turn, a record's scene
 * or the way back. init() settles the page first, then reads progress, decodes pictures and adds
 * icons, arrows and dots; the last two need the page count that addIcons() stores. Turning a page
 * does not rearrange this layer: pageScene() supplies a new scene that replaces it. The page
 * number lives with the subclass, reached through shownPage() and keepShownPage().
 */
#include "common/PagedChooser.h"

#include <algorithm>

#include "app/Navigation.h"
#include "app/StoredPlace.h"
#include "common/Page.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Texture.h"
#include "engine/services/Settings.h"

using namespace engine;

namespace {

// A horizontal move longer than this many design units is a swipe.
constexpr float kSwipeUnits = 20;
// The width of the window of page numbers the paging arithmetic keeps (unused by the choosers).
constexpr int kScopeSize = 10;

// A chooser picture (back button, page arrow): `file` at (xPercent %, yPercent %) of the window,
// window scale 1, anti-aliased when `smooth`, added to `layer` at z-order 0.
Sprite* addChooserPicture(Node* layer, const std::string& file, float xPercent, float yPercent, const Size& win,
                          bool smoothed) {
    auto* picture = Sprite::create(file);
    picture->setPosition(percentPosition(win, xPercent, yPercent));
    setWindowScale(picture, 1, win);
    if (smoothed) smoothTexture(picture);
    layer->addChild(picture, 0);
    return picture;
}

} // namespace

ChooserGesture chooserGesture(float startX, float endX, const Size& win) {
    // Grows with the window: 20 at width 800, 40 at 1600. At 1600 a move from 100 to 140 is still
    // a tap, as the distance must exceed the threshold.
    const float threshold = win.width / 800 * kSwipeUnits;
    if (endX > startX && endX - startX > threshold) return ChooserGesture::SwipeRight;
    if (startX > endX && startX - endX > threshold) return ChooserGesture::SwipeLeft;
    return ChooserGesture::Tap;
}

Vec2 chooserSlotPosition(std::span<const ChooserSlot> slots, int slot, const Size& win) {
    // Slots count from 1, so without this test slot 0 would index far outside the table once cast
    // to size_t.
    if (slot < 1 || slot > static_cast<int>(slots.size())) return Vec2(0, 0);
    const ChooserSlot& s = slots[static_cast<size_t>(slot - 1)];
    return percentPosition(win, s.xPercent, s.yPercent);
}

bool PagedChooser::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    winSize_ = Director::getInstance()->getWinSize();
    // A page the records do not fill (a stray stored value) is the nearest one they do.
    const int perPage = static_cast<int>(def_.records.slots.size());
    // Rounds up, so a part-filled last page counts: 10 records in 4 slots give 13 / 4 = 3 pages.
    // The slot table must not be empty, as its size is the divisor. The steps below read the
    // corrected page.
    keepShownPage(placeInRange(shownPage(), 1, (def_.records.count + perPage - 1) / perPage));
    if (startsMusic()) playSceneMusic(def_.look.music);
    if (def_.pageKey) Settings::getInstance()->setInteger(def_.pageKey, shownPage());
    // Comes ahead of the first iconPicture() call, which the preload below may make, because
    // progress can decide the picture.
    readProgress();

    // This page's pictures, decoded all at once.
    std::vector<std::string> pictures(def_.preload.pictures.begin(), def_.preload.pictures.end());
    if (def_.preload.icons) {
        // Same arithmetic as addIcons(), so both ask for the same pictures: page 2 with 4 slots
        // has getPageRecordNo() 4 and covers records 5 to 8.
        const Page page(shownPage(), def_.records.count, static_cast<int>(def_.records.slots.size()), kScopeSize);
        for (int slot = 1; slot <= page.getPageRecordCount(); ++slot)
            pictures.push_back(iconPicture(page.getPageRecordNo() + slot));
    }
    if (!pictures.empty()) TextureCache::getInstance()->addImages(pictures);

    addBackground(this, Sprite::create(def_.look.background), winSize_);
    backButton_ = addChooserPicture(this, def_.look.backButton, 93, 90, winSize_, false);
    addIcons();
    addArrows();
    addPageDots();
    listenToTouchesAndBackKey(this);
    return true;
}

void PagedChooser::addIcons() {
    const Page page(shownPage(), def_.records.count, static_cast<int>(def_.records.slots.size()), kScopeSize);
    // addArrows(), addPageDots() and the page getters read this count, so the icons must be laid
    // out before them.
    pageCount_ = page.getPageCount();
    for (int slot = 1; slot <= page.getPageRecordCount(); ++slot) {
        const int record = page.getPageRecordNo() + slot;
        const Vec2 position = chooserSlotPosition(def_.records.slots, slot, winSize_);
        auto* icon = Sprite::create(iconPicture(record));
        icon->setPosition(position);
        setWindowScale(icon, def_.records.iconScale, winSize_);
        smoothTexture(icon);
        // The tag carries the record number, counted from 1, to onTouchEnded().
        icon->setTag(record);
        addChild(icon, 0);
        icons_.push_back(icon);
        decorateIcon(record, position);
    }
}

void PagedChooser::addArrows() {
    const int page = shownPage();
    auto arrow = [this](const char* file, const ChooserSlot& at) {
        return addChooserPicture(this, file, at.xPercent, at.yPercent, winSize_, def_.arrows.smooth);
    };
    if (def_.paging == ChooserPaging::StopAtEnds) {
        // Tagged with the page they lead to.
        if (page != 1) {
            prevButton_ = arrow(def_.arrows.prev, def_.arrows.prevAt);
            prevButton_->setTag(page - 1);
        }
        if (page != pageCount_) {
            nextButton_ = arrow(def_.arrows.next, def_.arrows.nextAt);
            nextButton_->setTag(page + 1);
        }
        return;
    }
    prevButton_ = arrow(def_.arrows.prev, def_.arrows.prevAt);
    nextButton_ = arrow(def_.arrows.next, def_.arrows.nextAt);
    if (def_.paging == ChooserPaging::None) {
        prevButton_->setVisible(false);
        nextButton_->setVisible(false);
    }
}

void PagedChooser::addPageDots() {
    if (!def_.dots.normal) return;
    for (int i = 0; i < pageCount_; ++i) {
        auto* dot = Sprite::create(i + 1 == shownPage() ? def_.dots.current : def_.dots.normal);
        dot->setPosition(percentPosition(winSize_, 44.0f + 4.0f * std::min(i, 3), 10));
        setWindowScale(dot, 0.5f, winSize_);
        addChild(dot, 0);
    }
}

// 0 stands for no page that way, which turnTo() answers with the wrong sound. The other modes
// wrap: with 3 pages, page 1 leads back to 3.
int PagedChooser::getPrevPageNo() const {
    if (def_.paging == ChooserPaging::StopAtEnds) return shownPage() > 1 ? shownPage() - 1 : 0;
    return previousChooserPage(shownPage(), pageCount_);
}

int PagedChooser::getNextPageNo() const {
    if (def_.paging == ChooserPaging::StopAtEnds) return shownPage() < pageCount_ ? shownPage() + 1 : 0;
    return nextChooserPage(shownPage(), pageCount_);
}

bool PagedChooser::onTouchBegan(Touch* touch, Event*) {
    touchStartX_ = touch->getLocation().x;
    return true;
}

void PagedChooser::turnTo(int page, TransitionKind kind) {
    // Without the test for None, a swipe on a one-page chooser would wrap onto the same page and
    // rebuild it.
    if (def_.paging == ChooserPaging::None || page == 0) playEffect("ef_wrong.mp3");
    else openPage(page, kind);
}

void PagedChooser::onTouchEnded(Touch* touch, Event*) {
    const Vec2 point = touch->getLocation();
    // The gesture is settled before any hit test, so a swipe that ends on an icon turns the page
    // instead of opening the record.
    switch (chooserGesture(touchStartX_, point.x, winSize_)) {
    case ChooserGesture::SwipeRight: turnTo(getPrevPageNo(), TransitionKind::SlideInL); return;
    case ChooserGesture::SwipeLeft: turnTo(getNextPageNo(), TransitionKind::SlideInR); return;
    case ChooserGesture::Tap: break;
    }

    if (hits(backButton_, point)) {
        keyback();
    } else if (hitsShown(prevButton_, point)) {
        // Under StopAtEnds this arrow exists only when there is an earlier page, so the number is
        // not 0 here.
        openPage(getPrevPageNo(), TransitionKind::SlideInL);
    } else if (hitsShown(nextButton_, point)) {
        openPage(getNextPageNo(), TransitionKind::SlideInR);
    } else {
        auto icon = std::find_if(icons_.begin(), icons_.end(), [&point](Sprite* s) { return hits(s, point); });
        if (icon == icons_.end()) return;
        const int record = (*icon)->getTag();
        if (!isOpen(record)) {
            playEffect("ef_wrong.mp3");
            return;
        }
        playClick();
        // A null scene leaves the chooser in place, though the click has already sounded.
        if (Scene* scene = recordScene(record)) {
            Director::getInstance()->replaceScene(scene, def_.transitions.open, 1.0f);
        }
    }
}

void PagedChooser::openPage(int page, TransitionKind kind) {
    playClick();
    // PagedChooserOf's pageScene() stores the page and clears the music flag before building, so
    // the new chooser opens there without restarting the music.
    Director::getInstance()->replaceScene(pageScene(page), kind, 1.0f);
}

void PagedChooser::keyback() {
    playClick();
    backToGameChooser(def_.transitions.back);
}
