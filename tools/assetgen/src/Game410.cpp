// Platformer: level list, the fixed screen pieces, tiles, the boy, the fruits and their cards,
// and the ten tile maps written from content/maps.
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Generator.h"
#include "games/game410/Game410Tiles.h"

namespace assetgen {

namespace {

// Cell size of the maps and the tile set, taken from the game's header so that both sides use the
// same value.
constexpr int kTile = game410::kTilePixels;

// The GIDs the scene builds levels from.
using game410::gidOfFruit;
using game410::kFruitSize;
constexpr int kGidRoad1 = game410::kGidRoad1, kGidRoad2 = game410::kGidRoad2, kGidRoad3 = game410::kGidRoad3,
              kGidRoad4 = game410::kGidRoad4, kGidBox = game410::kGidBox, kGidHero = game410::kGidHero;

struct Level {
    // Fruit numbers in the order listed; a map cell '1', '2' or '3' picks the first, second or
    // third of them.
    std::vector<int> fruits;
    // Map cells from the top row down, one character per cell; readLevel makes sure that there is
    // a row and that all have the same length.
    std::vector<std::string> rows;
};

// Reads one level text, collecting the fruit list and the map rows. It throws on a file that can't
// be opened or a map of the wrong shape, so callers can index the rows without checking again.
Level readLevel(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    Level l;
    std::string line;
    while (std::getline(in, line)) {
        // Files with Windows line ends leave a '\r' here, which would otherwise count as a map
        // cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("fruits:", 0) == 0) {
            // Skips the 7 characters of "fruits:" and reads numbers until something else comes, so
            // "fruits: 3 7 12" gives 3, 7, 12. A second such line adds to the list.
            std::istringstream ss(line.substr(7));
            int n;
            while (ss >> n) l.fruits.push_back(n);
            continue;
        }
        l.rows.push_back(line);
    }
    // Must come before the checks below, which look at the first row.
    if (l.rows.empty()) throw std::runtime_error(path + ": no map rows");
    for (const std::string& r : l.rows)
        if (r.size() != l.rows[0].size()) throw std::runtime_error(path + ": rows of different lengths");
    // At 40 pixels a cell, 40 columns or rows make exactly 1600 and pass; 41 make 1640 and are
    // refused.
    if (l.rows[0].size() * kTile > 1600 || l.rows.size() * kTile > 1600)
        throw std::runtime_error(path + ": larger than the 1600 × 1600 world");
    return l;
}

// Paints a green strip and a row of circles along its lower edge for a scalloped border. The
// circles sit at fixed places from 5 to 75, which suits a tile 80 wide; w changes the strip alone.
void grassTop(Image& img, float w) {
    fill(img, rect(0, 0, w, 22), vgrad(0, hex(0x8EE05E), 22, hex(0x4FB344)));
    for (int i = 0; i < 8; ++i) fill(img, circle(5 + i * 10.0f, 22, 6), hex(0x4FB344));
}

// Draws one ground block at 80 × 80 for the given GID; a kind without a case gives an empty
// picture. The drawing is made afresh on each call, once for the block's own file and again for
// the tile set.
Image tile(int kind) {
    Image img(80, 80);
    switch (kind) {
    case kGidRoad1:
    case kGidRoad2: {
        fill(img, rect(0, 0, 80, 80), vgrad(0, hex(0xC98B4E), 80, hex(0xA86C36)));
        // Seeding with the kind gives the two earth tiles different speckles while the same tile
        // can be drawn again alike.
        Rng rng(kind);
        // On the grassy tile the speckles start at y 34: with a half height of at most 5 they stay
        // below 28, where the grass circles end.
        for (int i = 0; i < 7; ++i)
            fill(img, ellipse(rng.uniform(8, 72), rng.uniform(kind == kGidRoad1 ? 34 : 8, 72), rng.uniform(4, 7), rng.uniform(3, 5)),
                 hex(0x8A5428, 0.6f));
        if (kind == kGidRoad1) grassTop(img, 80);
        break;
    }
    case kGidRoad3: {
        fill(img, rect(0, 0, 80, 80), hex(0x7D8597));
        // The second row is shifted by half a stone, with centres at 0, 40 and 80. Starting at
        // column -1 supplies the half stone on the left edge, which meets the half on the right
        // edge of the neighbouring tile.
        for (int r = 0; r < 2; ++r)
            for (int c = -1; c < 2; ++c) {
                float x = c * 40.0f + (r ? 20 : 0) + 20, y = r * 40.0f + 20;
                Shape b = roundRect(x, y, 36, 36, 6);
                fill(img, b, vgrad(y - 18, hex(0xB7BECD), y + 18, hex(0x939BAD)));
            }
        break;
    }
    case kGidRoad4: {
        fill(img, rect(0, 0, 80, 80), hex(0x8A5428));
        // Planks 22 high every 26 pixels leave gaps of 4 where the dark background shows as
        // joints.
        for (int i = 0; i < 3; ++i) {
            Shape plank = roundRect(40, 14 + i * 26.0f, 76, 22, 6);
            fill(img, plank, vgrad(3 + i * 26.0f, hex(0xE7B272), 25 + i * 26.0f, hex(0xC48545)));
            fill(img, circle(10, 14 + i * 26.0f, 3), hex(0x6B3E1C));
            fill(img, circle(70, 14 + i * 26.0f, 3), hex(0x6B3E1C));
        }
        break;
    }
    case kGidBox: {
        Shape box = roundRect(40, 40, 78, 78, 8);
        fill(img, box, hex(0x9C5E2A));
        // Shrinking the box by 7 leaves a dark frame of that width; the two diagonal braces are
        // drawn over the lighter panel.
        fill(img, offset(box, -7), vgrad(7, hex(0xF0B665), 73, hex(0xD28D3F)));
        fill(img, segment({14, 14}, {66, 66}, 6), hex(0x9C5E2A));
        fill(img, segment({66, 14}, {14, 66}, 6), hex(0x9C5E2A));
        break;
    }
    }
    return img;
}

} // namespace

