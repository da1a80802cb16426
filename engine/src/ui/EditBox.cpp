/*
 * Edits UTF-8 text shown by one label, with a second label for the placeholder. A tap calls
 * openKeyboard, which focuses this box and points the TextInput sink at receive; receive splits
 * the input into insertText, deleteBackward and endEditing. Setters and edits change fields, then
 * call refreshLabels to bring both labels up to date. Focus ends through dropFocus, silently on
 * exit and destruction, or through endEditing, which also tells the delegate.
 */
#include "engine/ui/EditBox.h"

#include <algorithm>
#include <new>

#include "core/Utf8.h"
#include "engine/core/TextInput.h"
#include "engine/core/Touch.h"
#include "engine/scene/Label.h"

namespace engine {

namespace {

// The box being edited, or null. isEditing compares against it, so at most one box edits at a
// time.
EditBox* g_focused = nullptr;

constexpr float kPadding = 20.0f;   // between the box's edge and its text, in the box's units
// Added only to the label's text, never to text_, so the delegate does not receive it.
constexpr const char* kCaret = "|";

// The well-formed characters of `utf8`, at most `limit` of them (negative: all). Control
// characters are dropped, except line breaks when `multiLine`.
std::string cleanText(const std::string& utf8, bool multiLine, long limit) {
    std::string out;
    long count = 0;
    for (std::size_t i = 0; i < utf8.size() && (limit < 0 || count < limit);) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = utf8SequenceLength(utf8, i);
        // A malformed byte is skipped alone and reading resumes at the next one. Neither such
        // bytes nor dropped control characters use up the limit.
        if (length == 0) {
            ++i;
            continue;
        }
        const bool control = length == 1 && (lead < 0x20 || lead == 0x7F);
        if (!control || (multiLine && lead == '\n')) {
            out.append(utf8, i, length);
            ++count;
        }
        i += length;
    }
    return out;
}

// Counts bytes other than UTF-8 continuation bytes (10xxxxxx), so the two bytes C3 A9 count once.
// This relies on the well-formed text that cleanText leaves.
long characterCount(const std::string& utf8) {
    long count = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

} // namespace

EditBox* EditBox::create(const Size& size, const std::string& backgroundImage) {
    auto* box = new (std::nothrow) EditBox();
    if (box && box->init(size, backgroundImage)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

bool EditBox::init(const Size& size, const std::string& backgroundImage) {
    if (!Widget::init()) return false;
    textLabel_ = Label::create();
    placeholderLabel_ = Label::create();
    if (!textLabel_ || !placeholderLabel_) return false;
    // These references last until the destructor. The labels must exist before setContentSize
    // below, whose refreshLabels call does nothing without them.
    textLabel_->retain();
    placeholderLabel_->retain();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
    background_.load(backgroundImage);
    setContentSize(size);
    return true;
}

EditBox::~EditBox() {
    // Focus goes first: the sink holds a raw this, and dropFocus still uses the labels released
    // below.
    if (isEditing()) dropFocus();
    if (textLabel_) textLabel_->release();
    if (placeholderLabel_) placeholderLabel_->release();
}

// --- text and looks ------------------------------------------------------------------------

void EditBox::setText(const std::string& utf8) {
    // A maxLength_ of 0 or less means no limit. The delegate is not told of text set this way.
    text_ = cleanText(utf8, inputMode_ == InputMode::ANY, maxLength_ > 0 ? maxLength_ : -1);
    refreshLabels();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    fontName_ = fontName;
    fontSize_ = fontSize;
    refreshLabels();
}

void EditBox::setFontName(const std::string& fontName) { setFont(fontName, fontSize_); }

void EditBox::setFontSize(float fontSize) { setFont(fontName_, fontSize); }

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    refreshLabels();
}

void EditBox::setPlaceHolder(const std::string& utf8) {
    placeholder_ = utf8;
    refreshLabels();
}

void EditBox::setPlaceholderFont(const std::string& fontName, float fontSize) {
    placeholderFontName_ = fontName;
    placeholderFontSize_ = fontSize;
    refreshLabels();
}

void EditBox::setPlaceholderFontName(const std::string& fontName) { setPlaceholderFont(fontName, placeholderFontSize_); }

void EditBox::setPlaceholderFontSize(float fontSize) { setPlaceholderFont(placeholderFontName_, fontSize); }

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    refreshLabels();
}

void EditBox::setMaxLength(int maxLength) {
    maxLength_ = maxLength;
    // Cuts text that is already longer than the new limit.
    setText(text_);
}

void EditBox::setInputMode(InputMode mode) {
    inputMode_ = mode;
    // Leaving ANY removes line breaks already in the text.
    setText(text_);
}

void EditBox::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    refreshLabels();
}

