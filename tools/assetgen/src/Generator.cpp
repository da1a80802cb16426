/*
 * Runs the drawing parts on several threads and gathers what they produce: pictures, voice lines,
 * text positions and the names of pictures with words. A part draws into an Image and hands it to
 * png(), while say() and sayChinese() only note lines for a later audio step. The language pass is
 * a flag on each worker: words() translates by it, and png(), textFile() and say() use it to skip
 * what needs no English twin. run() must finish before writeVoiceList() and writeTextLayout(),
 * which print the merged lists. Emoji and scenery helpers shared by the games follow at the end.
 */
#include "Generator.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace assetgen {

namespace fs = std::filesystem;

Generator::Generator(std::string contentDir, std::string outDir)
    : contentDir_(std::move(contentDir)), outDir_(std::move(outDir)) {}

// Fills this object's lists only after every part has succeeded. A failure in a part is rethrown
// here once all threads have ended; files already written stay on disk.
void Generator::run(unsigned threads) {
    // The parts write files of their own and read only what they wrote, so they run side by side,
    // each on a worker with its own fonts; what they say is put together in this order.
    struct Part {
        void (Generator::*draw)();
        bool english;
    };
    // The order here fixes the order of the voice list and the text layout, whichever thread
    // finishes first. A part that calls words() needs a second entry with true, or the comparison
    // at the end throws.
    static constexpr Part parts[] = {
        {&Generator::shell, false},        {&Generator::shellButtons, false}, {&Generator::shellDialogs, false},
        {&Generator::shellChooser, false}, {&Generator::resultPanels, false}, {&Generator::game662, false},
        {&Generator::game515, false},      {&Generator::game583, false},      {&Generator::game619, false},
        {&Generator::game661, false},      {&Generator::game303, false},      {&Generator::game410, false},
        {&Generator::strings, false},      {&Generator::books, false},        {&Generator::fonts, false},
        {&Generator::samples, false},      {&Generator::icons, false},       {&Generator::parentCorner, false},
        // The English pictures of the parts that draw words.
        {&Generator::shell, true},         {&Generator::shellButtons, true},  {&Generator::shellDialogs, true},
        {&Generator::shellChooser, true},  {&Generator::resultPanels, true},  {&Generator::game661, true},
        {&Generator::game410, true}};
    constexpr std::size_t count = std::size(parts);
    fs::create_directories(outDir_);
    // One slot per part: a slot is written only by the worker that took that index and read after
    // the join, so these vectors need no lock.
    std::vector<std::vector<Voice>> voices(count);
    std::vector<std::vector<std::pair<std::string, TextMark>>> marks(count);
    std::vector<int> pictures(count, 0);
    std::vector<std::vector<std::string>> worded(count);
    std::atomic<std::size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            Generator worker(contentDir_, outDir_);
            if (!worker.ts_.open()) throw std::runtime_error("the Debian fonts are missing (see scripts/install-deps.sh)");
            // The atomic increment hands each index to one worker; a worker leaves when it draws
            // an index of count or more.
            for (std::size_t i; (i = next++) < count;) {
                // A worker serves several parts, so everything collected or flagged by the last
                // one is reset. The loaded English words are kept, as they are the same for each
                // part.
                worker.voices_.clear();
                worker.textMarks_.clear();
                worker.pictures_ = 0;
                worker.worded_.clear();
                worker.english_ = parts[i].english;
                worker.wordsUsed_ = false;
                (worker.*parts[i].draw)();
                voices[i] = std::move(worker.voices_);
                marks[i] = std::move(worker.textMarks_);
                pictures[i] = worker.pictures_;
                worded[i] = std::move(worker.worded_);
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
            next = count;   // the others stop after their part
        }
    };
    threads = std::clamp(threads, 1u, static_cast<unsigned>(count));
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread does a share itself: with threads = 4, three are
    // started. A request for 0 has been raised to 1.
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    for (std::thread& t : workers) t.join();
    if (failure) std::rethrow_exception(failure);

    voices_.clear();
    textMarks_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        textMarks_.insert(textMarks_.end(), marks[i].begin(), marks[i].end());
        for (const Voice& v : voices[i]) {
            // say() sees only the lines of its own part, so two parts claiming the same voice file
            // are caught here.
            for (const Voice& earlier : voices_)
                if (earlier.file == v.file) throw std::runtime_error(v.file + " is spoken twice");
            voices_.push_back(v);
        }
        pictures_ += pictures[i];
    }

    // Every picture with words has its English twin, and the list of them goes beside the
    // English pictures (the asset tests read it).
    std::vector<std::string> chinese, english;
    // Both passes record worded names without the English folder, so the two sorted lists must
    // match entry by entry.
    for (std::size_t i = 0; i < count; ++i)
        (parts[i].english ? english : chinese).insert((parts[i].english ? english : chinese).end(), worded[i].begin(),
                                                      worded[i].end());
    std::sort(chinese.begin(), chinese.end());
    std::sort(english.begin(), english.end());
    if (chinese != english) {
        std::vector<std::string> missing;
        // Finds names only the Chinese pass has. If the lists differ because the English pass has
        // extra ones, this is empty and the message shows "?".
        std::set_difference(chinese.begin(), chinese.end(), english.begin(), english.end(), std::back_inserter(missing));
        throw std::runtime_error("pictures with words but no English version (add their part to the English pass): " +
                                 (missing.empty() ? std::string("?") : missing.front()));
    }
    std::string list = "# The pictures with words: each has an English version in this folder.\n";
    for (const std::string& name : chinese) list += name + "\n";
    textFile(std::string(kEnglishFolder) + "pictures.txt", list);
}