// Writes the walk frames for both directions. It has to run before the tile set is built, because
// that step loads the first right-facing frame back from the output folder.
void Generator::game410Hero() {
    // The boy: 91 × 120 pixels, which at the scene's 0.5 shows as the 45.5 × 60 of his cell; his
    // shoes touch the bottom edge, where the physics circle touches the ground. Six frames of a
    // walk: legs and arms swing opposite each other and the body bobs.
    Image head = ts_.emoji("👦");
    const Rgba skin = hex(0xFFCB9A), shirt = hex(0xF7A031), shorts = hex(0x3B73C9), shoe = hex(0xE0402E);
    for (int f = 0; f < 6; ++f) {
        // Frames are 60 degrees apart, so swing runs through 0, 0.87, 0.87, 0, -0.87, -0.87 and
        // the sixth frame leads back into the first without a repeated pose.
        float p = f * 2 * 3.14159265f / 6;
        float swing = std::sin(p);
        // Negative is up. The absolute value lifts the body on both strides, by about 2.2 pixels
        // when the legs are apart, and lets it sink when they pass each other.
        float bob = -2.5f * std::fabs(std::sin(p));
        Image img(91, 120);
        const float hipX = 46, hipY = 90 + bob, shoulderY = 60 + bob;
        auto leg = [&](float phase, float shade) {
            float a = phase * 0.5f;
            Vec2 foot{hipX + std::sin(a) * 22, hipY + std::cos(a) * 22};
            fill(img, segment({hipX, hipY}, foot, 6.5f), darker(shorts, shade));
            // With the leg straight down the foot is at 112, and 3 more would put the shoe's
            // centre at 115. The limit of 114 with a half height of 5.5 ends it at 119.5, inside
            // the 120 pixel picture.
            fill(img, roundRect(foot.x + 3, std::min(foot.y + 3, 114.0f), 20, 11, 5.5f), darker(shoe, shade));
        };
        auto arm = [&](float phase, float shade) {
            // Arms turn up to a full radian of phase, twice the angle of the legs.
            float a = phase * 1.0f;
            Vec2 hand{hipX + std::sin(a) * 21, shoulderY + 3 + std::cos(a) * 21};
            fill(img, segment({hipX, shoulderY + 3}, hand, 5), darker(shirt, shade + 0.12f));
            fill(img, circle(hand.x, hand.y, 5.5f), darker(skin, shade));
        };
        // The far leg and arm come first and darker, then the torso covers their tops, then the
        // near limbs go over it with the opposite phase. Changing this order would bring the far
        // side to the front.
        leg(-swing, 0.2f);
        arm(swing, 0.2f);
        Shape torso = roundRect(hipX, 73 + bob, 36, 34, 13);
        fill(img, torso, vgrad(56 + bob, lighter(shirt, 0.15f), 90 + bob, shirt));
        fill(img, roundRect(hipX, 88 + bob, 36, 12, 5), shorts);
        leg(swing, 0.0f);
        arm(-swing, 0.0f);
        placeFit(img, head, hipX, 29 + bob, 58, 58);
        png("game410_boyright" + std::to_string(f + 1) + ".png", img);
        png("game410_boyleft" + std::to_string(f + 1) + ".png", img.flippedX());
    }
}

