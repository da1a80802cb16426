#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace assetgen {

// A colour with straight (not premultiplied) alpha, every channel 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB with an alpha.
Rgba hex(std::uint32_t rgb, float alpha = 1.0f);
Rgba mix(Rgba from, Rgba to, float t);
Rgba withAlpha(Rgba c, float alpha);
// Towards black (f = 0.2 is 20 % darker) or towards white.
Rgba darker(Rgba c, float f);
Rgba lighter(Rgba c, float f);

// Where a line of text was set in a picture, in its pixels: the box of the glyphs' ink and the
// frame it has to stay inside (the picture, or the card or badge the text sits on). Pictures
// carry these along as they are placed into others or resized, so that the generator can list
// where the text of every written picture lies.
struct TextMark {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float fx0 = 0, fy0 = 0, fx1 = 0, fy1 = 0;
    std::string text;
};

// An RGBA picture held as premultiplied floats; (0, 0) is the top-left pixel.
class Image {
public:
    Image() = default;
    Image(int width, int height);
    Image(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(const Image& other);
    Image& operator=(Image&& other) noexcept;
    ~Image();

    // The text set in this picture so far (see TextMark).
    std::vector<TextMark> textMarks() const;
    void addTextMark(const TextMark& mark);
    // The frame the next texts set in this picture must stay inside (default: the picture).
    void setTextFrame(float x0, float y0, float x1, float y1);
    // The frame for a text set now: the one given, or the whole picture.
    void textFrame(float& x0, float& y0, float& x1, float& y1) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // Premultiplied r, g, b, a of one pixel.
    float* at(int x, int y) { return &px_[(static_cast<size_t>(y) * width_ + x) * 4]; }
    const float* at(int x, int y) const { return &px_[(static_cast<size_t>(y) * width_ + x) * 4]; }

    // Source-over of a straight colour with a coverage 0..1.
    void blend(int x, int y, Rgba c, float coverage);
    // Source-over of another picture whose top-left lands at (dx, dy).
    void composite(const Image& src, int dx, int dy, float opacity = 1.0f);
    // Source-over of `src` scaled to w × h with its centre at (cx, cy).
    void compositeScaled(const Image& src, float cx, float cy, int w, int h, float opacity = 1.0f);

    // High-quality resampling (Mitchell filter on premultiplied pixels).
    Image resized(int width, int height) const;
    Image cropped(int x, int y, int width, int height) const;
    Image flippedX() const;
    // Every pixel keeps its alpha and takes the colour c.
    Image tinted(Rgba c) const;
    // Multiplies every pixel's colour (not alpha) by f (f < 1 darkens).
    Image shaded(float f) const;
    // The rectangle of pixels whose alpha exceeds `threshold`; false when there is none.
    bool contentBounds(int& x0, int& y0, int& x1, int& y1, float threshold = 0.02f) const;
    // Cropped to the content, with `margin` transparent pixels kept around it.
    Image trimmed(int margin = 0) const;
    // Turned clockwise by `degrees` (bilinear), on a canvas that holds the whole result.
    Image rotated(float degrees) const;
    // The alpha grown by `radius` pixels (a disc-shaped maximum), in colour c, on a canvas
    // `radius` pixels larger on every side.
    Image dilated(int radius, Rgba c) const;

    bool savePng(const std::string& path) const;
    static Image fromSurface(SDL_Surface* surface);
    static Image loadPng(const std::string& path);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<float> px_;
};

} // namespace assetgen
