// The minimal SDL program the menu's cost in a window is compared with (bench/window_cpu.sh).
// Plain SDL2 and SDL_image, nothing of the engine: an 800 × 480 window, the renderer SDL picks
// (the script sets SDL_RENDER_DRIVER=software), and at 40 frames a second — asleep in
// SDL_WaitEventTimeout until the next 25 ms beat — a clear, one SDL_RenderCopy per picture
// (linear scaling, as the engine smooths its pictures by default) and a present.
//
//   bench_window_raw --list < TREE_REPLY > LIST
//       turns the reply of the control interface's `tree` (one JSON object a line) into the draw
//       list: one line per visible node with a picture, in drawing order, "x y w h picture" —
//       the window rectangle in pixels (origin top-left) and the picture's path relative to the
//       assets directory. Nodes without a picture (the scene, layers, labels) are left out.
//   bench_window_raw LIST [SECONDS]
//       draws the list every frame until closed (or for SECONDS), with the pictures of
//       $FRUITPLAY_ASSETS or else the build's generated assets; with $WINDOW_RAW_SHOT set, the
//       first frame is also written there as a PNG.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/Json.h"

namespace {

constexpr int kWidth = 800, kHeight = 480;   // the design size; the window shows it at 1:1
constexpr Uint32 kFrameMs = 25;              // 40 frames a second

// --- the tree reply ---------------------------------------------------------------------------

// Reads reply lines until one has a "nodes" array; writes the draw list. 0 on success.
int writeList(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        const std::optional<testjson::Value> reply = testjson::parse(line);
        if (!reply || !(*reply)["nodes"].isArray()) continue;
        int written = 0;
        for (const testjson::Value& node : (*reply)["nodes"].array()) {
            const std::string picture = node["picture"].string();
            const testjson::Array& box = node["box"].array();
            if (picture.empty() || !node["visible"].boolean() || box.size() != 4) continue;
            // box: [minX, minY, maxX, maxY] in design units, origin bottom-left; edges rounded
            // to whole pixels (origin top-left) the way a renderer rounds a rectangle.
            const double minX = box[0].number(), minY = box[1].number();
            const double maxX = box[2].number(), maxY = box[3].number();
            const long x0 = std::lround(minX), x1 = std::lround(maxX);
            const long y0 = std::lround(kHeight - maxY), y1 = std::lround(kHeight - minY);
            if (x1 <= x0 || y1 <= y0) continue;
            // The box is the bounds on screen; a turned picture would be drawn upright in them.
            if (node["rotation"].number() != 0)
                std::fprintf(stderr, "window_raw: %s is turned; drawn upright in its bounds\n", picture.c_str());
            out << x0 << ' ' << y0 << ' ' << (x1 - x0) << ' ' << (y1 - y0) << ' ' << picture << '\n';
            ++written;
        }
        std::fprintf(stderr, "window_raw: %d pictures in the draw list\n", written);
        return written > 0 ? 0 : 1;
    }
    std::fprintf(stderr, "window_raw: no tree reply (a line with \"nodes\") on the input\n");
    return 1;
}

// --- drawing ----------------------------------------------------------------------------------

struct Item {
    SDL_Texture* texture = nullptr;
    SDL_Rect target{};
};

int draw(const std::string& assets, const std::string& listPath, double seconds) {
    std::ifstream list(listPath);
    if (!list) {
        std::fprintf(stderr, "window_raw: cannot read %s\n", listPath.c_str());
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_raw: SDL_Init: %s\n", SDL_GetError());
        return 2;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_Window* window = SDL_CreateWindow("window_raw", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    if (!window) {
        std::fprintf(stderr, "window_raw: SDL_CreateWindow: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);   // SDL_RENDER_DRIVER decides
    if (!renderer) {
        std::fprintf(stderr, "window_raw: SDL_CreateRenderer: %s\n", SDL_GetError());
        return 2;
    }
    SDL_RenderSetVSync(renderer, 1);   // as the app asks; the software renderer has none
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);

    // Each picture loaded once, however often it is drawn.
    std::map<std::string, SDL_Texture*> textures;
    std::vector<Item> items;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        Item item;
        std::string picture;
        if (!(fields >> item.target.x >> item.target.y >> item.target.w >> item.target.h)) continue;
        std::getline(fields >> std::ws, picture);
        if (picture.empty()) continue;
        SDL_Texture*& texture = textures[picture];
        if (!texture) {
            texture = IMG_LoadTexture(renderer, (assets + "/" + picture).c_str());
            if (!texture) {
                std::fprintf(stderr, "window_raw: cannot load %s: %s\n", picture.c_str(), IMG_GetError());
                return 2;
            }
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        item.texture = texture;
        items.push_back(item);
    }
    std::fprintf(stderr, "window_raw: %zu copies of %zu pictures a frame on the %s renderer\n", items.size(),
                 textures.size(), info.name ? info.name : "?");

    const char* shot = std::getenv("WINDOW_RAW_SHOT");   // a PNG of the first frame, if set
    bool shotTaken = false;
    const Uint32 start = SDL_GetTicks();
    Uint32 due = start;
    bool running = true;
    SDL_Event event;
    while (running) {
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
        }
        const Uint32 now = SDL_GetTicks();
        if (seconds > 0 && now - start >= static_cast<Uint32>(seconds * 1000)) break;
        if (static_cast<Sint32>(now - due) >= 0) {
            // A steady beat; after a stall it starts again from now.
            due = now - due >= kFrameMs ? now + kFrameMs : due + kFrameMs;
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            for (const Item& item : items) SDL_RenderCopy(renderer, item.texture, nullptr, &item.target);
            if (shot && !shotTaken) {   // the first frame, for comparing with the app's screenshot
                SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
                if (pixels && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch) == 0)
                    IMG_SavePNG(pixels, shot);
                SDL_FreeSurface(pixels);
                shotTaken = true;
            }
            SDL_RenderPresent(renderer);
            continue;
        }
        if (SDL_WaitEventTimeout(&event, static_cast<int>(due - now)) && event.type == SDL_QUIT) running = false;
    }

    for (auto& [name, texture] : textures) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") return writeList(std::cin, std::cout);
    if (argc == 2 || argc == 3) {
        const char* assets = std::getenv("FRUITPLAY_ASSETS");
        return draw(assets && *assets ? assets : FP_ASSETS_DIR, argv[1], argc == 3 ? std::atof(argv[2]) : 0.0);
    }
    std::fprintf(stderr,
                 "usage: bench_window_raw --list < TREE_REPLY > LIST\n"
                 "       bench_window_raw LIST [SECONDS]\n");
    return 2;
}