// Makes the pictures, sounds and maps of the game. The order matters in the second half: the hero
// frames and fruit pictures must exist before the tile set, and the level cards reuse the fruit
// pictures.
void Generator::game410() {
    {
        Image img = meadow(410, hex(0x62C2F2), hex(0xD3F1FF), hex(0x4FAE4A), hex(0x86D160), 330);
        Rng rng(4100);
        for (int i = 0; i < 8; ++i) flower(img, rng.uniform(20, 780), rng.uniform(400, 470), 7, pal::white);
        png("game410_gatebg.png", img);
    }
    {
        Image img = sky(800, 480, hex(0x58BDF0), hex(0xCFF0FF));
        sun(img, 640, 90, 34);
        cloud(img, 150, 110, 0.8f);
        cloud(img, 420, 70, 0.6f);
        cloud(img, 720, 200, 0.7f);
        // The paler far hills are painted first so that the nearer row covers their lower part.
        hills(img, 330, 40, 420, 2.0f, hex(0xB7E6A0, 0.9f), hex(0x9BD486, 0.9f));
        hills(img, 390, 26, 300, 0.7f, hex(0xA3DD85), hex(0x7FC465));
        png("game410_gamebg.png", img);
    }
    {
        // Level badge: "第 N 关" with the number written by the scene right of the centre.
        Image img(220, 90);
        glossyBody(img, roundRect(110, 42, 206, 74, 37), hex(0x2E9E6B));
        // In English the word goes before the number alone ("Level 3"). The number stands about
        // 137 px across (the scene's label right of the badge's centre): the characters keep
        // clear of it and of the badge's rounded ends.
        const std::string before = words("第"), after = words("关");
        // An empty second word is what selects the layout: one wide text of up to 96 pixels, or
        // two characters on either side of the number.
        if (after.empty()) {
            drawText(img, ts_, Face::Cjk, 34, before, 62, 42, pal::white, 96, true, 2, hex(0x1B6B47));
        } else {
            drawText(img, ts_, Face::Cjk, 34, before, 52, 42, pal::white, 60, true, 2, hex(0x1B6B47));
            drawText(img, ts_, Face::Cjk, 34, after, 184, 42, pal::white, 60, true, 2, hex(0x1B6B47));
        }
        png("game410_game_gate.png", img);
    }
    {
        Image img(800, 76);
        Shape bar = rect(0, 6, 800, 76);
        fill(img, bar, vgrad(6, hex(0x9C6A3A, 0.92f), 76, hex(0x6E4523, 0.95f)));
        fill(img, rect(0, 0, 800, 10), hex(0x6FC25A));
        // Circles every 20 pixels, the last centred at 790, give the turf a scalloped lower edge
        // over the full 800.
        for (int i = 0; i < 40; ++i) fill(img, circle(i * 20.0f + 10, 10, 7), hex(0x6FC25A));
        png("game410_game_bottom_bg.png", img);
    }
    png("game410_gamebtn_left.png", roundButton(96, pal::blue, icon::arrowLeft));
    png("game410_gamebtn_right.png", roundButton(96, pal::blue, icon::arrowRight));
    png("game410_gamebtn_jump.png", roundButton(96, pal::orange, icon::jump));
    {
        Image slot(200, 200);
        Shape ring = circle(100, 98, 88);
        shadow(slot, ring, 0, 5, 8, pal::shadow);
        fill(slot, ring, hex(0xFFF3D6));
        fill(slot, outline(circle(100, 98, 80), 10), hex(0xE7A55A));
        // Twelve dots, 30 degrees apart. At distance 62 with radius 4 they reach 66, clear of the
        // ring's inner edge at 75.
        for (int i = 0; i < 12; ++i) {
            float a = i * 3.14159f / 6;
            fill(slot, circle(100 + std::cos(a) * 62, 98 + std::sin(a) * 62, 4), hex(0xE7A55A, 0.6f));
        }
        png("game410_djbg.png", slot);
    }
    png("game410_btn_main.png", roundButton(84, pal::blue, icon::home));
    png("game410_btn_retry.png", roundButton(84, pal::orange, icon::retry));
    png("game410_btn_start.png", roundButton(84, pal::green, icon::play));
    png("game410_info_close.png", roundButton(90, pal::red, icon::cross));
    {
        Image card(560, 330);
        panel(card, 280, 163, 540, 310, 36, hex(0xFFFBEA), hex(0x5CC66B), 12);
        // The fruit stands at 36 % of the width, the card's centre at 50 %: 112 pixels to the left.
        fill(card, circle(168, 165, 92), radial(168, 157, 100, hex(0xFFFFFF), hex(0xFFF0C8)));
        fill(card, outline(circle(168, 165, 92), 5), hex(0xF7C46A));
        for (int i = 0; i < 3; ++i) sparkle(card, 60 + i * 14.0f, 60 + i * 40.0f, 9, hex(0xFFD23F));
        png("game410_info_bg.png", card);
    }
    // Eating sparkle (4 frames).
    for (int f = 1; f <= 4; ++f) {
        Image img(120, 120);
        // p goes 0.25, 0.5, 0.75, 1. Over the frames the ring widens from radius 23.5 to 52 while
        // its line thins from 7.5 to 1.5 and its opacity drops from 0.85 to 0.1.
        float p = f / 4.0f;
        fill(img, outline(circle(60, 60, 14 + 38 * p), 8 * (1 - p) + 1.5f), hex(0xFFFFFF, 1.1f - p));
        for (int i = 0; i < 6; ++i) {
            // Adding p turns the six sparkles a little further in each frame as they move
            // outwards.
            float a = i * 3.14159f / 3 + p;
            sparkle(img, 60 + std::cos(a) * (10 + 42 * p), 60 + std::sin(a) * (10 + 42 * p), 12 * (1.2f - p * 0.6f),
                    withAlpha(i % 2 ? pal::yellow : pal::pink, 1.1f - p * 0.7f));
        }
        png("o" + std::to_string(f) + ".png", img);
    }
    game410Hero();

    Table t = table("game410.txt", {"n", "emoji", "rotate", "chinese", "pinyin", "english", "ipa", "colour", "info", "infopinyin"});
    // One more than the 30 fruits, so that fruit n is at index n and index 0 stays unused.
    std::vector<Image> fruitPictures(31);
    for (const Row& r : t.rows()) {
        int n = r.number("n");
        // Guards both lookups below: kFruitSize is indexed by n - 1 and fruitPictures by n.
        if (n < 1 || n > 30) throw std::runtime_error(r.where() + ": fruit numbers are 1..30");
        std::string base = "game410_obj1_" + std::to_string(n);
        // Drawn at four times the fruit's cell: the level shows fruits at 0.25.
        int w = static_cast<int>(std::lround(kFruitSize[n - 1][0] * 4)), h = static_cast<int>(std::lround(kFruitSize[n - 1][1] * 4));
        fruitPictures[n] = sticker(r["emoji"], w, h, static_cast<float>(r.number("rotate")));
        png(base + ".png", fruitPictures[n]);
        // Pinyin at 21 px over the characters at 40 px, as large as the card holds.
        png(base + "_cn.png", nameLabel(ts_, 220, 84, r.colour("colour"), r["chinese"], Face::Cjk, spaced(r["pinyin"]), 40, 21));
        png(base + "_en.png", nameLabel(ts_, 220, 76, r.colour("colour"), r["english"], Face::LatinBold));
        sayChinese(base + "_info.mp3", r["info"], r["infopinyin"]);
        sayChinese(base + "_cn.mp3", r["chinese"], r["pinyin"]);
        say(base + "_en.mp3", "en", r["english"]);
    }
    for (int kind : {kGidRoad1, kGidRoad2, kGidRoad3, kGidRoad4, kGidBox})
        png(std::string(game410::groundPicture(static_cast<unsigned>(kind))) + ".png", tile(kind));

    // The tile set image of the maps: GID g is tile g − 1, eight to a row, 40 × 40 each.
    {
        // Five rows of eight make 40 places, of which 37 are numbered. The size is repeated in the
        // map files written by game410Maps and has to match.
        Image set(8 * kTile, 5 * kTile);
        Image hero = Image::loadPng(outDir_ + "/game410_boyright1.png");
        for (int gid = 1; gid <= 37; ++gid) {
            // Integer division gives the row and the remainder the column. GID 10 is tile 9:
            // column 1, row 1, so with 40 pixel cells its centre is (60, 60).
            float cx = ((gid - 1) % 8) * kTile + kTile / 2.0f, cy = ((gid - 1) / 8) * kTile + kTile / 2.0f;
            // Relies on the ground GIDs being consecutive from kGidRoad1 to kGidBox. The 80 pixel
            // drawing is scaled down to the cell here.
            if (gid >= kGidRoad1 && gid <= kGidBox) set.compositeScaled(tile(gid), cx, cy, kTile, kTile);
            else if (gid == kGidHero) placeFit(set, hero, cx, cy, kTile, kTile);
            else if (gid != 30) {
                // GIDs up to 24 equal the fruit number and later ones run six ahead: 31 is fruit
                // 25 and 36 is fruit 30. This has to stay the reverse of gidOfFruit, which fills
                // the map cells, or a map would show the wrong fruit.
                int n = gid <= 24 ? gid : gid - 6;
                // Fitting into 4 pixels less leaves at least 2 clear on each side, so fruits don't
                // touch the neighbouring tiles.
                placeFit(set, fruitPictures[n], cx, cy, kTile - 4, kTile - 4);
            }
        }
        png("game410_tileset.png", set);
    }
    game410Maps();

    // Level list: one card per level showing its three fruits.
    const Rgba colours[] = {hex(0x5CC66B), hex(0x33BFB3), hex(0x3FA9F5), hex(0x4D7FE8), hex(0x9B7BF2),
                            hex(0xC46FE0), hex(0xFF7EB6), hex(0xF7A031), hex(0xF2782E), hex(0xF25C54)};
    // Ten levels, with one colour each in the list above. Another level needs another colour, its
    // map text and the same change in the loop of game410Maps.
    for (int level = 1; level <= 10; ++level) {
        Level l = readLevel(contentDir_ + "/maps/game410_gate" + std::to_string(level) + ".txt");
        Rgba c = colours[level - 1];
        Image img(220, 280);
        Shape card = roundRect(110, 136, 200, 256, 30);
        glossyBody(img, card, c);
        fill(img, roundRect(110, 92, 166, 120, 24), hex(0xFFFFFF, 0.95f));
        const std::string before = words("第"), after = words("关");
        if (after.empty()) {
            // "Level" over the number.
            drawText(img, ts_, Face::Cjk, 24, before, 110, 50, darker(c, 0.3f), 140, true);
            drawText(img, ts_, Face::LatinBold, 64, std::to_string(level), 110, 104, darker(c, 0.35f), 64);
        } else {
            drawText(img, ts_, Face::Cjk, 26, before, 60, 92, darker(c, 0.3f), 40, true);
            drawText(img, ts_, Face::LatinBold, 72, std::to_string(level), 110, 90, darker(c, 0.35f), 64);
            drawText(img, ts_, Face::Cjk, 26, after, 160, 92, darker(c, 0.3f), 40, true);
        }
        // Shows at most three fruits, centred at x 52, 110 and 168. The numbers from the map text
        // index fruitPictures directly, so they must be within 1..30.
        for (size_t i = 0; i < l.fruits.size() && i < 3; ++i)
            placeFit(img, fruitPictures[l.fruits[i]], 52 + i * 58.0f, 188, 52, 52);
        // Levels 1 to 3 light one star, 4 to 7 two and 8 to 10 all three; the others are drawn as
        // faint white ones.
        int starsLit = level <= 3 ? 1 : level <= 7 ? 2 : 3;
        for (int s = 0; s < 3; ++s)
            fill(img, star(80 + s * 30.0f, 236, 12, 5.5f), s < starsLit ? hex(0xFFD23F) : hex(0xFFFFFF, 0.45f));
        png("game410_gateicon_" + std::to_string(level) + ".png", img);
    }
}

