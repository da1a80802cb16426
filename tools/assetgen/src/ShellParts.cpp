// Buttons, dialogs and the game-chooser entries of the shell.
#include <cmath>

#include "Generator.h"

namespace assetgen {

namespace {

using IconFn = Shape (*)(float, float, float);

Shape soundOn(float cx, float cy, float s) {
    return unite(icon::speaker(cx - 0.06f * s, cy, s), icon::soundWaves(cx - 0.02f * s, cy, s));
}

Shape soundOff(float cx, float cy, float s) {
    return unite(icon::speaker(cx - 0.1f * s, cy, s), icon::cross(cx + 0.24f * s, cy, s * 0.55f));
}

} // namespace

void Generator::shellButtons() {
    struct RoundSpec {
        const char* name;
        int size;
        Rgba colour;
        IconFn icon;
    };
    const RoundSpec round[] = {
        {"btn_exit.png", 72, pal::red, icon::power},
        {"btn_fallback.png", 76, pal::orange, icon::back},
        {"btn_fallback2.png", 76, pal::green, icon::back},
        {"btn_fallback3.png", 76, pal::blue, icon::back},
        {"btn_fallback4.png", 76, pal::purple, icon::back},
        {"btn_main.png", 84, pal::blue, icon::home},
        {"btn_retry.png", 84, pal::orange, icon::retry},
        {"btn_start.png", 84, pal::green, icon::play},
        {"btn_prev.png", 80, pal::teal, icon::arrowLeft},
        {"btn_next.png", 80, pal::teal, icon::arrowRight},
        {"btn_prev2.png", 84, pal::orange, icon::arrowLeft},
        {"btn_next2.png", 84, pal::orange, icon::arrowRight},
        {"gamebaby_btn_prev.png", 84, pal::green, icon::arrowLeft},
        {"gamebaby_btn_next.png", 84, pal::green, icon::arrowRight},
        {"gamebaby_btn_prev4.png", 84, pal::purple, icon::arrowLeft},
        {"gamebaby_btn_next4.png", 84, pal::purple, icon::arrowRight},
        {"btn_sound_open.png", 72, pal::blue, soundOn},
        {"btn_sound_close.png", 72, pal::grey, soundOff},
    };
    for (const RoundSpec& r : round) png(r.name, roundButton(r.size, r.colour, r.icon));

    // The big start button: a green pill with a play sign and "开始".
    {
        Image img(260, 116);
        Shape body = roundRect(130, 52, 240, 92, 46);
        glossyBody(img, body, pal::green);
        Shape disc = circle(62, 52, 30);
        fill(img, disc, hex(0xFFFFFF));
        fill(img, icon::play(65, 52, 40), pal::green);
        drawText(img, ts_, Face::Cjk, 52, words("开始"), 160, 52, pal::white, 140, true, 4, darker(pal::green, 0.45f));
        png("btn_start1.png", img);
    }
    // Round badge buttons at the menu's edges (shown at 0.3).
    auto badge = [&](const std::string& name, Rgba colour, const std::string& text) {
        Image img(200, 200);
        glossyBody(img, circle(100, 94, 86), colour);
        fill(img, outline(circle(100, 94, 72), 5), hex(0xFFFFFF, 0.6f));
        drawText(img, ts_, Face::Cjk, 62, words(text), 100, 96, pal::white, 140, true, 5, darker(colour, 0.45f));
        png(name, img);
    };
    badge("yszc_showbtn1.png", pal::teal, "隐私");
    badge("yszc_showbtn2.png", pal::blue, "协议");
    {
        Image img(200, 200);
        Shape bubble = unite(roundRect(100, 88, 168, 128, 46), polygon({{58, 140}, {96, 140}, {48, 184}}));
        glossyBody(img, bubble, pal::pink);
        for (int i = 0; i < 3; ++i) fill(img, circle(62 + i * 38.0f, 90, 12), hex(0xFFFFFF));
        png("comment_showbtn.png", img);
    }
}

void Generator::shellDialogs() {
    // The dialog panel, drawn for its first use (shown at 0.46 × 0.7 of the window scale).
    {
        Image display(840, 700);
        panel(display, 420, 346, 816, 672, 60, hex(0xFFFBF0), pal::orange, 16);
        fill(display, outline(roundRect(420, 346, 760, 616, 44), 4), hex(0xF7A031, 0.35f));
        png("yszc_bg.png", display.resized(913, 500));  // shown at 0.46 × 0.7: 420 × 350 on screen
    }
    struct PillSpec {
        const char* name;
        Rgba colour;
        const char* text;
    };
    const PillSpec pills[] = {
        {"yszc_btn_ok.png", pal::green, "同意"},
        {"yszc_btn_cancel.png", pal::grey, "不同意"},
        {"yszc_btn_second_ok.png", pal::green, "同意并继续"},
        {"yszc_btn_second_exit.png", pal::red, "退出应用"},
        {"yszc_btn_back.png", pal::blue, "返回"},
        {"comment_btn_commit.png", pal::green, "提交"},
        {"comment_btn_cancel.png", pal::orange, "取消"},
        {"comment_btn_back.png", pal::blue, "返回"},
        {"parent_gate_cancel.png", pal::grey, "取消"},
    };
    for (const PillSpec& p : pills) png(p.name, pillButton(ts_, 260, 100, p.colour, words(p.text)));
    // The parent gate's answer buttons: blank, the app writes the numbers on them.
    png("parent_gate_answer.png", pillButton(ts_, 200, 100, pal::blue, ""));

    // Comment scene pieces.
    {
        Image title(500, 124);
        Shape ribbon = roundRect(250, 58, 460, 96, 48);
        glossyBody(title, ribbon, pal::pink);
        fill(title, heart(72, 58, 44), hex(0xFFFFFF));
        fill(title, heart(428, 58, 44), hex(0xFFFFFF));
        drawText(title, ts_, Face::Cjk, 56, words("意见反馈"), 250, 58, pal::white, 300, true, 4, darker(pal::pink, 0.45f));
        png("comment_title.png", title);

        Image box(528, 228);
        Shape frame = roundRect(264, 114, 520, 220, 26);
        fill(box, frame, hex(0xB79CF2));
        fill(box, offset(frame, -5), vgrad(0, hex(0xFFFFFF), 228, hex(0xFBF8FF)));
        png("comment_editbox_bg.png", box);

        Image dialog(500, 340);
        panel(dialog, 250, 168, 480, 320, 40, hex(0xFFFBF0), pal::pink, 12);
        fill(dialog, heart(250, 74, 64), vgrad(40, hex(0xFF9CC8), 110, hex(0xF25C8C)));
        drawText(dialog, ts_, Face::Cjk, 40, words("谢谢您的宝贵意见！"), 250, 142, pal::ink, 420, true);
        drawText(dialog, ts_, Face::Cjk, 28, words("我们会努力做得更好"), 250, 190, hex(0x8C6D5A), 420);
        png("comment_dialog_bg.png", dialog);
    }
}

void Generator::shellChooser() {
    // The chooser's scroll arrows at the list's edges, shown when more entries lie that way.
    png("gate_arrow_left.png", roundButton(64, pal::blue, icon::arrowLeft));
    png("gate_arrow_right.png", roundButton(64, pal::blue, icon::arrowRight));
    // One picture per game of the chooser, in the order of its table (app/GameRegistry.cpp, whose
    // rows name these pictures "gate1.png" on).
    struct Entry {
        const char* title;
        Rgba colour;
        std::vector<std::string> emoji;
    };
    const Entry entries[] = {
        {"认识物品", hex(0xF25C54), {"🐶", "🍎", "🚗"}},
        {"拖拖配对", hex(0x5CC66B), {"🐘", "🧩"}},
        // Fruits and vegetables: the study's 32 cards are both.
        {"果蔬卡片", hex(0xF7A031), {"🥕", "🍓", "🍇"}},
        {"记忆翻牌", hex(0x9B7BF2), {"🐼", "❓"}},
        {"趣味问答", hex(0x3FA9F5), {"💡", "❓"}},
        {"快乐钓钩", hex(0x33BFB3), {"🪝", "🍎"}},
        {"水果跳跳", hex(0xFF7EB6), {"👦", "🍒"}},
    };
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const Entry& e = entries[i];
        // Drawn as it shows on screen (180 × 300, here at 1.5×), then stretched for the list's
        // 0.65 × 0.8 scale. Four entries and their margins fit the 800-unit list.
        Image d(270, 450);
        const float cx = 135;
        // The card keeps room below it for its rim and shadow, so its base is not cut flat.
        Shape card = roundRect(cx, 214, 248, 404, 40);
        glossyBody(d, card, e.colour);
        Shape window = roundRect(cx, 170, 212, 250, 30);
        fill(d, window, vgrad(45, hex(0xFFFFFF, 0.95f), 295, hex(0xFFF3DC, 0.95f)));
        for (int r = 0; r < 12; ++r) {
            float a = r * 3.14159f / 6;
            fill(d, intersect(window, polygon({{cx, 170}, {cx + 300 * std::cos(a), 170 + 300 * std::sin(a)},
                                                {cx + 300 * std::cos(a + 0.26f), 170 + 300 * std::sin(a + 0.26f)}})),
                 withAlpha(lighter(e.colour, 0.55f), 0.35f));
        }
        if (e.emoji.size() == 3) {
            place(d, sticker(e.emoji[0], 100, 100), cx - 50, 215);
            place(d, sticker(e.emoji[2], 100, 100), cx + 50, 215);
            place(d, sticker(e.emoji[1], 120, 120), cx, 135);
        } else {
            place(d, sticker(e.emoji[0], 150, 150), cx - 18, 182);
            place(d, sticker(e.emoji[1], 84, 84), cx + 66, 100);
        }
        Shape plate = roundRect(cx, 350, 218, 74, 37);
        fill(d, plate, hex(0xFFFFFF));
        drawText(d, ts_, Face::Cjk, 44, words(e.title), cx, 350, darker(e.colour, 0.35f), 180, true);
        sparkle(d, 42, 56, 18, hex(0xFFFFFF, 0.9f));
        png("gate" + std::to_string(i + 1) + ".png", d.resized(277, 375));
    }
}

} // namespace assetgen
