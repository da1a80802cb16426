/*
 * Builds the screen where a comment is typed and committed. Text in the box enables the commit
 * button; a press passes the parent gate, commitRequest hands the text to the outbox, and then the
 * dialog appears. Whether the dialog is visible is the screen's state: while it shows, the commit
 * and cancel buttons and the corner picture do nothing, and the dialog's own button or the back
 * key leads to the menu. commentPostBody stands apart from the scene and only turns a text into a
 * request body.
 */
#include "shell/CommentSence.h"

#include "app/HostSettings.h"
#include "app/Navigation.h"
#include "app/ParentGate.h"
#include "app/SceneSupport.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Audio.h"
#include "engine/services/HttpClient.h"
#include "engine/services/StringTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "shell/CommentOutbox.h"
#include "shell/MenuSence.h"

using namespace engine;

namespace {

enum ButtonTag { kCommitTag = 1, kCancelTag = 2, kBackToMenuTag = 3 };

// Every byte but the unreserved characters as %XX (a space too, as %20).
std::string formUrlEncode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Three characters for each byte is the longest result, so the string need not grow again in
    // the loop.
    out.reserve(text.size() * 3);
    // The byte must be unsigned: as a negative char, a UTF-8 byte from 0x80 up would make c >> 4
    // an index before the start of hex.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // High four bits first, then the low four: "&" is 0x26 and comes out as %26. A
            // character of two UTF-8 bytes gives two such groups.
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

} // namespace

std::string commentPostBody(const std::string& comment) {
    // Only the typed text is encoded; the "&" and "=" here must stay plain, as they separate the
    // fields. "a b" ends the body as comment=a%20b.
    return "packge=com.quorvel.pemberfold&comment=" + formUrlEncode(comment);
}

Scene* CommentSence::createScene() {
    auto* scene = Scene::create();
    // When the layer cannot be created the caller still gets a scene, just an empty one.
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

CommentSence* CommentSence::create() { return createAutoreleased<CommentSence>(); }

// editBox_ is still null when init gave up before building the box, hence the test.
CommentSence::~CommentSence() {
    // The box may outlive this layer by a moment (it is released with the children).
    if (editBox_) editBox_->setDelegate(nullptr);
}

bool CommentSence::init() {
    if (!Layer::init()) return false;
    seedRandomFromClock();
    auto* audio = Audio::getInstance();
    if (audio->isBackgroundMusicPlaying()) audio->stopBackgroundMusic();
    winSize_ = Director::getInstance()->getWinSize();
    strings_ = StringTable::getInstance();

    // This scene's pictures (its dialog's too), decoded all at once.
    TextureCache::getInstance()->addImages({"comment_bg.png", "btn_fallback4.png", "comment_title.png",
                                            "comment_editbox_bg.png", "comment_btn_commit.png", "comment_btn_cancel.png",
                                            "resultbg.png", "comment_dialog_bg.png", "comment_btn_back.png"});
    addBackground(this, Sprite::create("comment_bg.png"), winSize_);

    // A plain sprite and not a button: onTouchBegan compares touches with its bounding box.
    backPicture_ = Sprite::create("btn_fallback4.png");
    backPicture_->setPosition(percentPosition(winSize_, 93, 90));
    setWindowScale(backPicture_, 1, winSize_);
    addChild(backPicture_, 0);

    auto* title = Sprite::create("comment_title.png");
    title->setPosition(percentPosition(winSize_, 50, 72));
    setWindowScale(title, 0.5f, winSize_);
    addChild(title);

    editBox_ = EditBox::create(Size(528, 228), "comment_editbox_bg.png");
    editBox_->setFont("Marker Felt", 30);
    editBox_->setFontColor(Color3B::BLACK);
    editBox_->setPlaceHolder(strings_->getText("please_input"));
    editBox_->setPlaceholderFontColor(Color3B{128, 128, 128});
    editBox_->setPlaceholderFontSize(30);
    // The box and the outbox share one constant, so changing the limit there changes it here too.
    editBox_->setMaxLength(static_cast<int>(CommentOutbox::kMaxLength));
    editBox_->setInputMode(EditBox::InputMode::ANY);
    editBox_->setDelegate(this);
    editBox_->setPosition(percentPosition(winSize_, 50, 40));
    setWindowScale(editBox_, 1, winSize_);
    addChild(editBox_, 0);

    auto onButton = [this](Ref* sender, Widget::TouchEventType type) { onButtonClicked(sender, type); };
    commitButton_ = Button::create("comment_btn_commit.png");
    commitButton_->setTag(kCommitTag);
    commitButton_->addTouchEventListener(onButton);
    setWindowScale(commitButton_, 0.75f, winSize_);
    // The box starts empty, so there is nothing to commit until editBoxTextChanged reports some
    // text.
    commitButton_->setEnabled(false);
    commitButton_->setPosition(percentPosition(winSize_, 35, 10));
    addChild(commitButton_, 0);

    auto* cancelButton = Button::create("comment_btn_cancel.png");
    cancelButton->setTag(kCancelTag);
    cancelButton->addTouchEventListener(onButton);
    setWindowScale(cancelButton, 0.75f, winSize_);
    cancelButton->setEnabled(true);
    cancelButton->setPosition(percentPosition(winSize_, 65, 10));
    addChild(cancelButton, 0);

    // The dialog has to exist before touches and keys are listened to: the handlers read dialog_
    // without a null test.
    initDialog();

    listenToTouchesAndBackKey(this);
    schedule([](float) {}, 2.0f, "idle");
    return true;
}

// The children are placed in the dialog's own 800 × 480 space, and the dialog is scaled to the
// window as a whole. Percentages are worked out by hand there: 22% of the height is 480 / 100 * 22
// = 105.6.
void CommentSence::initDialog() {
    dialog_ = Layout::create();
    dialog_->setContentSize(Size(800, 480));
    dialog_->setAnchorPoint(Vec2(0.5f, 0.5f));
    dialog_->setPosition(winSize_.width * 0.5f, winSize_.height * 0.5f);
    setWindowScale(dialog_, 1, winSize_);
    dialog_->setVisible(false);
    addChild(dialog_, 0);

    auto* backdrop = Sprite::create("resultbg.png");
    backdrop->setPosition(400, 240);
    dialog_->addChild(backdrop);

    auto* panel = Sprite::create("comment_dialog_bg.png");
    panel->setPosition(400, 480.0f / 100 * 42);
    panel->setScale(0.9f);
    dialog_->addChild(panel);

    auto* back = Button::create("comment_btn_back.png");
    back->setTag(kBackToMenuTag);
    back->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) { onButtonClicked(sender, type); });
    back->setPosition(800.0f / 100 * 50, 480.0f / 100 * 22);
    back->setScale(0.9f);
    dialog_->addChild(back);
}