void EditBox::refreshLabels() {
    if (!textLabel_) return;   // still being built
    const Size& size = getContentSize();
    // A box 300 wide leaves 260 for text; below 40 the width stays at 0 instead of going negative.
    const float width = std::max(0.0f, size.width - 2 * kPadding);
    const float height = std::max(0.0f, size.height - 2 * kPadding);
    const TextVAlignment vertical = inputMode_ == InputMode::ANY ? TextVAlignment::TOP : TextVAlignment::CENTER;
    // While editing, a caret after the text shows where typing goes.
    const std::string shownText = isEditing() ? text_ + kCaret : text_;
    struct Look { Label* label; const std::string* text; const std::string* font; float size; Color3B color; };
    const Look looks[] = {
        {textLabel_, &shownText, &fontName_, fontSize_, fontColor_},
        {placeholderLabel_, &placeholder_, &placeholderFontName_, placeholderFontSize_, placeholderColor_},
    };
    for (const Look& look : looks) {
        look.label->setFontName(*look.font);
        look.label->setFontSize(look.size);
        look.label->setTextColor(Color4B{look.color.r, look.color.g, look.color.b, 255});
        look.label->setDimensions(width, height);
        look.label->setAlignment(TextHAlignment::LEFT, vertical);
        look.label->setString(*look.text);
        look.label->setAnchorPoint(Vec2());
        look.label->setPosition(Vec2(kPadding, kPadding));
    }
}

bool EditBox::describeText(std::string& out) const {
    out = text_;
    return true;
}

bool EditBox::describePicture(std::string& out) const {
    if (background_.name().empty()) return false;
    out = background_.name();
    return true;
}

void EditBox::draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
                   const Color3B& color) {
    background_.draw(renderer, getContentSize(), true, Rect(), transform, Color4B{color.r, color.g, color.b, opacity});
    // The class does not add its labels as children, so the one to show is visited by hand. The
    // placeholder appears only while the text is empty and not being edited.
    Label* shown = text_.empty() && !isEditing() ? placeholderLabel_ : textLabel_;
    shown->visit(renderer, transform, opacity, color);
}

// --- editing -------------------------------------------------------------------------------

EditBox* EditBox::getFocused() { return g_focused; }

bool EditBox::isEditing() const { return g_focused == this; }

void EditBox::openKeyboard() {
    if (!isEnabled() || isEditing()) return;
    // The earlier box must close first: its dropFocus clears g_focused and the sink, which would
    // undo the settings made below.
    if (g_focused) g_focused->closeKeyboard();
    g_focused = this;
    TextInput::setSink([this](const std::string& utf8) { receive(utf8); });
    TextInput::setActive(true);
    refreshLabels();
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() { endEditing(false); }

void EditBox::dropFocus() {
    // Cleared before refreshLabels, so that the caret disappears.
    g_focused = nullptr;
    TextInput::setSink({});
    TextInput::setActive(false);
    refreshLabels();
}

// Does nothing when not editing, so repeated calls report one end only. Focus is dropped before
// the callbacks, so the delegate finds the edit finished; retain keeps the box alive if a callback
// releases it.
void EditBox::endEditing(bool byReturn) {
    if (!isEditing()) return;
    dropFocus();
    retain();
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
    if (byReturn && delegate_) delegate_->editBoxReturn(this);
    release();
}

void EditBox::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    if (!enabled) endEditing(false);
}

void EditBox::onExit() {
    // Leaving the scene drops the focus quietly: the delegate is usually going away too.
    if (isEditing()) dropFocus();
    Widget::onExit();
}

void EditBox::insertText(const std::string& utf8) {
    // With maxLength_ 5 and the text "abc", room is 2, so "xyz" adds "xy". A full box gives room
    // 0, and the delegate is not called.
    const long room = maxLength_ > 0 ? std::max(0L, maxLength_ - characterCount(text_)) : -1;
    const std::string added = cleanText(utf8, inputMode_ == InputMode::ANY, room);
    if (added.empty()) return;
    text_ += added;
    refreshLabels();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::deleteBackward() {
    if (text_.empty()) return;
    // Steps back over continuation bytes so that the lead byte goes with them: C3 A9 is erased as
    // a whole.
    std::size_t end = text_.size();
    while (end > 0 && (static_cast<unsigned char>(text_[end - 1]) & 0xC0) == 0x80) --end;
    text_.erase(end > 0 ? end - 1 : 0);
    refreshLabels();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

// Handles text and keys in the order they arrive: "ab\bc" sent to an empty box without a length
// limit leaves "ac".
void EditBox::receive(const std::string& utf8) {
    retain();
    std::size_t start = 0;
    // Editing can end midway, by a line break when the mode is not ANY or by a delegate callback;
    // the remaining input is then dropped.
    while (isEditing() && start < utf8.size()) {
        const std::size_t key = utf8.find_first_of("\b\n", start);
        insertText(utf8.substr(start, key == std::string::npos ? std::string::npos : key - start));
        if (key == std::string::npos) break;
        if (utf8[key] == '\b')
            deleteBackward();
        else if (inputMode_ == InputMode::ANY)
            insertText("\n");
        else
            endEditing(true);
        start = key + 1;
    }
    release();
}

bool EditBox::onTouchBegan(Touch* touch, Event* event) {
    // A touch elsewhere ends the editing and goes on to what lies there.
    if (isEditing() && !hitTest(touch->getLocation())) {
        endEditing(false);
        return false;
    }
    return Widget::onTouchBegan(touch, event);
}

void EditBox::onTouchEnded(Touch* touch, Event* event) {
    // Keeps the box alive if the base handler lets go of it. tapped is read before that handler
    // runs, so changes made there do not affect it.
    retain();
    const bool tapped = isReleasedOver(touch);
    Widget::onTouchEnded(touch, event);
    if (tapped) openKeyboard();
    release();
}

} // namespace engine
