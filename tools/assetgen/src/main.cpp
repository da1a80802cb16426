// fp_assetgen: writes every picture, plist, font and tile map of the app into one folder, and
// the list of voices for the audio step. `fp_assetgen contact-sheet ASSETS OUT` draws sheets of
// all pictures for checking them by eye.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "ContactSheet.h"
#include "Generator.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: fp_assetgen CONTENT_DIR ASSETS_DIR VOICE_LIST\n"
                 "       fp_assetgen contact-sheet ASSETS_DIR OUT_DIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (SDL_Init(0) != 0 || TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "fp_assetgen: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    int rc = 0;
    try {
        if (argc == 4 && std::strcmp(argv[1], "contact-sheet") == 0) {
            int pages = assetgen::writeContactSheets(argv[2], argv[3]);
            std::printf("fp_assetgen: %d contact sheet page(s) in %s\n", pages, argv[3]);
        } else if (argc == 4) {
            auto start = std::chrono::steady_clock::now();
            assetgen::Generator g(argv[1], argv[2]);
            g.run();
            g.writeVoiceList(argv[3]);
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("fp_assetgen: %d pictures and the data files in %.1f s\n", g.pictureCount(), s);
        } else {
            rc = usage();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fp_assetgen: %s\n", e.what());
        rc = 1;
    }
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return rc;
}