void CommentSence::onButtonClicked(Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    // The tag belongs to Node, so a sender that is no Node cannot be told apart and is ignored.
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    switch (button->getTag()) {
    case kCommitTag:
        if (dialog_->isVisible()) return;
        // Sending text to the internet: in the kiosk mode only past the parent gate.
        ParentGate::guard([this] {
            // Tested again because this step may run later than the press that asked for it. If an
            // earlier press has been carried out by then, the dialog is showing and the same
            // comment is not sent twice.
            if (dialog_->isVisible()) return;
            playClick();
            commitRequest();
            // From here the text can be neither changed nor committed again. The dialog comes up
            // without waiting for the server's answer, since the outbox keeps what could not be
            // sent.
            commitButton_->setEnabled(false);
            editBox_->setEnabled(false);
            dialog_->setVisible(true);
        });
        break;
    case kCancelTag:
        if (dialog_->isVisible()) return;
        backToMenu();
        break;
    case kBackToMenuTag:
        if (!dialog_->isVisible()) return;
        backToMenu();
        break;
    default: break;
    }
}

void CommentSence::commitRequest() {
    // Kept in the outbox until the server takes it: a comment that cannot be sent now goes out
    // on a later start.
    CommentOutbox::inDataDirectory().send(editBox_->getText());
}

void CommentSence::onHttpRequestCompleted(HttpClient*, const HttpResponse&) {}

void CommentSence::editBoxEditingDidBegin(EditBox* editBox) { editBox->setFontSize(30); }

// Deleting the whole text disables the button again. Spaces alone count as text.
void CommentSence::editBoxTextChanged(EditBox*, const std::string& text) { commitButton_->setEnabled(!text.empty()); }

void CommentSence::editBoxReturn(EditBox*) {}

// The touch is claimed in both cases; with the dialog up, it just has no effect on the corner
// picture behind it.
bool CommentSence::onTouchBegan(Touch* touch, Event*) {
    if (dialog_->isVisible()) return true;
    if (backPicture_->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch))) backToMenu();
    return true;
}

// Works with the dialog open as well, unlike the cancel button and the corner picture.
void CommentSence::keyback() { backToMenu(); }

// This member hides the free function of the same name. The leading :: in the call reaches the
// free one; without it the method would call itself without end.
void CommentSence::backToMenu() {
    playClick();
    ::backToMenu();
}
