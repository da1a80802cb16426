#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A line or box of text. The font is a system font name ("Arial", "Marker Felt") or a TTF file
// name ("fonts/kt.ttf"); glyphs the font lacks come from fallback fonts (Chinese, IPA), so no
// character is drawn as a box. Size is in points = pixels at window scale 1. UTF-8 text.
class Label : public Node {
public:
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(),
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* create();
    bool init() override;
    ~Label() override;
    const char* getTypeName() const override { return "Label"; }
    bool describeText(std::string& out) const override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // A text box: lines wrap at its width; (0, 0) means one unbounded line. The content size is
    // the box when set (a zero height follows the text), else the size of the laid-out text;
    // it is up to date as soon as a setter returns.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    // The text colour (multiplied with the node colour when drawn).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
              const Color3B& color) override;

    struct Layout;   // render-module cache of the rendered text

private:
    // Lays the text out again and updates the content size; the picture is redrawn when next drawn.
    void relayout();

    std::string text_;
    std::string fontName_ = "Arial";
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_;
    std::unique_ptr<Layout> layout_;
};

} // namespace engine