// Gives the text to draw in the current language and marks the next picture as worded, in the
// Chinese pass too, so that the lists can be compared. Call it while drawing a picture and before
// that picture's png(). A text without a translation throws in the English pass only.
std::string Generator::words(const std::string& chinese) {
    wordsUsed_ = true;
    if (!english_) return chinese;
    if (englishWords_.empty()) {
        Table t = table("words_en.txt", {"chinese", "english"});
        for (const Row& r : t.rows()) englishWords_[r["chinese"]] = r["english"];
    }
    if (auto it = englishWords_.find(chinese); it != englishWords_.end()) return it->second;
    throw std::runtime_error("content/words_en.txt has no English for \"" + chinese + "\"");
}

Table Generator::table(const std::string& name, std::vector<std::string> columns) const {
    return Table::load(contentDir_ + "/" + name, std::move(columns));
}

void Generator::png(const std::string& name, const Image& img) {
    const bool worded = wordsUsed_;
    wordsUsed_ = false;
    if (worded) worded_.push_back(name);
    if (english_ && !worded) return;
    const std::string written = english_ ? kEnglishFolder + name : name;
    fs::path p = fs::path(outDir_) / written;
    fs::create_directories(p.parent_path());
    if (img.empty() || !img.savePng(p.string())) throw std::runtime_error("cannot write " + p.string());
    for (const TextMark& mark : img.textMarks()) textMarks_.emplace_back(written, mark);
    ++pictures_;
}

