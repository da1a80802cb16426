// Quizzes: chooser cards, the playroom, the question board and the ten quiz objects.
#include <cmath>

#include "Generator.h"

namespace assetgen {

namespace {

void bunting(Image& img, float y, const std::vector<Rgba>& colours) {
    for (int i = 0; i < 17; ++i) {
        float x = i * 50.0f;
        float sag = 10 * std::sin(i * 0.9f);
        fill(img, polygon({{x, y + sag}, {x + 44, y + sag}, {x + 22, y + 36 + sag}}), colours[i % colours.size()]);
    }
    // Drawn after all the flags so that the string lies over them. It repeats the sag formula of
    // the flags, so each piece starts at a flag's left corner; change both together.
    for (int i = 0; i < 17; ++i)
        fill(img, segment({i * 50.0f, y + 10 * std::sin(i * 0.9f)}, {(i + 1) * 50.0f, y + 10 * std::sin((i + 1) * 0.9f)}, 1.5f),
             hex(0x8A5A2E));
}

} // namespace

// Runs once for each language. Only the chooser cards call words(), so they alone are written in
// the English pass, and png() drops the rest.
void Generator::game661() {
    {
        Image img = sky(800, 480, hex(0xA7E3FF), hex(0xFFF0C2));
        bunting(img, 12, {pal::red, pal::yellow, pal::green, pal::blue, pal::purple});
        confetti(img, 661, 30, {pal::white}, 3, 6, 0.5f);
        hills(img, 440, 10, 300, 0.4f, hex(0x9BDB72), hex(0x6CC05A));
        png("game661_gatebg.png", img);
    }
    {
        Image img = sky(800, 480, hex(0xBDEBFF), hex(0xFFF6D8));
        bunting(img, 8, {pal::pink, pal::yellow, pal::teal, pal::orange});
        fill(img, rect(0, 430, 800, 480), vgrad(430, hex(0xE6B57C), 480, hex(0xC8914F)));
        for (int x = 0; x < 800; x += 100) fill(img, rect(x + 0.0f, 430, x + 3.0f, 480), hex(0x9E6A35, 0.5f));
        png("game661_gamebg.png", img);
    }
    {
        Image board(640, 96);
        Shape b = roundRect(320, 46, 620, 80, 40);
        shadow(board, b, 0, 5, 7, pal::shadow);
        fill(board, b, hex(0xF2A33A));
        fill(board, offset(b, -7), vgrad(12, hex(0xFFF8DC), 80, hex(0xFFE7A8)));
        fill(board, circle(40, 46, 8), hex(0xF2A33A));
        fill(board, circle(600, 46, 8), hex(0xF2A33A));
        png("game661_prompt.png", board);
    }
    {
        // The speaker on the question board: a tap there says the question again.
        Image img(52, 52);
        fill(img, circle(26, 26, 23), hex(0xF2A33A));
        fill(img, circle(26, 26, 19), hex(0xFFFFFF));
        Rgba ink = hex(0x8A5A2E);
        fill(img, roundRect(16, 26, 8, 12, 2), ink);
        fill(img, polygon({{18, 26}, {28, 15}, {28, 37}}), ink);
        // The rect keeps just the right-hand part of the circle: this wave spans x 31 to 36, the
        // next one 33 to 41, both clear of the cone that ends at 28.
        fill(img, outline(intersect(circle(28, 26, 8), rect(31, 14, 40, 38)), 2.4f), ink);
        fill(img, outline(intersect(circle(28, 26, 13), rect(33, 10, 44, 42)), 2.4f), ink);
        png("game661_speaker.png", img);
    }
    // The title is the Chinese text that words() looks up, so a new or changed one needs a row in
    // words_en.txt. The drawing loop reads emoji[0] and emoji[1], so two entries are required.
    struct Quiz {
        const char* title;
        Rgba colour;
        std::vector<std::string> emoji;
    };
    const Quiz quizzes[] = {
        {"点点消失", pal::red, {"👆", "✨"}},
        {"听音找物", pal::orange, {"👂", "🎵"}},
        {"找一找", pal::green, {"🔍", "🍎"}},
        {"比大小", pal::blue, {"🐘", "🐭"}},
        {"找相同", pal::purple, {"🍓", "🍓"}},
        {"记一记", pal::pink, {"🧠", "⭐"}},
    };
    // The bound is written by hand: a quiz added to the list is not drawn until it is raised. The
    // position also gives the number on the card and in the file name, 1 to 6.
    for (int i = 0; i < 6; ++i) {
        const Quiz& q = quizzes[i];
        Image img(220, 165);
        Shape card = roundRect(110, 78, 204, 148, 28);
        glossyBody(img, card, q.colour);
        fill(img, roundRect(110, 62, 170, 84, 22), hex(0xFFFFFF, 0.92f));
        place(img, sticker(q.emoji[0], 74, 74), 84, 62);
        // The fifth card shows the same emoji twice, so both get the same size and height. On the
        // others the second is a smaller companion, 50 instead of 74, set 8 lower.
        place(img, sticker(q.emoji[1], i == 4 ? 74 : 50, i == 4 ? 74 : 50), 142, i == 4 ? 62 : 70);
        drawText(img, ts_, Face::Cjk, 30, words(q.title), 110, 126, pal::white, 180, true, 3, darker(q.colour, 0.45f));
        fill(img, circle(26, 24, 15), hex(0xFFFFFF));
        drawText(img, ts_, Face::LatinBold, 20, std::to_string(i + 1), 26, 24, darker(q.colour, 0.3f));
        png("game661_button" + std::to_string(i + 1) + ".png", img);
    }
    Table t = table("game661.txt", {"n", "emoji", "chinese", "pinyin", "english"});
    for (const Row& r : t.rows()) {
        std::string n = std::to_string(r.number("n"));
        // The picture and the voice of an object share one base name and differ only in the
        // extension.
        png("game661_obj" + n + ".png", sticker(r["emoji"], 78, 78));
        sayChinese("game661_obj" + n + ".mp3", r["chinese"], r["pinyin"]);
    }
}

} // namespace assetgen