// Turns each level text into a TMX map with one layer of comma-separated GIDs. Any mistake in a
// text throws, which stops the run before that level's map is written.
void Generator::game410Maps() {
    for (int level = 1; level <= 10; ++level) {
        std::string src = contentDir_ + "/maps/game410_gate" + std::to_string(level) + ".txt";
        Level l = readLevel(src);
        int cols = static_cast<int>(l.rows[0].size()), rows = static_cast<int>(l.rows.size());
        std::ostringstream csv;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                char ch = l.rows[r][c];
                int gid = 0;
                switch (ch) {
                case '.': gid = 0; break;
                // Ground with more ground directly above it is plain earth; the top cell of a
                // column gets the grass. The test on r comes first, so the top row doesn't look at
                // a row above it.
                case '#': gid = (r > 0 && l.rows[r - 1][c] == '#') ? kGidRoad2 : kGidRoad1; break;
                case '=': gid = kGidRoad3; break;
                case '~': gid = kGidRoad4; break;
                case 'B': gid = kGidBox; break;
                case 'H': gid = kGidHero; break;
                case '1': case '2': case '3': {
                    // Turns the digit into a position in the level's list: with "fruits: 3 7 12" a
                    // '2' gives index 1, fruit 7.
                    size_t i = static_cast<size_t>(ch - '1');
                    if (i >= l.fruits.size()) throw std::runtime_error(src + ": fruit " + ch + " is not listed");
                    gid = static_cast<int>(gidOfFruit(l.fruits[i]));
                    break;
                }
                default: throw std::runtime_error(src + ": unknown cell '" + std::string(1, ch) + "'");
                }
                // Each number gets a comma except the very last of the map, so rows end in a comma
                // too: a 2 × 2 empty map is "0,0," and then "0,0".
                csv << gid << (c + 1 < cols || r + 1 < rows ? "," : "");
            }
            csv << "\n";
        }
        std::ostringstream tmx;
        // With firstgid 1 the layer's numbers are the GIDs themselves, and 0 is an empty cell. The
        // tile count, columns and image size describe the picture made in game410(), and its name
        // has no folder, so it must lie beside the maps.
        tmx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            << "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" << cols
            << "\" height=\"" << rows << "\" tilewidth=\"" << kTile << "\" tileheight=\"" << kTile
            << "\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
            << " <tileset firstgid=\"1\" name=\"game410_tiles\" tilewidth=\"" << kTile << "\" tileheight=\"" << kTile
            << "\" tilecount=\"37\" columns=\"8\">\n"
            << "  <image source=\"game410_tileset.png\" width=\"" << 8 * kTile << "\" height=\"" << 5 * kTile << "\"/>\n"
            << " </tileset>\n"
            << " <layer id=\"1\" name=\"blocks\" width=\"" << cols << "\" height=\"" << rows << "\">\n"
            << "  <data encoding=\"csv\">\n"
            << csv.str() << "</data>\n"
            << " </layer>\n"
            << "</map>\n";
        textFile("game410_gate" + std::to_string(level) + ".tmx", tmx.str());
    }
}

} // namespace assetgen
