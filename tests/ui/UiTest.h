#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/automation/HeadlessDriver.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// A headless program whose assets are a few solid pictures written for the test, and a running
// scene with one layer the test fills with widgets.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "fp_ui_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        assets_ = pattern;
        start(800, 480);
    }

    // (Re)starts the program with a window of w × h pixels and an empty layer.
    void start(int w, int h) {
        driver_.reset();
        engine::HeadlessDriver::Options options;
        options.width = w;
        options.height = h;
        options.assetsDir = assets_.string();
        driver_ = std::make_unique<engine::HeadlessDriver>(options);
        ASSERT_TRUE(driver_->ok());
        scene_ = engine::Scene::create();
        layer_ = engine::Layer::create();
        scene_->addChild(layer_);
        driver_->runScene(scene_);
        driver_->frames(1);
    }

    void TearDown() override {
        driver_.reset();
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }

    // A w × h picture of one colour; `corner`, when given, paints the top-left 10 × 10 pixels.
    void writePicture(const std::string& name, int w, int h, SDL_Color fill, const SDL_Color* corner = nullptr) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, fill.r, fill.g, fill.b, fill.a));
        if (corner) {
            SDL_Rect r{0, 0, 10, 10};
            SDL_FillRect(surface, &r, SDL_MapRGBA(surface->format, corner->r, corner->g, corner->b, corner->a));
        }
        ASSERT_EQ(IMG_SavePNG(surface, (assets_ / name).c_str()), 0);
        SDL_FreeSurface(surface);
    }

    // The colour of one pixel of a screenshot, in window pixels from the top-left.
    SDL_Color pixelAt(const std::string& png, int x, int y) {
        SDL_Surface* loaded = IMG_Load(png.c_str());
        EXPECT_NE(loaded, nullptr);
        if (!loaded) return {};
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        SDL_Color c{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
        SDL_FreeSurface(surface);
        return c;
    }

    // Draws a frame and writes it.
    std::string shot() {
        driver_->frames(1);
        std::string path = (assets_ / "shot.png").string();
        if (const char* keep = std::getenv("FP_UI_SHOTS")) {   // a directory to keep the pictures in
            std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            std::replace(name.begin(), name.end(), '/', '_');
            path = std::string(keep) + "/" + name + ".png";
        }
        EXPECT_TRUE(driver_->screenshot(path));
        return path;
    }

    std::filesystem::path assets_;
    std::unique_ptr<engine::HeadlessDriver> driver_;
    engine::Scene* scene_ = nullptr;
    engine::Layer* layer_ = nullptr;
};

inline constexpr SDL_Color kRed{255, 0, 0, 255};
inline constexpr SDL_Color kGreen{0, 255, 0, 255};
inline constexpr SDL_Color kBlue{0, 0, 255, 255};
