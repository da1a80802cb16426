/*
 * Lays the PNGs found under a folder out on numbered grid pages. The pictures are listed and
 * sorted first, then taken a page at a time: each gets a checkerboard, a centred thumbnail and a
 * label, and the page is saved before the next begins. Having no pictures, no fonts or an
 * unwritable page ends the run with an exception, which leaves pages already saved in place.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "Draw.h"
#include "Text.h"

namespace assetgen {

namespace fs = std::filesystem;

int writeContactSheets(const std::string& assetsDir, const std::string& outDir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(assetsDir))
        if (e.is_regular_file() && e.path().extension() == ".png") files.push_back(e.path());
    // Directory iteration has no fixed order, so sorting keeps the pages alike between runs.
    std::sort(files.begin(), files.end());
    if (files.empty()) throw std::runtime_error("no pictures in " + assetsDir);
    Typesetter ts;
    if (!ts.open()) throw std::runtime_error("the Debian fonts are missing");
    fs::create_directories(outDir);

    constexpr int cols = 8, rows = 6, cellW = 200, cellH = 190, thumb = 170;
    const int perPage = cols * rows;
    int pages = 0;
    // Steps by 48 pictures, so 100 of them give three pages, the last with four.
    for (size_t first = 0; first < files.size(); first += perPage, ++pages) {
        Image page(cols * cellW, rows * cellH);
        fill(page, rect(0, 0, static_cast<float>(page.width()), static_cast<float>(page.height())), hex(0x3A3A46));
        for (size_t i = first; i < std::min(files.size(), first + perPage); ++i) {
            int k = static_cast<int>(i - first);
            float x0 = (k % cols) * cellW + 15.0f, y0 = (k / cols) * cellH + 4.0f;
            // Squares of 10 pixels, 17 a side; the parity of column plus row picks the shade.
            for (int cy = 0; cy < thumb; cy += 10)
                for (int cx = 0; cx < thumb; cx += 10)
                    fill(page, rect(x0 + cx, y0 + cy, x0 + cx + 10, y0 + cy + 10),
                         ((cx + cy) / 10) % 2 ? hex(0xCFCFD6) : hex(0xF2F2F5));
            Image img = Image::loadPng(files[i].string());
            if (!img.empty()) {
                // The leading 1 stops small pictures from being enlarged. A 340 × 100 picture gets
                // factor 0.5 and is drawn at 170 × 50; the lower bound of 1 keeps very thin ones
                // from rounding to nothing.
                float k2 = std::min({1.0f, static_cast<float>(thumb) / img.width(), static_cast<float>(thumb) / img.height()});
                page.compositeScaled(img, x0 + thumb / 2.0f, y0 + thumb / 2.0f, std::max(1, static_cast<int>(img.width() * k2)),
                                     std::max(1, static_cast<int>(img.height() * k2)));
            }
            std::string label = fs::relative(files[i], assetsDir).string() + "  " + std::to_string(img.width()) + "x" +
                                std::to_string(img.height());
            int size = ts.fitSize(Face::LatinBold, 11, label, cellW - 6);
            place(page, ts.text(Face::LatinBold, size, label, hex(0xFFFFFF)), x0 + thumb / 2.0f, y0 + thumb + 8);
        }
        std::string out = (fs::path(outDir) / ("contact_sheet_" + std::to_string(pages + 1) + ".png")).string();
        if (!page.savePng(out)) throw std::runtime_error("cannot write " + out);
    }
    return pages;
}

} // namespace assetgen
