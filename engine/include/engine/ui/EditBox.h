#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class EditBox;
class Label;

// Told about the editing of an edit box. Called on the main thread.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) { (void)editBox; }
    virtual void editBoxEditingDidEnd(EditBox* editBox) { (void)editBox; }
    // After typed text or a deletion changed the text (not after setText).
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {
        (void)editBox;
        (void)text;
    }
    // The return key ended the editing (after editBoxEditingDidEnd).
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

// A text box: a nine-slice background picture of the box's size, the text (UTF-8) in a font
// of a size and colour, and a placeholder with its own font size and colour shown while the
// text is empty. Anchored at its centre.
//
// Editing: a tap on an enabled box focuses it (one box at a time) and makes it the sink of
// TextInput; typed text is appended, "\b" (Backspace) deletes the last whole character, and
// "\n" (Return) adds a line break in mode ANY and ends the editing in the other modes. A touch
// that begins outside the focused box ends the editing. A disabled box ignores taps and input
// (disabling the focused box ends its editing). Text beyond the maximum length is dropped.
class EditBox : public Widget {
public:
    // ANY accepts line breaks; every other mode keeps the text on one line.
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

    // `size` in the box's own units; the background is a file name through the texture cache.
    static EditBox* create(const Size& size, const std::string& backgroundImage);
    bool init(const Size& size, const std::string& backgroundImage);
    bool init() override { return init(Size(), ""); }
    ~EditBox() override;
    const char* getTypeName() const override { return "EditBox"; }

    void setText(const std::string& utf8);   // cut to the maximum length; no delegate call
    const std::string& getText() const { return text_; }

    // A system font name ("Marker Felt") or a TTF file; size in points.
    void setFont(const std::string& fontName, float fontSize);
    void setFontName(const std::string& fontName);
    void setFontSize(float fontSize);
    void setFontColor(const Color3B& color);
    float getFontSize() const { return fontSize_; }
    const std::string& getFontName() const { return fontName_; }
    const Color3B& getFontColor() const { return fontColor_; }

    void setPlaceHolder(const std::string& utf8);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceholderFont(const std::string& fontName, float fontSize);
    void setPlaceholderFontName(const std::string& fontName);
    void setPlaceholderFontSize(float fontSize);
    void setPlaceholderFontColor(const Color3B& color);

    // Maximum length in characters (UTF-8 code points); 0 or less = no limit.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return maxLength_; }
    void setInputMode(InputMode mode);
    InputMode getInputMode() const { return inputMode_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }

    // Not owned; the delegate must outlive the box or be cleared.
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    void setEnabled(bool enabled) override;

    // Focus and text input, as a tap would start them; closeKeyboard ends the editing.
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const;
    // The box being edited, or nullptr.
    static EditBox* getFocused();

    bool describeText(std::string& out) const override;
    bool describePicture(std::string& out) const override;

    void setContentSize(const Size& size) override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
              const Color3B& color) override;

protected:
    EditBox() = default;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;

private:
    // What TextInput delivers while this box has the focus.
    void receive(const std::string& utf8);
    void insertText(const std::string& utf8);
    void deleteBackward();
    void endEditing(bool byReturn);
    void dropFocus();
    void refreshLabels();

    Picture background_;
    std::string text_;
    std::string placeholder_;
    std::string fontName_ = "Arial";
    float fontSize_ = 20;
    Color3B fontColor_ = Color3B::WHITE;
    std::string placeholderFontName_ = "Arial";
    float placeholderFontSize_ = 20;
    Color3B placeholderColor_{128, 128, 128};
    int maxLength_ = 0;
    InputMode inputMode_ = InputMode::SINGLE_LINE;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* delegate_ = nullptr;
    Label* textLabel_ = nullptr;          // drawn by the box, not in the scene graph
    Label* placeholderLabel_ = nullptr;
};

} // namespace engine