// Written in the Chinese pass only; binary mode keeps line ends as "\n" on every platform.
void Generator::textFile(const std::string& name, const std::string& content) {
    if (english_) return;
    fs::path p = fs::path(outDir_) / name;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

// Notes a line to be spoken and makes no sound itself. The English pass returns before the checks,
// because the voices are the same for both and would be listed twice.
void Generator::say(const std::string& file, const std::string& language, const std::string& text) {
    if (english_) return;
    if (text.empty()) throw std::runtime_error("nothing to say for " + file);
    if (language != "zh" && language != "en") throw std::runtime_error(file + ": the language is zh or en");
    if (hanziCount(text) != 0) throw std::runtime_error(file + ": Chinese is spoken from its pinyin, not from characters");
    for (const Voice& v : voices_)
        if (v.file == file) throw std::runtime_error(file + " is spoken twice");   // within a part; run() checks across
    voices_.push_back({file, language, text});
}

// Compares counts before converting, so a missing or extra syllable stops the run: 点点消失 needs
// exactly four. The check also runs in the English pass, where say() then adds nothing.
void Generator::sayChinese(const std::string& file, const std::string& chinese, const std::string& pinyin) {
    size_t syllables = pinyinSyllables(pinyin).size(), characters = hanziCount(chinese);
    if (syllables != characters)
        throw std::runtime_error(file + ": the pinyin \"" + pinyin + "\" has " + std::to_string(syllables) +
                                 " syllables for the " + std::to_string(characters) + " characters of " + chinese);
    say(file, "zh", numberedPinyin(pinyin));
}

void Generator::writeVoiceList(const std::string& path) const {
    std::string content;
    for (const Voice& v : voices_) content += v.file + "\t" + v.language + "\t" + v.text + "\n";
    // Leave the file alone when nothing changed, so the audio step can see that.
    std::ifstream old(path, std::ios::binary);
    // Stream buffer iterators leave the stream's state alone, so old is still true after reading
    // to the end and false only if the file could not be opened. A missing file is thus written
    // even when the list is empty.
    std::string previous((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (old && previous == content) return;
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// One line per text: the picture's name, eight numbers with one decimal, then the text, separated
// by tabs.
void Generator::writeTextLayout(const std::string& path) const {
    std::string content;
    // Holds the numbers and tabs only, about 18 characters for each number; the text is appended
    // outside it and can have any length.
    char box[160];
    for (const auto& [name, m] : textMarks_) {
        std::snprintf(box, sizeof box, "\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t", m.x0, m.y0, m.x1, m.y1, m.fx0,
                      m.fy0, m.fx1, m.fy1);
        content += name + box + m.text + "\n";
    }
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Rotation leaves empty corners, so the result is trimmed before fitting; otherwise a turned emoji
// would come out smaller.
Image Generator::emojiFit(const std::string& emoji, int w, int h, float rotate) {
    Image e = ts_.emoji(emoji);
    if (rotate != 0) e = e.rotated(rotate).trimmed(0);
    Image img(w, h);
    placeFit(img, e, w / 2.0f, h / 2.0f, static_cast<float>(w), static_cast<float>(h));
    return img;
}

namespace {

constexpr int kStickerBorder = 6;
constexpr int kStickerShadow = 7;

// The emoji's canvas inside a sticker: room for the border and the shadow.
Image stickerCanvas(const Image& e) {
    // A 100 × 100 emoji gets a canvas of 130 × 134. Callers place it 3 above the middle, which
    // leaves 14 above and 20 below, where the shadow falls.
    return Image(e.width() + 2 * (kStickerBorder + kStickerShadow) + 4, e.height() + 2 * (kStickerBorder + kStickerShadow) + 8);
}

} // namespace

// Layers go from back to front: shadow, white border, emoji. The border is 6 pixels at the emoji's
// own resolution, so it shrinks along with the emoji when the sticker is fitted into a small box.
Image Generator::sticker(const std::string& emoji, int w, int h, float rotate) {
    Image e = ts_.emoji(emoji);
    if (rotate != 0) e = e.rotated(rotate).trimmed(0);
    // Work at the emoji's own resolution, then fit the finished sticker into w × h.
    Image canvas = stickerCanvas(e);
    float cx = canvas.width() / 2.0f, cy = canvas.height() / 2.0f - 3;
    Image halo = e.dilated(kStickerBorder, pal::white);
    place(canvas, softShadowOf(halo, hex(0x2B1D3A, 0.32f), 3), cx, cy + 5);
    place(canvas, halo, cx, cy);
    place(canvas, e, cx, cy);
    Image img(w, h);
    placeFit(img, canvas, w / 2.0f, h / 2.0f, static_cast<float>(w), static_cast<float>(h));
    return img;
}

// Uses the sticker's canvas although it has no border or shadow, so that both are scaled alike.
// Keep the canvas and the offset of 3 the same in both methods.
Image Generator::silhouette(const std::string& emoji, int w, int h, Rgba colour) {
    Image e = ts_.emoji(emoji);
    Image canvas = stickerCanvas(e);
    // Half-transparent parts (wings, glass) become solid: a silhouette has one colour.
    Image solidShape(e.width(), e.height());
    // Alpha is doubled and capped at 1: 0.5 becomes solid, 0.3 becomes 0.6, and fully clear pixels
    // stay clear.
    for (int y = 0; y < e.height(); ++y)
        for (int x = 0; x < e.width(); ++x) solidShape.blend(x, y, colour, std::min(1.0f, e.at(x, y)[3] * 2));
    place(canvas, solidShape, canvas.width() / 2.0f, canvas.height() / 2.0f - 3);
    Image img(w, h);
    placeFit(img, canvas, w / 2.0f, h / 2.0f, static_cast<float>(w), static_cast<float>(h));
    return img;
}

// Paints from back to front: sky, four clouds, far hills in hillB, near hills in hillA. The seed
// varies the clouds and the hills between scenes.
Image Generator::meadow(std::uint32_t seed, Rgba skyTop, Rgba skyBottom, Rgba hillA, Rgba hillB, float hillY) {
    Image img = sky(800, 480, skyTop, skyBottom);
    Rng rng(seed);
    // Clouds stay at least 120 above hillY: with 300 their centres lie between 40 and 180. A hillY
    // under 160 would turn the range round.
    for (int i = 0; i < 4; ++i)
        cloud(img, rng.uniform(60, 740), rng.uniform(40, hillY - 120), rng.uniform(0.55f, 0.95f), 0.9f);
    // The far hills sit 55 higher than the near ones, at 270 and 325 for hillY 300, and must be
    // drawn first so that the near ones overlap them.
    hills(img, hillY - 30, 22, 330, rng.uniform(0, 6), lighter(hillB, 0.2f), hillB);
    hills(img, hillY + 25, 16, 260, rng.uniform(0, 6), lighter(hillA, 0.15f), hillA);
    return img;
}

} // namespace assetgen
