// fp_assetgen: writes every picture, plist, font and tile map of the app into one folder, and
// the list of voices for the audio step. `fp_assetgen contact-sheet ASSETS OUT` draws sheets of
// all pictures for checking them by eye.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>

#include "ContactSheet.h"
#include "Generator.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: fp_assetgen [-jTHREADS] CONTENT_DIR ASSETS_DIR VOICE_LIST   (default: one thread per core)\n"
                 "       fp_assetgen contact-sheet ASSETS_DIR OUT_DIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (SDL_Init(0) != 0 || TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "fp_assetgen: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    if (argc == 5 && std::strncmp(argv[1], "-j", 2) == 0) {
        const int n = std::atoi(argv[1] + 2);
        if (n < 1) return usage();
        threads = static_cast<unsigned>(n);
        --argc;
        ++argv;
    }
    int rc = 0;
    try {
        if (argc == 4 && std::strcmp(argv[1], "contact-sheet") == 0) {
            int pages = assetgen::writeContactSheets(argv[2], argv[3]);
            std::printf("fp_assetgen: %d contact sheet page(s) in %s\n", pages, argv[3]);
        } else if (argc == 4) {
            auto start = std::chrono::steady_clock::now();
            assetgen::Generator g(argv[1], argv[2]);
            g.run(threads);
            g.writeVoiceList(argv[3]);
            // Beside the voice list, outside the assets: where the pictures' texts lie, for the tests.
            g.writeTextLayout((std::filesystem::path(argv[3]).parent_path() / "text-layout.tsv").string());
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
