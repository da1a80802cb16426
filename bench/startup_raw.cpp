// The minimal SDL program the program's start-up is compared with (bench/startup.sh): plain SDL2
// and SDL_image, nothing of the engine. It opens an 800 × 480 window, the renderer SDL picks
// (the script sets SDL_RENDER_DRIVER=software), on X11 the same window surface the program uses,
// decodes one picture (the menu's background, as the program's first frame shows it), draws it,
// presents it and ends at once.
//
//   bench_startup_raw [PICTURE]      (default: menubg.png of $FRUITPLAY_ASSETS or the build's assets)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* assets = std::getenv("FRUITPLAY_ASSETS");
    const std::string picture = argc > 1 ? argv[1] : std::string(assets && *assets ? assets : FP_ASSETS_DIR) + "/menubg.png";
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "startup_raw: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("startup_raw", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 480, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? IMG_LoadTexture(renderer, picture.c_str()) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "startup_raw: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    std::_Exit(0);   // as the program does once its first frame is shown
}
