/*
 * Tries to open a web address in the system browser and falls back to a modal dialog showing it.
 * open passes show along as the failure callback; show replaces a dialog already on the same node,
 * which it finds by name, and create runs init to lay out the new one. The dialog ends by removing
 * itself from its parent.
 */
#include "shell/LinkDialog.h"

#include "app/SceneSupport.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Device.h"
#include "engine/services/StringTable.h"

using namespace engine;

namespace {

// Over the privacy dialogs (z-order 5) of the menu.
constexpr int kDialogZ = 6;
constexpr const char* kDialogName = "LinkDialog";
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kLinkBlue{0, 0, 255, 255};
// The address wraps inside the panel.
constexpr float kAddressWidth = 360;

} // namespace

void LinkDialog::open(Node* over, const std::string& url) {
    if (!over) return;
    // The callback can run after open has returned, so it holds its own copy of the address. It
    // has `over` only as a bare pointer, which is why `over` is also given as the last argument,
    // tying the callback to that node.
    Device::openURL(url, [over, url] { show(over, url); }, over);
}

LinkDialog* LinkDialog::show(Node* over, const std::string& url) {
    if (!over) return nullptr;
    if (Node* earlier = over->getChildByName(kDialogName)) earlier->removeFromParent();
    LinkDialog* dialog = create(url);
    if (dialog) {
        dialog->setName(kDialogName);
        over->addChild(dialog, kDialogZ);
    }
    return dialog;
}

LinkDialog* LinkDialog::create(const std::string& url) { return createAutoreleased<LinkDialog>(url); }

bool LinkDialog::init(const std::string& url) {
    // Must come before init(), which builds the address label from url_.
    url_ = url;
    return init();
}

bool LinkDialog::init() {
    if (!Layer::init()) return false;
    StringTable* strings = StringTable::getInstance();
    const Size win = Director::getInstance()->getWinSize();
    const float cx = win.width * 0.5f, cy = win.height * 0.5f;

    auto* backdrop = Sprite::create("yszc_blackbg.png");
    backdrop->setPosition(cx, cy);
    // Each axis is stretched on its own from 800 × 480, so the backdrop fills a window of another
    // shape: 1600 × 960 gives 2 and 2.
    backdrop->setScale(win.width / 800, win.height / 480);
    addChild(backdrop);

    auto* panel = Sprite::create("yszc_bg.png");
    panel->setPosition(cx, cy);
    panel->setScale(0.46f, 0.46f);   // the privacy dialog's panel, lower: 420 × 230
    addChild(panel);

    auto* title = systemText(strings->getText("link_dialog_title"), 30, kBlack);
    title->setPosition(cx, cy + 78);
    addChild(title);
    auto* hint = systemText(strings->getText("link_dialog_hint"), 18, kBlack);
    hint->setPosition(cx, cy + 44);
    addChild(hint);
    auto* address = systemText(url_, 18, kLinkBlue);
    // The width is fixed and the height of 0 leaves it open, so a long address can take more
    // lines.
    address->setDimensions(kAddressWidth, 0);
    address->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    address->setPosition(cx, cy + 2);
    addChild(address);

    backButton_ = Sprite::create("yszc_btn_back.png");
    backButton_->setPosition(cx, cy - 70);
    backButton_->setScale(0.5f);
    addChild(backButton_);

    // Modal: every touch is the dialog's, and the back key only closes it.
    listenModally(this);
    return true;
}

bool LinkDialog::onTouchBegan(Touch* touch, Event*) {
    if (hitsShown(backButton_, convertTouchToNodeSpace(touch))) {
        playClick();
        // Removal can release this dialog, so no member is used after it.
        close();
    }
    return true;
}

void LinkDialog::close() { removeFromParent(); }
