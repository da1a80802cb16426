// The property lists, the fonts and their map, and the spoken prompts.
#include <filesystem>
#include <map>
#include <stdexcept>

#include "Generator.h"

namespace assetgen {

namespace {

std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// "\n" written in a table cell stands for a line break.
std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string plist(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& indent) {
    std::string out;
    for (const auto& [k, v] : entries)
        out += indent + "<key>" + xmlEscape(k) + "</key>\n" + indent + "<string>" + xmlEscape(v) + "</string>\n";
    return out;
}

const char* kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

} // namespace

void Generator::strings() {
    std::vector<std::pair<std::string, std::string>> entries;
    std::map<std::string, std::string> byKey;
    auto add = [&](const std::string& key, const std::string& text) {
        if (byKey.count(key)) throw std::runtime_error("string key " + key + " is given twice");
        byKey[key] = text;
        entries.emplace_back(key, text);
    };
    Table texts = table("strings.txt", {"key", "text"});
    for (const Row& r : texts.rows()) add(r["key"], unescape(r["text"]));
    Table cards = fruitCards();
    for (const Row& r : cards.rows()) {
        std::string n = std::to_string(r.number("n"));
        if (splitPinyin(r["pinyin"]).size() != utf8Length(r["chinese"]))
            throw std::runtime_error(r.where() + ": the pinyin needs one piece per character");
        add("game619_objpy_" + n, r["pinyin"]);
        add("game619_objcn_" + n, r["chinese"]);
        add("game619_objyb_" + n, r["ipa"]);
        add("game619_objen_" + n, r["english"]);
    }
    textFile("strings.plist", std::string(kPlistHead) + "<dict>\n" + plist(entries, "  ") + "</dict>\n</plist>\n");

    // The English interface's table: the interface texts in English, the learning content (the
    // fruit cards' names and readings) as it is. A text with no English row is left out, and the
    // asset tests name it.
    {
        std::map<std::string, std::string> english;
        Table englishTexts = table("strings_en.txt", {"key", "text"});
        for (const Row& r : englishTexts.rows()) {
            if (!byKey.count(r["key"])) throw std::runtime_error(r.where() + ": strings.txt has no key " + r["key"]);
            english[r["key"]] = unescape(r["text"]);
        }
        std::vector<std::pair<std::string, std::string>> englishEntries;
        for (const auto& [key, text] : entries) {
            if (auto it = english.find(key); it != english.end()) englishEntries.emplace_back(key, it->second);
            else if (key.rfind("game619_obj", 0) == 0) englishEntries.emplace_back(key, text);
        }
        textFile("strings_en.plist",
                 std::string(kPlistHead) + "<dict>\n" + plist(englishEntries, "  ") + "</dict>\n</plist>\n");
    }

    Table speech = table("speech.txt", {"file", "language", "text", "pinyin"});
    for (const Row& r : speech.rows()) {
        std::string text = r["text"];
        if (!text.empty() && text[0] == '@') {
            auto it = byKey.find(text.substr(1));
            if (it == byKey.end()) throw std::runtime_error(r.where() + ": no string key " + text.substr(1));
            text = it->second;
        }
        if (r["language"] == "zh") sayChinese(r["file"], text, r["pinyin"]);
        else say(r["file"], r["language"], text);
    }
    // The English interface speaks its instructions and praise in English, under the same names.
    std::map<std::string, std::string> englishSpeech;
    Table englishRows = table("speech_en.txt", {"file", "text"});
    for (const Row& r : englishRows.rows()) englishSpeech[r["file"]] = r["text"];
    for (const Row& r : speech.rows()) {
        auto it = englishSpeech.find(r["file"]);
        if (it == englishSpeech.end()) throw std::runtime_error(r.where() + ": content/speech_en.txt has no " + r["file"]);
        say(std::string(kEnglishFolder) + r["file"], "en", it->second);
    }
}

void Generator::books() {
    std::vector<std::pair<std::string, std::string>> entries;
    Table list = table("books.txt", {"key", "title"});
    for (const Row& r : list.rows()) entries.emplace_back(r["key"], r["title"]);
    if (entries.empty()) throw std::runtime_error("books.txt holds no book");
    textFile("books.plist", std::string(kPlistHead) + "<dict>\n  <key>dict</key>\n  <dict>\n" + plist(entries, "    ") +
                                "  </dict>\n</dict>\n</plist>\n");
}

void Generator::fonts() {
    // No font file among the assets: the names the scenes give map to fonts installed on the
    // system (Debian: fonts-wqy-microhei, fonts-liberation2, fonts-dejavu-core). The two Chinese
    // font files the scenes name and the Chinese fallback are the one WenQuanYi Micro Hei.
    textFile("fonts/fonts.map",
             "# fruitplay font map (see tools/assetgen/README.md).\n"
             "# NAME = FONT   FONT is FILE[#FACE] (relative to this folder; FACE is the index in a\n"
             "# collection) or \"system: FAMILY\", a font installed on the system.\n"
             "fonts/huawenyuanti.ttf = system: WenQuanYi Micro Hei\n"
             "fonts/kt.ttf = system: WenQuanYi Micro Hei\n"
             "Arial = system: Liberation Sans\n"
             "Marker Felt = system: DejaVu Sans\n"
             "default = system: Liberation Sans\n"
             "fallback = system: WenQuanYi Micro Hei\n"
             "fallback = system: DejaVu Sans\n");
    // Earlier versions copied the font files here (and named the map fonts.txt); an output folder
    // that still has them loses them.
    for (const char* old : {"huawenyuanti.ttf", "kt.ttf", "wqy-microhei.ttc", "LiberationSans-Regular.ttf", "DejaVuSans.ttf",
                            "fonts.txt"}) {
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(outDir_) / "fonts" / old, ec);
    }
}

} // namespace assetgen
