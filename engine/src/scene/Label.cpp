/*
 * Turns a string into a texture in two steps and draws it tinted. A change of text, font or
 * dimensions runs relayout at once, which measures the text and sets the content size; the picture
 * is made later, in draw, when the stale flag is set. Layout carries the measured block, the fonts
 * and the texture from one step to the other. Colour and opacity enter only as a tint, so changing
 * them needs no new picture.
 */
#include "engine/scene/Label.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "render/FontManager.h"
#include "render/TextLayout.h"
#include "render/TextureImpl.h"

namespace engine {

struct Label::Layout {
    TextBlock block;
    const std::vector<TTF_Font*>* fonts = nullptr;   // owned by the FontManager
    Texture* texture = nullptr;                      // the drawn text; null when nothing shows
    bool stale = true;                               // the picture must be drawn again

    ~Layout() {
        if (texture) texture->release();
    }
};

namespace {
// Rounds to whole pixels and keeps at least 1: 17.5 gives 18, and 0.3 rounds to 0 and becomes 1.
int pixelSize(float fontSize) { return std::max(1, static_cast<int>(std::lround(fontSize))); }
} // namespace

Label* Label::create() { return createAutoreleased<Label>(); }

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    // create() has already run init, so layout_ exists; the fields are set directly and laid out
    // once, not once per setter.
    Label* label = create();
    if (!label) return nullptr;
    label->text_ = text;
    label->fontName_ = fontName;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->relayout();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    // A TTF file and a system font name resolve through the same font lookup.
    return createWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    layout_ = std::make_unique<Layout>();
    relayout();
    return true;
}

// Defaulted here, where Layout is a complete type, because the unique_ptr has to delete it.
Label::~Label() = default;

bool Label::describeText(std::string& out) const {
    out = text_;
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    relayout();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(float width, float height) {
    if (dimensions_ == Size(width, height)) return;
    dimensions_ = Size(width, height);
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) { setAlignment(a, vAlign_); }
void Label::setVerticalAlignment(TextVAlignment a) { setAlignment(hAlign_, a); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    // Alignment does not enter the measuring in relayout, so the block and content size stay and
    // only the picture is redrawn.
    if (layout_) layout_->stale = true;
}

void Label::setTextColor(const Color4B& color) { textColor_ = color; }

void Label::relayout() {
    if (!layout_) return;
    // Static because Layout keeps a pointer to it until the picture is drawn.
    static const std::vector<TTF_Font*> noFonts;
    layout_->fonts = text_.empty() ? &noFonts : &FontManager::instance().chain(fontName_, pixelSize(fontSize_));
    // Rounded up, so a width of 100.5 wraps at 101; 0 stands for no given width.
    const int wrap = dimensions_.width > 0 ? static_cast<int>(std::ceil(dimensions_.width)) : 0;
    layout_->block = layoutText(*layout_->fonts, text_, wrap);
    layout_->stale = true;
    // Each given dimension wins over the measured one separately: a width of 200 with height 0
    // gives a box 200 wide and as high as the text.
    setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : static_cast<float>(layout_->block.width),
                        dimensions_.height > 0 ? dimensions_.height : static_cast<float>(layout_->block.height)));
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity, const Color3B& color) {
    if (!layout_) return;
    const Size& size = getContentSize();
    if (layout_->stale) {
        // Cleared before drawing, so a picture that fails is not tried again each frame but only
        // after the next change.
        layout_->stale = false;
        if (layout_->texture) layout_->texture->release();
        layout_->texture = nullptr;
        SDL_Surface* picture = renderTextBlock(*layout_->fonts, layout_->block, static_cast<int>(std::ceil(size.width)),
                                               static_cast<int>(std::ceil(size.height)), hAlign_, vAlign_);
        if (picture) layout_->texture = newTextureFromSurface(picture, "");
    }
    if (!layout_->texture) return;
    // Channel products are cut down to whole numbers: 200 * 128 / 255 gives 100.
    const Color4B tint{static_cast<std::uint8_t>(textColor_.r * color.r / 255),
                       static_cast<std::uint8_t>(textColor_.g * color.g / 255),
                       static_cast<std::uint8_t>(textColor_.b * color.b / 255),
                       static_cast<std::uint8_t>(textColor_.a * opacity / 255)};
    const Texture& t = *layout_->texture;
    renderer.drawTexture(t, Rect(0, 0, static_cast<float>(t.getPixelsWide()), static_cast<float>(t.getPixelsHigh())),
                         t.getContentSize(), transform, tint);
}

} // namespace engine
