/*
 * Draws a scene with a headless backend and lets a test probe the resulting pixels. For each test
 * the fixture makes a temporary directory, points the asset search path at it alone, and creates a
 * backend with its surface. draw() renders one frame, saves it as a PNG in that directory and
 * reads it back into the held screenshot, which the probes then query. Probes therefore see the
 * last captured frame, so a changed node must be drawn again first.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "backend/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/services/FileUtils.h"

namespace fp_test {

// Signed channels let differences go below zero and let -1 mark a probe outside the picture.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline ::testing::AssertionResult near(const Rgb& got, const Rgb& want, int tolerance = 8) {
    // Each channel must pass on its own and the limit is inclusive: with tolerance 8, 247 matches
    // 255 but 246 does not.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << "," << got.g << "," << got.b << "), expected ("
                                         << want.r << "," << want.g << "," << want.b << ")";
}

inline const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// A screenshot read back from its PNG, probed in scene coordinates (origin bottom-left, y up).
class Shot {
public:
    static Shot load(const std::string& path) {
        Shot shot;
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            // The conversion makes a new surface, so the loaded one is freed separately. If either
            // step fails, surface_ stays null and ok() is false; the size and pixel methods need
            // ok() to be true.
            shot.surface_.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0));
            SDL_FreeSurface(loaded);
        }
        return shot;
    }
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }

    Rgb at(float x, float y) const {
        // Surface rows run downwards, so y is flipped: in a picture 480 high, y = 0 reads row 479
        // and y = 479.5 reads row 0.
        const int px = static_cast<int>(x), py = surface_->h - 1 - static_cast<int>(y);
        if (px < 0 || py < 0 || px >= surface_->w || py >= surface_->h) return {-1, -1, -1};
        // The pitch is in bytes and may include row padding, so the row step is pitch / 4 pixels,
        // not the width.
        const Uint32 v = static_cast<const Uint32*>(surface_->pixels)[py * (surface_->pitch / 4) + px];
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
    }

    // Pixels brighter than black inside a scene rectangle.
    int litPixels(float x0, float y0, float x1, float y1) const {
        int lit = 0;
        // The upper edges are excluded: x from 10.5 to 13 probes columns 10, 11 and 12.
        for (float y = y0; y < y1; ++y)
            for (float x = x0; x < x1; ++x) {
                const Rgb p = at(x, y);
                // A sum of exactly 60, such as (20,20,20), is still unlit. Outside pixels sum to
                // -3, so they never count.
                if (p.r + p.g + p.b > 60) ++lit;
            }
        return lit;
    }

    // Pixels close to `colour` in the whole picture.
    int count(const Rgb& colour, int tolerance = 8) const {
        int n = 0;
        for (int y = 0; y < surface_->h; ++y)
            for (int x = 0; x < surface_->w; ++x)
                if (near(at(static_cast<float>(x), static_cast<float>(y)), colour, tolerance)) ++n;
        return n;
    }

private:
    struct SurfaceFree {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, SurfaceFree> surface_;
};

// A picture file of w × h in one colour, with the columns from `splitX` on in `right`.
inline void writePicture(const std::string& path, int w, int h, Uint32 argb, int splitX = -1, Uint32 right = 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    if (splitX >= 0) {
        // With w = 10 and splitX = 4, columns 4 to 9 are repainted; -1 keeps a single colour.
        SDL_Rect r{splitX, 0, w - splitX, h};
        SDL_FillRect(s, &r, right);
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// A fresh temporary directory, removed with the object.
class TempDir {
public:
    TempDir() {
        // Needs a running test, because current_test_info() is null otherwise. The process id
        // keeps parallel runs apart.
        path_ = std::filesystem::temp_directory_path() /
                ("fp_render_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers of a run that ended without its destructor and had the same process id
        // and test name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure without throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A headless backend of its own, a temporary asset directory and pixel probes on screenshots.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        temp_ = std::make_unique<TempDir>();
        dir_ = temp_->path();
        // FileUtils is shared between tests, so its paths are saved here for TearDown to restore.
        savedPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({dir_.string()});
        engine::PlatformOptions options;
        backend_ = engine::createHeadlessBackend(options);
        ASSERT_TRUE(backend_->createSurface());
        ASSERT_NE(renderer(), nullptr);
    }

    void TearDown() override {
        // Pooled objects and cached textures are released while the backend still exists.
        engine::AutoreleasePool::getInstance()->clear();
        engine::TextureCache::getInstance()->removeAllTextures();
        backend_.reset();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
        temp_.reset();
    }

    engine::Renderer* renderer() { return backend_->renderer(); }

    // A picture file in the asset directory (see writePicture).
    std::string makePicture(const std::string& name, int w, int h, Uint32 argb, int splitX = -1, Uint32 right = 0) {
        const std::string path = (dir_ / name).string();
        writePicture(path, w, h, argb, splitX, right);
        return path;
    }

    // One frame of `root` drawn as the scene, then a screenshot read back.
    void draw(engine::Node* root) {
        engine::Renderer& r = *renderer();
        r.beginFrame();
        root->visit(r, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
        r.endFrame();
        capture();
    }

    void capture() {
        const std::string path = (dir_ / "shot.png").string();
        // A failed ASSERT leaves only this function; the test body carries on, and shot_ keeps the
        // previous picture if writing failed.
        ASSERT_TRUE(backend_->writeScreenshot(path));
        shot_ = Shot::load(path);
        ASSERT_TRUE(shot_.ok());
    }

    Rgb at(float x, float y) const { return shot_.at(x, y); }
    int litPixels(float x0, float y0, float x1, float y1) const { return shot_.litPixels(x0, y0, x1, y1); }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Backend> backend_;
    Shot shot_;

private:
    std::unique_ptr<TempDir> temp_;
    std::vector<std::string> savedPaths_;
};

} // namespace fp_test
