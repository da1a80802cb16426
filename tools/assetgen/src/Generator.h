#pragma once

#include <map>
#include <string>
#include <vector>

#include "Content.h"
#include "GifWriter.h"
#include "Image.h"
#include "Text.h"
#include "Widgets.h"

namespace assetgen {

// Writes every asset of the app into one folder from the content tables. Each part of the app
// has its own file with the pictures of that part (Shell.cpp, Game662.cpp, ...); Data.cpp writes
// the property lists, fonts, tile maps and the voice list.
class Generator {
public:
    Generator(std::string contentDir, std::string outDir);

    // Everything, on up to `threads` threads; the files are the same whatever the number.
    // Throws std::runtime_error on a failure (the first one seen).
    void run(unsigned threads);
    // Writes the voices and prompts to be spoken, one per line: file TAB language TAB text.
    void writeVoiceList(const std::string& path) const;
    // One line per line of text set in a written picture: the picture, the ink box and the frame
    // it has to stay inside (pixels, left top right bottom), and the text; tab-separated.
    void writeTextLayout(const std::string& path) const;
    int pictureCount() const { return pictures_; }

    // The folder of the English interface's own pictures and voices inside the assets folder.
    static constexpr const char* kEnglishFolder = "lang/en/";

private:
    struct Voice {
        std::string file, language, text;
    };

    void shell();
    void shellButtons();
    void shellDialogs();
    void shellChooser();
    void game662();
    void game515();
    void game583();
    void game619();
    void game661();
    void game303();
    void game410();
    void game410Hero();
    void game410Maps();
    void resultPanels();
    void strings();
    void books();
    void fonts();
    void samples();
    // The desktop icon in every size the install step needs, as icons/SIZE.png (Icon.cpp).
    void icons();
    void parentCorner();

    // An interface text drawn into the picture being made: the Chinese text itself, or in the
    // English pass its English form from content/words_en.txt (a text missing there is an
    // error). The picture then counts as one with words: the English pass writes it again, into
    // kEnglishFolder under the same name; pictures without words are written once.
    std::string words(const std::string& chinese);

    Table table(const std::string& name, std::vector<std::string> columns) const;
    // content/game619.txt, read by the card pictures and by the string table.
    Table fruitCards() const;
    void png(const std::string& name, const Image& img);
    void textFile(const std::string& name, const std::string& content);
    void gif(const std::string& name, int width, int height, const std::vector<Rgb8>& colours, int loopCount,
             const std::vector<GifFrameSpec>& frames);
    // A voice to be spoken: language "zh" (numbered pinyin, never characters) or "en".
    void say(const std::string& file, const std::string& language, const std::string& text);
    // A Chinese text, spoken from its pinyin (tone marks, one syllable per character) so that
    // every tone is the one the table gives; the synthesiser's own reading of characters gets
    // polyphones and the tone changes of 一 and 不 wrong.
    void sayChinese(const std::string& file, const std::string& chinese, const std::string& pinyin);

    // A colour emoji as a "sticker": white border and soft shadow, fitted into w × h.
    Image sticker(const std::string& emoji, int w, int h, float rotate = 0);
    // The silhouette of the same sticker: the emoji's own outline (no border) in one colour, at
    // the very place and size the sticker shows it.
    Image silhouette(const std::string& emoji, int w, int h, Rgba colour);
    // The emoji fitted into w × h, no border.
    Image emojiFit(const std::string& emoji, int w, int h, float rotate = 0);
    // An 800 × 480 backdrop: sky, clouds, hills.
    Image meadow(std::uint32_t seed, Rgba skyTop, Rgba skyBottom, Rgba hillA, Rgba hillB, float hillY);

    std::string contentDir_;
    std::string outDir_;
    Typesetter ts_;
    std::vector<Voice> voices_;
    std::vector<std::pair<std::string, TextMark>> textMarks_;
    int pictures_ = 0;
    // The English pass of the parts whose pictures carry words: only those pictures are written,
    // and no text file, font or voice.
    bool english_ = false;
    // words() was called since the last picture was written.
    bool wordsUsed_ = false;
    // content/words_en.txt, read at the first English words() of this worker.
    std::map<std::string, std::string> englishWords_;
    // The pictures with words written by this part (in either pass).
    std::vector<std::string> worded_;
};

} // namespace assetgen
