#include "common/PagedChooser.h"

#include "app/SceneSupport.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Settings.h"
#include "shell/GateSence.h"

using namespace engine;

namespace {

// A horizontal move longer than this many design units is a swipe.
constexpr float kSwipeUnits = 20;

} // namespace

ChooserGesture chooserGesture(float startX, float endX, const Size& win) {
    const float threshold = win.width / 800 * kSwipeUnits;
    if (endX > startX && endX - startX > threshold) return ChooserGesture::SwipeRight;
    if (startX > endX && startX - endX > threshold) return ChooserGesture::SwipeLeft;
    return ChooserGesture::Tap;
}

Vec2 chooserSlotPosition(std::span<const ChooserSlot> slots, int slot, const Size& win) {
    if (slot < 1 || slot > static_cast<int>(slots.size())) return Vec2(0, 0);
    const ChooserSlot& s = slots[static_cast<size_t>(slot - 1)];
    return percentPosition(win, s.xPercent, s.yPercent);
}

Sprite* addChooserIcon(Node* layer, std::vector<Sprite*>& icons, const std::string& file, const Vec2& position,
                       float scale, int tag, const Size& win) {
    auto* icon = Sprite::create(file);
    icon->setPosition(position);
    setWindowScale(icon, scale, win);
    smoothTexture(icon);
    icon->setTag(tag);
    layer->addChild(icon, 0);
    icons.push_back(icon);
    return icon;
}

Sprite* addChooserPicture(Node* layer, const std::string& file, float xPercent, float yPercent, const Size& win,
                          bool smoothed) {
    auto* picture = Sprite::create(file);
    picture->setPosition(percentPosition(win, xPercent, yPercent));
    setWindowScale(picture, 1, win);
    if (smoothed) smoothTexture(picture);
    layer->addChild(picture, 0);
    return picture;
}

Sprite* firstChooserIconAt(const std::vector<Sprite*>& icons, const Vec2& point) {
    for (Sprite* icon : icons) {
        if (hits(icon, point)) return icon;
    }
    return nullptr;
}

void backToGameChooser() {
    playClick();
    const int savedItemNo = engine::Settings::getInstance()->getInteger("savedItemNo", 1);
    engine::Director::getInstance()->replaceScene(GateSence::createScene(savedItemNo, true),
                                                  engine::TransitionKind::FlipX, 1.0f);
}
